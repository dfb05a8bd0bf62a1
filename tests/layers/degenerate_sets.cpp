// Every coordinate is made as a decimal m * 10^e first; its double is what
// strtod reads from the text "<m>e<e>", the way a point file's number is
// read. The decimal transforms change the text (a new exponent, or 10^6
// added to the decimal exactly), the power-of-two ones the double.
#include "degenerate_sets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <stdexcept>

namespace layers_check {

namespace {

// The same value has several forms here: {1, 0} and {10, -1} are both 1. Whole-number m lets the
// makers below add and subtract coordinates exactly, before anything is rounded to a double.
struct Decimal {
    int64_t m = 0;
    int e = 0;
    // An int64_t has no negative zero, hence the flag; readText tests it first and then ignores m.
    bool negativeZero = false;  // the text "-0e<e>"
};

using Row = std::array<Decimal, 3>;

// 1 for k <= 0. k may be at most 18, since 10^19 no longer fits an int64_t.
int64_t tenTo(int k) {
    int64_t p = 1;
    for (int i = 0; i < k; ++i)
        p *= 10;
    return p;
}

// Every random choice of the makers goes through this class, so the same sequence of draws gives
// the same set. The Draw is held by reference and must outlive the Source.
class Source {
public:
    explicit Source(const Draw& draw) : draw_(draw) {}
    // A whole number in [lo, hi].
    int64_t pick(int64_t lo, int64_t hi) {
        // Needs lo <= hi, or the modulus is no longer a count: pick(0, 3) takes the draw modulo 4.
        return lo + static_cast<int64_t>(draw_() % static_cast<uint64_t>(hi - lo + 1));
    }
    // In [0, 1).
    double unit() { return static_cast<double>(draw_() >> 11) * 0x1p-53; }
    // A decimal in [lo, hi] with `digits` decimals (lo, hi whole).
    Decimal between(int64_t lo, int64_t hi, int digits) {
        // The ends are scaled before the pick, so the result is already a whole m: between(-1, 1,
        // 3) picks from -1000..1000 with e = -3.
        return {pick(lo * tenTo(digits), hi * tenTo(digits)), -digits};
    }

private:
    const Draw& draw_;
};

// llround takes halves away from zero: 0.25 to one digit is 2.5, then 3, so 0.3.
Decimal rounded(double v, int digits) {
    return {std::llround(v * static_cast<double>(tenTo(digits))), -digits};
}

// z is whole whatever d is, so the rows share at most four heights. The braced list is evaluated
// left to right, which fixes the order of the draws.
std::vector<Row> planes(Source& s, size_t n, int d) {
    std::vector<Row> rows(n);
    for (Row& r : rows)
        r = {s.between(-1, 1, d), s.between(-1, 1, d), Decimal{s.pick(0, 3), 0}};
    return rows;
}

// x + y + z = c for c in 0..3, exactly in decimal (not in binary).
std::vector<Row> tiltedPlanes(Source& s, size_t n, int d) {
    std::vector<Row> rows(n);
    for (Row& r : rows) {
        // Brought to units of 10^-d so that it can be subtracted from directly: with d = 3, c =
        // 2000, x = 250 and y = -100 give z = 1850, and 0.250 - 0.100 + 1.850 = 2.
        int64_t c = s.pick(0, 3) * tenTo(d);
        Decimal x = s.between(-1, 1, d), y = s.between(-1, 1, d);
        r = {x, y, Decimal{c - x.m - y.m, -d}};
    }
    return rows;
}

std::vector<Row> verticalLines(Source& s, size_t n, int d) {
    std::array<std::array<Decimal, 2>, 5> lines;
    for (auto& l : lines)
        l = {s.between(-1, 1, d), s.between(-1, 1, d)};
    std::vector<Row> rows(n);
    for (Row& r : rows) {
        // x and y are copied from the line, so they become identical doubles in all its rows and
        // the line stays exactly vertical in binary too.
        const auto& l = lines[static_cast<size_t>(s.pick(0, 4))];
        r = {l[0], l[1], s.between(-1, 1, d)};
    }
    return rows;
}

// Four lines in pairwise skew directions, b + t * direction with decimal b
// and t: collinear in decimal.
std::vector<Row> skewLines(Source& s, size_t n, int d) {
    const int64_t directions[4][3] = {{1, 0, 0}, {0, 1, 1}, {1, -1, 2}, {2, 1, -1}};
    Row bases[4];
    for (Row& b : bases)
        b = {s.between(-1, 1, d), s.between(-1, 1, d), s.between(-1, 1, d)};
    std::vector<Row> rows(n);
    for (Row& r : rows) {
        size_t l = static_cast<size_t>(s.pick(0, 3));
        // t counts units of 10^-d, like the bases: with d = 2, a base of 50 and t = -30 along 2
        // give -10, which is -0.10.
        int64_t t = s.pick(-tenTo(d), tenTo(d));
        for (size_t k = 0; k < 3; ++k)
            r[k] = {bases[l][k].m + t * directions[l][k], -d};
    }
    return rows;
}

// z keeps one decimal whatever d is, so there are at most 21 heights, -1.0 to 1.0, with many rows
// on each.
std::vector<Row> terraces(Source& s, size_t n, int d) {
    std::vector<Row> rows(n);
    for (Row& r : rows)
        r = {s.between(-1, 1, d), s.between(-1, 1, d), s.between(-1, 1, 1)};
    return rows;
}

// Uniform in the unit ball, rounded.
std::vector<Row> roundedBall(Source& s, size_t n, int d) {
    std::vector<Row> rows(n);
    for (Row& r : rows) {
        double p[3];
        for (int attempt = 0;; ++attempt) {
            for (double& c : p)
                c = 2 * s.unit() - 1;
            if (p[0] * p[0] + p[1] * p[1] + p[2] * p[2] <= 1)
                break;
            // After nine misses the last point is halved: each coordinate is then at most 0.5 in
            // size and the squares sum to at most 0.75, so it is inside and the loop ends.
            if (attempt == 8) {  // a fuzzer's bytes may never land inside
                for (double& c : p)
                    c /= 2;
                break;
            }
        }
        // Rounding can carry a point out of the ball: (0.96, 0.27, 0) becomes (1.0, 0.3, 0) with d
        // = 1.
        r = {rounded(p[0], d), rounded(p[1], d), rounded(p[2], d)};
    }
    return rows;
}

// Fisher-Yates from the back, drawing from the Source so that the order too depends on the draws
// alone.
void shuffle(Source& s, std::vector<Row>& rows) {
    for (size_t i = rows.size(); i > 1; --i)
        std::swap(rows[i - 1], rows[static_cast<size_t>(s.pick(0, static_cast<int64_t>(i) - 1))]);
}

// The whole grid 0..side-1 cubed, times 10^-d and shifted by 10^-d (0.1,
// 0.2, ... for d = 1), in random order, cut to n points.
std::vector<Row> grid(Source& s, size_t n, int d) {
    int64_t side = 2;
    // Stops at the smallest side with enough points: 40 points need side 4, as 27 < 40 <= 64.
    while (static_cast<size_t>(side * side * side) < n)
        ++side;
    std::vector<Row> rows;
    for (int64_t i = 0; i < side; ++i)
        for (int64_t j = 0; j < side; ++j)
            for (int64_t k = 0; k < side; ++k)
                rows.push_back({Decimal{i + 1, -d}, Decimal{j + 1, -d}, Decimal{k + 1, -d}});
    shuffle(s, rows);
    // Only ever shrinks, since side cubed is at least n. Shuffling first scatters the gaps over
    // the grid instead of cutting off its end.
    rows.resize(n);
    return rows;
}

// Regular polygons at three heights with cos and sin rounded, and a few
// points inside.
std::vector<Row> circles(Source& s, size_t n, int d) {
    const double pi = std::acos(-1.0);
    Decimal heights[3];
    double radii[3];
    for (int k = 0; k < 3; ++k) {
        heights[k] = s.between(-1, 1, 1);
        radii[k] = 0.2 + 0.1 * static_cast<double>(s.pick(0, 8));
    }
    size_t inner = n / 8;
    size_t onCircles = n - inner;
    std::vector<Row> rows;
    for (size_t i = 0; i < onCircles; ++i) {
        size_t k = i % 3;
        // The points go round the three circles in turn, so the first ones get the remainder: 35
        // points make 12, 12 and 11. Dividing by the circle's own count spaces its angles evenly.
        size_t of = onCircles / 3 + (k < onCircles % 3 ? 1 : 0);
        double angle = 2 * pi * static_cast<double>(i / 3) / static_cast<double>(of);
        rows.push_back({rounded(radii[k] * std::cos(angle), d), rounded(radii[k] * std::sin(angle), d),
                        heights[k]});
    }
    for (size_t i = 0; i < inner; ++i) {
        double x = 0.4 * s.unit() - 0.2, y = 0.4 * s.unit() - 0.2;
        // Takes a height of one of the circles, so the point is coplanar with that polygon.
        rows.push_back({rounded(x, d), rounded(y, d), heights[s.pick(0, 2)]});
    }
    return rows;
}

// 2e-9 thick against a width of 2.
std::vector<Row> slab(Source& s, size_t n, int d) {
    // -12 is also the lowest exponent that the "+1e6" transform accepts.
    std::vector<Row> rows(n);
    for (Row& r : rows)
        r = {s.between(-1, 1, d), s.between(-1, 1, d), Decimal{s.pick(-1000, 1000), -12}};
    return rows;
}

// A cube, an octahedron inside it and random points inside that, then
// copies of them by value in another text: "1.0" for "1", "-0" for "0".
std::vector<Row> duplicates(Source& s, size_t n, int d) {
    std::vector<Row> rows;
    // A third of the rows, rounded down, are copies: 40 rows are 27 originals and 13 copies.
    size_t originals = std::max<size_t>(1, n - n / 3);
    for (int64_t x : {-1, 1})
        for (int64_t y : {-1, 1})
            for (int64_t z : {-1, 1})
                rows.push_back({Decimal{x, 0}, Decimal{y, 0}, Decimal{z, 0}});
    for (int axis = 0; axis < 3; ++axis)
        for (int64_t sign : {-5, 5}) {
            Row r;
            // The other two coordinates keep their default of zero, which gives a vertex at -0.5
            // or 0.5 on one axis.
            r[static_cast<size_t>(axis)] = {sign, -1};
            rows.push_back(r);
        }
    shuffle(s, rows);
    // The cube and octahedron make 14 rows; a smaller set keeps a random part of them, and min
    // keeps resize from adding zero rows.
    rows.resize(std::min(rows.size(), originals));
    while (rows.size() < originals) {
        double p[3];
        for (double& c : p)
            c = 0.8 * s.unit() - 0.4;
        rows.push_back({rounded(p[0], d), rounded(p[1], d), rounded(p[2], d)});
    }
    while (rows.size() < n) {
        // Picks among the originals only, never an earlier copy, so a text gains at most one
        // digit.
        Row copy = rows[static_cast<size_t>(s.pick(0, static_cast<int64_t>(originals) - 1))];
        for (Decimal& c : copy) {
            if (c.m == 0)
                c.negativeZero = s.pick(0, 1) == 1;
            else if (c.e > -12)
                c = {c.m * 10, c.e - 1};
        }
        rows.push_back(copy);
    }
    shuffle(s, rows);
    return rows;
}

struct Family {
    const char* name;
    int decimals;
    std::vector<Row> (*make)(Source&, size_t, int);
};

// familyNames lists the families in this order. The three round families share one maker and
// differ only in their decimals.
const Family kFamilies[] = {
    {"planes", 6, planes},          {"tilted-planes", 3, tiltedPlanes}, {"vertical-lines", 3, verticalLines},
    {"skew-lines", 2, skewLines},   {"terraces", 6, terraces},          {"round1", 1, roundedBall},
    {"round2", 2, roundedBall},     {"round3", 3, roundedBall},         {"grid", 1, grid},
    {"circles", 6, circles},        {"slab", 6, slab},                  {"duplicates", 2, duplicates},
};

// The extra exponent goes into the text, so the value is rounded once: {15, -1} with -300 reads
// "15e-301". Multiplying a double afterwards would round again.
double readText(const Decimal& c, int extraExponent) {
    char text[64];
    if (c.negativeZero)
        std::snprintf(text, sizeof text, "-0e%d", c.e + extraExponent);
    else
        std::snprintf(text, sizeof text, "%llde%d", static_cast<long long>(c.m), c.e + extraExponent);
    return std::strtod(text, nullptr);
}

double transformed(const Decimal& c, const std::string& transform) {
    if (transform == "none")
        return readText(c, 0);
    if (transform == "x1e-300")
        return readText(c, -300);
    if (transform == "x1e-150")
        return readText(c, -150);
    if (transform == "x1e150")
        return readText(c, 150);
    if (transform == "x1e300")
        return readText(c, 300);
    if (transform == "+1e6") {
        // Within these bounds tenTo gets at most 18 and the shift fits an int64_t.
        if (c.e > 0 || c.e < -12)
            throw std::logic_error("degenerate sets: no exact shift for exponent " + std::to_string(c.e));
        // {15, -1} becomes 15 + 10^7 = 10000015 with e = -1, which is 1000001.5. The new Decimal
        // drops negativeZero, as the sum is no longer zero.
        return readText({c.m + tenTo(6 - c.e), c.e}, 0);
    }
    if (transform == "x2^-500")
        return std::ldexp(readText(c, 0), -500);
    if (transform == "x2^600")
        return std::ldexp(readText(c, 0), 600);
    throw std::invalid_argument("degenerate sets: unknown transform \"" + transform + "\"");
}

}  // namespace

const std::vector<std::string>& familyNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const Family& f : kFamilies)
            out.push_back(f.name);
        return out;
    }();
    return names;
}

// Each name must have its branch in transformed, which throws for any other.
const std::vector<std::string>& transformNames() {
    static const std::vector<std::string> names = {"none",   "x1e-300", "x1e-150", "x1e150",
                                                   "x1e300", "+1e6",    "x2^-500", "x2^600"};
    return names;
}

// The family and the decimals are checked before the first draw; an unknown transform throws only
// when the first coordinate is converted. Negative decimals select the family's own number.
std::vector<PlainPoint> degenerateSet(const SetRecipe& recipe, const Draw& draw) {
    const Family* family = nullptr;
    for (const Family& f : kFamilies)
        if (recipe.family == f.name)
            family = &f;
    if (family == nullptr)
        throw std::invalid_argument("degenerate sets: unknown family \"" + recipe.family + "\"");
    if (recipe.decimals > 6)
        throw std::invalid_argument("degenerate sets: at most 6 decimals");
    Source source(draw);
    std::vector<Row> rows = family->make(source, recipe.count, recipe.decimals < 0 ? family->decimals : recipe.decimals);
    std::vector<PlainPoint> points;
    points.reserve(rows.size());
    for (const Row& r : rows)
        points.push_back({transformed(r[0], recipe.transform), transformed(r[1], recipe.transform),
                          transformed(r[2], recipe.transform)});
    return points;
}

std::vector<PlainPoint> degenerateSet(const std::string& family, size_t count, uint64_t seed,
                                      const std::string& transform) {
    std::mt19937_64 random(seed);
    // Captured by reference, so that each call advances the one generator; a copy could repeat its
    // numbers.
    Draw draw = [&random] { return random(); };
    return degenerateSet(SetRecipe{family, count, transform}, draw);
}

// Exact as long as the results stay in the normal range of a double; below it ldexp may round,
// above it gives infinity.
std::vector<PlainPoint> scaledByPowerOfTwo(std::span<const PlainPoint> points, int exponent) {
    std::vector<PlainPoint> out;
    out.reserve(points.size());
    for (const PlainPoint& p : points)
        out.push_back({std::ldexp(p.x, exponent), std::ldexp(p.y, exponent), std::ldexp(p.z, exponent)});
    return out;
}

}  // namespace layers_check

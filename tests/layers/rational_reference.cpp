// Every double is m * 2^e with an integer m of at most 53 bits, so one
// common power of two turns all coordinates of a set into integers
// exactly. On those, "p is not in conv(S \ {p})" is the same as "the
// vectors q - p, q in S \ {p}, lie in an open half-space": there is a c
// with c.(q - p) > 0 for every q (a point outside a compact convex set is
// strictly separated from it; a point inside is a convex combination,
// which no such c allows).
//
// The half-space search is incremental. Keep c positive on the vectors
// seen so far; when the next vector v fails (c.v <= 0), a solution for
// all of them, if any, means one exists on the plane c.v = 0 for the
// earlier ones (walk from the old c to it: the strict earlier constraints
// hold along the way, c.v changes sign), and a c' there, pushed a little
// along v, is one for all. So the search on the plane is the same problem
// one dimension down, and in one dimension it is a look at signs.
#include "rational_reference.h"

#include <gmpxx.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>

namespace layers_check {

namespace {

struct Int3 {
    mpz_class x, y, z;
};

struct Int2 {
    mpz_class x, y;
};

mpz_class dot(const Int3& a, const Int3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
mpz_class dot(const Int2& a, const Int2& b) { return a.x * b.x + a.y * b.y; }

Int3 cross(const Int3& a, const Int3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

bool isZero(const Int2& a) { return sgn(a.x) == 0 && sgn(a.y) == 0; }

// The smallest whole M >= 1 with M * t_j + s_j > 0 for every j, where
// t_j > 0: the multiple of the plane's solution that outweighs v.
mpz_class outweigh(const std::vector<mpz_class>& s, const std::vector<mpz_class>& t) {
    mpz_class m = 1;
    for (size_t j = 0; j < s.size(); ++j) {
        if (sgn(s[j]) < 0) {
            mpz_class need = mpz_class(-s[j]) / t[j] + 1;  // floor(-s/t) + 1 > -s/t
            if (need > m)
                m = need;
        }
    }
    return m;
}

// A d with d.w > 0 for every w, or none.
std::optional<Int2> openHalfPlane(const std::vector<Int2>& w) {
    for (const Int2& v : w)
        if (isZero(v))
            return std::nullopt;
    if (w.empty())
        return Int2{1, 0};
    Int2 d = w[0];
    for (size_t k = 1; k < w.size(); ++k) {
        if (sgn(dot(d, w[k])) > 0)
            continue;
        // On the line d = t * perp: the earlier constraints are signs of t.
        Int2 perp{-w[k].y, w[k].x};
        int sign = 0;
        for (size_t j = 0; j < k; ++j) {
            int s = sgn(dot(perp, w[j]));
            if (s == 0 || (sign != 0 && s != sign))
                return std::nullopt;
            sign = s;
        }
        if (sign < 0)
            perp = {-perp.x, -perp.y};
        std::vector<mpz_class> s(k), t(k);
        for (size_t j = 0; j < k; ++j) {
            s[j] = dot(w[k], w[j]);
            t[j] = dot(perp, w[j]);
        }
        mpz_class m = outweigh(s, t);
        d = {m * perp.x + w[k].x, m * perp.y + w[k].y};
    }
    return d;
}

// Whether some c has c.v > 0 for every v (v never zero).
bool openHalfSpace(const std::vector<Int3>& v) {
    if (v.empty())
        return true;
    Int3 c = v[0];
    for (size_t i = 1; i < v.size(); ++i) {
        if (sgn(dot(c, v[i])) > 0)
            continue;
        // Two vectors spanning the plane orthogonal to v[i].
        Int3 axis = (sgn(v[i].y) != 0 || sgn(v[i].z) != 0) ? Int3{1, 0, 0} : Int3{0, 1, 0};
        Int3 u1 = cross(v[i], axis);
        Int3 u2 = cross(v[i], u1);
        std::vector<Int2> w(i);
        for (size_t j = 0; j < i; ++j)
            w[j] = {dot(u1, v[j]), dot(u2, v[j])};
        std::optional<Int2> d = openHalfPlane(w);
        if (!d)
            return false;
        Int3 onPlane{d->x * u1.x + d->y * u2.x, d->x * u1.y + d->y * u2.y,
                     d->x * u1.z + d->y * u2.z};
        std::vector<mpz_class> s(i), t(i);
        for (size_t j = 0; j < i; ++j) {
            s[j] = dot(v[i], v[j]);
            t[j] = dot(onPlane, v[j]);
        }
        mpz_class m = outweigh(s, t);
        c = {m * onPlane.x + v[i].x, m * onPlane.y + v[i].y, m * onPlane.z + v[i].z};
    }
    return true;
}

// The distinct points of a set as integers, and which one each input is.
struct IntegerSet {
    std::vector<Int3> points;
    std::vector<uint32_t> idOf;
};

IntegerSet toIntegers(std::span<const PlainPoint> input) {
    struct Scaled {
        long mantissa;
        int exponent;
    };
    auto split = [](double d) {
        if (!std::isfinite(d))
            throw std::invalid_argument("rational reference: a coordinate is not finite");
        if (d == 0)
            return Scaled{0, 0};
        int e = 0;
        double f = std::frexp(d, &e);  // d = f * 2^e, 0.5 <= |f| < 1
        return Scaled{static_cast<long>(std::ldexp(f, 53)), e - 53};
    };
    std::vector<std::array<Scaled, 3>> parts(input.size());
    int lowest = 0;
    bool any = false;
    for (size_t i = 0; i < input.size(); ++i) {
        parts[i] = {split(input[i].x), split(input[i].y), split(input[i].z)};
        for (const Scaled& s : parts[i]) {
            if (s.mantissa != 0 && (!any || s.exponent < lowest)) {
                lowest = s.exponent;
                any = true;
            }
        }
    }
    auto whole = [lowest](const Scaled& s) {
        mpz_class m(s.mantissa);
        if (s.mantissa != 0)
            mpz_mul_2exp(m.get_mpz_t(), m.get_mpz_t(), static_cast<mp_bitcnt_t>(s.exponent - lowest));
        return m;
    };
    IntegerSet set;
    set.idOf.resize(input.size());
    std::map<std::array<std::string, 3>, uint32_t> seen;
    for (size_t i = 0; i < input.size(); ++i) {
        Int3 p{whole(parts[i][0]), whole(parts[i][1]), whole(parts[i][2])};
        std::array<std::string, 3> key{p.x.get_str(16), p.y.get_str(16), p.z.get_str(16)};
        auto [it, added] = seen.emplace(key, static_cast<uint32_t>(set.points.size()));
        if (added)
            set.points.push_back(p);
        set.idOf[i] = it->second;
    }
    return set;
}

// Whether points[p] is extreme among points[left]; `order` shuffles the
// others, which changes only how long the search takes.
bool extremeAmong(const std::vector<Int3>& points, const std::vector<uint32_t>& left, uint32_t p,
                  std::mt19937_64& order) {
    std::vector<Int3> v;
    v.reserve(left.size());
    for (uint32_t q : left)
        if (q != p)
            v.push_back({points[q].x - points[p].x, points[q].y - points[p].y, points[q].z - points[p].z});
    std::shuffle(v.begin(), v.end(), order);
    return openHalfSpace(v);
}

}  // namespace

std::vector<uint32_t> rationalLayers(std::span<const PlainPoint> input) {
    IntegerSet set = toIntegers(input);
    std::mt19937_64 order(1);
    std::vector<uint32_t> layerOf(set.points.size(), UINT32_MAX);
    std::vector<uint32_t> left(set.points.size());
    for (size_t i = 0; i < left.size(); ++i)
        left[i] = static_cast<uint32_t>(i);
    for (uint32_t layer = 0; !left.empty(); ++layer) {
        std::vector<uint32_t> rest;
        bool found = false;
        for (uint32_t p : left) {
            if (extremeAmong(set.points, left, p, order)) {
                layerOf[p] = layer;
                found = true;
            } else {
                rest.push_back(p);
            }
        }
        if (!found)  // a finite set always has an extreme point
            throw std::logic_error("rational reference: no extreme point among " +
                                   std::to_string(left.size()));
        left.swap(rest);
    }
    std::vector<uint32_t> out(input.size());
    for (size_t i = 0; i < input.size(); ++i)
        out[i] = layerOf[set.idOf[i]];
    return out;
}

bool rationalIsExtreme(std::span<const PlainPoint> points, size_t index) {
    IntegerSet set = toIntegers(points);
    std::vector<uint32_t> all(set.points.size());
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<uint32_t>(i);
    std::mt19937_64 order(1);
    return extremeAmong(set.points, all, set.idOf.at(index), order);
}

}  // namespace layers_check

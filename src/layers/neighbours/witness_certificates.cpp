#include "neighbours/witness_certificates.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "hull/scaled_orientation.h"
#include "threads/pool_use.h"

namespace hullpeel {

namespace {

// A search looks at this many unpeeled neighbours at most: the neighbours
// of co-spherical points can be thousands long, and a certificate from the
// first ones is as good as any.
constexpr size_t kMostNeighbours = 48;

struct Vec {
    double x, y, z;
};

Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator-(Vec a) { return {-a.x, -a.y, -a.z}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// A direction perpendicular to `a` in the plane of `a` and `b`, on b's side.
Vec towards(Vec a, Vec b) { return cross(cross(a, b), a); }

// A simplex of indices into the vectors, the newest last.
struct Simplex {
    std::array<int, 4> at{};
    int size = 0;
};

// The search for four vectors whose tetrahedron holds the origin: GJK's
// intersection test of the origin with the hull of the vectors, in double
// arithmetic. It only proposes; the exact test decides.
class OriginSearch {
public:
    explicit OriginSearch(std::span<const Vec> v) : v_(v) {}

    bool run(Simplex& s) {
        s.at[0] = 0;
        s.size = 1;
        Vec d = -v_[0];
        for (int step = 0; step < 32; ++step) {
            if (d.x == 0 && d.y == 0 && d.z == 0)
                return false;
            int a = support(d);
            if (!(dot(v_[a], d) > 0))
                return false;
            s.at[s.size++] = a;
            if (next(s, d))
                return true;
        }
        return false;
    }

private:
    std::span<const Vec> v_;

    int support(Vec d) const {
        int best = 0;
        double most = dot(v_[0], d);
        for (size_t k = 1; k < v_.size(); ++k) {
            double here = dot(v_[k], d);
            if (here > most) {
                most = here;
                best = static_cast<int>(k);
            }
        }
        return best;
    }

    // From the segment or triangle ending in `a`, the part nearest the
    // origin and the direction to search next.
    void line(Simplex& s, int b, int a, Vec& d) const {
        Vec ab = v_[b] - v_[a], ao = -v_[a];
        if (dot(ab, ao) > 0) {
            s.at = {b, a};
            s.size = 2;
            d = towards(ab, ao);
        } else {
            s.at = {a};
            s.size = 1;
            d = ao;
        }
    }

    void triangle(Simplex& s, int c, int b, int a, Vec& d) const {
        Vec ab = v_[b] - v_[a], ac = v_[c] - v_[a], ao = -v_[a];
        Vec abc = cross(ab, ac);
        if (dot(cross(abc, ac), ao) > 0) {
            if (dot(ac, ao) > 0) {
                s.at = {c, a};
                s.size = 2;
                d = towards(ac, ao);
            } else {
                line(s, b, a, d);
            }
        } else if (dot(cross(ab, abc), ao) > 0) {
            line(s, b, a, d);
        } else if (dot(abc, ao) > 0) {
            s.at = {c, b, a};
            s.size = 3;
            d = abc;
        } else {
            s.at = {b, c, a};
            s.size = 3;
            d = -abc;
        }
    }

    // The face of tetrahedron (a, b, c, opposite) through a, b and c: is
    // the origin beyond it?
    bool beyond(int a, int b, int c, int opposite) const {
        Vec n = cross(v_[b] - v_[a], v_[c] - v_[a]);
        if (dot(n, v_[opposite] - v_[a]) > 0)
            n = -n;
        return dot(n, -v_[a]) > 0;
    }

    bool next(Simplex& s, Vec& d) const {
        if (s.size == 2) {
            line(s, s.at[0], s.at[1], d);
            return false;
        }
        if (s.size == 3) {
            triangle(s, s.at[0], s.at[1], s.at[2], d);
            return false;
        }
        int dd = s.at[0], c = s.at[1], b = s.at[2], a = s.at[3];
        if (beyond(a, b, c, dd))
            triangle(s, c, b, a, d);
        else if (beyond(a, c, dd, b))
            triangle(s, dd, c, a, d);
        else if (beyond(a, dd, b, c))
            triangle(s, b, dd, a, d);
        else
            return true;
        return false;
    }
};

Coordinates coordinatesOf(const Point3& p) { return {p.x, p.y, p.z}; }

// Is `p` in the closed tetrahedron of the four distinct points `w`? Then
// it is a convex combination of them and not extreme while they are left.
// The tests are exact at any magnitude (scaled_orientation.h).
bool holds(std::span<const Point3> points, const std::array<uint32_t, 4>& w, uint32_t p) {
    const Coordinates a = coordinatesOf(points[w[0]]), b = coordinatesOf(points[w[1]]),
                      c = coordinatesOf(points[w[2]]), d = coordinatesOf(points[w[3]]), q = coordinatesOf(points[p]);
    int whole = orientationSign(a, b, c, d);
    if (whole == 0)
        return false;
    auto sameSide = [whole](int o) { return o == whole || o == 0; };
    return sameSide(orientationSign(q, b, c, d)) && sameSide(orientationSign(a, q, c, d)) &&
           sameSide(orientationSign(a, b, q, d)) && sameSide(orientationSign(a, b, c, q));
}

// The search multiplies up to four differences: far from magnitude 1
// (neighbours 1e-300 apart, or 1e300) those products underflow or
// overflow and no tetrahedron is ever proposed. One power of two for all
// of a candidate's vectors keeps their directions and the origin's place
// among them; only the proposal reads them, the exact test decides. The
// first vector tells whether that is needed (a far neighbour beside near
// ones may still spoil a proposal: a certificate less, never a wrong one).
void bringNearUnit(std::span<Vec> v) {
    auto largestOf = [](const Vec& a) { return std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(a.z)}); };
    double first = largestOf(v[0]);
    if (first > 0x1p-200 && first < 0x1p200)
        return;
    double largest = 0;
    for (const Vec& a : v)
        largest = std::max(largest, largestOf(a));
    if (!(largest > 0) || !std::isfinite(largest))
        return;
    double factor = std::ldexp(1.0, -std::clamp(std::ilogb(largest), -1000, 1000));
    for (Vec& a : v)
        a = {a.x * factor, a.y * factor, a.z * factor};
}

bool certify(std::span<const Point3> points, const Adjacency& adjacency, std::span<const uint8_t> state,
             uint32_t p, std::array<uint32_t, 4>& witness) {
    std::array<uint32_t, kMostNeighbours> who;
    size_t count = 0;
    for (uint32_t u : adjacency.of(p)) {
        if (state[u] == kGone)
            continue;
        who[count] = u;
        if (++count == kMostNeighbours)
            break;
    }
    return tetrahedronAround(points, p, {who.data(), count}, witness, false);
}

}  // namespace

bool tetrahedronAround(std::span<const Point3> points, uint32_t p, std::span<const uint32_t> around,
                       std::array<uint32_t, 4>& witness, bool offLattice) {
    std::array<Vec, kMostNeighbours> v;
    size_t count = std::min(around.size(), kMostNeighbours);
    if (count < 4)
        return false;
    const Point3& at = points[p];
    for (size_t k = 0; k < count; ++k) {
        const Point3& u = points[around[k]];
        v[k] = {u.x - at.x, u.y - at.y, u.z - at.z};
    }
    bringNearUnit({v.data(), count});
    auto tried = [&] {
        Simplex s;
        if (!OriginSearch({v.data(), count}).run(s))
            return false;
        std::array<uint32_t, 4> w = {around[s.at[0]], around[s.at[1]], around[s.at[2]], around[s.at[3]]};
        if (!holds(points, w, p))
            return false;
        witness = w;
        return true;
    };
    if (tried())
        return true;
    if (!offLattice)
        return false;
    // On a lattice the point is on a face or an edge of every tetrahedron
    // the search meets, and it stops there. Searched again for a point a
    // hair off it, towards its neighbours' mean (inwards where it is on
    // their hull's boundary) and a little aside, in a direction no lattice
    // lines up with, it finds a tetrahedron holding that point inside, whose
    // closure holds the point itself when the lattice is exact; the exact
    // test says whether it does. Decimals make lattices a rounding off
    // true, so that the point is just outside some tetrahedra of such a
    // lattice: eight directions aside find one that holds it. The points no
    // four nearest held, of 10^6 rows of one decimal from a Gaussian: from
    // 211,892 (too many: the triangulation served) to 337; of two decimals
    // in a cube: from 30,953 to 3,730, the hulled points from 11.8 to 5.3 a
    // point (6.1 by the triangulation).
    Vec mean{0, 0, 0};
    double reach = 0;
    for (size_t k = 0; k < count; ++k) {
        mean = {mean.x + v[k].x, mean.y + v[k].y, mean.z + v[k].z};
        reach = std::max({reach, std::fabs(v[k].x), std::fabs(v[k].y), std::fabs(v[k].z)});
    }
    if (!(reach > 0) || !std::isfinite(reach))
        return false;
    const double toMean = std::ldexp(1.0, -20) / double(count), aside = std::ldexp(reach, -24);
    const Vec inwards{mean.x * toMean, mean.y * toMean, mean.z * toMean};
    const std::array<Vec, kMostNeighbours> unmoved = v;
    for (int signs = 0; signs < 8; ++signs) {
        const Vec off{inwards.x + (signs & 1 ? -aside : aside),
                      inwards.y + (signs & 2 ? -aside : aside) * 0.6180339887498949,
                      inwards.z + (signs & 4 ? -aside : aside) * 0.3819660112501051};
        for (size_t k = 0; k < count; ++k)
            v[k] = unmoved[k] - off;
        if (tried())
            return true;
    }
    return false;
}

Witnesses::Witnesses(size_t count) : of(count, {kNoWitness, 0, 0, 0}), hopeless(count, 0) {}

void seedWitnesses(const Adjacency& adjacency, Witnesses& witnesses) {
    if (adjacency.heldBy.empty() || witnesses.of.size() != adjacency.heldBy.size())
        return;
    forOnPool(size_t{0}, witnesses.of.size(), [&](size_t i) {
        const std::array<uint8_t, 4>& at = adjacency.heldBy[i];
        if (at == kNotHeld)
            return;
        std::span<const uint32_t> row = adjacency.of(static_cast<uint32_t>(i));
        witnesses.of[i] = {row[at[0]], row[at[1]], row[at[2]], row[at[3]]};
    });
}

std::vector<uint32_t> candidatesWithoutWitness(std::span<const Point3> points, const Adjacency& adjacency,
                                               std::span<const uint32_t> candidates, Witnesses& witnesses,
                                               std::span<uint8_t> state) {
    std::vector<uint8_t> keep(candidates.size());
    std::atomic<size_t> attempts{0}, found{0};
    auto decide = [&](size_t from, size_t to) {
        size_t tried = 0, certified = 0;
        for (size_t k = from; k < to; ++k) {
            uint32_t c = candidates[k];
            std::array<uint32_t, 4>& w = witnesses.of[c];
            if (w[0] != kNoWitness) {
                if (state[w[0]] != kGone && state[w[1]] != kGone && state[w[2]] != kGone && state[w[3]] != kGone) {
                    state[c] = kLeftOut;
                    continue;
                }
                w[0] = kNoWitness;
            } else if (witnesses.hopeless[c]) {
                keep[k] = 1;
                continue;
            }
            ++tried;
            if (certify(points, adjacency, state, c, w)) {
                state[c] = kLeftOut;
                ++certified;
            } else {
                witnesses.hopeless[c] = 1;
                keep[k] = 1;
            }
        }
        attempts += tried;
        found += certified;
    };
    if (candidates.size() < kPoolFrom)
        decide(0, candidates.size());
    else
        forOnPool(tbb::blocked_range<size_t>(0, candidates.size(), 128),
                          [&](const tbb::blocked_range<size_t>& r) { decide(r.begin(), r.end()); });
    witnesses.attempts += attempts;
    witnesses.found += found;
    std::vector<uint32_t> out;
    for (size_t k = 0; k < candidates.size(); ++k)
        if (keep[k])
            out.push_back(candidates[k]);
    return out;
}

}  // namespace hullpeel

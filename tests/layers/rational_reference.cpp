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

// The half-space search, with its numbers kept from one call to the next:
// a GMP number reuses its storage when assigned, so a peel allocates little
// once its first points are done.
class HalfSpaceSearch {
public:
    // Whether some c has c.v > 0 for every v in v[0, n) (none of them zero).
    bool feasible(const std::vector<Int3>& v, size_t n) {
        if (n == 0)
            return true;
        c_ = v[0];
        for (size_t i = 1; i < n; ++i) {
            dot(s_, c_, v[i]);
            if (sgn(s_) > 0)
                continue;
            // Two vectors spanning the plane orthogonal to v[i]: v x axis,
            // with an axis v is not parallel to, and v x (v x axis).
            const Int3& a = v[i];
            if (sgn(a.y) != 0 || sgn(a.z) != 0) {  // v x (1, 0, 0)
                u1_.x = 0;
                u1_.y = a.z;
                mpz_neg(u1_.z.get_mpz_t(), a.y.get_mpz_t());
            } else {  // v x (0, 1, 0)
                mpz_neg(u1_.x.get_mpz_t(), a.z.get_mpz_t());
                u1_.y = 0;
                u1_.z = a.x;
            }
            crossInto(u2_, a, u1_);
            if (w_.size() < i)
                w_.resize(i);
            for (size_t j = 0; j < i; ++j) {
                dot(w_[j].x, u1_, v[j]);
                dot(w_[j].y, u2_, v[j]);
            }
            if (!halfPlane(i))
                return false;
            // onPlane = d.x u1 + d.y u2 is positive on v[0, i) and
            // orthogonal to v[i]; enough of it plus v[i] is positive on all.
            combine(onPlane_.x, d_.x, u1_.x, d_.y, u2_.x);
            combine(onPlane_.y, d_.x, u1_.y, d_.y, u2_.y);
            combine(onPlane_.z, d_.x, u1_.z, d_.y, u2_.z);
            m_ = 1;
            for (size_t j = 0; j < i; ++j) {
                dot(s_, a, v[j]);
                if (sgn(s_) < 0) {
                    dot(t_, onPlane_, v[j]);
                    outweigh();
                }
            }
            scaledPlus(c_.x, m_, onPlane_.x, a.x);
            scaledPlus(c_.y, m_, onPlane_.y, a.y);
            scaledPlus(c_.z, m_, onPlane_.z, a.z);
        }
        return true;
    }

private:
    // A d (in d_) with d.w > 0 for every w in w_[0, n), or false.
    bool halfPlane(size_t n) {
        for (size_t j = 0; j < n; ++j)
            if (sgn(w_[j].x) == 0 && sgn(w_[j].y) == 0)
                return false;
        d_ = w_[0];
        for (size_t k = 1; k < n; ++k) {
            const Int2& b = w_[k];
            dot(s_, d_, b);
            if (sgn(s_) > 0)
                continue;
            // On the line d = t * perp the earlier constraints are signs of t.
            perp_.x = -b.y;
            perp_.y = b.x;
            int sign = 0;
            for (size_t j = 0; j < k; ++j) {
                dot(s_, perp_, w_[j]);
                int s = sgn(s_);
                if (s == 0 || (sign != 0 && s != sign))
                    return false;
                sign = s;
            }
            if (sign < 0) {
                mpz_neg(perp_.x.get_mpz_t(), perp_.x.get_mpz_t());
                mpz_neg(perp_.y.get_mpz_t(), perp_.y.get_mpz_t());
            }
            m_ = 1;
            for (size_t j = 0; j < k; ++j) {
                dot(s_, b, w_[j]);
                if (sgn(s_) < 0) {
                    dot(t_, perp_, w_[j]);
                    outweigh();
                }
            }
            scaledPlus(d_.x, m_, perp_.x, b.x);
            scaledPlus(d_.y, m_, perp_.y, b.y);
        }
        return true;
    }

    // With s = s_ < 0 and t = t_ > 0, raises m_ to floor(-s / t) + 1 if that
    // is larger: then m * t + s > 0.
    void outweigh() {
        mpz_neg(s_.get_mpz_t(), s_.get_mpz_t());
        mpz_fdiv_q(need_.get_mpz_t(), s_.get_mpz_t(), t_.get_mpz_t());
        mpz_add_ui(need_.get_mpz_t(), need_.get_mpz_t(), 1);
        if (need_ > m_)
            mpz_swap(need_.get_mpz_t(), m_.get_mpz_t());
    }

    static void dot(mpz_class& out, const Int3& a, const Int3& b) {
        mpz_mul(out.get_mpz_t(), a.x.get_mpz_t(), b.x.get_mpz_t());
        mpz_addmul(out.get_mpz_t(), a.y.get_mpz_t(), b.y.get_mpz_t());
        mpz_addmul(out.get_mpz_t(), a.z.get_mpz_t(), b.z.get_mpz_t());
    }
    static void dot(mpz_class& out, const Int2& a, const Int2& b) {
        mpz_mul(out.get_mpz_t(), a.x.get_mpz_t(), b.x.get_mpz_t());
        mpz_addmul(out.get_mpz_t(), a.y.get_mpz_t(), b.y.get_mpz_t());
    }
    // out = p q + r s
    static void combine(mpz_class& out, const mpz_class& p, const mpz_class& q, const mpz_class& r,
                        const mpz_class& s) {
        mpz_mul(out.get_mpz_t(), p.get_mpz_t(), q.get_mpz_t());
        mpz_addmul(out.get_mpz_t(), r.get_mpz_t(), s.get_mpz_t());
    }
    // out = m p + q
    static void scaledPlus(mpz_class& out, const mpz_class& m, const mpz_class& p, const mpz_class& q) {
        mpz_mul(out.get_mpz_t(), m.get_mpz_t(), p.get_mpz_t());
        mpz_add(out.get_mpz_t(), out.get_mpz_t(), q.get_mpz_t());
    }
    // out = p q - r s
    static void difference(mpz_class& out, const mpz_class& p, const mpz_class& q, const mpz_class& r,
                           const mpz_class& s) {
        mpz_mul(out.get_mpz_t(), p.get_mpz_t(), q.get_mpz_t());
        mpz_submul(out.get_mpz_t(), r.get_mpz_t(), s.get_mpz_t());
    }
    static void crossInto(Int3& out, const Int3& a, const Int3& b) {
        difference(out.x, a.y, b.z, a.z, b.y);
        difference(out.y, a.z, b.x, a.x, b.z);
        difference(out.z, a.x, b.y, a.y, b.x);
    }

    std::vector<Int2> w_;
    Int2 d_, perp_;
    Int3 c_, u1_, u2_, onPlane_;
    mpz_class m_, need_, s_, t_;
};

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

// Whether points[p] is extreme among points[left]. The others are taken in
// an order shuffled by `order`, which changes only how long the search
// takes; `v` holds their differences to p.
bool extremeAmong(const std::vector<Int3>& points, const std::vector<uint32_t>& left, uint32_t p,
                  std::mt19937_64& order, std::vector<Int3>& v, HalfSpaceSearch& search) {
    std::vector<uint32_t> others;
    others.reserve(left.size());
    for (uint32_t q : left)
        if (q != p)
            others.push_back(q);
    std::shuffle(others.begin(), others.end(), order);
    if (v.size() < others.size())
        v.resize(others.size());
    for (size_t k = 0; k < others.size(); ++k) {
        const Int3& q = points[others[k]];
        mpz_sub(v[k].x.get_mpz_t(), q.x.get_mpz_t(), points[p].x.get_mpz_t());
        mpz_sub(v[k].y.get_mpz_t(), q.y.get_mpz_t(), points[p].y.get_mpz_t());
        mpz_sub(v[k].z.get_mpz_t(), q.z.get_mpz_t(), points[p].z.get_mpz_t());
    }
    return search.feasible(v, others.size());
}

}  // namespace

std::vector<uint32_t> rationalLayers(std::span<const PlainPoint> input) {
    IntegerSet set = toIntegers(input);
    std::mt19937_64 order(1);
    std::vector<Int3> differences;
    HalfSpaceSearch search;
    std::vector<uint32_t> layerOf(set.points.size(), UINT32_MAX);
    std::vector<uint32_t> left(set.points.size());
    for (size_t i = 0; i < left.size(); ++i)
        left[i] = static_cast<uint32_t>(i);
    for (uint32_t layer = 0; !left.empty(); ++layer) {
        std::vector<uint32_t> rest;
        bool found = false;
        for (uint32_t p : left) {
            if (extremeAmong(set.points, left, p, order, differences, search)) {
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
    std::vector<Int3> differences;
    HalfSpaceSearch search;
    return extremeAmong(set.points, all, set.idOf.at(index), order, differences, search);
}

std::vector<uint32_t> rationalDepths(std::span<const PlainPoint> points, std::span<const uint32_t> layers,
                                     std::span<const PlainPoint> queries) {
    if (layers.size() != points.size())
        throw std::invalid_argument("rational reference: one layer per point");
    // Points and queries on one common scale.
    std::vector<PlainPoint> all(points.begin(), points.end());
    all.insert(all.end(), queries.begin(), queries.end());
    IntegerSet set = toIntegers(all);
    uint32_t layerCount = 0;
    for (uint32_t k : layers)
        layerCount = std::max(layerCount, k + 1);
    std::vector<uint32_t> depths(queries.size(), 0);
    std::vector<Int3> v;
    HalfSpaceSearch search;
    for (size_t j = 0; j < queries.size(); ++j) {
        const Int3& q = set.points[set.idOf[points.size() + j]];
        for (uint32_t k = 0; k < layerCount; ++k) {
            size_t n = 0;
            bool equal = false;
            for (size_t i = 0; i < points.size() && !equal; ++i) {
                if (layers[i] < k)
                    continue;
                if (set.idOf[i] == set.idOf[points.size() + j]) {
                    equal = true;
                    break;
                }
                if (v.size() <= n)
                    v.resize(n + 1);
                const Int3& p = set.points[set.idOf[i]];
                mpz_sub(v[n].x.get_mpz_t(), p.x.get_mpz_t(), q.x.get_mpz_t());
                mpz_sub(v[n].y.get_mpz_t(), p.y.get_mpz_t(), q.y.get_mpz_t());
                mpz_sub(v[n].z.get_mpz_t(), p.z.get_mpz_t(), q.z.get_mpz_t());
                ++n;
            }
            if (equal || (n > 0 && !search.feasible(v, n)))
                ++depths[j];
        }
    }
    return depths;
}

}  // namespace layers_check

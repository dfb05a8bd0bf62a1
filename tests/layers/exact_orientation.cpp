/*
 * Decides signs about points from the exact values of their doubles, since a finite double
 * converts to mpq_class without rounding. orientationSign tries plain doubles first and goes to
 * rationals when filterable refuses the input or the error bound leaves the sign open; collinear
 * and facingSign use rationals from the start. affineDimension rests on collinear and
 * orientationSign, raising the dimension one independent point at a time. normalizedByPowerOfTwo
 * can run beforehand to bring coordinates into the range filterable accepts. Coordinates must be
 * finite, because a rational cannot hold an infinity or NaN.
 */
#include "exact_orientation.h"

#include <gmpxx.h>

#include <array>
#include <cmath>
#include <stdexcept>

namespace layers_check {

namespace {

// Every coordinate 0 or of magnitude in [2^-250, 2^250]: differences are
// 0 or at least 2^-302, products of three at least 2^-906 and at most
// 2^753, all normal doubles, which the error bound assumes.
bool filterable(std::initializer_list<const PlainPoint*> points) {
    for (const PlainPoint* p : points) {
        for (double v : {p->x, p->y, p->z}) {
            double m = std::fabs(v);
            // Written as a negated range test so that a NaN, which fails both comparisons, is
            // refused too.
            if (m != 0 && !(m >= 0x1p-250 && m <= 0x1p250))
                return false;
        }
    }
    return true;
}

struct Q3 {
    mpq_class x, y, z;
};

Q3 minus(const PlainPoint& p, const PlainPoint& q) {
    // Each coordinate is converted before subtracting; a difference taken in doubles could already
    // be rounded.
    return {mpq_class(p.x) - mpq_class(q.x), mpq_class(p.y) - mpq_class(q.y), mpq_class(p.z) - mpq_class(q.z)};
}

Q3 cross(const Q3& a, const Q3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

mpq_class dot(const Q3& a, const Q3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace

int orientationSign(const PlainPoint& a, const PlainPoint& b, const PlainPoint& c, const PlainPoint& d) {
    if (filterable({&a, &b, &c, &d})) {
        // Shewchuk's orient3d with d as the base point: his sign is
        // det(a - d, b - d, c - d), the opposite of ours.
        double adx = a.x - d.x, bdx = b.x - d.x, cdx = c.x - d.x;
        double ady = a.y - d.y, bdy = b.y - d.y, cdy = c.y - d.y;
        double adz = a.z - d.z, bdz = b.z - d.z, cdz = c.z - d.z;
        double bdxcdy = bdx * cdy, cdxbdy = cdx * bdy;
        double cdxady = cdx * ady, adxcdy = adx * cdy;
        double adxbdy = adx * bdy, bdxady = bdx * ady;
        double det = adz * (bdxcdy - cdxbdy) + bdz * (cdxady - adxcdy) + cdz * (adxbdy - bdxady);
        double permanent = (std::fabs(bdxcdy) + std::fabs(cdxbdy)) * std::fabs(adz) +
                           (std::fabs(cdxady) + std::fabs(adxcdy)) * std::fabs(bdz) +
                           (std::fabs(adxbdy) + std::fabs(bdxady)) * std::fabs(cdz);
        constexpr double epsilon = 0x1p-53;
        constexpr double bound = (7.0 + 56.0 * epsilon) * epsilon;
        // The sign is flipped here: for a, b, c = (0,0,0), (1,0,0), (0,1,0) and d = (0,0,1), det
        // is -1 and permanent 1, so the next test returns +1. The comparisons are strict, so the
        // filter never answers 0; flat fours go on to the rationals.
        if (det > bound * permanent)
            return -1;
        if (-det > bound * permanent)
            return 1;
    }
    int s = sgn(dot(cross(minus(b, a), minus(c, a)), minus(d, a)));
    return s;
}

bool collinear(const PlainPoint& a, const PlainPoint& b, const PlainPoint& c) {
    Q3 n = cross(minus(b, a), minus(c, a));
    return sgn(n.x) == 0 && sgn(n.y) == 0 && sgn(n.z) == 0;
}

int facingSign(const PlainPoint& a, const PlainPoint& b, const PlainPoint& c, const PlainPoint& d,
               const PlainPoint& e, const PlainPoint& f) {
    // Also 0 when the normals are perpendicular or either triangle has no area.
    return sgn(dot(cross(minus(b, a), minus(c, a)), cross(minus(e, d), minus(f, d))));
}

int affineDimension(std::span<const PlainPoint> points) {
    if (points.empty())
        return -1;
    const PlainPoint& a = points[0];
    const PlainPoint* b = nullptr;
    for (const PlainPoint& p : points)
        if (p.x != a.x || p.y != a.y || p.z != a.z)
            b = &p;
    if (!b)
        return 0;
    const PlainPoint* c = nullptr;
    // Copies of a or *b count as collinear, so c ends up truly off the line; otherwise every
    // orientation below would be 0.
    for (const PlainPoint& p : points)
        if (!collinear(a, *b, p))
            c = &p;
    if (!c)
        return 1;
    for (const PlainPoint& p : points)
        if (orientationSign(a, *b, *c, p) != 0)
            return 3;
    return 2;
}

std::vector<PlainPoint> normalizedByPowerOfTwo(std::span<const PlainPoint> points) {
    double largest = 0;
    for (const PlainPoint& p : points)
        largest = std::fmax(largest, std::fmax(std::fabs(p.x), std::fmax(std::fabs(p.y), std::fabs(p.z))));
    if (largest == 0)
        return {points.begin(), points.end()};
    int e = 0;
    std::frexp(largest, &e);  // largest = f 2^e, f in [0.5, 1)
    // For largest = 6 = 0.75 * 2^3, e is 3 and shift -2, giving 1.5.
    int shift = 1 - e;
    auto scale = [shift](double v) {
        double s = std::ldexp(v, shift);
        // Scaling back exposes bits lost to underflow: beside 1e300, a 1e-300 becomes 0 and does
        // not return. An infinity would survive the round trip, hence the second test.
        if (std::ldexp(s, -shift) != v || !std::isfinite(s))
            throw std::range_error("normalizedByPowerOfTwo: a coordinate does not scale exactly");
        return s;
    };
    std::vector<PlainPoint> out;
    out.reserve(points.size());
    for (const PlainPoint& p : points)
        out.push_back({scale(p.x), scale(p.y), scale(p.z)});
    return out;
}

}  // namespace layers_check

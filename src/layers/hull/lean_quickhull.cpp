#include "hull/lean_quickhull.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "hull/face_plane.h"
#include "points/subset_scale.h"

namespace hullpeel {

namespace {

using namespace lean;

constexpr size_t kReservedFor = size_t{1} << 16;

struct Face {
    std::array<uint32_t, 3> v{};  // counter-clockwise seen from outside
    std::array<uint32_t, 3> nb{kNone, kNone, kNone};  // nb[i]: the face across the edge v[i] -> v[i + 1]
    std::array<uint8_t, 3> back{};  // back[i]: that edge's index in nb[i], where it runs the other way
    uint32_t outside = kNone;    // the first point of its outside set, linked through `next`
    uint32_t visible = 0;        // the round that found it visible, or not
    uint32_t hidden = 0;
    bool alive = true;
    FacePlane plane;
};

// Quickhull (Barber, Dobkin and Huhdanpaa) on exact orientation tests:
// a point is outside a face when strictly above its plane, and a point
// outside no face of the hull so far is inside it (or on it, and then a
// convex combination of other points), never extreme. The farthest point
// of an outside set is chosen in double arithmetic; any outside point
// would do for the hull, as a vertex that a later point buries loses all
// its faces. What the exact tests cannot settle this way are hull points
// on a face's plane: when every edge is strictly convex, every vertex of
// the surface is extreme; otherwise cornersOf sorts them.
class LeanQuickhull {
public:
    explicit LeanQuickhull(std::vector<ExactPoint> p)
        : p_(std::move(p)), next_(p_.size(), kNone), wholeBound_(boundOf(p_)) {}

    std::optional<std::vector<uint32_t>> run() {
        if (p_.size() < 4)
            return std::nullopt;
        // Room for a hull of every point, up to the size of a layer's final
        // hull; a large subset with few corners would only reserve memory.
        faces_.reserve(2 * std::min<size_t>(p_.size(), kReservedFor));
        if (!start())
            return std::nullopt;
        startsAt_.assign(p_.size(), kNone);
        endsAt_.assign(p_.size(), kNone);
        while (!pending_.empty()) {
            uint32_t f = pending_.back();
            pending_.pop_back();
            if (faces_[f].alive && faces_[f].outside != kNone && !addFarthest(f))
                return std::nullopt;
        }
        std::vector<uint8_t> on(p_.size(), 0);
        std::vector<uint32_t> out;
        for (const Face& f : faces_)
            if (f.alive)
                for (uint32_t v : f.v)
                    if (!on[v]) {
                        on[v] = 1;
                        out.push_back(v);
                    }
        if (!consistent())
            return std::nullopt;
        if (!strictlyConvex())
            return cornersOf(out);
        return out;
    }

private:
    std::vector<ExactPoint> p_;
    std::vector<uint32_t> next_;
    std::vector<Face> faces_;
    std::vector<uint32_t> free_, pending_, visible_, created_, outside_;
    std::vector<uint32_t> startsAt_, endsAt_;  // per vertex: the new face of this round starting or ending there
    uint32_t round_ = 0;
    double wholeBound_;

    static double boundOf(const std::vector<ExactPoint>& p) {
        if (p.empty())
            return HUGE_VAL;
        std::array<double, 3> low{p[0].x(), p[0].y(), p[0].z()}, high = low;
        for (const ExactPoint& q : p)
            for (int axis = 0; axis < 3; ++axis) {
                low[axis] = std::min(low[axis], q[axis]);
                high[axis] = std::max(high[axis], q[axis]);
            }
        return wholeSetOrientationBound(high[0] - low[0], high[1] - low[1], high[2] - low[2]);
    }

    bool above(uint32_t f, uint32_t x) const {
        const Face& face = faces_[f];
        return face.plane.above(p_[face.v[0]], p_[face.v[1]], p_[face.v[2]], p_[x], wholeBound_);
    }

    uint32_t newFace(uint32_t a, uint32_t b, uint32_t c) {
        uint32_t f;
        if (!free_.empty()) {
            f = free_.back();
            free_.pop_back();
        } else {
            f = static_cast<uint32_t>(faces_.size());
            faces_.emplace_back();
        }
        Face& face = faces_[f];
        face.v = {a, b, c};
        face.nb = {kNone, kNone, kNone};
        face.outside = kNone;
        face.visible = face.hidden = 0;
        face.alive = true;
        face.plane = FacePlane(p_[a], p_[b], p_[c]);
        return f;
    }

    // The index of the edge from -> to in face f, or 3.
    int edgeOf(uint32_t f, uint32_t from, uint32_t to) const {
        const Face& face = faces_[f];
        for (int i = 0; i < 3; ++i)
            if (face.v[i] == from && face.v[(i + 1) % 3] == to)
                return i;
        return 3;
    }

    void addOutside(uint32_t f, uint32_t x) {
        next_[x] = faces_[f].outside;
        faces_[f].outside = x;
    }

    // Puts x in the outside set of the first of `faces` it is above.
    void assign(std::span<const uint32_t> faces, uint32_t x) {
        for (uint32_t f : faces)
            if (above(f, x)) {
                addOutside(f, x);
                return;
            }
    }

    // A first tetrahedron, from points far apart; none when the points
    // are collinear or flat as far as these choices tell.
    bool start() {
        auto coordinate = [&](uint32_t i, int axis) { return p_[i][axis]; };
        uint32_t a = 0, b = 0;
        double widest = -1;
        for (int axis = 0; axis < 3; ++axis) {
            uint32_t low = 0, high = 0;
            for (uint32_t i = 1; i < p_.size(); ++i) {
                if (coordinate(i, axis) < coordinate(low, axis))
                    low = i;
                if (coordinate(i, axis) > coordinate(high, axis))
                    high = i;
            }
            double width = coordinate(high, axis) - coordinate(low, axis);
            if (width > widest) {
                widest = width;
                a = low;
                b = high;
            }
        }
        if (a == b)
            return false;
        // Distances from the line ab and the plane abc, in the largest
        // component (one product of differences, not four).
        const Direction ab = shortened(p_[b] - p_[a]);
        uint32_t c = a;
        double far = -1;
        for (uint32_t i = 0; i < p_.size(); ++i) {
            const Kernel::Vector_3 ai = p_[i] - p_[a];
            double d = largestComponent(cross({ai.x(), ai.y(), ai.z()}, ab));
            if (d > far) {
                far = d;
                c = i;
            }
        }
        if (CGAL::collinear(p_[a], p_[b], p_[c]))
            return false;
        const Direction normal = cross(ab, shortened(p_[c] - p_[a]));
        uint32_t d = a;
        far = -1;
        for (uint32_t i = 0; i < p_.size(); ++i) {
            double h = std::abs(dot(normal, p_[i] - p_[a]));
            if (h > far) {
                far = h;
                d = i;
            }
        }
        int o = orientationOf(p_[a], p_[b], p_[c], p_[d]);
        if (o == 0)
            return false;
        if (o > 0)
            std::swap(b, c);
        // d is below (a, b, c); each face has the fourth point below it.
        std::array<uint32_t, 4> f = {newFace(a, b, c), newFace(a, d, b), newFace(b, d, c), newFace(c, d, a)};
        for (uint32_t g : f)
            for (int i = 0; i < 3; ++i) {
                uint32_t from = faces_[g].v[i], to = faces_[g].v[(i + 1) % 3];
                for (uint32_t h : f)
                    if (int j = edgeOf(h, to, from); h != g && j < 3) {
                        faces_[g].nb[i] = h;
                        faces_[g].back[i] = static_cast<uint8_t>(j);
                    }
            }
        for (uint32_t i = 0; i < p_.size(); ++i)
            if (i != a && i != b && i != c && i != d)
                assign(f, i);
        for (uint32_t g : f)
            if (faces_[g].outside != kNone)
                pending_.push_back(g);
        return true;
    }

    uint32_t takeFarthest(uint32_t f) {
        Face& face = faces_[f];
        const ExactPoint& o = p_[face.v[0]];
        const Direction normal = cross(shortened(p_[face.v[1]] - o), shortened(p_[face.v[2]] - o));
        uint32_t best = face.outside, beforeBest = kNone;
        double most = dot(normal, p_[best] - o);
        for (uint32_t before = face.outside, x = next_[before]; x != kNone; before = x, x = next_[x]) {
            double h = dot(normal, p_[x] - o);
            if (h > most) {
                most = h;
                best = x;
                beforeBest = before;
            }
        }
        if (beforeBest == kNone)
            face.outside = next_[best];
        else
            next_[beforeBest] = next_[best];
        return best;
    }

    bool addFarthest(uint32_t f) {
        uint32_t q = takeFarthest(f);
        const uint32_t round = ++round_;
        visible_.assign(1, f);
        faces_[f].visible = round;
        for (size_t k = 0; k < visible_.size(); ++k)
            for (uint32_t h : faces_[visible_[k]].nb) {
                Face& face = faces_[h];
                if (face.visible == round || face.hidden == round)
                    continue;
                if (above(h, q)) {
                    face.visible = round;
                    visible_.push_back(h);
                } else {
                    face.hidden = round;
                }
            }
        // A cone from q over the horizon, the edges between visible and
        // hidden faces, each in the direction of its visible face.
        created_.clear();
        for (uint32_t g : visible_)
            for (int i = 0; i < 3; ++i) {
                uint32_t h = faces_[g].nb[i];
                if (faces_[h].visible == round)
                    continue;
                uint32_t a = faces_[g].v[i], b = faces_[g].v[(i + 1) % 3];
                int j = faces_[g].back[i];
                if (faces_[h].v[j] != b || faces_[h].v[(j + 1) % 3] != a || startsAt_[a] != kNone ||
                    endsAt_[b] != kNone)
                    return false;
                uint32_t n = newFace(a, b, q);
                faces_[n].nb[0] = h;
                faces_[n].back[0] = static_cast<uint8_t>(j);
                faces_[h].nb[j] = n;
                faces_[h].back[j] = 0;
                startsAt_[a] = n;
                endsAt_[b] = n;
                created_.push_back(n);
            }
        bool closed = true;
        for (uint32_t n : created_) {
            Face& face = faces_[n];
            // (b, c, q) has q -> b as its edge 2; (z, a, q) has a -> q as its edge 1.
            face.nb[1] = startsAt_[face.v[1]];
            face.nb[2] = endsAt_[face.v[0]];
            face.back[1] = 2;
            face.back[2] = 1;
            closed = closed && face.nb[1] != kNone && face.nb[2] != kNone;
        }
        for (uint32_t n : created_) {
            startsAt_[faces_[n].v[0]] = kNone;
            endsAt_[faces_[n].v[1]] = kNone;
        }
        if (!closed)
            return false;
        outside_.clear();
        for (uint32_t g : visible_) {
            for (uint32_t x = faces_[g].outside; x != kNone; x = next_[x])
                outside_.push_back(x);
            faces_[g].alive = false;
            faces_[g].outside = kNone;
            free_.push_back(g);
        }
        for (uint32_t x : outside_)
            assign(created_, x);
        for (uint32_t n : created_)
            if (faces_[n].outside != kNone)
                pending_.push_back(n);
        return true;
    }


    // Every face has its three neighbours alive, each sharing the edge.
    bool consistent() const {
        for (uint32_t f = 0; f < faces_.size(); ++f) {
            const Face& face = faces_[f];
            if (!face.alive)
                continue;
            for (int i = 0; i < 3; ++i)
                if (face.nb[i] == kNone || !faces_[face.nb[i]].alive ||
                    edgeOf(face.nb[i], face.v[(i + 1) % 3], face.v[i]) == 3)
                    return false;
        }
        return true;
    }

    // The true corners among the surface's vertices when some edges are
    // flat (four hull points on one plane). The surface is still the
    // boundary of the hull of its vertices, its flat edges joining faces
    // of one plane; a vertex is not a corner exactly when the faces around
    // it lie in one plane (it is inside a face of the hull: all its
    // neighbours are in that plane) or in two planes through a line (it is
    // inside an edge of the hull: two of its neighbours lie on that line,
    // one on each side). Both are decided with exact predicates.
    std::vector<uint32_t> cornersOf(const std::vector<uint32_t>& vertices) const {
        std::vector<std::vector<uint32_t>> around(p_.size());
        for (const Face& f : faces_)
            if (f.alive)
                for (int i = 0; i < 3; ++i) {
                    around[f.v[i]].push_back(f.v[(i + 1) % 3]);
                    around[f.v[i]].push_back(f.v[(i + 2) % 3]);
                }
        std::vector<uint32_t> out;
        for (uint32_t v : vertices) {
            std::vector<uint32_t>& link = around[v];
            std::sort(link.begin(), link.end());
            link.erase(std::unique(link.begin(), link.end()), link.end());
            if (!insideAFace(v, link) && !insideAnEdge(v, link))
                out.push_back(v);
        }
        return out;
    }

    bool insideAFace(uint32_t v, const std::vector<uint32_t>& link) const {
        uint32_t a = link[0], b = kNone;
        for (uint32_t u : link)
            if (u != a && !CGAL::collinear(p_[v], p_[a], p_[u])) {
                b = u;
                break;
            }
        if (b == kNone)
            return false;
        for (uint32_t u : link)
            if (!CGAL::coplanar(p_[v], p_[a], p_[b], p_[u]))
                return false;
        return true;
    }

    bool insideAnEdge(uint32_t v, const std::vector<uint32_t>& link) const {
        for (size_t i = 0; i < link.size(); ++i)
            for (size_t j = i + 1; j < link.size(); ++j)
                if (CGAL::collinear(p_[link[i]], p_[v], p_[link[j]]) &&
                    CGAL::collinear_are_strictly_ordered_along_line(p_[link[i]], p_[v], p_[link[j]]))
                    return true;
        return false;
    }

    // After consistent(): every neighbour is alive and shares its edge.
    // An edge's two faces give the same determinant (an even permutation
    // of its four points), so each edge is tested once, from the face of
    // the lower index; the whole hull's bound decides nearly every test.
    bool strictlyConvex() const {
        for (uint32_t f = 0; f < faces_.size(); ++f) {
            const Face& face = faces_[f];
            if (!face.alive)
                continue;
            for (int i = 0; i < 3; ++i) {
                if (face.nb[i] < f)
                    continue;
                const Face& other = faces_[face.nb[i]];
                int j = face.back[i];
                uint32_t across = other.v[(j + 2) % 3];
                if (!face.plane.below(p_[face.v[0]], p_[face.v[1]], p_[face.v[2]], p_[across], wholeBound_))
                    return false;
            }
        }
        return true;
    }
};

}  // namespace

std::optional<std::vector<uint32_t>> leanQuickhullExtremePoints(std::span<const Point3> points,
                                                             std::span<const uint32_t> subset) {
    // The subset's own power of two (subset_scale.h): the same hull, and
    // the filters decide its tests.
    const double factor = subsetScaleFactor(points, subset);
    std::vector<ExactPoint> local;
    local.reserve(subset.size());
    for (uint32_t i : subset) {
        const Point3 p = scaledBy(points[i], factor);
        local.emplace_back(p.x, p.y, p.z);
    }
    std::optional<std::vector<uint32_t>> found = LeanQuickhull(std::move(local)).run();
    if (found)
        for (uint32_t& k : *found)
            k = subset[k];
    return found;
}

}  // namespace hullpeel

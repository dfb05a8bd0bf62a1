/*
 * Compares a mesh with the layers it should show and returns the disagreements as text. Equal
 * points are first reduced to their first row, and triangles and segments are sorted by layer;
 * entries with a bad row or layer are reported there and take no further part. Each layer is then
 * judged alone: its vertex set, then, by the affine dimension of its corners, its segment, its
 * flat polygon or its closed surface. All checks add to one Faults, whose text is the result.
 */
#include "mesh_check.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "exact_orientation.h"

namespace layers_check {

namespace {

// The count runs on past the eight lines kept: twelve faults give "12 faults" and the first eight
// of them.
struct Faults {
    std::vector<std::string> lines;
    size_t count = 0;
    void add(std::string line) {
        if (count++ < 8)
            lines.push_back(std::move(line));
    }
    std::string text() const {
        if (count == 0)
            return "";
        std::string out = std::to_string(count) + " faults";
        for (const std::string& l : lines)
            out += "\n  " + l;
        return out;
    }
};

std::string name(const std::array<uint32_t, 3>& t) {
    return "triangle (" + std::to_string(t[0]) + ", " + std::to_string(t[1]) + ", " + std::to_string(t[2]) + ")";
}

}  // namespace

// `layers` needs an entry for every point, as it is indexed without a check. Equality is judged on
// the input and signs on the normalized points under the same row numbers, so normalizing must
// keep the order.
std::string meshFaults(std::span<const PlainPoint> input, std::span<const uint32_t> layers, const MeshUnderTest& mesh) {
    Faults faults;
    std::vector<PlainPoint> points = normalizedByPowerOfTwo(input);
    // The first row of every value (-0.0 is 0.0).
    std::map<std::tuple<double, double, double>, uint32_t> firstOf;
    std::vector<uint32_t> firstRow(points.size());
    for (uint32_t i = 0; i < points.size(); ++i) {
        auto key = std::make_tuple(input[i].x + 0.0, input[i].y + 0.0, input[i].z + 0.0);
        // emplace leaves an entry that is already there alone, so a later equal point gets the
        // earlier row: if rows 2 and 5 are equal, firstRow[5] is 2.
        firstRow[i] = firstOf.emplace(key, i).first->second;
    }
    uint32_t layerCount = 0;
    for (uint32_t k : layers)
        layerCount = std::max(layerCount, k + 1);
    // Must come before the loops below, which index the layer lists by triangle and segment
    // number.
    if (mesh.triangles.size() != mesh.triangleLayers.size() || mesh.segments.size() != mesh.segmentLayers.size())
        return "a list of layers is not as long as its list of triangles or segments";
    std::vector<std::vector<std::array<uint32_t, 3>>> trianglesOf(layerCount);
    std::vector<std::vector<std::array<uint32_t, 2>>> segmentsOf(layerCount);
    // The range test comes first because it guards firstRow[r]. Allowing one row per value lets
    // edges and vertices be matched by row number alone.
    auto validRow = [&](uint32_t r) { return r < points.size() && firstRow[r] == r; };
    for (size_t i = 0; i < mesh.triangles.size(); ++i) {
        const auto& t = mesh.triangles[i];
        if (mesh.triangleLayers[i] >= layerCount || !validRow(t[0]) || !validRow(t[1]) || !validRow(t[2]))
            faults.add(name(t) + " of layer " + std::to_string(mesh.triangleLayers[i]) +
                       ": a row that is not the first of its value, or no such layer");
        else
            trianglesOf[mesh.triangleLayers[i]].push_back(t);
    }
    for (size_t i = 0; i < mesh.segments.size(); ++i) {
        const auto& s = mesh.segments[i];
        if (mesh.segmentLayers[i] >= layerCount || !validRow(s[0]) || !validRow(s[1]))
            faults.add("a segment with a row that is not the first of its value, or of no such layer");
        else
            segmentsOf[mesh.segmentLayers[i]].push_back(s);
    }
    for (uint32_t k = 0; k < layerCount; ++k) {
        std::string where = "layer " + std::to_string(k) + ": ";
        std::set<uint32_t> corners;  // first rows of layer k
        std::vector<uint32_t> remainder;  // first rows of layers k and beyond
        for (uint32_t i = 0; i < points.size(); ++i) {
            if (firstRow[i] != i)
                continue;
            if (layers[i] == k)
                corners.insert(i);
            if (layers[i] >= k)
                remainder.push_back(i);
        }
        std::vector<PlainPoint> cornerPoints;
        for (uint32_t r : corners)
            cornerPoints.push_back(points[r]);
        int dimension = affineDimension(cornerPoints);
        const auto& triangles = trianglesOf[k];
        const auto& segments = segmentsOf[k];
        std::set<uint32_t> used;
        for (const auto& t : triangles)
            used.insert(t.begin(), t.end());
        for (const auto& s : segments)
            used.insert(s.begin(), s.end());
        // Compared as sets, so a missing corner and a foreign vertex both show, even when the two
        // sizes in the message agree. A single point has no mesh, hence the dimension test.
        if (dimension >= 1 && used != corners)
            faults.add(where + "the mesh's vertices are not the layer's points (" + std::to_string(used.size()) +
                       " for " + std::to_string(corners.size()) + ")");
        if (dimension <= 1 && !triangles.empty())
            faults.add(where + "triangles for a layer of dimension " + std::to_string(dimension));
        // With the vertex check above, this one segment has to join both end points: a segment
        // from a point to itself would leave the other corner out of `used`.
        if (dimension == 1 && segments.size() != 1)
            faults.add(where + std::to_string(segments.size()) + " segments for a collinear layer");
        if (dimension != 1 && !segments.empty())
            faults.add(where + "segments for a layer of dimension " + std::to_string(dimension));
        if (dimension < 2)
            continue;
        // Directed edges: each at most once; in a closed, consistently
        // oriented surface each also runs the other way exactly once.
        std::map<std::pair<uint32_t, uint32_t>, int> directed;
        for (const auto& t : triangles) {
            if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2] ||
                collinear(points[t[0]], points[t[1]], points[t[2]]))
                faults.add(where + name(t) + " is degenerate");
            // Neighbours that agree run their shared edge in opposite ways: (0, 1, 2) has 1 to 2
            // and (2, 1, 3) has 2 to 1. If one were flipped, the same direction would be counted
            // twice.
            for (int e = 0; e < 3; ++e)
                ++directed[{t[e], t[(e + 1) % 3]}];
        }
        size_t boundary = 0;
        for (const auto& [edge, count] : directed) {
            auto reverse = directed.find({edge.second, edge.first});
            if (count != 1)
                faults.add(where + "an edge runs the same way in " + std::to_string(count) + " triangles");
            if (reverse == directed.end())
                ++boundary;
        }
        if (dimension == 3) {
            if (boundary != 0)
                faults.add(where + std::to_string(boundary) + " edges in one triangle only: not closed");
            for (const auto& t : triangles) {
                bool strictlyInside = false;
                // Tested against the deeper layers' points as well as the corners, since this
                // surface must enclose them too. Sign 0 is no fault: the triangle's own corners
                // give it, and so do further points in the plane of its face.
                for (uint32_t r : remainder) {
                    int s = orientationSign(points[t[0]], points[t[1]], points[t[2]], points[r]);
                    if (s > 0) {
                        faults.add(where + name(t) + " has point " + std::to_string(r) + " on its outer side");
                        break;
                    }
                    strictlyInside = strictlyInside || s < 0;
                }
                if (!strictlyInside)
                    faults.add(where + name(t) + " has no point strictly behind it");
            }
        } else {
            // A convex polygon of n corners cut into n - 2 triangles, all
            // facing one way, with its n sides as the only unshared edges.
            if (triangles.size() + 2 != corners.size())
                faults.add(where + std::to_string(triangles.size()) + " triangles for a polygon of " +
                           std::to_string(corners.size()) + " corners");
            // The triangles (0, 1, 2) and (2, 1, 3) pass for a square: 2 + 2 = 4 corners, and of
            // six directed edges the shared pair cancels, which leaves four sides.
            if (boundary != corners.size())
                faults.add(where + std::to_string(boundary) + " unshared edges for a polygon of " +
                           std::to_string(corners.size()) + " corners");
            for (const auto& t : triangles) {
                // A flat layer has no outer side, so the first triangle sets the direction for the
                // rest. front() is read only inside the loop, where the list cannot be empty.
                const auto& f = triangles.front();
                if (facingSign(points[f[0]], points[f[1]], points[f[2]], points[t[0]], points[t[1]], points[t[2]]) <= 0)
                    faults.add(where + name(t) + " faces the other way");
            }
        }
    }
    return faults.text();
}

}  // namespace layers_check

// hullpeel-direct --hulls on 2-d points: the layers on standard output as
// without it, and each layer's polygon in the mesh file, read back by the
// tests' own reader. PLY (binary and ASCII): every row a vertex (z = 0),
// no face, and per layer its edges as one counter-clockwise cycle through
// exactly the layer's points (a segment for a collinear layer, nothing for
// a one-point layer); OFF: each polygon of three corners or more as one
// face, the same cycle. The turns are judged in integer arithmetic on the
// text's own decimals. (The GeoJSON file is read back by shapely, in
// tests/python/plane_hulls_test.py.)
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <random>
#include <set>

#include "direct_run.h"
#include "mesh_reader.h"

namespace {

// A point as written, and its coordinates in millionths, exactly.
struct PlaneRow {
    std::string text;
    int64_t x, y;
};

std::string micros(int64_t v) {
    std::string sign = v < 0 ? "-" : "";
    int64_t a = std::llabs(v);
    std::string fraction = std::to_string(a % 1000000);
    return sign + std::to_string(a / 1000000) + "." + std::string(6 - fraction.size(), '0') + fraction;
}

std::vector<PlaneRow> rowsOf(const std::vector<std::pair<int64_t, int64_t>>& points) {
    std::vector<PlaneRow> rows;
    for (auto [x, y] : points)
        rows.push_back({micros(x) + "," + micros(y), x, y});
    return rows;
}

std::vector<PlaneRow> integerRows(const std::vector<std::pair<int, int>>& points) {
    std::vector<std::pair<int64_t, int64_t>> scaled;
    for (auto [x, y] : points)
        scaled.push_back({int64_t{x} * 1000000, int64_t{y} * 1000000});
    return rowsOf(scaled);
}

// Six decimals, uniform in a square or on a grid of few values (collinear
// runs, copies).
std::vector<PlaneRow> seededRows(size_t count, int64_t spread, int64_t step, unsigned seed) {
    std::mt19937_64 rng(seed);
    std::uniform_int_distribution<int64_t> u(-spread, spread);
    std::vector<std::pair<int64_t, int64_t>> points;
    for (size_t i = 0; i < count; ++i)
        points.push_back({u(rng) * step, u(rng) * step});
    return rowsOf(points);
}

std::string fileOf(const std::vector<PlaneRow>& rows) {
    std::string text;
    for (size_t i = 0; i < rows.size(); ++i)
        text += "p" + std::to_string(i) + "," + rows[i].text + "\n";
    return text;
}

struct PlaneCase {
    const char* name;
    std::vector<PlaneRow> rows;
    // Layers of two points and of one point; SIZE_MAX: as the set has them.
    size_t segments;
    size_t points;
};

const PlaneCase planeCases[] = {
    {"square around a segment and its middle, with copies",
     integerRows({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {1, 1}, {2, 2}, {3, 3}, {2, 2}, {4, 4}, {0, 0}}), 1, 1},
    {"a grid of few values", seededRows(300, 4, 250000, 5), SIZE_MAX, SIZE_MAX},
    {"uniform, six decimals", seededRows(2000, 1000000, 1, 6), SIZE_MAX, SIZE_MAX},
};

__extension__ typedef __int128 Wide;

Wide turn(const PlaneRow& a, const PlaneRow& b, const PlaneRow& c) {
    return Wide{b.x - a.x} * Wide{c.y - a.y} - Wide{b.y - a.y} * Wide{c.x - a.x};
}

// The rows naming each layer's distinct points: the first row of each value.
std::map<int, std::set<int32_t>> cornersByLayer(const std::vector<PlaneRow>& rows, const std::vector<int>& layers) {
    std::map<std::pair<int64_t, int64_t>, int32_t> first;
    std::map<int, std::set<int32_t>> corners;
    for (size_t i = 0; i < rows.size(); ++i) {
        auto [at, fresh] = first.insert({{rows[i].x, rows[i].y}, static_cast<int32_t>(i)});
        corners[layers[i]].insert(at->second);
    }
    return corners;
}

// Each layer's ring as the cycle of its edges, from `edges` (directed).
std::map<int, std::vector<int32_t>> ringsOf(const std::vector<std::array<int32_t, 2>>& edges,
                                            const std::vector<int32_t>& edgeLayers) {
    std::map<int, std::map<int32_t, int32_t>> next;
    for (size_t i = 0; i < edges.size(); ++i) {
        bool fresh = next[edgeLayers[i]].insert({edges[i][0], edges[i][1]}).second;
        EXPECT_TRUE(fresh) << "two edges leave row " << edges[i][0];
    }
    std::map<int, std::vector<int32_t>> rings;
    for (auto& [layer, step] : next) {
        std::vector<int32_t>& ring = rings[layer];
        int32_t at = step.begin()->first;
        do {
            ring.push_back(at);
            auto found = step.find(at);
            if (found == step.end())
                break;  // a segment ends
            at = found->second;
        } while (at != ring.front() && ring.size() <= step.size());
    }
    return rings;
}

// The ring of a layer of three points or more: a counter-clockwise cycle,
// every turn strictly to the left, through exactly the layer's points.
void checkRing(const std::vector<PlaneRow>& rows, const std::vector<int32_t>& ring, const std::set<int32_t>& corners) {
    EXPECT_EQ(std::set<int32_t>(ring.begin(), ring.end()), corners);
    ASSERT_EQ(ring.size(), corners.size());
    for (size_t i = 0; i < ring.size(); ++i) {
        const PlaneRow& a = rows[ring[i]];
        const PlaneRow& b = rows[ring[(i + 1) % ring.size()]];
        const PlaneRow& c = rows[ring[(i + 2) % ring.size()]];
        EXPECT_GT(turn(a, b, c), 0) << "at row " << ring[(i + 1) % ring.size()];
    }
}

TEST(PlaneHulls, PlyEdgesAreEachLayersCounterClockwiseRing) {
    for (const PlaneCase& c : planeCases) {
        for (bool ascii : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (ascii ? ", ASCII" : ", binary"));
            TempDir dir;
            writeFileBytes(dir / "points.csv", fileOf(c.rows));
            std::vector<std::string> args = {"--hulls", "m.ply", "points.csv"};
            if (ascii)
                args.insert(args.begin(), "--ascii");
            RunResult r = runDirect(args, dir.path);
            ASSERT_EQ(r.exitStatus, 0) << r.err;
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(r.out, runDirect({"points.csv"}, dir.path).out);
            std::vector<int> layers = layersOf(r.out);
            Mesh mesh = readPly(readFileBytes(dir / "m.ply"));
            EXPECT_EQ(mesh.format, ascii ? "ascii" : "binary_little_endian");
            ASSERT_EQ(mesh.vertices.size(), c.rows.size());
            for (size_t i = 0; i < c.rows.size(); ++i) {
                EXPECT_EQ(mesh.vertices[i][0], std::strtod(micros(c.rows[i].x).c_str(), nullptr));
                EXPECT_EQ(mesh.vertices[i][1], std::strtod(micros(c.rows[i].y).c_str(), nullptr));
                EXPECT_EQ(mesh.vertices[i][2], 0.0);
            }
            EXPECT_TRUE(mesh.faces.empty());
            std::map<int, std::set<int32_t>> corners = cornersByLayer(c.rows, layers);
            std::map<int, std::vector<int32_t>> rings = ringsOf(mesh.edges, mesh.edgeLayers);
            size_t segments = 0, points = 0;
            for (const auto& [layer, layerCorners] : corners) {
                SCOPED_TRACE("layer " + std::to_string(layer));
                if (layerCorners.size() == 1) {
                    ++points;
                    EXPECT_EQ(rings.count(layer), 0u);
                } else if (layerCorners.size() == 2) {
                    ++segments;
                    EXPECT_EQ(std::set<int32_t>(rings[layer].begin(), rings[layer].end()), layerCorners);
                } else {
                    checkRing(c.rows, rings[layer], layerCorners);
                }
            }
            if (c.segments != SIZE_MAX) {
                EXPECT_EQ(segments, c.segments);
                EXPECT_EQ(points, c.points);
            }
            EXPECT_EQ(rings.size(), corners.size() - points);
        }
    }
}

TEST(PlaneHulls, OffFacesAreThePolygons) {
    for (const PlaneCase& c : planeCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeFileBytes(dir / "points.csv", fileOf(c.rows));
        RunResult r = runDirect({"--hulls", "m.OFF", "points.csv"}, dir.path);
        ASSERT_EQ(r.exitStatus, 0) << r.err;
        std::vector<int> layers = layersOf(r.out);
        Mesh mesh = readOff(readFileBytes(dir / "m.OFF"));
        ASSERT_EQ(mesh.vertices.size(), c.rows.size());
        std::map<int, std::set<int32_t>> corners = cornersByLayer(c.rows, layers);
        size_t polygons = 0;
        for (const auto& [layer, layerCorners] : corners) {
            if (layerCorners.size() < 3)
                continue;
            SCOPED_TRACE("layer " + std::to_string(layer));
            ASSERT_LT(polygons, mesh.polygons.size());
            checkRing(c.rows, mesh.polygons[polygons++], layerCorners);
        }
        EXPECT_EQ(mesh.polygons.size(), polygons);
    }
}

TEST(PlaneHulls, AnEmptyFileGivesAnEmptyMesh) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string mesh;
    } rows[] = {
        {"GeoJSON, no dimension", {"--hulls", "m.geojson", "points.csv"},
         "{\"type\":\"FeatureCollection\",\"features\":[\n]}\n"},
        {"OFF, --dim 2", {"--dim", "2", "--hulls", "m.off", "points.csv"}, "OFF\n0 0 0\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        writeFileBytes(dir / "points.csv", "");
        RunResult r = runDirect(row.args, dir.path);
        EXPECT_EQ(r.exitStatus, 0) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(readFileBytes(dir / row.args[row.args.size() - 2]), row.mesh);
    }
}

}  // namespace

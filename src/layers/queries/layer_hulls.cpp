// Each layer's hull read off its triangulation (layer_triangulations.h):
//   3-d layer: the finite facets on the infinite vertex, each oriented as
//     seen from that vertex, that is counter-clockwise from outside;
//   flat layer: the triangulation's faces, all oriented alike (one normal
//     for the whole polygon);
//   collinear layer: its one finite edge;
//   one point: nothing.
// Each triangle starts at its smallest row, and a layer's triangles are
// sorted, so the same points give the same lists.
#include "hullpeel/layer_hulls.h"

#include <algorithm>
#include <iterator>

#include "hullpeel/run_settings.h"
#include "queries/layer_triangulations.h"

namespace hullpeel {

namespace {

using Triangle = std::array<uint32_t, 3>;
using Segment = std::array<uint32_t, 2>;

struct LayerMesh {
    std::vector<Triangle> triangles;
    std::vector<Segment> segments;
};

// The same triangle, same orientation, its smallest row first.
Triangle startingAtSmallest(Triangle t) {
    auto smallest = std::min_element(t.begin(), t.end());
    std::rotate(t.begin(), smallest, t.end());
    return t;
}

LayerMesh meshOf(const LayerTriangulation& t) {
    LayerMesh mesh;
    auto row = [](LayerTriangulation::Vertex_handle v) { return v->info(); };
    if (t.dimension() == 3) {
        std::vector<LayerTriangulation::Cell_handle> cells;
        t.incident_cells(t.infinite_vertex(), std::back_inserter(cells));
        mesh.triangles.reserve(cells.size());
        for (LayerTriangulation::Cell_handle c : cells) {
            int i = c->index(t.infinite_vertex());
            mesh.triangles.push_back(startingAtSmallest({row(c->vertex(LayerTriangulation::vertex_triple_index(i, 0))),
                                                         row(c->vertex(LayerTriangulation::vertex_triple_index(i, 1))),
                                                         row(c->vertex(LayerTriangulation::vertex_triple_index(i, 2)))}));
        }
    } else if (t.dimension() == 2) {
        for (auto f = t.finite_facets_begin(); f != t.finite_facets_end(); ++f) {
            LayerTriangulation::Cell_handle c = f->first;
            mesh.triangles.push_back(startingAtSmallest({row(c->vertex(0)), row(c->vertex(1)), row(c->vertex(2))}));
        }
    } else if (t.dimension() == 1) {
        for (auto e = t.finite_edges_begin(); e != t.finite_edges_end(); ++e) {
            Segment s{row(e->first->vertex(e->second)), row(e->first->vertex(e->third))};
            if (s[1] < s[0])
                std::swap(s[0], s[1]);
            mesh.segments.push_back(s);
        }
    }
    std::sort(mesh.triangles.begin(), mesh.triangles.end());
    return mesh;
}

}  // namespace

LayerHulls layerHulls(std::span<const Point3> points, LayerOptions options) {
    LayerHulls out;
    out.layers = convexLayers(points, options);
    auto report = [&] {
        if (options.progress)
            options.progress({Phase::hulling, 0, 0});
    };
    report();
    std::vector<LayerMesh> meshes(layerCountOf(out.layers));
    triangulateLayers(
        points, out.layers, usableThreads(options.threads),
        [&](uint32_t k, std::unique_ptr<LayerTriangulation> t) { meshes[k] = meshOf(*t); }, report);
    size_t triangles = 0, segments = 0;
    for (const LayerMesh& m : meshes) {
        triangles += m.triangles.size();
        segments += m.segments.size();
    }
    out.triangles.reserve(triangles);
    out.triangleLayers.reserve(triangles);
    out.segments.reserve(segments);
    out.segmentLayers.reserve(segments);
    for (uint32_t k = 0; k < meshes.size(); ++k) {
        out.triangles.insert(out.triangles.end(), meshes[k].triangles.begin(), meshes[k].triangles.end());
        out.triangleLayers.insert(out.triangleLayers.end(), meshes[k].triangles.size(), k);
        out.segments.insert(out.segments.end(), meshes[k].segments.begin(), meshes[k].segments.end());
        out.segmentLayers.insert(out.segmentLayers.end(), meshes[k].segments.size(), k);
        meshes[k] = {};
    }
    return out;
}

}  // namespace hullpeel

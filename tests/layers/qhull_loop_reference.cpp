/*
 * Peels a point set by hulling what is left, again and again, until nothing remains. Rows are
 * first merged by value; each round packs the remaining values into one array, and the hull's
 * vertex ids lead back through `left` to the values. At the end `valueOf` spreads the layers over
 * the input rows, copies included.
 */
#include "qhull_loop_reference.h"

extern "C" {
#include <libqhull_r/qhull_ra.h>
}

#include <cstdio>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>

namespace layers_check {

namespace {

// qhull's indices (its point ids) of the vertices of the hull of `packed`.
std::vector<int> hullVertexIds(std::vector<double> packed, size_t dimension) {
    FILE* sink = std::fopen("/dev/null", "w");
    qhT context;
    qhT* qh = &context;
    // The context starts as raw stack memory, so it has to be zeroed before any other qhull call.
    qh_zero(qh, sink);
    char options[] = "qhull";
    // False leaves the coordinates in the ownership of `packed`. The vertices point into that
    // array, so it must outlive the loop that reads their ids.
    int code = qh_new_qhull(qh, static_cast<int>(dimension), static_cast<int>(packed.size() / dimension),
                            packed.data(), False, options, nullptr, sink);
    std::vector<int> ids;
    if (code == 0) {
        // FORALLvertices expands to a loop over variables named exactly `qh` and `vertex`.
        vertexT* vertex;
        FORALLvertices
            ids.push_back(qh_pointid(qh, vertex->point));
    }
    int curlong, totlong;
    // Runs after a failed hull too: long memory first, then short, then the sink, and only then
    // the throw, so a refusal leaks nothing.
    qh_freeqhull(qh, !qh_ALL);
    qh_memfreeshort(qh, &curlong, &totlong);
    std::fclose(sink);
    if (code != 0)
        throw std::runtime_error("qhull refused a remainder (exit code " + std::to_string(code) + ")");
    return ids;
}

}  // namespace

std::vector<uint32_t> qhullLoopLayers(std::span<const double> rows, size_t dimension) {
    constexpr uint32_t none = std::numeric_limits<uint32_t>::max();
    size_t count = rows.size() / dimension;
    std::map<std::vector<double>, uint32_t> index;
    std::vector<std::vector<double>> values;
    std::vector<uint32_t> valueOf;
    for (size_t i = 0; i < count; ++i) {
        std::vector<double> v(rows.begin() + static_cast<std::ptrdiff_t>(i * dimension),
                              rows.begin() + static_cast<std::ptrdiff_t>((i + 1) * dimension));
        // Turns -0.0 into 0.0. In the plane, rows (0, 1), (-0.0, 1), (2, 3) give two values and
        // valueOf {0, 0, 1}.
        for (double& c : v)
            c += 0.0;
        auto [it, added] = index.emplace(v, static_cast<uint32_t>(values.size()));
        if (added)
            values.push_back(v);
        valueOf.push_back(it->second);
    }
    std::vector<uint32_t> layerOf(values.size(), none), left;
    for (uint32_t i = 0; i < values.size(); ++i)
        left.push_back(i);
    for (uint32_t layer = 0; !left.empty(); ++layer) {
        if (left.size() <= dimension) {
            for (uint32_t i : left)
                layerOf[i] = layer;
            break;
        }
        std::vector<double> packed;
        for (uint32_t i : left)
            packed.insert(packed.end(), values[i].begin(), values[i].end());
        // Ids count the packed rows, which follow the order of `left`: with left {1, 4, 6, 9}, ids
        // 0, 2 and 3 put values 1, 6 and 9 on this layer.
        for (int id : hullVertexIds(std::move(packed), dimension))
            layerOf[left[static_cast<size_t>(id)]] = layer;
        std::vector<uint32_t> next;
        for (uint32_t i : left)
            if (layerOf[i] == none)
                next.push_back(i);
        left.swap(next);
    }
    std::vector<uint32_t> out;
    for (uint32_t v : valueOf)
        out.push_back(layerOf[v]);
    return out;
}

}  // namespace layers_check

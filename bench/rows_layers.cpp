// bench/layers-2d's timer of the library: the convex layers of a file of
// raw little-endian doubles (row-major, DIM per row) through
// convexLayers(PointRows), the layers written one a line. With --delaunay
// it times qhull's d-dimensional Delaunay triangulation of the same rows
// instead ("qhull d Qbb Qt"), the cost the candidates would start from.
// Prints one line of JSON: the wall seconds of the call, RunTimes and the
// profile's candidate visits.
//
//   rows-layers-bench [--engine exact|qhull] [--threads N] [--delaunay] DIM POINTS LAYERS_OUT
extern "C" {
#include <libqhull_r/qhull_ra.h>
}

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "hullpeel/any_dimension.h"
#include "hullpeel/route_profile.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: rows-layers-bench [--engine exact|qhull] [--threads N] [--delaunay] DIM POINTS "
                         "LAYERS_OUT\n");
    return 2;
}

double delaunaySeconds(std::vector<double> coords, int dim) {
    auto t0 = std::chrono::steady_clock::now();
    qhT context;
    qhT* qh = &context;
    FILE* sink = std::fopen("/dev/null", "w");
    qh_zero(qh, sink);
    char options[] = "qhull d Qbb Qt";
    int code = qh_new_qhull(qh, dim, static_cast<int>(coords.size() / size_t(dim)), coords.data(), False, options,
                            nullptr, sink);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    int curlong, totlong;
    qh_freeqhull(qh, !qh_ALL);
    qh_memfreeshort(qh, &curlong, &totlong);
    std::fclose(sink);
    return code == 0 ? seconds : -1.0;
}

}  // namespace

int main(int argc, char** argv) {
    hullpeel::LayerOptions options;
    bool delaunay = false;
    std::vector<std::string> operands;
    for (int k = 1; k < argc; ++k) {
        std::string a = argv[k];
        if (a == "--engine" && k + 1 < argc)
            options.engine = std::string(argv[++k]) == "qhull" ? hullpeel::LayerEngine::qhull
                                                                : hullpeel::LayerEngine::exact;
        else if (a == "--threads" && k + 1 < argc)
            options.threads = static_cast<unsigned>(std::atoi(argv[++k]));
        else if (a == "--delaunay")
            delaunay = true;
        else
            operands.push_back(a);
    }
    if (operands.size() != 3)
        return usage();
    size_t dim = std::stoul(operands[0]);
    std::ifstream in(operands[1], std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<double> coords(bytes.size() / sizeof(double));
    std::memcpy(coords.data(), bytes.data(), coords.size() * sizeof(double));
    if (delaunay) {
        std::printf("{\"delaunay_seconds\": %.4f}\n", delaunaySeconds(coords, static_cast<int>(dim)));
        return 0;
    }
    hullpeel::RunTimes times;
    hullpeel::RouteProfile profile;
    options.times = &times;
    options.profile = &profile;
    auto t0 = std::chrono::steady_clock::now();
    std::vector<uint32_t> layers = hullpeel::convexLayers(hullpeel::PointRows{coords, dim}, options);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::FILE* out = std::fopen(operands[2].c_str(), "w");
    for (uint32_t k : layers)
        std::fprintf(out, "%u\n", k);
    std::fclose(out);
    std::printf("{\"seconds\": %.4f, \"merging\": %.4f, \"triangulating\": %.4f, \"peeling\": %.4f, "
                "\"layers\": %u, \"visits_per_point\": %.2f}\n",
                seconds, times.merging, times.triangulating, times.peeling, times.layers,
                profile.candidateVisitsPerPoint);
    return 0;
}

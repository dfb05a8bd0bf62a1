// bench/plane-depth: peeling depth in the plane, side by side for growing
// sizes and two kinds of data. For every size n it peels n data points
// (six decimals, seeded: uniform in the square [-1, 1]^2, or Gaussian)
// and locates n queries (uniform in [-1.1, 1.1]^2, or Gaussian with a
// tenth more spread: some outside every polygon), timing each phase
// through peelingDepth's progress reports; then layerRings once more, its
// rings alone. Peak RSS is the process's (sizes run smallest first).
//
//   plane-depth-bench [--threads N] [SIZE...]     (default sizes 10^4 10^5 10^6)
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "hullpeel/layer_rings.h"
#include "hullpeel/peeling_depth.h"
#include "hullpeel/run_settings.h"
#include "bench_kit.h"

namespace {

using bench::peakMiB;

std::vector<double> rows(const std::string& kind, size_t count, double spread, uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> uniform(-spread, spread);
    std::normal_distribution<double> gaussian(0.0, spread);
    std::vector<double> xy(2 * count);
    for (double& v : xy)
        v = std::round((kind == "square" ? uniform(rng) : gaussian(rng)) * 1e6) / 1e6;
    return xy;
}

}  // namespace

int main(int argc, char** argv) {
    const bench::SizesAndThreads parsed = bench::sizesAndThreads(argc, argv);
    const unsigned threads = parsed.threads;
    const std::vector<size_t>& sizes = parsed.sizes;
    std::printf("threads %u\n", hullpeel::usableThreads(threads));
    std::printf("%9s %9s %7s %8s %8s %8s %8s %8s %10s %8s %8s\n", "kind", "size", "layers", "total s", "peel s",
                "polys s", "query s", "us/query", "mean depth", "rings s", "RSS MiB");
    for (size_t n : sizes) {
        for (std::string kind : {"square", "gaussian"}) {
            std::vector<double> data = rows(kind, n, 1.0, 1), queries = rows(kind, n, 1.1, 2);
            const hullpeel::PointRows dataRows{data, 2}, queryRows{queries, 2};
            const bench::DepthTimes t =
                bench::timedDepth<hullpeel::LayerOptions>(threads, [&](const hullpeel::LayerOptions& options) {
                    return hullpeel::peelingDepth(dataRows, queryRows, options);
                });
            const double ring = bench::secondsFromHulling<hullpeel::LayerOptions>(
                threads, [&](const hullpeel::LayerOptions& options) { return hullpeel::layerRings(dataRows, options); });
            std::printf("%9s %9zu %7u %8.2f %8.2f %8.2f %8.2f %8.2f %10.2f %8.2f %8.0f\n", kind.c_str(), n, t.deepest,
                        t.total, t.peel, t.hulls, t.queries, t.queries / double(n) * 1e6, t.sum / double(n), ring,
                        peakMiB());
            std::fflush(stdout);
        }
    }
}

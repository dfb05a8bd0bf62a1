// bench/depth: peeling depth of uniform queries against a uniform cube
// cloud, side by side for growing sizes. For every size n it peels n data
// points (six decimals in [-1, 1]^3, seeded), builds the layers' hulls and
// locates n queries drawn from [-1.1, 1.1]^3 (some outside every hull),
// timing each phase through peelingDepth's progress reports, then builds
// layerHulls once more to time the meshes alone. Peak RSS is the
// process's (sizes run smallest first, so each row's peak is its own).
//
//   depth-bench [--threads N] [SIZE...]     (default sizes 10^4 10^5 10^6)
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "hullpeel/convex_layers.h"
#include "hullpeel/layer_hulls.h"
#include "hullpeel/peeling_depth.h"
#include "hullpeel/run_settings.h"
#include "bench_kit.h"

namespace {

using bench::peakMiB;

std::vector<hullpeel::Point3> cube(size_t count, double half, uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> u(-half, half);
    std::vector<hullpeel::Point3> points(count);
    auto six = [](double v) { return std::round(v * 1e6) / 1e6; };
    for (hullpeel::Point3& p : points)
        p = {six(u(rng)), six(u(rng)), six(u(rng))};
    return points;
}

}  // namespace

int main(int argc, char** argv) {
    const bench::SizesAndThreads parsed = bench::sizesAndThreads(argc, argv);
    const unsigned threads = parsed.threads;
    const std::vector<size_t>& sizes = parsed.sizes;
    std::printf("threads %u\n", hullpeel::usableThreads(threads));
    std::printf("%9s %7s %8s %8s %8s %8s %8s %10s %8s %8s\n", "size", "layers", "peel s", "hulls s", "query s",
                "us/query", "cpu us/q", "mean depth", "mesh s", "RSS MiB");
    for (size_t n : sizes) {
        std::vector<hullpeel::Point3> data = cube(n, 1.0, 1), queries = cube(n, 1.1, 2);
        const bench::DepthTimes t = bench::timedDepth<hullpeel::LayerOptions>(
            threads, [&](const hullpeel::LayerOptions& options) { return hullpeel::peelingDepth(data, queries, options); });
        // The meshes alone: layerHulls less its own peel.
        const double mesh = bench::secondsFromHulling<hullpeel::LayerOptions>(
            threads, [&](const hullpeel::LayerOptions& options) { return hullpeel::layerHulls(data, options); });
        std::printf("%9zu %7u %8.2f %8.2f %8.2f %8.2f %8.2f %10.2f %8.2f %8.0f\n", n, t.deepest, t.peel, t.hulls,
                    t.queries, t.queries / double(n) * 1e6, t.queries / double(n) * 1e6 * hullpeel::usableThreads(threads),
                    t.sum / double(n), mesh, peakMiB());
        std::fflush(stdout);
    }
}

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

using bench::Clock;
using bench::peakMiB;
using bench::seconds;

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
        Clock::time_point start = Clock::now(), hulling = start, locating = start;
        bool sawHulling = false, sawLocating = false;
        hullpeel::LayerOptions options;
        options.threads = threads;
        options.progress = [&](const hullpeel::Progress& p) {
            if (p.phase == hullpeel::Phase::hulling && !sawHulling) {
                hulling = Clock::now();
                sawHulling = true;
            }
            if (p.phase == hullpeel::Phase::locating && !sawLocating) {
                locating = Clock::now();
                sawLocating = true;
            }
        };
        std::vector<uint32_t> depths = hullpeel::peelingDepth(data, queries, options);
        Clock::time_point end = Clock::now();
        double sum = 0;
        uint32_t deepest = 0;
        for (uint32_t d : depths) {
            sum += d;
            deepest = std::max(deepest, d);
        }
        double query = seconds(locating, end);
        // The meshes alone: layerHulls less its own peel.
        Clock::time_point meshStart = Clock::now(), meshHulling = meshStart;
        hullpeel::LayerOptions meshOptions;
        meshOptions.threads = threads;
        meshOptions.progress = [&](const hullpeel::Progress& p) {
            if (p.phase == hullpeel::Phase::hulling && meshHulling == meshStart)
                meshHulling = Clock::now();
        };
        hullpeel::LayerHulls hulls = hullpeel::layerHulls(data, meshOptions);
        double mesh = seconds(meshHulling, Clock::now());
        std::printf("%9zu %7u %8.2f %8.2f %8.2f %8.2f %8.2f %10.2f %8.2f %8.0f\n", n, deepest, seconds(start, hulling),
                    seconds(hulling, locating), query, query / double(n) * 1e6,
                    query / double(n) * 1e6 * hullpeel::usableThreads(threads), sum / double(n), mesh, peakMiB());
        std::fflush(stdout);
    }
}

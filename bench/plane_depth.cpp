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

using bench::Clock;
using bench::peakMiB;
using bench::seconds;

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
            std::vector<uint32_t> depths =
                hullpeel::peelingDepth(hullpeel::PointRows{data, 2}, hullpeel::PointRows{queries, 2}, options);
            Clock::time_point end = Clock::now();
            double sum = 0;
            uint32_t deepest = 0;
            for (uint32_t d : depths) {
                sum += d;
                deepest = std::max(deepest, d);
            }
            double query = seconds(locating, end);
            Clock::time_point ringStart = Clock::now(), ringHulling = ringStart;
            hullpeel::LayerOptions ringOptions;
            ringOptions.threads = threads;
            ringOptions.progress = [&](const hullpeel::Progress& p) {
                if (p.phase == hullpeel::Phase::hulling && ringHulling == ringStart)
                    ringHulling = Clock::now();
            };
            hullpeel::LayerRings rings = hullpeel::layerRings(hullpeel::PointRows{data, 2}, ringOptions);
            double ring = seconds(ringHulling, Clock::now());
            std::printf("%9s %9zu %7u %8.2f %8.2f %8.2f %8.2f %8.2f %10.2f %8.2f %8.0f\n", kind.c_str(), n, deepest,
                        seconds(start, end), seconds(start, hulling), seconds(hulling, locating), query,
                        query / double(n) * 1e6, sum / double(n), ring, peakMiB());
            std::fflush(stdout);
        }
    }
}

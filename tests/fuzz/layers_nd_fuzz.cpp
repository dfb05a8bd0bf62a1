// The exact engine in 4 to 8 dimensions (one thread, then every thread,
// then its row-by-row route from 8 rows, space/lp_corners.h) against the exact linear program per point of tests/layers, on small
// rounded sets. Byte 0 picks the dimension (4 to 8), byte 1 the family
// (tenths in [-1, 1]; three parallel hyperplanes; integers 0..3; a 2- or
// 3-flat of integers through the set, embedded by an integer map), byte 2
// the transform (none, times 2^-1000, times 2^1000, shifted by 1e6,
// negated), byte 3 the number of points (4 to 30); the rest are the
// values, a byte each, and once they run out a stream seeded from the
// whole input.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "hullpeel/any_dimension.h"
#include "lp_reference_nd.h"
#include "points/distinct_rows.h"
#include "space/exact_layers_nd.h"

namespace {

// The layers by the row-by-row route, taken from 8 rows in any dimension.
std::vector<uint32_t> rowByRowLayers(const std::vector<double>& rows, size_t d) {
    const hullpeel::DistinctRows distinct = hullpeel::distinctRowsOf(hullpeel::PointRows{rows, d});
    hullpeel::RunRecord record;
    hullpeel::LpCornerTuning lp;
    lp.from = 8;
    lp.fromDimension = 4;
    lp.firstRound = 4;
    const std::vector<uint32_t> layers =
        hullpeel::exactLayersNd(distinct, rows.size() / d, hullpeel::LayerOptions{}, record, {}, nullptr, lp);
    std::vector<uint32_t> ofRows;
    for (uint32_t r : distinct.distinctOf)
        ofRows.push_back(layers[r]);
    return ofRows;
}

std::string describe(const std::vector<double>& rows, size_t d, const std::vector<uint32_t>& engine,
                     const std::vector<uint32_t>& reference) {
    std::string out;
    char value[32];
    for (size_t i = 0; i < engine.size(); ++i) {
        out += "p" + std::to_string(i);
        for (size_t a = 0; a < d; ++a) {
            std::snprintf(value, sizeof value, ",%.17g", rows[i * d + a]);
            out += value;
        }
        out += "  engine " + std::to_string(engine[i]) + ", reference " + std::to_string(reference[i]) + "\n";
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4)
        return 0;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t d = 4 + data[0] % 5;
    const int family = data[1] % 4;
    const int transform = data[2] % 5;
    const size_t count = 4 + data[3] % 27;
    uint64_t stream = inputSeed(input);
    size_t at = 4;
    auto draw = [&]() -> unsigned {
        if (at < size)
            return data[at++];
        return static_cast<unsigned>(splitMix(stream) & 0xff);
    };
    std::vector<double> rows(count * d);
    const size_t flatDimension = 2 + d % 2;
    for (size_t i = 0; i < count; ++i) {
        std::vector<double> free(flatDimension);
        for (double& v : free)
            v = draw() % 4;
        for (size_t a = 0; a < d; ++a) {
            double& v = rows[i * d + a];
            if (family == 0)
                v = (int(draw() % 21) - 10) / 10.0;
            else if (family == 1)
                v = a == 0 ? (draw() % 3) * 0.5 : (int(draw() % 21) - 10) / 10.0;
            else if (family == 2)
                v = draw() % 4;
            else  // axis a of the flat: a fixed integer mix of its free values
                v = a < flatDimension ? free[a] : free[a % flatDimension] - 2 * free[(a + 1) % flatDimension] + 1;
            if (transform == 1)
                v = std::ldexp(v, -1000);
            else if (transform == 2)
                v = std::ldexp(v, 1000);
            else if (transform == 3)
                v += 1e6;
            else if (transform == 4)
                v = -v;
        }
    }
    const std::vector<uint32_t> reference = layers_check::lpLayersNd(rows, d);
    for (unsigned threads : {1u, 0u}) {
        hullpeel::LayerOptions options;
        options.threads = threads;
        std::vector<uint32_t> engine = hullpeel::convexLayers(hullpeel::PointRows{rows, d}, options);
        FUZZ_CHECK(engine == reference, input,
                   std::to_string(d) + "-d, family " + std::to_string(family) + ", transform " +
                       std::to_string(transform) + ", " + std::to_string(threads) + " threads:\n" +
                       describe(rows, d, engine, reference));
    }
    const std::vector<uint32_t> rowByRow = rowByRowLayers(rows, d);
    FUZZ_CHECK(rowByRow == reference, input,
               std::to_string(d) + "-d, family " + std::to_string(family) + ", transform " +
                   std::to_string(transform) + ", row by row:\n" + describe(rows, d, rowByRow, reference));
    return 0;
}

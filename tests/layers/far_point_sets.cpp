/*
 * Builds named point sets by drawing a cluster and then inserting far points at random places. One
 * generator, seeded in farSet, is passed by reference through cluster and withFar, so the order of
 * draws is part of the result: coordinates come first, insertion places after. Two sets take their
 * cluster from degenerateSet instead, which gets the seed itself and leaves this generator
 * untouched until the insertions.
 */
#include "far_point_sets.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <stdexcept>

#include "degenerate_sets.h"

namespace layers_check {

namespace {

// Six decimals in [low, high), written with the exponent e and read back.
double decimal(std::mt19937_64& rng, double low, double high, int e) {
    char text[64];
    // With e = -300, a draw of 1.2345678 becomes "1.234568e-300", and strtod gives the nearest
    // double to that text.
    std::snprintf(text, sizeof text, "%.6fe%d", std::uniform_real_distribution<double>(low, high)(rng), e);
    return std::strtod(text, nullptr);
}

std::vector<PlainPoint> cluster(std::mt19937_64& rng, size_t count, double low, double high, int e) {
    std::vector<PlainPoint> out;
    for (size_t i = 0; i < count; ++i) {
        // x, y and z are drawn in this fixed order; calls made as function arguments would have no
        // specified order, and a seed could then give different points.
        double x = decimal(rng, low, high, e), y = decimal(rng, low, high, e);
        out.push_back({x, y, decimal(rng, low, high, e)});
    }
    return out;
}

std::vector<PlainPoint> withFar(std::vector<PlainPoint> points, const std::vector<PlainPoint>& far,
                                std::mt19937_64& rng) {
    // The remainder runs from 0 to the current size, so a point may land at either end, and an
    // empty vector works. The size grows with each insertion, so far points can also change order
    // among themselves.
    for (const PlainPoint& p : far)
        points.insert(points.begin() + static_cast<std::ptrdiff_t>(rng() % (points.size() + 1)), p);
    return points;
}

}  // namespace

const std::vector<std::string>& farSetNames() {
    // These strings must match the comparisons in farSet exactly, or a listed name would throw
    // there.
    static const std::vector<std::string> names = {
        "1e6 away",
        "1e100 away",
        "1e300 away",
        "a few far points",
        "near 1e-300, one at 1",
        "near 1e-300, one at 1e300",
        "near 1e300, one with 1e-10",
        "near 1e-300 and near 1e300",
        "planes near 1e-300, one at 1",
        "grid near 1e300, one near 0",
    };
    return names;
}

std::vector<PlainPoint> farSet(const std::string& name, size_t count, uint64_t seed) {
    std::mt19937_64 rng(seed);
    // Draws nothing until called, so the sets that don't use it start from a fresh generator.
    auto cube = [&] { return cluster(rng, count, -1, 1, 0); };
    if (name == "1e6 away")
        return withFar(cube(), {{1e6, 0.5, -0.25}}, rng);
    if (name == "1e100 away")
        return withFar(cube(), {{1e100, 0.5, 0.5}}, rng);
    if (name == "1e300 away")
        return withFar(cube(), {{1e300, -1e300, 1e300}}, rng);
    if (name == "a few far points")
        return withFar(cube(),
                       {{1e300, 0, 0}, {-1e300, 0, 0}, {0, 1e100, 0}, {0, -1e6, 0}, {0, 0, 1e300},
                        {1e300, 1e300, -1e300}, {-1e-300, 1e300, 0.5}, {3e6, 3e6, 3e6}},
                       rng);
    if (name == "near 1e-300, one at 1")
        return withFar(cluster(rng, count, 1, 2, -300), {{1, 1, 1}}, rng);
    if (name == "near 1e-300, one at 1e300")
        return withFar(cluster(rng, count, 1, 2, -300), {{1e300, 1e300, 1e300}}, rng);
    // 1.5e300 lies inside the cluster's x and y range; only z sets this point apart.
    if (name == "near 1e300, one with 1e-10")
        return withFar(cluster(rng, count, 1, 2, 300), {{1.5e300, 1.5e300, 1e-10}}, rng);
    if (name == "near 1e-300 and near 1e300") {
        // Drawn in its own statement, so the tiny cluster always uses the generator before the
        // huge one. An odd count gives the extra point to the huge one: 45 splits into 22 and 23.
        std::vector<PlainPoint> tiny = cluster(rng, count / 2, -1, 1, -300);
        return withFar(tiny, cluster(rng, count - count / 2, 1, 2, 300), rng);
    }
    if (name == "planes near 1e-300, one at 1")
        return withFar(degenerateSet("planes", count, seed, "x1e-300"), {{1, 1, 1}}, rng);
    if (name == "grid near 1e300, one near 0")
        return withFar(degenerateSet("grid", count, seed, "x1e300"), {{1e-10, -1e-10, 1e-10}}, rng);
    throw std::invalid_argument("far point sets: unknown set \"" + name + "\"");
}

}  // namespace layers_check

// Seeded point sets of the degenerate kinds real data has: parallel and
// tilted planes, vertical and skew lines, terraces, rounded coordinates,
// decimal grids, circles, nearly flat slabs and copies of points, each as
// the doubles its decimal text reads to, and each under a transform (tiny
// and huge scales, a large shift, exact powers of two).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "plain_point.h"

namespace layers_check {

// Random 64-bit words: a seeded std::mt19937_64, or a fuzzer's bytes.
using Draw = std::function<uint64_t()>;

// "planes", "tilted-planes", "vertical-lines", "skew-lines", "terraces",
// "round1", "round2", "round3", "grid", "circles", "slab", "duplicates".
const std::vector<std::string>& familyNames();

// "none"; the decimal text scaled: "x1e-300", "x1e-150", "x1e150",
// "x1e300", shifted: "+1e6"; the double scaled exactly: "x2^-500", "x2^600".
const std::vector<std::string>& transformNames();

struct SetRecipe {
    std::string family;
    size_t count = 0;
    std::string transform = "none";
    int decimals = -1;  // of the family's free coordinates (0 to 6); -1: the family's own
};

// Exactly recipe.count points. Throws std::invalid_argument on an unknown
// family or transform.
std::vector<PlainPoint> degenerateSet(const SetRecipe& recipe, const Draw& draw);

// The same from std::mt19937_64(seed).
std::vector<PlainPoint> degenerateSet(const std::string& family, size_t count, uint64_t seed,
                                      const std::string& transform = "none");

// Every coordinate times 2^exponent, exactly (no value may overflow or
// become subnormal).
std::vector<PlainPoint> scaledByPowerOfTwo(std::span<const PlainPoint> points, int exponent);

}  // namespace layers_check

// The exact engine (one thread) against the peel in exact integer
// arithmetic, on small sets from the degenerate families. Byte 0 picks the
// family, byte 1 the decimals of its free coordinates (7: the family's
// own), byte 2 the transform, byte 3 the number of points (4 to 60); the
// rest are the family's random words, eight bytes each, and once they run
// out a stream seeded from the whole input.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "degenerate_sets.h"
#include "fuzz_check.h"
#include "hullpeel/convex_layers.h"
#include "rational_reference.h"

namespace {

std::string describe(const std::vector<layers_check::PlainPoint>& points, const std::vector<uint32_t>& engine,
                     const std::vector<uint32_t>& reference) {
    std::string out;
    char line[160];
    for (size_t i = 0; i < points.size(); ++i) {
        std::snprintf(line, sizeof line, "p%zu,%.17g,%.17g,%.17g  engine %u, reference %u\n", i, points[i].x,
                      points[i].y, points[i].z, engine[i], reference[i]);
        out += line;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4)
        return 0;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string>& families = layers_check::familyNames();
    const std::vector<std::string>& transforms = layers_check::transformNames();
    layers_check::SetRecipe recipe;
    recipe.family = families[data[0] % families.size()];
    recipe.decimals = data[1] % 8 == 7 ? -1 : data[1] % 8;
    recipe.transform = transforms[data[2] % transforms.size()];
    recipe.count = 4 + data[3] % 57;

    uint64_t stream = inputSeed(input);
    size_t at = 4;
    layers_check::Draw draw = [&]() -> uint64_t {
        if (at + 8 > size)
            return splitMix(stream);
        uint64_t word = 0;
        for (int k = 0; k < 8; ++k)
            word |= uint64_t{data[at + static_cast<size_t>(k)]} << (8 * k);
        at += 8;
        return word;
    };
    std::vector<layers_check::PlainPoint> points = layers_check::degenerateSet(recipe, draw);

    std::vector<hullpeel::Point3> copy;
    for (const layers_check::PlainPoint& p : points)
        copy.push_back({p.x, p.y, p.z});
    hullpeel::LayerOptions options;
    options.engine = hullpeel::LayerEngine::exact;
    options.threads = 1;
    std::vector<uint32_t> engine = hullpeel::convexLayers(copy, options);
    std::vector<uint32_t> reference = layers_check::rationalLayers(points);
    FUZZ_CHECK(engine == reference, input,
               recipe.family + " " + recipe.transform + ", " + std::to_string(points.size()) + " points:\n" +
                   describe(points, engine, reference));
    return 0;
}

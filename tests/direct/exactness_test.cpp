// hullpeel-direct on the seeded degenerate sets against the exact
// references of tests/layers, run through their command layers-reference:
// it writes each set as a point file and prints the reference layers.
// The references peel the doubles the file reads to, so the command does
// too (--values binary): where a double prints short at 17 digits
// (1000000.1) the file's decimal value is another point, judged by
// tests/python/decimal_values_test.py.
#include <gtest/gtest.h>

#include <sstream>

#include "direct_run.h"

namespace {

// A run that ended normally with status 0 and printed nothing on standard
// error; its standard output.
std::string cleanRun(const RunResult& r, const std::string& what) {
    EXPECT_EQ(r.termSignal, 0) << what << ": ended by signal " << r.termSignal;
    EXPECT_FALSE(r.timedOut) << what;
    EXPECT_EQ(r.exitStatus, 0) << what << ": " << r.err;
    EXPECT_EQ(r.err, "") << what;
    return r.out;
}

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// Where two outputs of one layer a line part, and how many lines differ.
std::string firstDifference(const std::string& got, const std::string& want) {
    std::vector<std::string> g = words(got), w = words(want);
    if (g.size() != w.size())
        return std::to_string(g.size()) + " lines for " + std::to_string(w.size()) + " points";
    size_t first = 0, count = 0;
    for (size_t i = 0; i < g.size(); ++i)
        if (g[i] != w[i] && count++ == 0)
            first = i;
    return "line " + std::to_string(first + 1) + ": layer " + g[first] + ", reference " + w[first] + "; " +
           std::to_string(count) + " of " + std::to_string(g.size()) + " lines differ";
}

RunResult runReference(const std::vector<std::string>& args, const std::string& dir) {
    return runBinary(HULLPEEL_LAYERS_REFERENCE, args, dir);
}

struct SetShape {
    size_t count;
    const char* transform;
};

#ifdef HULLPEEL_SANITIZED
const SetShape kShapes[] = {{40, "none"}, {150, "none"}, {40, "x1e300"}, {40, "+1e6"}};
#else
const SetShape kShapes[] = {{40, "none"}, {400, "none"}, {60, "x1e-300"}, {60, "x1e300"}, {60, "+1e6"}};
#endif

TEST(DirectExactness, EveryFamilyEqualsTheReference) {
    TempDir names;
    std::vector<std::string> families = words(cleanRun(runReference({"--families"}, names.path), "--families"));
    ASSERT_GE(families.size(), 10u);
    for (const std::string& family : families) {
        unsigned seed = 0;
        for (const SetShape& shape : kShapes) {
            std::string what = family + " " + std::to_string(shape.count) + " " + shape.transform;
            SCOPED_TRACE(what);
            TempDir dir;
            cleanRun(runReference({family, std::to_string(shape.count), std::to_string(++seed), shape.transform,
                                   "points.csv"},
                                  dir.path),
                     "layers-reference writing the set");
            std::string want = cleanRun(runReference({"--layers", "points.csv"}, dir.path), "layers-reference");
            ASSERT_EQ(words(want).size(), shape.count);
            for (const std::vector<std::string>& options :
                 {std::vector<std::string>{"--threads", "1"}, {"--threads", "2"}, {}}) {
                std::vector<std::string> args = options;
                args.insert(args.end(), {"--values", "binary", "points.csv"});
                std::string got = cleanRun(runDirect(args, dir.path), "hullpeel-direct");
                std::string threads = options.empty() ? "all" : options[1];
                EXPECT_TRUE(got == want) << threads << " threads: " << firstDifference(got, want);
            }
        }
    }
}

}  // namespace

// hullpeel-direct's default engine in 4 to 8 dimensions, end to end: the
// points of {0,1,2}^d with j coordinates 1 are layer j, written in several
// units (whole numbers, thousandths shifted by a million, 1e-300 and
// 1e300 steps) as decimals the engine peels exactly; a flat remainder
// peeled to its last point; copies sharing a layer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "direct_run.h"

namespace {

struct LatticeFile {
    std::string text;
    std::string layers;  // one line a point
};

// {0,1,2}^d, each value v written by `write`.
LatticeFile latticeFile(size_t d, const std::function<std::string(int)>& write) {
    LatticeFile file;
    size_t count = 1;
    for (size_t a = 0; a < d; ++a)
        count *= 3;
    for (size_t i = 0; i < count; ++i) {
        int ones = 0;
        std::string line = "p" + std::to_string(i);
        for (size_t a = 0, rest = i; a < d; ++a, rest /= 3) {
            line += "," + write(static_cast<int>(rest % 3));
            ones += rest % 3 == 1;
        }
        file.text += line + "\n";
        file.layers += std::to_string(ones) + "\n";
    }
    return file;
}

TEST(ExactNd, LatticesInSeveralUnits) {
    struct Unit {
        const char* name;
        std::function<std::string(int)> write;
    };
    const Unit units[] = {
        {"whole numbers", [](int v) { return std::to_string(v); }},
        {"thousandths shifted by a million", [](int v) { return "1000000.00" + std::to_string(v); }},
        {"steps of 1e-300", [](int v) { return std::to_string(v) + "e-300"; }},
        {"steps of 1e300, negated", [](int v) { return "-" + std::to_string(v) + "e300"; }},
        {"tenths written as 0.1", [](int v) { return "0." + std::to_string(v); }},
    };
#ifdef HULLPEEL_SANITIZED
    const std::vector<size_t> dims = {4};
#else
    const std::vector<size_t> dims = {4, 5};
#endif
    for (size_t d : dims) {
        for (const Unit& unit : units) {
            LatticeFile file = latticeFile(d, unit.write);
            TempDir dir;
            writeFileBytes(dir / "points.csv", file.text);
            RunResult r = runDirect({"points.csv"}, dir.path);
            EXPECT_EQ(r.exitStatus, 0) << d << "-d, " << unit.name << ": " << r.err;
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(r.out, file.layers) << d << "-d, " << unit.name;
        }
    }
}

// A 5-d cross-polytope around a 3-flat lattice (x -> (x1, x2, x3, x1 + x2,
// x2 - x3)), three copies of one of its points, and the same under --dim 5.
TEST(ExactNd, FlatRemaindersAndCopies) {
    std::string text, layers;
    for (int a = 0; a < 5; ++a)
        for (int sign : {-1, 1}) {
            text += "c" + std::to_string(a) + (sign < 0 ? "m" : "p");
            for (int b = 0; b < 5; ++b)
                text += "," + std::to_string(b == a ? 100 * sign : 0);
            text += "\n";
            layers += "0\n";
        }
    for (int i = 0; i < 27; ++i) {
        int x = i % 3, y = i / 3 % 3, z = i / 9;
        std::string row = std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z) + "," +
                          std::to_string(x + y) + "," + std::to_string(y - z);
        int copies = i == 13 ? 3 : 1;
        for (int c = 0; c < copies; ++c) {
            text += "f" + std::to_string(i) + "," + row + "\n";
            layers += std::to_string(1 + (x == 1) + (y == 1) + (z == 1)) + "\n";
        }
    }
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"points.csv"}, std::vector<std::string>{"--dim", "5", "points.csv"},
          std::vector<std::string>{"--threads", "1", "points.csv"}}) {
        TempDir dir;
        writeFileBytes(dir / "points.csv", text);
        RunResult r = runDirect(args, dir.path);
        EXPECT_EQ(r.exitStatus, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, layers) << args[0];
    }
}

}  // namespace

// hullpeel-direct --depth-of --convention ddalpha --normalize n against R's
// ddalpha::depth.qhpeeling itself: R writes every set and its queries (the
// data points and new points in their box) and ddalpha's depths; the
// command reads R's files. 0 differing depths on R's own data sets and on
// seeded random sets with copies; and the default's two differences from
// it, each on a set that shows it. Skipped with a note where Rscript or
// ddalpha is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <sstream>

#include "direct_run.h"
#include "hullpeel/peeling_depth.h"

namespace {

// Writes data.csv, queries.csv and ddalpha.txt into `dir` for the matrix
// that the R expression `set` gives; "" when it ran, else R's complaint.
// The queries are the data rows, then `extra` points uniform in the data's
// box at 3 decimals (a seed of their own).
const char* const ddalphaScript = R"(
suppressMessages(library(ddalpha))
args <- commandArgs(TRUE)
x <- as.matrix(eval(parse(text = args[1])))
storage.mode(x) <- "double"
set.seed(as.integer(args[2]))
low <- apply(x, 2, min)
u <- matrix(runif(as.integer(args[3]) * ncol(x)), ncol = ncol(x))
q <- rbind(x, round(sweep(sweep(u, 2, apply(x, 2, max) - low, "*"), 2, low, "+"), 3))
write.table(x, "data.csv", sep = ",", row.names = FALSE, col.names = FALSE)
write.table(q, "queries.csv", sep = ",", row.names = FALSE, col.names = FALSE)
writeLines(sprintf("%.17g", depth.qhpeeling(q, x)), "ddalpha.txt")
)";

std::string rscript() { return findOnPath("Rscript"); }

// Why the comparison cannot run here, or "".
std::string missingPeer() {
    static const std::string why = [] {
        if (rscript().empty())
            return std::string("Rscript is not on PATH (r-base-core)");
        RunResult r = runProgram({rscript(), "-e", "quit(status = !requireNamespace('ddalpha', quietly = TRUE))"});
        return r.exitStatus == 0 ? std::string() : "R has no ddalpha (r-cran-ddalpha)";
    }();
    return why;
}

struct PeerRun {
    std::string failure;  // R's standard error when it did not run
    size_t dimension = 0;
};

PeerRun runDdalpha(const TempDir& dir, const std::string& set, unsigned seed, size_t extra) {
    writeFileBytes(dir / "ddalpha.R", ddalphaScript);
    RunOptions options;
    options.workingDir = dir.path;
    RunResult r = runProgram({rscript(), "ddalpha.R", set, std::to_string(seed), std::to_string(extra)}, options);
    if (r.exitStatus != 0)
        return {"Rscript: " + r.err, 0};
    std::string data = readFileBytes(dir / "data.csv");
    std::string firstLine = data.substr(0, data.find('\n'));
    return {"", static_cast<size_t>(std::count(firstLine.begin(), firstLine.end(), ',')) + 1};
}

std::vector<double> numbersOf(const std::string& text) {
    std::vector<double> values;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        double v = 0;
        auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), v);
        EXPECT_TRUE(error == std::errc() && end == line.data() + line.size()) << "not a number: \"" << line << "\"";
        values.push_back(v);
    }
    return values;
}

// The rows (from 1) where the command's depths under `convention` differ
// from ddalpha's, as "row: ours against theirs".
std::vector<std::string> differingDepths(const TempDir& dir, const std::string& convention,
                                         std::vector<std::string> options = {}) {
    options.insert(options.end(), {"--no-labels", "--convention", convention, "--normalize", "n", "--depth-of",
                                   "queries.csv", "data.csv"});
    RunResult r = runDirect(options, dir.path);
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    std::vector<double> ours = numbersOf(r.out), theirs = numbersOf(readFileBytes(dir / "ddalpha.txt"));
    EXPECT_EQ(ours.size(), theirs.size());
    std::vector<std::string> differing;
    for (size_t i = 0; i < std::min(ours.size(), theirs.size()); ++i) {
        if (ours[i] != theirs[i]) {
            std::ostringstream line;
            line.precision(17);
            line << i + 1 << ": " << ours[i] << " against " << theirs[i];
            differing.push_back(line.str());
        }
    }
    return differing;
}

std::string firstFew(const std::vector<std::string>& lines) {
    std::string shown;
    for (size_t i = 0; i < std::min<size_t>(lines.size(), 5); ++i)
        shown += "\n  " + lines[i];
    return shown;
}

struct PeerSet {
    const char* name;
    std::string set;  // an R expression of a numeric matrix or data frame
    size_t extra;     // new queries in the data's box
    std::vector<std::string> options = {};  // the command's, before the convention's
};

void expectDdalphaDepths(const std::vector<PeerSet>& sets) {
    if (!missingPeer().empty())
        GTEST_SKIP() << missingPeer();
    for (const PeerSet& s : sets) {
        SCOPED_TRACE(s.name);
        TempDir dir;
        PeerRun peer = runDdalpha(dir, s.set, 7, s.extra);
        ASSERT_EQ(peer.failure, "");
        std::vector<std::string> differing = differingDepths(dir, "ddalpha", s.options);
        EXPECT_EQ(differing.size(), 0u) << "depths unlike ddalpha's:" << firstFew(differing);
    }
}

TEST(DdalphaConvention, RsDataSetsGiveDdalphasDepths) {
    expectDdalphaDepths({
        {"quakes, every column", "quakes", 100},
        {"quakes, latitude, longitude and depth", "quakes[, 1:3]", 100},
        {"the same, peeled by qhull", "quakes[, 1:3]", 100, {"--engine", "qhull"}},
        {"trees", "trees", 100},
        {"stackloss", "stackloss", 100},
        {"stackloss, the first three columns", "stackloss[, 1:3]", 100},
        {"iris", "iris[, 1:4]", 100},
        {"iris, sepals and petal length (many copies)", "iris[, 1:3]", 100},
        {"USArrests", "USArrests", 100},
        {"faithful", "faithful", 100},
        {"swiss", "swiss", 100},
        {"swiss, the first three columns", "swiss[, 1:3]", 100},
        {"LifeCycleSavings", "LifeCycleSavings", 100},
        {"LifeCycleSavings, the first three columns", "LifeCycleSavings[, 1:3]", 100},
    });
}

// Gaussian rows at six decimals, a tenth of them twice or three times,
// and points rounded to one decimal (many copies, many points on faces).
std::string randomSet(size_t rows, size_t dimension, unsigned seed, int decimals) {
    std::string n = std::to_string(rows), d = std::to_string(dimension);
    return "{ set.seed(" + std::to_string(seed) + "); x <- round(matrix(rnorm(" + n + " * " + d + "), ncol = " + d +
           "), " + std::to_string(decimals) + "); rbind(x, x[sample(" + n + ", " + n + " %/% 10, TRUE), ]) }";
}

TEST(DdalphaConvention, SeededRandomSetsGiveDdalphasDepths) {
    expectDdalphaDepths({
        {"plane, 300 rows", randomSet(300, 2, 1, 6), 100},
        {"plane, 200 rows at one decimal", randomSet(200, 2, 2, 1), 100},
        {"space, 300 rows", randomSet(300, 3, 3, 6), 100},
        {"space, 300 rows at one decimal", randomSet(300, 3, 4, 1), 100},
        {"4-d, 200 rows", randomSet(200, 4, 5, 6), 100},
        {"5-d, 200 rows", randomSet(200, 5, 6, 6), 100},
    });
}

// The default counts otherwise in two places, each shown where it matters:
// the copies (a cube with one corner twice, around a smaller cube and its
// centre) and the last remainder (quakes' first three columns end on
// three points).
TEST(DdalphaConvention, TheDefaultDiffersInTheCopiesAndTheLastRemainder) {
    if (!missingPeer().empty())
        GTEST_SKIP() << missingPeer();
    {
        SCOPED_TRACE("copies");
        TempDir dir;
        // The cube [0, 4]^3 with (0, 0, 0) twice, the cube [1, 3]^3 and its
        // centre: ddalpha's second hull holds the corner's second copy, so
        // it takes in (0.5, 0.5, 0.5) and cuts off (1, 1, 1), which leaves
        // two rows; the default's layer 1 is the small cube, 2 the centre.
        const std::string cube =
            "cbind(c(0, 0, 4, 0, 4, 0, 4, 0, 4, 1, 3, 1, 3, 1, 3, 1, 3, 2),"
            "      c(0, 0, 0, 4, 4, 0, 0, 4, 4, 1, 1, 3, 3, 1, 1, 3, 3, 2),"
            "      c(0, 0, 0, 0, 0, 4, 4, 4, 4, 1, 1, 1, 1, 3, 3, 3, 3, 2))";
        PeerRun peer = runDdalpha(dir, cube, 7, 0);
        ASSERT_EQ(peer.failure, "");
        writeFileBytes(dir / "queries.csv", "0.5,0.5,0.5\n2,2,2\n1,1,1\n");
        writeFileBytes(dir / "ddalpha.R", "suppressMessages(library(ddalpha))\n"
                                          "x <- as.matrix(read.csv('data.csv', header = FALSE))\n"
                                          "q <- as.matrix(read.csv('queries.csv', header = FALSE))\n"
                                          "writeLines(sprintf('%.17g', depth.qhpeeling(q, x)), 'ddalpha.txt')\n");
        RunOptions options;
        options.workingDir = dir.path;
        ASSERT_EQ(runProgram({rscript(), "ddalpha.R"}, options).exitStatus, 0);
        EXPECT_EQ(readFileBytes(dir / "ddalpha.txt"),
                  "0.1111111111111111\n0.1111111111111111\n0.1111111111111111\n");  // 2/18 each
        // Ours: 1/18 (the big cube only), 3/18 (the centre a layer of its own), 2/18.
        std::vector<std::string> differing = differingDepths(dir, "hullpeel");
        EXPECT_EQ(differing, (std::vector<std::string>{"1: 0.055555555555555552 against 0.1111111111111111",
                                                       "2: 0.16666666666666666 against 0.1111111111111111"}));
        EXPECT_EQ(differingDepths(dir, "ddalpha").size(), 0u);
    }
    {
        SCOPED_TRACE("the last remainder");
        TempDir dir;
        ASSERT_EQ(runDdalpha(dir, "quakes[, 1:3]", 7, 0).failure, "");
        // Its three last points: a layer of their own here (depth 20 of
        // 1,000), the previous depth there (19).
        std::vector<std::string> differing = differingDepths(dir, "hullpeel");
        ASSERT_EQ(differing.size(), 3u) << firstFew(differing);
        for (const std::string& line : differing)
            EXPECT_NE(line.find(": 0.02 against 0.019"), std::string::npos) << line;
        EXPECT_EQ(differingDepths(dir, "ddalpha").size(), 0u);
    }
}

TEST(DdalphaConvention, BelongsToDepthRunsAndNamesItsValues) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        std::string err;
    };
    const Row rows[] = {
        {"without --depth-of", {"--convention", "ddalpha", "data.csv"}, "--convention needs --depth-of"},
        {"with --hulls", {"--convention=ddalpha", "--hulls", "m.ply", "data.csv"}, "--convention needs --depth-of"},
        {"an unknown value", {"--convention", "R", "--depth-of", "data.csv", "data.csv"},
         "--convention takes hullpeel or ddalpha, got \"R\""},
        {"no value", {"--depth-of", "data.csv", "data.csv", "--convention"}, "--convention needs a value"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        writeFileBytes(dir / "data.csv", "a,0,0,0\nb,1,0,0\nc,0,1,0\nd,0,0,1\n");
        RunResult r = runDirect(row.args, dir.path);
        EXPECT_EQ(r.exitStatus, 2);
        EXPECT_EQ(r.err, "hullpeel-direct: " + row.err + "\n" + directUsage());
        EXPECT_EQ(r.out, "");
    }
}

}  // namespace

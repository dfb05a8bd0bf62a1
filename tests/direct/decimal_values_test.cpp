// hullpeel-direct peels the decimal values of the file (the reference of
// the text's own numbers is tests/python/decimal_values_test.py): here the
// rows that show the switch, the query file sharing the data's scale, and
// that random 6-decimal sets, whose decimals and doubles agree, print
// byte for byte what --values binary prints.
#include <gtest/gtest.h>

#include "direct_run.h"

namespace {

// e lies on the face x + y + z = 1 in decimal terms, 5.6e-17 beyond it in
// binary.
const std::string tetraFace = "a,0,0,0\nb,1,0,0\nc,0,1,0\nd,0,0,1\ne,0.1,0.1,0.8\nf,0.2,0.2,0.2\n";

struct ValuesRow {
    const char* name;
    std::string points;
    std::string queries;  // with --depth-of when not empty
    std::vector<std::string> options;
    std::string out;
};

TEST(DecimalValues, TheDecimalsOrTheDoubles) {
    const ValuesRow rows[] = {
        {"the decimal values", tetraFace, "", {}, "0\n0\n0\n0\n1\n1\n"},
        {"named", tetraFace, "", {"--values", "decimal"}, "0\n0\n0\n0\n1\n1\n"},
        {"the doubles", tetraFace, "", {"--values=binary"}, "0\n0\n0\n0\n0\n1\n"},
        {"the qhull engine peels the doubles", tetraFace, "", {"--engine", "qhull", "--values", "decimal"},
         "0\n0\n0\n0\n1\n1\n"},
        {"in other units, as text", "a,0,0,0\nb,10,0,0\nc,0,10,0\nd,0,0,10\ne,1,1,8\nf,2,2,2\n", "", {},
         "0\n0\n0\n0\n1\n1\n"},
        {"plus 1e5", "a,100000,0,0\nb,100001,0,0\nc,100000,1,0\nd,100000,0,1\ne,100000.1,0.1,0.8\nf,100000.2,0.2,0.2\n",
         "", {}, "0\n0\n0\n0\n1\n1\n"},
        // x near 1e20 passes 2^53 on its grid but spans 1e8: shifted. In
        // binary e's x is 1e20 + 15007744, beyond the face.
        {"far from 0, shifted", "a,1e20,0,0\nb,1.000000000001e20,0,0\nc,1e20,1e8,0\nd,1e20,0,1e8\n"
         "e,1.00000000000015e20,1e7,7.5e7\nf,1.0000000000002e20,2e7,2e7\n", "", {}, "0\n0\n0\n0\n1\n1\n"},
        {"the same in binary", "a,1e20,0,0\nb,1.000000000001e20,0,0\nc,1e20,1e8,0\nd,1e20,0,1e8\n"
         "e,1.00000000000015e20,1e7,7.5e7\nf,1.0000000000002e20,2e7,2e7\n", "", {"--values", "binary"},
         "0\n0\n0\n0\n0\n1\n"},
        // An axis with a double printed in full keeps the doubles: here z.
        {"a 17-digit value keeps its axis's doubles", "a,0,0,0\nb,1,0,0\nc,0,1,0\nd,0,0,1\ne,0.1,0.1,0.80000000000000004\nf,0.2,0.2,0.2\n",
         "", {}, "0\n0\n0\n0\n0\n1\n"},
        {"no labels", "0,0,0\n1,0,0\n0,1,0\n0,0,1\n0.1,0.1,0.8\n0.2,0.2,0.2\n", "", {"--no-labels"},
         "0\n0\n0\n0\n1\n1\n"},
        // The query has more places than the data: the files share the scale.
        {"a query on the face, finer than the data", tetraFace, "q,0.01,0.06,0.93\nr,0.1,0.1,0.8\ns,0.5,0.5,0.01\n",
         {}, "1\n2\n0\n"},
        {"the same queries in binary", tetraFace, "q,0.01,0.06,0.93\nr,0.1,0.1,0.8\ns,0.5,0.5,0.01\n",
         {"--values", "binary"}, "0\n1\n0\n"},
    };
    for (const ValuesRow& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        writeFileBytes(dir / "points.csv", row.points);
        writeFileBytes(dir / "queries.csv", row.queries);
        std::vector<std::string> args = row.options;
        if (!row.queries.empty())
            args.insert(args.end(), {"--depth-of", "queries.csv"});
        args.push_back("points.csv");
        RunResult r = runDirect(args, dir.path);
        EXPECT_EQ(r.exitStatus, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, row.out);
    }
}

TEST(DecimalValues, SixDecimalSetsPrintWhatTheDoublesPrint) {
    unsigned seed = 1;
    for (const char* kind : {"cube", "ball", "gaussian"}) {
        SCOPED_TRACE(kind);
        TempDir dir;
        writeFileBytes(dir / "points.csv", randomPoints(kind, 5000, seed++));
        RunResult decimal = runDirect({"points.csv"}, dir.path);
        RunResult binary = runDirect({"--values", "binary", "points.csv"}, dir.path);
        EXPECT_EQ(decimal.exitStatus, 0) << decimal.err;
        EXPECT_EQ(binary.exitStatus, 0) << binary.err;
        EXPECT_GT(layerCounts(decimal.out).size(), 5u);
        EXPECT_TRUE(decimal.out == binary.out) << "the layers differ";
    }
}

}  // namespace

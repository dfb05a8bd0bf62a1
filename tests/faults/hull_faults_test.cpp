// Hull programs that misbehave: crash partway, take their time, leave a
// truncated or garbage OFF file, name positions that wrap out of range, or
// remove the pass input. Eight distinct points; the tool's line is the last
// thing on standard error (a shell may report a crash before it).
#include <gtest/gtest.h>

#include "fault_support.h"

namespace {

// A shell script that acts as the hull, and what the tool must then do: a run that succeeds prints
// its layers and has an empty errTail, one that fails prints nothing and ends with a message.
struct HullCase {
    const char* name;
    std::string script;
    // The tool's exit status, not the script's: a script that kills itself after writing complete
    // facets still expects 0.
    int status;
    std::string out, errTail;
};

// Ends in a separator so that a case can append the command writing its facets.
std::string header(int facets = 1) { return fakeHullHeader(facets) + "; "; }

TEST(HullFaults, MisbehavingHullPrograms) {
    // The first case announces 6 facets and holds none, yet must end with this message, not with
    // the count mismatch.
    const std::string noVertices = "hullpeel: tmp0.off: no hull vertices among the 8 points of tmp0.qh\n";
    // With the facet line "3 0 1" each pass takes the first two points: 8, 6, then 4 are left to
    // peel, and the last two, being fewer than four, get layer 3. In the numeral case, positions
    // 7, 7, 0, 0 put points 0 and 7 in layer 0 and the other six in layer 1. In 32 bits 4294967295
    // becomes -1, and 99999999999 becomes 1215752191, still past eight points.
    const HullCase cases[] = {
        {"crash after a partial header", "printf 'OFF\\n8 6' > \"$5\"; kill -SEGV $$", 1, "", noVertices},
        {"crash after the facets", fakeHullAllVertices() + "; kill -SEGV $$", 0, "0\n0\n0\n0\n0\n0\n0\n0\n", ""},
        {"hangs briefly, then answers", "sleep 1; " + fakeHullAllVertices(), 0, "0\n0\n0\n0\n0\n0\n0\n0\n", ""},
        {"cut inside the coordinate lines", header(0) + "sed -i 5q \"$5\"", 1, "", noVertices},
        {"last facet line cut before its line feed", header() + "printf '3 0 1' >> \"$5\"", 0,
         "0\n0\n1\n1\n2\n2\n3\n3\n", ""},
        {"CR LF line ends in the facets", header() + "printf '3 0 1\\r\\n' >> \"$5\"", 0,
         "0\n0\n1\n1\n2\n2\n3\n3\n", ""},
        {"binary garbage instead of an OFF file", "printf '\\177ELF\\002\\001\\001\\000\\377' > \"$5\"", 1, "",
         noVertices},
        {"control and high bytes in the facets", header() + "printf '3 0 \\001\\377\\n' >> \"$5\"", 1, "",
         "hullpeel: Prelude.read: no parse\n"},
        {"NUL inside a position", header() + "printf '3 0\\000 1\\n' >> \"$5\"", 1, "",
         "hullpeel: Prelude.read: no parse\n"},
        {"position that wraps to -1", header() + "echo '2 0 4294967295' >> \"$5\"", 1, "",
         "hullpeel: Prelude.(!!): negative index\n\n"},
        {"position that wraps past the points", header() + "echo '2 0 99999999999' >> \"$5\"", 1, "",
         "hullpeel: Prelude.(!!): index too large\n\n"},
        {"positions in every numeral form",
         "case \"$3\" in tmp0.qh) " + header() + "echo '3 0x7 7e0 (0) 0o0' >> \"$5\";; *) " +
             fakeHullAllVertices() + ";; esac",
         0, "0\n1\n1\n1\n1\n1\n1\n0\n", ""},
        // The second line's second number must match the facet lines held.
        {"facet count in hexadecimal", fakeHullAllVertices() + "; sed -i '2s/.*/8 0x1 0/' \"$5\"", 0,
         "0\n0\n0\n0\n0\n0\n0\n0\n", ""},
        {"a facet line more than announced", fakeHullAllVertices() + "; echo '3 0 1 2' >> \"$5\"", 1, "",
         "hullpeel: tmp0.off: hull output announces 1 facets but holds 2\n"},
        {"cut off after the first of three facets", fakeHullAllVertices() + "; sed -i '2s/.*/8 3 0/' \"$5\"",
         1, "", "hullpeel: tmp0.off: hull output announces 3 facets but holds 1\n"},
        {"negative facet count", fakeHullAllVertices() + "; sed -i '2s/.*/8 -1 0/' \"$5\"", 1, "",
         "hullpeel: tmp0.off: hull output announces -1 facets but holds 1\n"},
        {"count line of one word", fakeHullAllVertices() + "; sed -i '2s/.*/8/' \"$5\"", 1, "",
         "hullpeel: tmp0.off: hull output has no facet count\n"},
        {"facet count that is no integer", fakeHullAllVertices() + "; sed -i '2s/.*/8 1.0 0/' \"$5\"", 1, "",
         "hullpeel: tmp0.off: hull output has no facet count\n"},
        {"removes its input file", fakeHullAllVertices() + "; rm \"$3\"", 1, "",
         "hullpeel: tmp0.qh: openFile: does not exist (No such file or directory)\n"},
    };
    for (const HullCase& c : cases) {
        // A new workspace for each case keeps pass files left by a failing run away from the next.
        Workspace ws(distinctPoints(8));
        writeFakeHull(ws.dir / "fake", c.script);
        RunResult r = ws.run("fake/");
        EXPECT_EQ(r.exitStatus, c.status) << c.name;
        EXPECT_EQ(r.out, c.out) << c.name;
        // Standard error need not be empty here, so the check is only that the tool itself
        // reported nothing.
        if (c.errTail.empty()) {  // the shell's crash report may be there
            EXPECT_EQ(r.err.find("hullpeel"), std::string::npos) << c.name << "\nstderr: " << r.err;
        } else {
            EXPECT_EQ(tailOf(r.err, c.errTail.size()), c.errTail) << c.name << "\nstderr: " << r.err;
        }
        // Only a successful run must have removed its pass files; a failing one may leave them.
        if (c.status == 0) {
            EXPECT_TRUE(ws.passFilesLeft().empty()) << c.name;
        }
        ws.expectUntouched();
    }
}

}  // namespace

// A full file system under the working directory: a small tmpfs mounted for
// the case (root only; skipped otherwise). The pass files fail to write
// either while their text goes out (more than the 64 KiB buffer) or when the
// buffered rest is written at closing.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "fault_support.h"

namespace {

struct TmpfsMount {
    TmpfsMount(const std::string& path, const std::string& size) : dir(path) {
        ::mkdir(dir.c_str(), 0755);
        if (::geteuid() != 0) {
            skipReason = "mounting a tmpfs needs root";
        } else if (::mount("tmpfs", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                           ("size=" + size).c_str()) != 0) {
            skipReason = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
        } else {
            mounted = true;
        }
    }
    ~TmpfsMount() {
        if (mounted)
            ::umount2(dir.c_str(), MNT_DETACH);
    }
    std::string dir;
    std::string skipReason;
    bool mounted = false;
};

// `count` points whose texts are `width` bytes long, after one short point.
std::string onePointThenWide(int count, size_t width) {
    std::string csv = "short,0,0,0\n";
    for (int i = 0; i < count; ++i)
        csv += "wide," + std::string(width, static_cast<char>('1' + i)) + ",0,0\n";
    return csv;
}

struct DiskFullCase {
    const char* name;
    std::string size;  // of the tmpfs
    std::string points;
    std::string err;
};

TEST(DiskFull, PassFilesOnAFullFileSystem) {
    const DiskFullCase cases[] = {
        {"tmp0.qh fits the buffer", "16k", distinctPoints(3000),
         "hullpeel: tmp0.qh: hClose: resource exhausted (No space left on device)\n"},
        {"tmp0.qh larger than the buffer", "16k", distinctPoints(20000),
         "hullpeel: tmp0.qh: commitAndReleaseBuffer: resource exhausted (No space left on device)\n"},
        // tmp0.qh takes 3 pages and tmp0.off 1 of 6; tmp1.qh needs 3.
        {"tmp1.qh fits the buffer", "24k", onePointThenWide(4, 3000),
         "hullpeel: tmp1.qh: hClose: resource exhausted (No space left on device)\n"},
        // tmp0.qh takes 20 pages and tmp0.off 1 of 25; tmp1.qh needs 20.
        {"tmp1.qh larger than the buffer", "100k", onePointThenWide(4, 20000),
         "hullpeel: tmp1.qh: commitAndReleaseBuffer: resource exhausted (No space left on device)\n"},
    };
    for (const DiskFullCase& c : cases) {
        Workspace ws(c.points);
        writeFakeHull(ws.dir / "fake", fakeHullFirstVertex());
        TmpfsMount full(ws.dir / "work", c.size);
        if (!full.mounted)
            GTEST_SKIP() << full.skipReason;
        RunOptions options;
        options.workingDir = full.dir;
        RunResult r = runHullpeel({ws.dir / "fake/", ws.dir / ws.pointName}, full.dir, options);
        EXPECT_EQ(r.exitStatus, 1) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_EQ(r.err, c.err) << c.name;
        EXPECT_TRUE(fileExists(full.dir + "/tmp0.qh")) << c.name << ": pass files stay after a failure";
        for (const auto& [name, content] : directorySnapshot(full.dir))
            EXPECT_TRUE(isPassFileName(name)) << c.name << ": " << name << " was created";
        ws.expectUntouched();
    }
}

// qhull does not check its writes: on a full disk it leaves a cut-off
// output and exits 0. 1000 points on a sphere: tmp0.qh takes 7 pages of the
// 16, and tmp0.off (61 kB) is cut inside its facet lines.
TEST(DiskFull, HullOutputCutOffByAFullDisk) {
    Workspace ws("");
    std::string csv;
    for (int i = 0; i < 1000; ++i) {
        double z = 1 - (2.0 * i + 1) / 1000, r = std::sqrt(1 - z * z), a = 2.399963229728653 * i;
        char row[96];
        std::snprintf(row, sizeof row, "p,%.6f,%.6f,%.6f\n", r * std::cos(a), r * std::sin(a), z);
        csv += row;
    }
    writeFileBytes(ws.dir / ws.pointName, csv);
    ws.pointBytes = csv;
    ws.before = directorySnapshot(ws.dir.path);
    TmpfsMount full(ws.dir / "work", "64k");
    if (!full.mounted)
        GTEST_SKIP() << full.skipReason;
    RunResult r = runHullpeel({"", ws.dir / ws.pointName}, full.dir);
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.out, "");
    const std::string start = "hullpeel: tmp0.off: hull output announces ";
    EXPECT_EQ(r.err.substr(0, start.size()), start) << r.err;
    EXPECT_NE(r.err.find(" facets but holds "), std::string::npos) << r.err;
    EXPECT_TRUE(fileExists(full.dir + "/tmp0.qh"));
    ws.expectUntouched({"work"});
}

}  // namespace

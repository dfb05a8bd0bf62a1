// hullpeel-direct --hulls: the layers on standard output as without it, and
// a mesh file read back by the tests' own reader: every input row a vertex
// with its coordinates, every face index in range, the faces of a layer on
// exactly that layer's points; PLY binary and ASCII and OFF alike. A mesh
// file that cannot be written is one line, status 1 and no file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

#include "direct_run.h"
#include "mesh_reader.h"

namespace {

std::vector<std::array<double, 3>> coordinatesOf(const std::string& csv) {
    std::vector<std::array<double, 3>> rows;
    std::istringstream in(csv);
    for (std::string line; std::getline(in, line);) {
        std::array<double, 3> row;
        size_t at = line.find(',');
        for (double& c : row) {
            size_t next = line.find(',', at + 1);
            c = std::strtod(line.substr(at + 1, next - at - 1).c_str(), nullptr);
            at = next;
        }
        rows.push_back(row);
    }
    return rows;
}

std::string linesOfPoints(const std::vector<std::string>& coordinates) {
    std::string text;
    for (size_t i = 0; i < coordinates.size(); ++i)
        text += "p" + std::to_string(i) + "," + coordinates[i] + "\n";
    return text;
}

// A cube's corners around two points: its inner layer is a segment.
const std::string cubeAroundTwo = linesOfPoints({"0,0,0", "4,0,0", "0,4,0", "4,4,0", "0,0,4", "4,0,4", "0,4,4",
                                                 "4,4,4", "1,1,1", "3,2,2"});
// A cube's corners around a square, the square's centre and a copy of a corner.
const std::string cubeAroundSquare = linesOfPoints({"0,0,0", "4,0,0", "0,4,0", "4,4,0", "0,0,4", "4,0,4", "0,4,4",
                                                    "4,4,4", "1,1,2", "3,1,2", "1,3,2", "3,3,2", "2,2,2", "4.0,4,4"});

struct MeshCase {
    const char* name;
    std::string points;
    size_t segments;   // layers of two points
    bool flatLayer;    // a layer whose triangles lie in one plane
};

const MeshCase meshCases[] = {
    {"tetrahedron around a point", "a,0,0,0\nb,4,0,0\nc,0,4,0\nd,0,0,4\ne,1,1,1\n", 0, false},
    {"cube around a segment", cubeAroundTwo, 1, false},
    {"cube around a square, a copy of a corner", cubeAroundSquare, 0, true},
    {"random ball", randomPoints("ball", 2000, 41), 0, false},
    {"coordinates that need every digit", linesOfPoints({"0.1,0.2,0.30000000000000004", "1e-300,2.5,-7",
                                                        "3,1e300,4", "-0.5,-0.25,1.0000000000000002", "9,9,9"}),
     0, false},
};

// The checks every mesh file passes, whatever its format.
void checkMesh(const Mesh& mesh, const std::string& points, const std::vector<int>& layers, const MeshCase& c,
               bool hasLayers) {
    std::vector<std::array<double, 3>> rows = coordinatesOf(points);
    ASSERT_EQ(mesh.vertices.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        ASSERT_EQ(mesh.vertices[i], rows[i]) << "vertex " << i;
    int top = *std::max_element(layers.begin(), layers.end());
    // The rows each layer's faces stand on, and the rows that should: the
    // first row of every value in the layer.
    std::map<int, std::set<int32_t>> onFaces, expected;
    std::map<std::array<double, 3>, size_t> firstRow;
    for (size_t i = 0; i < rows.size(); ++i)
        firstRow.emplace(rows[i], i);
    for (size_t i = 0; i < rows.size(); ++i)
        expected[layers[i]].insert(static_cast<int32_t>(firstRow[rows[i]]));
    for (size_t f = 0; f < mesh.faces.size(); ++f) {
        for (int32_t index : mesh.faces[f]) {
            ASSERT_GE(index, 0);
            ASSERT_LT(static_cast<size_t>(index), rows.size());
            if (hasLayers) {
                ASSERT_EQ(mesh.faceLayers[f], layers[index]) << "face " << f;
                onFaces[mesh.faceLayers[f]].insert(index);
            } else {
                onFaces[layers[index]].insert(index);
            }
        }
        std::set<int32_t> corners(mesh.faces[f].begin(), mesh.faces[f].end());
        ASSERT_EQ(corners.size(), 3u) << "face " << f << " repeats a corner";
    }
    ASSERT_EQ(mesh.edges.size(), hasLayers ? c.segments : 0);
    for (size_t e = 0; e < mesh.edges.size(); ++e) {
        for (int32_t index : mesh.edges[e]) {
            ASSERT_GE(index, 0);
            ASSERT_LT(static_cast<size_t>(index), rows.size());
            ASSERT_EQ(mesh.edgeLayers[e], layers[index]);
        }
        ASSERT_EQ(expected[mesh.edgeLayers[e]].size(), 2u);
    }
    // Every layer of three points or more is covered by its faces, exactly.
    for (int k = 0; k <= top; ++k) {
        if (expected[k].size() >= 3) {
            EXPECT_EQ(onFaces[k], expected[k]) << "layer " << k;
        } else {
            EXPECT_EQ(onFaces.count(k), 0u) << "layer " << k << " has faces";
        }
    }
    // A closed hull has each edge in two triangles; a flat layer's polygon
    // is cut once, so it has edges in one triangle only.
    std::map<int, std::map<std::pair<int32_t, int32_t>, int>> edgeUses;
    for (size_t f = 0; f < mesh.faces.size(); ++f) {
        int layer = layers[mesh.faces[f][0]];
        for (int i = 0; i < 3; ++i) {
            int32_t a = mesh.faces[f][i], b = mesh.faces[f][(i + 1) % 3];
            ++edgeUses[layer][{std::min(a, b), std::max(a, b)}];
        }
    }
    bool sawFlat = false;
    for (const auto& [layer, uses] : edgeUses) {
        bool closed = std::all_of(uses.begin(), uses.end(), [](const auto& use) { return use.second == 2; });
        sawFlat = sawFlat || !closed;
    }
    EXPECT_EQ(sawFlat, c.flatLayer);
}

TEST(Hulls, MeshFilesReadBack) {
    struct Format {
        const char* file;
        std::vector<std::string> options;
        const char* format;
    };
    const Format formats[] = {
        {"out.ply", {}, "binary_little_endian"},
        {"out.ply", {"--ascii"}, "ascii"},
        {"OUT.PLY", {"--ascii"}, "ascii"},
        {"out.off", {}, "off"},
        {"out.OFF", {}, "off"},
    };
    for (const MeshCase& c : meshCases) {
        TempDir dir;
        writeFileBytes(dir / "points.csv", c.points);
        RunResult plain = runDirect({"points.csv"}, dir.path);
        ASSERT_EQ(plain.exitStatus, 0) << plain.err;
        std::vector<int> layers = layersOf(plain.out);
        std::vector<Mesh> meshes;
        for (const Format& format : formats) {
            SCOPED_TRACE(std::string(c.name) + ", " + format.file + (format.options.empty() ? "" : " --ascii"));
            std::vector<std::string> args = format.options;
            args.insert(args.end(), {"--hulls", format.file, "points.csv"});
            RunResult r = runDirect(args, dir.path);
            ASSERT_EQ(r.exitStatus, 0) << r.err;
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(r.out, plain.out) << "the layers differ from a run without --hulls";
            std::string bytes = readFileBytes(dir / format.file);
            Mesh mesh;
            try {
                mesh = std::string(format.format) == "off" ? readOff(bytes) : readPly(bytes);
            } catch (const std::exception& e) {
                FAIL() << e.what();
            }
            EXPECT_EQ(mesh.format, format.format);
            checkMesh(mesh, c.points, layers, c, mesh.format != "off");
            meshes.push_back(mesh);
            // Nothing but the mesh and the points: no temporary left.
            EXPECT_EQ(directorySnapshot(dir.path).size(), 2u);
            ASSERT_EQ(::unlink((dir / format.file).c_str()), 0);
        }
        // One mesh in every format: the same triangles in the same order.
        for (const Mesh& mesh : meshes) {
            EXPECT_EQ(mesh.faces, meshes[0].faces) << c.name << ", " << mesh.format;
        }
    }
}

TEST(Hulls, LabelsAndStandardInput) {
    TempDir dir;
    writeFileBytes(dir / "points.csv", cubeAroundTwo);
    RunOptions options;
    options.stdinPath = dir / "points.csv";
    RunResult labelled = runDirect({"--labels", "--hulls", "m.ply", "-"}, dir.path, options);
    ASSERT_EQ(labelled.exitStatus, 0) << labelled.err;
    EXPECT_EQ(labelled.out, runDirect({"--labels", "points.csv"}, dir.path).out);
    EXPECT_EQ(readPly(readFileBytes(dir / "m.ply")).vertices.size(), 10u);
}

// An existing file is replaced only by a complete mesh, keeping its mode;
// a symbolic link is refused, and neither it nor the file it points to
// changes.
TEST(Hulls, ReplacesAFileOnlyWhenComplete) {
    TempDir dir;
    writeFileBytes(dir / "points.csv", cubeAroundTwo);
    writeFileBytes(dir / "bad.csv", "a,0,0,0\nb,1,1\n");
    writeFileBytes(dir / "old.ply", "old bytes\n", 0640);
    ASSERT_EQ(::symlink("old.ply", (dir / "link.ply").c_str()), 0);

    RunResult failed = runDirect({"--hulls", "old.ply", "bad.csv"}, dir.path);
    EXPECT_EQ(failed.exitStatus, 1);
    EXPECT_EQ(failed.err, "hullpeel-direct: bad.csv:2: expected label,x,y,z with three numbers, got \"b,1,1\"\n");
    EXPECT_EQ(readFileBytes(dir / "old.ply"), "old bytes\n");
    EXPECT_EQ(directorySnapshot(dir.path).size(), 3u) << "a temporary file was left";

    RunResult viaLink = runDirect({"--hulls", "link.ply", "points.csv"}, dir.path);
    EXPECT_EQ(viaLink.exitStatus, 1);
    EXPECT_EQ(viaLink.err, "hullpeel-direct: link.ply: a symbolic link; --hulls writes no file through a link "
                           "(name the file itself)\n");
    EXPECT_EQ(viaLink.out, "");
    struct stat link;
    ASSERT_EQ(::lstat((dir / "link.ply").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    EXPECT_EQ(readFileBytes(dir / "old.ply"), "old bytes\n");
    EXPECT_EQ(directorySnapshot(dir.path).size(), 3u);

    RunResult direct = runDirect({"--hulls", "old.ply", "points.csv"}, dir.path);
    ASSERT_EQ(direct.exitStatus, 0) << direct.err;
    struct stat target;
    ASSERT_EQ(::stat((dir / "old.ply").c_str(), &target), 0);
    EXPECT_EQ(target.st_mode & 0777, 0640u);
    EXPECT_EQ(readPly(readFileBytes(dir / "old.ply")).vertices.size(), 10u);
    EXPECT_EQ(directorySnapshot(dir.path).size(), 3u);
}

// The command run as uid 65534 when the test runs as root, for whom no
// directory is read-only; empty when that cannot be arranged.
std::vector<std::string> unprivileged(const std::string& dir) {
    if (::geteuid() != 0)
        return {};
    std::string setpriv = findOnPath("setpriv");
    if (setpriv.empty())
        return {};
    std::vector<std::string> argv = {setpriv, "--reuid=65534", "--regid=65534", "--clear-groups"};
    std::vector<std::string> probe = argv;
    probe.insert(probe.end(), {"/bin/sh", "-c", "test -x \"$0\" && cd \"$1\"", directBinary(), dir});
    return runProgram(probe).exitStatus == 0 ? argv : std::vector<std::string>{};
}

TEST(Hulls, AMeshFileThatCannotBeWrittenIsOneLine) {
    struct Row {
        const char* name;
        std::string mesh;
        std::string err;
        bool unprivileged = false;
    };
    const Row rows[] = {
        {"a directory", "sub", "sub: Is a directory"},
        {"a directory, by its name with a slash", "sub/", "sub/: Is a directory"},
        {"/dev/full through a symbolic link", "full.ply",
         "full.ply: a symbolic link; --hulls writes no file through a link (name the file itself)"},
        {"/dev/full itself", "/dev/full", "/dev/full: No space left on device"},
        {"a missing directory", "none/out.ply", "none/out.ply: No such file or directory"},
        {"beneath a file", "points.csv/out.ply", "points.csv/out.ply: Not a directory"},
        {"a read-only directory", "ro/out.ply", "ro/out.ply: Permission denied", true},
        {"a read-only file", "locked.ply", "locked.ply: Permission denied", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        writeFileBytes(dir / "points.csv", cubeAroundTwo);
        writeFileBytes(dir / "locked.ply", "kept\n", 0444);
        ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0755), 0);
        ASSERT_EQ(::mkdir((dir / "ro").c_str(), 0555), 0);
        ASSERT_EQ(::symlink("/dev/full", (dir / "full.ply").c_str()), 0);
        std::vector<std::string> argv;
        if (row.unprivileged && ::geteuid() == 0) {
            // Writable to all, so that only the file or the folder named refuses.
            ASSERT_EQ(::chmod(dir.path.c_str(), 0777), 0);
            argv = unprivileged(dir.path);
            if (argv.empty()) {
                std::cout << "skipped: running as root and cannot run as uid 65534\n";
                continue;
            }
        }
        std::map<std::string, std::string> before = directorySnapshot(dir.path);
        argv.insert(argv.end(), {directBinary(), "--hulls", row.mesh, "points.csv"});
        RunOptions options;
        options.workingDir = dir.path;
        RunResult r = runProgram(argv, options);
        EXPECT_EQ(r.termSignal, 0);
        EXPECT_EQ(r.exitStatus, 1);
        EXPECT_EQ(r.err, "hullpeel-direct: " + row.err + "\n");
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(directorySnapshot(dir.path), before);
        for (const char* inside : {"sub", "ro"})
            EXPECT_TRUE(directorySnapshot(dir / inside).empty()) << inside;
    }
}

}  // namespace

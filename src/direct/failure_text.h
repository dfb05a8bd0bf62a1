// Every line hullpeel-direct prints when it fails is built here, so the
// texts the README and the man page list stand in one place. A Failure is
// thrown up to main, which prints it and exits with its status.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

struct Failure {
    std::string text;  // whole lines for standard error, line feeds included
    int status;        // 1 input or run failure, 2 usage
};

std::string usageLine();

// A bad command line: the reason, then the usage line; status 2.
Failure usageFailure(std::string_view what);

// A system call on `name` failed with `error` (an errno value): a file
// read, standard output, or the mesh file and its temporary beside it.
Failure fileFailure(std::string_view name, int error);

enum class LineFault {
    shape,      // not a label and `dimension` numbers
    unlabelledShape,  // with --no-labels: not `dimension` numbers
    notFinite,  // a coordinate that is NaN, infinite or out of range
};

// `dimension` is the number of coordinates a line must hold, 0 while the
// first line has not said it (a shape fault then names the range 2 to 8).
// `coordinate` counts from 0 (x, y, z in 2 and 3 dimensions) for
// notFinite. The header hint is given for a shape fault on line 1 when no
// header is skipped, naming the switch of the file's own header.
enum class HeaderHint { none, header, queryHeader };
Failure pointLineFailure(std::string_view fileName, size_t lineNumber, std::string_view line, size_t dimension,
                         LineFault fault, size_t coordinate, HeaderHint hint);

// Line `lineNumber` (the first point line) gave the dimension 2 with a
// label that is a number: a label-less file of 3-d points reads that way.
Failure numberLabelFailure(std::string_view fileName, size_t lineNumber, std::string_view line);

// --depth-of and --hulls on points of `dimension` coordinates (not 3), by
// --dim (a usage error) or by line 1 of the file `fileName`.
Failure threeDimensionsOnlyFailure(std::string_view option, size_t dimension);
Failure threeDimensionsOnlyFailure(std::string_view option, std::string_view fileName, size_t dimension);

// --hulls on points of `dimension` coordinates (not 2 or 3), by --dim (a
// usage error) or by line 1 of the file `fileName`.
Failure hullsDimensionFailure(size_t dimension);
Failure hullsDimensionFailure(std::string_view fileName, size_t dimension);

// A GeoJSON mesh file (2-d layers) for points of `dimension` coordinates,
// by --dim (a usage error) or by line 1 of the point file.
Failure geoJsonDimensionFailure(std::string_view meshName, size_t dimension, bool byDim);

// A query file whose lines hold another number of coordinates than the point file's.
Failure queryDimensionFailure(std::string_view fileName, size_t queryDimension, size_t pointDimension);
// A query point the library found not finite, by its line (the reader
// lets none through, so this is the library's word against the reader's).
Failure queryNotFiniteFailure(std::string_view fileName, size_t lineNumber);

// The mesh file of --hulls refused before any work: it is the same file as
// `role` ("the point file", "standard output"), which it would replace.
Failure meshIsReadFailure(std::string_view meshName, std::string_view role);

// The mesh file's name is a symbolic link, which is never written through.
Failure meshIsLinkFailure(std::string_view meshName);

// Someone put another file (or a link) at the mesh file's name while the
// run wrote it: nothing is replaced.
Failure meshChangedFailure(std::string_view meshName);

// More points than the int vertex indices of a PLY file can name.
Failure meshTooLargeFailure(std::string_view fileName, size_t points);

// The qhull engine refused the points left for `layer`.
Failure qhullRefusalFailure(uint32_t layer, int code, std::string_view message);

// A coordinate on line `lineNumber` beyond what the qhull engine takes.
Failure qhullRangeFailure(std::string_view fileName, size_t lineNumber, double limit);

// Any other failure of the engine, in its own words, kept to one line.
Failure engineFailure(std::string_view what);

Failure outOfMemory();
// Its line as a constant, for when there is no memory left to build one.
extern const char outOfMemoryLine[];

// The failure line of whatever was thrown: a Failure as it is, a qhull
// refusal, memory, too many points, any other exception (CGAL's included)
// by its text, and anything else as an unexpected failure; all status 1
// but a usage error.
Failure failureOf(std::exception_ptr error);

// The offending line as shown inside quotes: control, quote, backslash and
// non-ASCII bytes as \xNN, and at most the first 80 bytes, so the report
// stays one readable line.
std::string shownLine(std::string_view line);

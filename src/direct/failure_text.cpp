/*
 * Builds the texts and exit statuses of the command's failures. Two makers underlie nearly all of
 * them: inputFailure gives status 1 and one line, usageFailure gives status 2 and adds the usage
 * line. Text taken from the user's files passes through shownLine where it is quoted, and library
 * messages through engineFailure, so control characters in them do not reach the report. failureOf
 * is the way in for a caught exception and turns it into one of these values.
 */
#include "direct/failure_text.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "hullpeel/any_dimension.h"
#include "hullpeel/convex_layers.h"

namespace {

// outOfMemoryLine spells this name out again, so the two must change together.
const std::string program = "hullpeel-direct";

// Counts bytes of the input, not of the result: an escaped byte takes four characters, so 80 bytes
// can show as up to 320.
constexpr size_t shownBytes = 80;

Failure inputFailure(std::string_view what) {
    return {program + ": " + std::string(what) + "\n", 1};
}

// The limit is what the user can act on.
Failure tooManyPointsFailure(const hullpeel::TooManyPoints& tooMany) {
    // The neighbour count has its limit fixed in the text; the other case prints the limit carried
    // by the exception.
    if (tooMany.counted == hullpeel::TooManyPoints::Counted::neighbours)
        return inputFailure("too many points for one run: more than 2^32 Delaunay neighbours");
    return inputFailure("too many points for one run: more than " + std::to_string(tooMany.limit) + " points");
}

}  // namespace

// Ends without a line feed; usageFailure and helpText each add their own.
std::string usageLine() {
    return "usage: " + program +
           " [--engine exact|qhull] [--values decimal|binary] [--dim D] [--labels | --no-labels] [--header] "
           "[--threads N] [--progress | --no-progress] "
           "[--depth-of QUERY_FILE [--query-header] [--normalize n|layers] [--convention hullpeel|ddalpha] "
           "| --hulls MESH_FILE [--ascii]] POINT_FILE";
}

Failure usageFailure(std::string_view what) {
    return {program + ": " + std::string(what) + "\n" + usageLine() + "\n", 2};
}

// `error` is an errno value, saved by the caller before another call can overwrite it.
Failure fileFailure(std::string_view name, int error) {
    return inputFailure(std::string(name) + ": " + std::strerror(error));
}

// `coordinate` counts from 0 and matters for notFinite alone. A `dimension` of 0 stands for a
// number of coordinates not yet settled, so the text then gives the range 2 to 8.
Failure pointLineFailure(std::string_view fileName, size_t lineNumber, std::string_view line, size_t dimension,
                         LineFault fault, size_t coordinate, HeaderHint hint) {
    std::string where = std::string(fileName) + ":" + std::to_string(lineNumber) + ": ";
    // The dots stand outside the closing quote, so they cannot be mistaken for part of the line.
    std::string got = "got \"" + shownLine(line) + "\"" + (line.size() > shownBytes ? "..." : "");
    if (fault == LineFault::notFinite) {
        // x, y and z in the plane and in space; by number beyond.
        const char* names[] = {"x", "y", "z"};
        // Index 2 reads as "z" in space, while index 3 of a 5-d line reads as "coordinate 4".
        std::string name = dimension <= 3 ? names[coordinate] : "coordinate " + std::to_string(coordinate + 1);
        return inputFailure(where + name + " is not a finite number, " + got);
    }
    // The 3-d text is the one the command printed before it took other
    // dimensions.
    std::string expected = dimension == 3   ? "expected label,x,y,z with three numbers, "
                           : dimension == 0 ? "expected label and 2 to 8 numbers, "
                                            : "expected label and " + std::to_string(dimension) + " numbers, ";
    // Without labels the same three cases apply, but the wording must not ask for a label.
    if (fault == LineFault::unlabelledShape) {
        expected = dimension == 3   ? "expected x,y,z, three numbers, "
                   : dimension == 0 ? "expected 2 to 8 numbers, "
                                    : "expected " + std::to_string(dimension) + " numbers, ";
    }
    std::string hintText = hint == HeaderHint::header        ? " (use --header to skip a header line)"
                           : hint == HeaderHint::queryHeader ? " (use --query-header to skip a header line)"
                                                             : "";
    return inputFailure(where + expected + got + hintText);
}

Failure numberLabelFailure(std::string_view fileName, size_t lineNumber, std::string_view line) {
    return inputFailure(std::string(fileName) + ":" + std::to_string(lineNumber) + ": \"" + shownLine(line) +
                        "\"" + (line.size() > shownBytes ? "..." : "") +
                        " reads as a label and 2 numbers, but its label is a number: use --dim 2 to keep the first "
                        "column as labels, or --no-labels to read every field as a coordinate");
}

Failure threeDimensionsOnlyFailure(std::string_view option, size_t dimension) {
    return usageFailure(std::string(option) + " takes 3-d points only, got --dim " + std::to_string(dimension));
}

Failure threeDimensionsOnlyFailure(std::string_view option, std::string_view fileName, size_t dimension) {
    return inputFailure(std::string(fileName) + ":1: " + std::string(option) + " takes 3-d points only, got " +
                        std::to_string(dimension) + " numbers");
}

Failure hullsDimensionFailure(size_t dimension) {
    return usageFailure("--hulls takes 2-d and 3-d points only, got --dim " + std::to_string(dimension));
}

Failure hullsDimensionFailure(std::string_view fileName, size_t dimension) {
    return inputFailure(std::string(fileName) + ":1: --hulls takes 2-d and 3-d points only, got " +
                        std::to_string(dimension) + " numbers");
}

// The text is the same either way; byDim decides whether the usage line follows and whether the
// status is 2 or 1.
Failure geoJsonDimensionFailure(std::string_view meshName, size_t dimension, bool byDim) {
    std::string what = std::string(meshName) + ": a GeoJSON file holds 2-d layers, got " +
                       std::to_string(dimension) + "-d points; name a .ply or .off file for them";
    return byDim ? usageFailure(what) : inputFailure(what);
}

Failure queryDimensionFailure(std::string_view fileName, size_t queryDimension, size_t pointDimension) {
    return inputFailure(std::string(fileName) + ":1: the queries have " + std::to_string(queryDimension) +
                        " numbers, the points " + std::to_string(pointDimension));
}

Failure queryNotFiniteFailure(std::string_view fileName, size_t lineNumber) {
    return inputFailure(std::string(fileName) + ":" + std::to_string(lineNumber) +
                        ": a coordinate is not a finite number");
}

// `role` is set into the sentence after "is also", so it has to be a phrase that fits there.
Failure meshIsReadFailure(std::string_view meshName, std::string_view role) {
    return inputFailure(std::string(meshName) + ": the mesh file is also " + std::string(role) +
                        ", which --hulls would replace");
}

Failure meshIsLinkFailure(std::string_view meshName) {
    return inputFailure(std::string(meshName) +
                        ": a symbolic link; --hulls writes no file through a link (name the file itself)");
}

Failure meshChangedFailure(std::string_view meshName) {
    return inputFailure(std::string(meshName) + ": another file took the name while the mesh was written; " +
                        "nothing was replaced");
}

Failure meshTooLargeFailure(std::string_view fileName, size_t points) {
    return inputFailure(std::string(fileName) + ": " + std::to_string(points) +
                        " points are more than a PLY file's int vertex indices number");
}

// An empty message drops the colon as well, so the line ends after the exit code.
Failure qhullRefusalFailure(uint32_t layer, int code, std::string_view message) {
    return inputFailure("qhull refused layer " + std::to_string(layer) + " (exit code " + std::to_string(code) + ")" +
                        (message.empty() ? "" : ": " + std::string(message)));
}

Failure qhullRangeFailure(std::string_view fileName, size_t lineNumber, double limit) {
    char bound[32];
    // %g keeps six significant digits, which fits well within the 32 bytes whatever the limit.
    std::snprintf(bound, sizeof bound, "%g", limit);
    return inputFailure(std::string(fileName) + ":" + std::to_string(lineNumber) + ": a coordinate beyond " + bound +
                        " in magnitude overflows --engine qhull (the exact engine takes it)");
}

// Flattens a text of several lines into one: "CGAL ERROR: a\nExpr: b\n" becomes "CGAL ERROR: a;
// Expr: b".
Failure engineFailure(std::string_view what) {
    // CGAL's texts run over several lines ("CGAL ERROR: ...\nExpr: ...").
    std::string line;
    // Read as unsigned, bytes from 0x80 up are not taken for control characters, so UTF-8 text
    // passes unchanged.
    for (unsigned char c : what) {
        if (c == '\n') {
            line += "; ";
        } else if (c < 0x20 || c == 0x7f) {
            line += ' ';
        } else {
            line += static_cast<char>(c);
        }
    }
    // A loop, because each line feed at the end has left a separator of its own. A text of nothing
    // but line feeds becomes empty and gets the general wording.
    while (line.size() >= 2 && line.compare(line.size() - 2, 2, "; ") == 0)
        line.resize(line.size() - 2);
    return inputFailure(line.empty() ? "unexpected failure" : line);
}

const char outOfMemoryLine[] = "hullpeel-direct: out of memory\n";

Failure outOfMemory() { return {outOfMemoryLine, 1}; }

// Rethrows to find the type, so `error` must not be null. Handlers are tried in order: bad_alloc
// has to stand before std::exception, its base, or running out of memory would be reported as an
// engine failure. A Failure comes back unchanged.
Failure failureOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const Failure& failure) {
        return failure;
    } catch (const hullpeel::UnsupportedDimension& unsupported) {
        // The command refuses these before the library sees them.
        return engineFailure(unsupported.what());
    } catch (const hullpeel::QhullRefusal& refusal) {
        return qhullRefusalFailure(refusal.layer, refusal.code, refusal.message);
    } catch (const std::bad_alloc&) {
        return outOfMemory();
    } catch (const hullpeel::TooManyPoints& tooMany) {
        return tooManyPointsFailure(tooMany);
    } catch (const std::exception& other) {
        return engineFailure(other.what());
    } catch (...) {
        return inputFailure("unexpected failure");
    }
}

// Quotes and backslashes are escaped along with bytes outside printable ASCII, so the result can
// stand between quotes without ambiguity: a tab shows as \x09 and a quote as \x22. The cut at
// shownBytes leaves no mark; callers that want dots compare the original size.
std::string shownLine(std::string_view line) {
    std::string shown;
    for (unsigned char c : line.substr(0, shownBytes)) {
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
            shown += static_cast<char>(c);
        } else {
            // Holds the backslash, the x, two digits and the closing null; c is unsigned, so 0xff
            // prints as two digits and not sign-extended.
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02x", c);
            shown += escape;
        }
    }
    return shown;
}

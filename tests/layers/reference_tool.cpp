// layers-reference: the seeded degenerate sets as point files, and the
// reference layers of a point file, for the tests of the front ends.
//
//   layers-reference FAMILY COUNT SEED TRANSFORM OUT.csv
//       writes `p<i>,x,y,z` lines, every number as %.17g (reads back exactly)
//   layers-reference --layers [--rational | --epeck] FILE.csv
//       prints one layer per line; by default the rational reference up to
//       100 points, the EPECK one above
//   layers-reference --families | --transforms
//       prints the names, one a line
//
// Exit status 0, or 1 with a line on standard error.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "degenerate_sets.h"
#include "epeck_reference.h"
#include "rational_reference.h"

namespace {

using layers_check::PlainPoint;

// Writes the points so that readPoints gets the same values back: %.17g carries enough digits for
// any double to survive the trip through text, and the label p<i> is the point's index, counted
// from 0. An existing file at the path is overwritten.
void writePoints(const std::vector<PlainPoint>& points, const std::string& path) {
    std::FILE* out = std::fopen(path.c_str(), "w");
    if (out == nullptr)
        throw std::runtime_error(path + ": " + std::strerror(errno));
    for (size_t i = 0; i < points.size(); ++i)
        std::fprintf(out, "p%zu,%.17g,%.17g,%.17g\n", i, points[i].x, points[i].y, points[i].z);
    // fclose writes out what is still buffered, so a write error, such as a full disk, may show
    // only here.
    if (std::fclose(out) != 0)
        throw std::runtime_error(path + ": " + std::strerror(errno));
}

// Takes the whole field or throws, with `where` (path:row) in front of the message. end == begin
// catches an empty field, *end catches trailing text as in "1.5x", and the infinity test catches
// both "inf" and a number too large for a double, such as 1e999.
double number(const std::string& field, const std::string& where) {
    const char* begin = field.c_str();
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(begin, &end);
    if (end == begin || *end != '\0' || std::isinf(v) || std::isnan(v))
        throw std::runtime_error(where + ": not a number: \"" + field + "\"");
    return v;
}

// label,x,y,z lines.
std::vector<PlainPoint> readPoints(const std::string& path) {
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error(path + ": cannot be read");
    std::vector<PlainPoint> points;
    std::string line;
    // Rows count from 1, as editors number lines. A blank line has no fields and is refused, and
    // so is a heading, since "x" is no number: each line must be a point, so that the layers
    // printed match the file line by line.
    for (size_t row = 1; std::getline(in, line); ++row) {
        std::vector<std::string> fields;
        std::stringstream parts(line);
        for (std::string f; std::getline(parts, f, ',');)
            fields.push_back(f);
        std::string where = path + ":" + std::to_string(row);
        if (fields.size() != 4)
            throw std::runtime_error(where + ": expected label,x,y,z");
        // The label in fields[0] is not looked at; a point is known by its position alone.
        points.push_back({number(fields[1], where), number(fields[2], where), number(fields[3], where)});
    }
    return points;
}

// Base 10 only. Trailing text is refused, so "12a" or "1e3" throws instead of being read as 12 or
// 1.
size_t whole(const char* text) {
    char* end = nullptr;
    unsigned long long v = std::strtoull(text, &end, 10);
    if (*text == '\0' || *end != '\0')
        throw std::runtime_error(std::string("not a whole number: \"") + text + "\"");
    return static_cast<size_t>(v);
}

// Picks the mode by the number of arguments and the first one; what fits no mode gets the usage
// text. Errors in the arguments' values or in the files leave as exceptions, which main reports.
int run(const std::vector<std::string>& args) {
    if (args.size() == 1 && (args[0] == "--families" || args[0] == "--transforms")) {
        for (const std::string& name :
             args[0] == "--families" ? layers_check::familyNames() : layers_check::transformNames())
            std::printf("%s\n", name.c_str());
        return 0;
    }
    if (!args.empty() && args[0] == "--layers" && (args.size() == 2 || args.size() == 3)) {
        std::string which = args.size() == 3 ? args[1] : "";
        if (which != "" && which != "--rational" && which != "--epeck")
            throw std::runtime_error("unknown reference \"" + which + "\"");
        std::vector<PlainPoint> points = readPoints(args.back());
        // Without an option the size decides: 100 points still go to the rational reference, whose
        // cost is quadratic per layer, and 101 go to the EPECK one.
        if (which.empty())
            which = points.size() <= 100 ? "--rational" : "--epeck";
        std::vector<uint32_t> layers =
            which == "--rational" ? layers_check::rationalLayers(points) : layers_check::epeckLayers(points);
        for (uint32_t layer : layers)
            std::printf("%u\n", layer);
        // The layers are all computed before the first is printed, so a refused file leaves
        // standard output empty. The flush brings a failed write of the buffered lines into the
        // exit status.
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    // A first argument starting with "--" is never taken as a family, so a mistyped option ends at
    // the usage text and writes no file.
    if (args.size() == 5 && args[0].rfind("--", 0) != 0) {
        std::vector<PlainPoint> points = layers_check::degenerateSet(
            args[0], whole(args[1].c_str()), whole(args[2].c_str()), args[3]);
        writePoints(points, args[4]);
        return 0;
    }
    std::fprintf(stderr,
                 "usage: layers-reference FAMILY COUNT SEED TRANSFORM OUT.csv\n"
                 "       layers-reference --layers [--rational | --epeck] FILE.csv\n"
                 "       layers-reference --families | --transforms\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "layers-reference: %s\n", e.what());
        return 1;
    }
}

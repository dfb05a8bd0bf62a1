/*
 * Turns the argument list into a CommandLine in one pass from left to right. Small helpers map an
 * option's text to its value or throw a usage failure that quotes the text. Rules that tie several
 * options together wait until the loop is over, because options may come in any order; local
 * "seen" flags carry what the result itself cannot show. checkMeshDimension serves two moments:
 * here with the number from --dim, and for a caller that has a point file's name and its
 * dimension.
 */
#include "direct/command_line.h"

#include <algorithm>
#include <optional>

#include "direct/failure_text.h"
#include "direct/mesh_output.h"
#include "direct/point_csv.h"
#include "hullpeel/peeling_depth.h"
#include "hullpeel/run_settings.h"

namespace {

// shownLine escapes control bytes and quotes and cuts the text to its first 80 bytes, so an
// argument holding a line feed cannot break the message into two lines.
std::string quoted(std::string_view text) { return "\"" + shownLine(text) + "\""; }

// The call must stay qualified: a bare engineNamed would find this function and recurse without
// end.
hullpeel::LayerEngine engineNamed(std::string_view name) {
    if (std::optional<hullpeel::LayerEngine> engine = hullpeel::engineNamed(name))
        return *engine;
    throw usageFailure("--engine takes exact or qhull, got " + quoted(name));
}

// A count above what the machine runs is clamped to it, not refused.
unsigned threadCount(std::string_view text) {
    if (std::optional<uint64_t> count = hullpeel::threadCountOf(text))
        return hullpeel::usableThreads(*count);
    throw usageFailure("--threads takes a whole number from 1 up, got " + quoted(text));
}

// Digits only, leading zeros too, as --threads takes them.
size_t dimensionOf(std::string_view text) {
    size_t value = 0;
    bool digitsOnly = !text.empty();
    // The value sticks at one above the maximum, so a long run of digits cannot overflow and wrap
    // back into range. With a maximum of 8, "100" goes 1, 9, 9 and is refused, while "003" gives
    // 3. A wrong character only clears digitsOnly; the refusal comes after the loop.
    for (char c : text) {
        if (c < '0' || c > '9')
            digitsOnly = false;
        else
            value = std::min<size_t>(value * 10 + static_cast<size_t>(c - '0'), maxFileDimension + 1);
    }
    if (digitsOnly && value >= minFileDimension && value <= maxFileDimension)
        return value;
    throw usageFailure("--dim takes a whole number from 2 to 8, got " + quoted(text));
}

hullpeel::ValuesMeant valuesNamed(std::string_view name) {
    if (name == "decimal")
        return hullpeel::ValuesMeant::decimal;
    if (name == "binary")
        return hullpeel::ValuesMeant::binary;
    throw usageFailure("--values takes decimal or binary, got " + quoted(name));
}

// Normalize::none has no spelling here: it is what a command line without --normalize keeps.
Normalize normalizeNamed(std::string_view name) {
    if (name == "n")
        return Normalize::points;
    if (name == "layers")
        return Normalize::layers;
    throw usageFailure("--normalize takes n or layers, got " + quoted(name));
}

// Naming the default, hullpeel, is accepted too, but it still counts as giving the option and so
// needs --depth-of.
hullpeel::DepthConvention conventionNamed(std::string_view name) {
    if (name == "hullpeel")
        return hullpeel::DepthConvention::hullpeel;
    if (name == "ddalpha")
        return hullpeel::DepthConvention::ddalpha;
    throw usageFailure("--convention takes hullpeel or ddalpha, got " + quoted(name));
}

// The mesh goes to a file of its own: standard output carries the layers.
std::string meshFileNamed(std::string_view name) {
    // An empty name arises from "--hulls=" with nothing after the sign.
    if (name.empty() || name == "-")
        throw usageFailure("--hulls takes a file name, got " + quoted(name));
    return std::string(name);
}

// The options that belong to one task only, checked once all are seen.
void checkTaskOptions(const CommandLine& line, bool depthSeen, bool hullsSeen, bool normalizeSeen,
                      bool conventionSeen) {
    // The seen flags are needed because a value may equal its default: "--convention hullpeel"
    // leaves line.convention as it was. With several conflicts at once, the first test that
    // matches decides the message.
    if (depthSeen && hullsSeen)
        throw usageFailure("--depth-of and --hulls exclude each other");
    if (normalizeSeen && !depthSeen)
        throw usageFailure("--normalize needs --depth-of");
    if (conventionSeen && !depthSeen)
        throw usageFailure("--convention needs --depth-of");
    if (line.queryHeader && !depthSeen)
        throw usageFailure("--query-header needs --depth-of");
    if (line.labels && line.noLabels)
        throw usageFailure("--labels and --no-labels exclude each other");
    if (line.ascii && !hullsSeen)
        throw usageFailure("--ascii needs --hulls");
    // Standard input can be read through only once, so it cannot supply both tables.
    if (depthSeen && line.queryFile == "-" && line.pointFile == "-")
        throw usageFailure("QUERY_FILE and POINT_FILE cannot both be standard input");
    // A dimension of 0 means --dim was not given, so there is no number to test yet.
    if (line.dimension != 0 && depthSeen && !hullpeel::depthTakes(line.dimension))
        throw threeDimensionsOnlyFailure("--depth-of", line.dimension);
    // The empty file name marks the dimension as coming from --dim, which makes a refusal a usage
    // error.
    if (line.dimension != 0 && hullsSeen)
        checkMeshDimension(line, line.dimension, "");
}

}  // namespace

void checkMeshDimension(const CommandLine& line, size_t dimension, std::string_view pointFileName) {
    bool byDim = pointFileName.empty();
    if (dimension != 2 && dimension != 3)
        throw byDim ? hullsDimensionFailure(dimension) : hullsDimensionFailure(pointFileName, dimension);
    // Past the first test the dimension is 2 or 3, so this refuses 3-d points for a GeoJSON file.
    // The format follows from the mesh file's name and --ascii.
    if (dimension != 2 && meshFormatFor(line.meshFile, line.ascii) == MeshFormat::geoJson)
        throw geoJsonDimensionFailure(line.meshFile, dimension, byDim);
}

// Throws at the first argument it cannot take. When an option with a value is repeated, the last
// one wins; repeating a flag changes nothing.
CommandLine parseCommandLine(std::span<const std::string_view> args) {
    CommandLine line;
    bool progressSeen = false, noProgressSeen = false, optionsEnded = false;
    bool depthSeen = false, hullsSeen = false, normalizeSeen = false, conventionSeen = false;
    // Optional rather than an empty view, so that an empty argument still counts as an operand and
    // a second one is refused.
    std::optional<std::string_view> operand;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        // A lone "-" is too short to be an option and becomes the operand for standard input.
        // After "--" even a name with a leading dash is an operand.
        bool isOption = !optionsEnded && arg.size() > 1 && arg[0] == '-';
        if (!isOption) {
            if (operand)
                throw usageFailure("extra operand " + quoted(arg));
            operand = arg;
            continue;
        }
        // The split is at the first '=': "--hulls=a=b.ply" gives the name "--hulls" and the value
        // "a=b.ply". Without a '=', find returns npos and the name is the whole argument.
        std::string_view name = arg.substr(0, arg.find('='));
        // "--dim=" attaches an empty value, which differs from no attached value: the next
        // argument is then left alone.
        std::optional<std::string_view> attached;
        if (name.size() < arg.size())
            attached = arg.substr(name.size() + 1);
        // Taking the next argument advances i, so the loop does not read it again as an option or
        // operand. It is taken whatever it looks like, which lets "--depth-of -" name standard
        // input; "--dim --labels" therefore fails as a bad dimension. Call it once per option,
        // since a second call could consume another argument.
        auto value = [&]() -> std::string_view {
            if (attached)
                return *attached;
            if (i + 1 >= args.size())
                throw usageFailure(std::string(name) + " needs a value");
            return args[++i];
        };
        // Refuses "--labels=yes" instead of ignoring the text after the sign.
        auto flag = [&](bool& into) {
            if (attached)
                throw usageFailure(std::string(name) + " takes no value");
            into = true;
        };
        // Compares the whole argument, not the name, so "--=x" ends up as an unknown option.
        if (arg == "--") {
            optionsEnded = true;
        } else if (name == "--help") {
            // Returning here skips the checks after the loop, so help needs no POINT_FILE. A bad
            // argument before it has already thrown; those after it are not looked at.
            line.request = Request::help;
            return line;
        } else if (name == "--version") {
            line.request = Request::version;
            return line;
        } else if (name == "--engine") {
            line.engine = engineNamed(value());
        } else if (name == "--values") {
            line.values = valuesNamed(value());
        } else if (name == "--dim") {
            line.dimension = dimensionOf(value());
        } else if (name == "--threads") {
            line.threads = threadCount(value());
        } else if (name == "--depth-of") {
            line.queryFile = std::string(value());
            depthSeen = true;
        } else if (name == "--normalize") {
            line.normalize = normalizeNamed(value());
            normalizeSeen = true;
        } else if (name == "--convention") {
            line.convention = conventionNamed(value());
            conventionSeen = true;
        } else if (name == "--hulls") {
            line.meshFile = meshFileNamed(value());
            hullsSeen = true;
        } else if (name == "--ascii") {
            flag(line.ascii);
        } else if (name == "--labels") {
            flag(line.labels);
        } else if (name == "--no-labels") {
            flag(line.noLabels);
        } else if (name == "--header") {
            flag(line.header);
        } else if (name == "--query-header") {
            flag(line.queryHeader);
        } else if (name == "--progress") {
            flag(progressSeen);
        } else if (name == "--no-progress") {
            flag(noProgressSeen);
        } else {
            throw usageFailure("unknown option " + quoted(arg));
        }
    }
    if (progressSeen && noProgressSeen)
        throw usageFailure("--progress and --no-progress exclude each other");
    if (!operand)
        throw usageFailure("missing POINT_FILE");
    // At most one of the two flags is set at this point; with neither, the choice is left to
    // whether there is a terminal.
    line.progress = progressSeen     ? ProgressChoice::always
                    : noProgressSeen ? ProgressChoice::never
                                     : ProgressChoice::whenTerminal;
    line.pointFile = std::string(*operand);
    checkTaskOptions(line, depthSeen, hullsSeen, normalizeSeen, conventionSeen);
    // checkTaskOptions has ruled out --depth-of together with --hulls, so the order of these two
    // tests does not matter.
    line.task = depthSeen ? Task::depth : hullsSeen ? Task::hulls : Task::layers;
    return line;
}

// Opens with the same usageLine that usage failures print. The limits 2 and 8 are plain text here
// and in dimensionOf's message, so a change to minFileDimension or maxFileDimension must be
// carried over by hand.
std::string helpText() {
    return usageLine() +
           "\n"
           "Prints the convex layer of every point of POINT_FILE (label,x,y,z lines in\n"
           "3-d, a label and 2 to 8 numbers a line in general, as many on every line\n"
           "as on the first; - for standard input), one number per line in input\n"
           "order: 0 for the vertices of the convex hull, 1 for those of the hull of\n"
           "what is left, ...\n"
           "\n"
           "With --depth-of, prints instead the peeling depth of every point of\n"
           "QUERY_FILE (lines like POINT_FILE's), in its order: how many of the hulls\n"
           "peeled from POINT_FILE hold it, on their boundary or inside; a point of\n"
           "layer k has depth k + 1, a point outside all of them depth 0. With\n"
           "--hulls, prints the layers and writes the hull of every layer to\n"
           "MESH_FILE: PLY (vertices the input points, faces with their layer), or OFF\n"
           "when its name ends in .off; for 2-d points the layers' polygons (PLY\n"
           "edges, OFF faces), or GeoJSON when its name ends in .geojson (a Polygon\n"
           "feature a layer, counter-clockwise, with its layer and point count). Both\n"
           "take 2-d and 3-d points.\n"
           "\n"
           "  --engine exact  exact predicates; never refuses a flat remainder (default)\n"
           "  --engine qhull  the qhull library in floating point, with qhull's options\n"
           "                  (either works in 2 to 8 dimensions)\n"
           "  --values decimal  the exact engine peels the decimal values written (default)\n"
           "  --values binary   it peels the doubles they round to (qhull always does)\n"
           "  --dim D         every line holds D numbers (2 to 8; default: as line 1)\n"
           "  --labels        print label,layer (label,depth) instead of the number alone\n"
           "  --no-labels     lines hold numbers only: every field is a coordinate\n"
           "  --header        the first line of POINT_FILE is a header, not a point\n"
           "  --depth-of QUERY_FILE  print the depth of each query point instead\n"
           "  --query-header  the first line of QUERY_FILE is a header, not a point\n"
           "  --normalize n   the depth divided by the number of data points\n"
           "  --normalize layers  the depth divided by the number of layers\n"
           "  --convention ddalpha  count the depth as R's ddalpha::depth.qhpeeling does:\n"
           "                  every row a point of its own (copies of a corner stay for\n"
           "                  the hulls that follow), no hull of the last d + 1 rows\n"
           "                  or fewer; --normalize n then prints its numbers\n"
           "  --convention hullpeel  equal points are one, every remainder a layer (default)\n"
           "  --hulls MESH_FILE  write each layer's hull too: PLY, OFF for a .off name,\n"
           "                  GeoJSON for a .geojson name (2-d points)\n"
           "  --ascii         an ASCII PLY instead of binary little-endian\n"
           "  --threads N     use N threads (default and most: every hardware thread)\n"
           "  --progress      show the progress line even when standard error is no terminal\n"
           "  --no-progress   never show it\n"
           "  --help          print this text\n"
           "  --version       print the version\n"
           "\n"
           "Exit status: 0 done, 1 input or run failure, 2 usage error.\n";
}

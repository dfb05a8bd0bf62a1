#include "direct/command_line.h"

#include <optional>

#include "direct/failure_text.h"
#include "layers/run_settings.h"

namespace {

std::string quoted(std::string_view text) { return "\"" + shownLine(text) + "\""; }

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

}  // namespace

CommandLine parseCommandLine(std::span<const std::string_view> args) {
    CommandLine line;
    bool progressSeen = false, noProgressSeen = false, optionsEnded = false;
    std::optional<std::string_view> operand;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        bool isOption = !optionsEnded && arg.size() > 1 && arg[0] == '-';
        if (!isOption) {
            if (operand)
                throw usageFailure("extra operand " + quoted(arg));
            operand = arg;
            continue;
        }
        std::string_view name = arg.substr(0, arg.find('='));
        std::optional<std::string_view> attached;
        if (name.size() < arg.size())
            attached = arg.substr(name.size() + 1);
        auto value = [&]() -> std::string_view {
            if (attached)
                return *attached;
            if (i + 1 >= args.size())
                throw usageFailure(std::string(name) + " needs a value");
            return args[++i];
        };
        auto flag = [&](bool& into) {
            if (attached)
                throw usageFailure(std::string(name) + " takes no value");
            into = true;
        };
        if (arg == "--") {
            optionsEnded = true;
        } else if (name == "--help") {
            line.request = Request::help;
            return line;
        } else if (name == "--version") {
            line.request = Request::version;
            return line;
        } else if (name == "--engine") {
            line.engine = engineNamed(value());
        } else if (name == "--threads") {
            line.threads = threadCount(value());
        } else if (name == "--labels") {
            flag(line.labels);
        } else if (name == "--header") {
            flag(line.header);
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
    line.progress = progressSeen     ? ProgressChoice::always
                    : noProgressSeen ? ProgressChoice::never
                                     : ProgressChoice::whenTerminal;
    line.pointFile = std::string(*operand);
    return line;
}

std::string helpText() {
    return usageLine() +
           "\n"
           "Prints the convex layer of every point of POINT_FILE (label,x,y,z lines;\n"
           "- for standard input), one number per line in input order: 0 for the\n"
           "vertices of the convex hull, 1 for those of the hull of what is left, ...\n"
           "\n"
           "  --engine exact  exact predicates; never refuses a flat remainder (default)\n"
           "  --engine qhull  the qhull library in floating point, with qhull's options\n"
           "  --labels        print label,layer instead of the layer alone\n"
           "  --header        the first line is a header, not a point\n"
           "  --threads N     use N threads (default and most: every hardware thread)\n"
           "  --progress      show the progress line even when standard error is no terminal\n"
           "  --no-progress   never show it\n"
           "  --help          print this text\n"
           "  --version       print the version\n"
           "\n"
           "Exit status: 0 done, 1 input or run failure, 2 usage error.\n";
}

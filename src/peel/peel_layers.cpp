#include "peel/peel_layers.h"

#include <string>

#include "peel/hull_program.h"
#include "process/run_shell.h"
#include "text/failure.h"
#include "text/text.h"
#include "text/text_file.h"

namespace {

// An output file left by an earlier run must not pass for this pass's
// result, so it goes before the hull program runs. The point file itself
// may never be removed or overwritten by the hull program.
void clearHullOutput(const std::string& path) {
    std::optional<FileId> id = fileIdAt(path);
    if (!id)
        return;
    if (isFileHeld(*id))
        throw fileLockedError(path);
    removeUnheldFile(path);
}

// The lines mostly lie in `home` (the pass text they were read from) one
// after the other, each followed by its line feed there; such runs go out
// as one piece instead of two appends per line.
void writeHullInput(const std::string& path, const std::vector<std::string_view>& lines,
                    std::string_view home) {
    OutputFile file = openOutputFile(path);
    file.append(hullInputHeader(lines.size()));
    const char* homeBegin = home.data();
    const char* homeEnd = home.data() + home.size();
    const char* runBegin = nullptr;
    const char* runEnd = nullptr;
    for (std::string_view line : lines) {
        const char* lineEnd = line.data() + line.size();
        bool endsWithFeed = !line.empty() && line.data() >= homeBegin && lineEnd < homeEnd &&
                            *lineEnd == '\n';
        if (endsWithFeed && line.data() == runEnd) {
            runEnd = lineEnd + 1;
            continue;
        }
        if (runBegin != runEnd)
            file.append(std::string_view(runBegin, static_cast<size_t>(runEnd - runBegin)));
        runBegin = runEnd = nullptr;
        if (endsWithFeed) {
            runBegin = line.data();
            runEnd = lineEnd + 1;
        } else {
            file.append(line);
            file.append('\n');
        }
    }
    if (runBegin != runEnd)
        file.append(std::string_view(runBegin, static_cast<size_t>(runEnd - runBegin)));
    file.close();
}

// Without this check a pass whose output names no vertex (qhull refuses
// flat and degenerate sets, leaving an empty output) would repeat forever.
[[noreturn]] void failNoVertices(int64_t pass, size_t pointCount) {
    throw ErrorCall{hullOutputPath(pass) + ": no hull vertices among the " +
                    formatInteger(static_cast<int64_t>(pointCount)) + " points of " +
                    hullInputPath(pass)};
}

}  // namespace

Peeling peelLayers(std::string_view qhullPrefix, int64_t firstPass, const PointTable& points) {
    Peeling result{{}, firstPass};
    for (int64_t pass = firstPass;; ++pass) {
        result.lastPass = pass;
        std::string outputPath = hullOutputPath(pass);
        clearHullOutput(outputPath);
        runShell(hullCommandLine(qhullPrefix, pass));

        std::string passText = readTextFile(hullInputPath(pass));
        InputFile output = openInputFile(outputPath);
        HullPass hull = readHullPass(passText, output);
        if (hull.vertexTexts.empty() && hull.remainingLines.size() >= minPassPoints)
            failNoVertices(pass, hull.passLines.size());

        appendLayer(result.layers, hull.vertexTexts, pass, points);
        writeHullInput(hullInputPath(pass + 1), hull.remainingLines, passText);
        if (hull.remainingLines.size() < minPassPoints) {
            appendLayer(result.layers, hull.remainingLines, pass + 1, points);
            return result;
        }
    }
}

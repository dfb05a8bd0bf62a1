#include "peel/peel_layers.h"

#include <string>

#include "base/failures.h"
#include "io/text_file.h"
#include "peel/hull_input.h"
#include "peel/hull_output.h"
#include "peel/hull_program.h"
#include "process/run_shell.h"

Peeling peelLayers(std::string_view qhullPrefix, const PointTable& points) {
    Peeling result{{}, 0};
    for (int64_t pass = 0;; ++pass) {
        result.lastPass = pass;
        std::string outputPath = hullOutputPath(pass);
        // An output file left by an earlier run must not pass for this
        // pass's result, and a symbolic link of that name must not lead the
        // hull's writes elsewhere; a file the run holds (the point file,
        // standard output) is never removed.
        clearPath(outputPath, true);
        runShell(hullCommandLine(qhullPrefix, pass));

        std::string inputPath = hullInputPath(pass);
        std::string passText = readTextFile(inputPath);
        InputFile output = openInputFile(outputPath);
        HullPass hull = readHullPass(passText, output);
        checkFacetCount(hull, outputPath);
        // Without this check a pass whose output names no vertex (qhull
        // refuses flat and degenerate sets, leaving an empty output) would
        // repeat forever.
        if (hull.vertexTexts.empty() && hull.remainingLines.size() >= minPassPoints)
            throw noHullVertices(outputPath, hull.passLines.size(), inputPath);

        appendLayer(result.layers, hull.vertexTexts, pass, points);
        OutputFile next = openHullInput(pass + 1);
        writeHullInput(next, hull.remainingLines, passText);
        if (hull.remainingLines.size() < minPassPoints) {
            appendLayer(result.layers, hull.remainingLines, pass + 1, points);
            return result;
        }
    }
}

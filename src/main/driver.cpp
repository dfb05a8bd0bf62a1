#include "main/driver.h"

#include <algorithm>
#include <memory>

#include "base/failures.h"
#include "io/standard_output.h"
#include "io/text_file.h"
#include "peel/hull_input.h"
#include "peel/hull_program.h"
#include "peel/peel_layers.h"
#include "peel/point_table.h"
#include "text/text.h"

namespace {

// The input files of passes 0 to K + 1 and the output files of 0 to K.
// Nothing held open by the run (the point file) is ever removed.
void removePassFiles(int64_t lastPass) {
    for (int64_t pass = 0; pass <= lastPass + 1; ++pass) {
        removeUnheldFile(hullInputPath(pass));
        if (pass <= lastPass)
            removeUnheldFile(hullOutputPath(pass));
    }
}

void printLayers(const LayerAssignment& sorted) {
    std::string chunk;
    chunk.reserve(64 * 1024 + 32);
    for (const LayerPair& pair : sorted) {
        appendInteger(chunk, pair.layer);
        chunk += '\n';
        if (chunk.size() >= 64 * 1024) {
            writeStandardOutput(chunk);
            chunk.clear();
        }
    }
    writeStandardOutput(chunk);
}

}  // namespace

void runDriver(const std::vector<std::string>& args) {
    if (args.size() != 2)
        throw usageError();
    const std::string& qhullPrefix = args[0];
    const std::string& inputPath = args[1];

    // Standard output, when it is a file, and the point file stay
    // registered for the whole run, so no write of the run can reach them,
    // whatever name they go by. Standard output comes first: once the point
    // file is open, descriptor 1 may be the point file itself.
    FileHold outputHold = holdStandardOutput();
    InputFile pointFile = openInputFile(inputPath);
    // Locked for the whole run: one run per working directory.
    FileLock runLock;
    OutputFile firstInput = openHullInput(0, &runLock);
    std::unique_ptr<PointTable> points;
    {
        std::string text = pointFile.readRest();
        points = std::make_unique<PointTable>(text);
    }
    FileHold pointFileHold = std::move(pointFile.hold);
    pointFile.close();
    writeHullInput(firstInput, points->pointLines, points->arena);

    Peeling peeling = peelLayers(qhullPrefix, *points);
    points.reset();
    removePassFiles(peeling.lastPass);
    // By point index; pairs of one index (copies of a text) by layer.
    std::stable_sort(peeling.layers.begin(), peeling.layers.end());
    printLayers(peeling.layers);
}

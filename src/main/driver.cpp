#include "main/driver.h"

#include <memory>

#include "peel/hull_program.h"
#include "peel/peel_layers.h"
#include "peel/point_table.h"
#include "text/failure.h"
#include "text/standard_output.h"
#include "text/text.h"
#include "text/text_file.h"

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
        throw userError("Pattern match failure in do expression at hullpeel:11:8-22");
    const std::string& qhullPrefix = args[0];
    const std::string& inputPath = args[1];

    // The point file stays registered for the whole run, so no write of the
    // run can reach it, whatever name it goes by.
    InputFile pointFile = openInputFile(inputPath);
    OutputFile firstInput = openOutputFile(hullInputPath(0));
    std::unique_ptr<PointTable> points;
    {
        std::string text = pointFile.readRest();
        points = std::make_unique<PointTable>(text);
    }
    FileHold pointFileHold = std::move(pointFile.hold);
    pointFile.close();
    firstInput.append(hullInputHeader(points->pointLines.size()));
    firstInput.append(points->arena);
    firstInput.close();

    Peeling peeling = peelLayers(qhullPrefix, 0, *points);
    points.reset();
    removePassFiles(peeling.lastPass);
    printLayers(sortAscending(std::move(peeling.layers)));
}

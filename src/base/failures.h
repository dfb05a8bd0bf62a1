// Every failure text the tool writes, built here and nowhere else: the
// README's failure table is this file, line by line. Each function returns
// the value to throw; the report line adds "PROG: " in front.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/io_error.h"

// The stages of the tool's system work, each named in its failure lines.
enum class IOStage {
    openFile,        // opening a file to read or write
    readContents,    // reading a file once it is open
    writeBuffer,     // writing while a text is still being produced
    closeFile,       // writing the last bytes of a file, and closing it
    flushOutput,     // the final flush of standard output
    runCommand,      // starting /bin/sh for a hull command
    waitForProcess,  // waiting for it
    installHandler,  // changing a signal's disposition
};
const char* stageText(IOStage stage);

// A failed system call: "PATH: STAGE: category (system text)".
IOError ioFailure(IOStage stage, int errnum, std::string path);
IOError ioFailure(IOStage stage, int errnum);

// The wrong number of arguments.
IOError usageError();
// "PATH: openFile: resource busy (file is locked)": the run holds that file
// already (the point file, or the file standard output writes to).
IOError fileLocked(std::string path);
// "PATH: openFile: inappropriate type (is a directory)", for a read.
IOError isADirectory(std::string path);
// Texts are indexed with 32-bit offsets.
IOError fileTooLarge(std::string path);
IOError outOfMemory();

// The hull output reader.
ErrorCall noParse();            // a word that is no integer
ErrorCall emptyFacetLine();     // a facet line without a word
ErrorCall negativeIndex();      // a negative vertex position
ErrorCall indexTooLarge();      // a position past the pass's points
ErrorCall missingPoint();       // a vertex text that is no point of the file
// "PATH: hull output announces F facets but holds G"
ErrorCall facetCountMismatch(std::string_view outputPath, int64_t announced, size_t held);
ErrorCall noFacetCount(std::string_view outputPath);
ErrorCall noHullVertices(std::string_view outputPath, size_t pointCount,
                         std::string_view inputPath);

// The report of a run stopped by Ctrl-C before its first hull command.
constexpr std::string_view kInterruptedText = "interrupted";

/*
 * Builds the values thrown for the tool's failures. A failed system call pairs a stage name with
 * its errno and goes through errnoToIOError, which works out the category and takes the system's
 * text. Conditions found without an errno go through toolIOError, which is given both. Complaints
 * about hull output are ErrorCalls instead: one finished text, with no stage or category.
 */
#include "base/failures.h"

#include <cerrno>

const char* stageText(IOStage stage) {
    switch (stage) {
    case IOStage::openFile: return "openFile";
    case IOStage::readContents: return "hGetContents";
    case IOStage::writeBuffer: return "commitAndReleaseBuffer";
    case IOStage::closeFile: return "hClose";
    case IOStage::flushOutput: return "hFlush";
    case IOStage::runCommand: return "runCommand";
    case IOStage::waitForProcess: return "waitForProcess";
    case IOStage::installHandler: return "installHandler";
    }
    return "";
}

IOError ioFailure(IOStage stage, int errnum, std::string path) {
    return errnoToIOError(stageText(stage), errnum, std::move(path));
}

IOError ioFailure(IOStage stage, int errnum) {
    return errnoToIOError(stageText(stage), errnum);
}

namespace {

// For conditions that no errno describes, so the caller picks category and wording.
// fileTooLarge("p.csv") renders as "p.csv: hGetContents: resource exhausted (file of 4 GiB or
// more)".
IOError toolIOError(IOErrorType type, IOStage stage, std::string description, std::string path) {
    IOError error;
    error.errorType = type;
    error.location = stageText(stage);
    error.description = std::move(description);
    error.fileName = std::move(path);
    return error;
}

}  // namespace

IOError usageError() {
    IOError error;
    error.errorType = IOErrorType::UserError;
    error.description = "Pattern match failure in do expression at hullpeel:11:8-22";
    return error;
}

IOError fileLocked(std::string path) {
    return toolIOError(IOErrorType::ResourceBusy, IOStage::openFile, "file is locked",
                       std::move(path));
}

IOError isADirectory(std::string path) {
    return toolIOError(IOErrorType::InappropriateType, IOStage::openFile, "is a directory",
                       std::move(path));
}

IOError fileTooLarge(std::string path) {
    return toolIOError(IOErrorType::ResourceExhausted, IOStage::readContents,
                       "file of 4 GiB or more", std::move(path));
}

IOError outOfMemory() {
    // ENOMEM maps to ResourceExhausted, the category fileTooLarge also uses.
    return errnoToIOError("", ENOMEM);
}

ErrorCall noParse() { return {"Prelude.read: no parse"}; }
ErrorCall emptyFacetLine() { return {"Prelude.tail: empty list"}; }
// The newline belongs to the text here and in indexTooLarge; the other fixed texts end without
// one.
ErrorCall negativeIndex() { return {"Prelude.(!!): negative index\n"}; }
ErrorCall indexTooLarge() { return {"Prelude.(!!): index too large\n"}; }
ErrorCall missingPoint() { return {"Maybe.fromJust: Nothing"}; }

// The announced count is signed, so a negative one is printed with its minus sign instead of
// wrapping to a huge number.
ErrorCall facetCountMismatch(std::string_view outputPath, int64_t announced, size_t held) {
    std::string text(outputPath);
    text += ": hull output announces ";
    text += std::to_string(announced);
    text += " facets but holds ";
    text += std::to_string(held);
    return {text};
}

ErrorCall noFacetCount(std::string_view outputPath) {
    return {std::string(outputPath) + ": hull output has no facet count"};
}

// Both paths are copied into the text, so the views need to stay valid only during the call.
ErrorCall noHullVertices(std::string_view outputPath, size_t pointCount,
                         std::string_view inputPath) {
    std::string text(outputPath);
    text += ": no hull vertices among the ";
    text += std::to_string(pointCount);
    text += " points of ";
    text += inputPath;
    return {text};
}

/*
 * Builds the two header lines, "3" and "12" for 12 points, and opens a pass's input file after
 * clearing its path.
 */
#include "peel/hull_input.h"

#include "peel/hull_program.h"
#include "text/text.h"

std::string hullInputHeader(size_t pointCount) {
    std::string header = "3\n";
    appendInteger(header, static_cast<int64_t>(pointCount));
    header += '\n';
    return header;
}

OutputFile openHullInput(int64_t pass, FileLock* lock) {
    std::string path = hullInputPath(pass);
    clearPath(path, false);
    return openOutputFile(path, {lock, true});
}

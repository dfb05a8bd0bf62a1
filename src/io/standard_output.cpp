/*
 * Shares one writer, built on first use, between appending and draining.
 */
#include "io/standard_output.h"

#include <sys/stat.h>
#include <unistd.h>

ByteWriter& standardOutput() {
    static ByteWriter out(STDOUT_FILENO, "<stdout>");
    return out;
}

void writeStandardOutput(std::string_view text) {
    standardOutput().append(text);
}

void flushStandardOutput() {
    standardOutput().drain(IOStage::flushOutput);
}

FileHold holdStandardOutput() {
    struct stat st;
    // A pipe, a terminal or a failed fstat gets an empty hold, since only regular files are
    // registered.
    if (::fstat(STDOUT_FILENO, &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    return holdFile(FileId{st.st_dev, st.st_ino}, HoldMode::Writing, "<stdout>");
}

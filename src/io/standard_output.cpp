#include "io/standard_output.h"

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

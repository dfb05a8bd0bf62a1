/*
 * Derives a pass's file names and shell command from its number alone, so the command names the
 * very files the peeling loop opens.
 */
#include "peel/hull_program.h"

#include "text/text.h"

std::string hullInputPath(int64_t pass) {
    return "tmp" + formatInteger(pass) + ".qh";
}

std::string hullOutputPath(int64_t pass) {
    return "tmp" + formatInteger(pass) + ".off";
}

std::string hullCommandLine(std::string_view qhullPrefix, int64_t pass) {
    std::string line(qhullPrefix);
    // Nothing is put between prefix and program name, so a prefix must end in its own slash or
    // blank.
    line += "qhull o TI ";
    line += hullInputPath(pass);
    line += " TO ";
    line += hullOutputPath(pass);
    return line;
}

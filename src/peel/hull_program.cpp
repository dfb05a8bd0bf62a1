#include "peel/hull_program.h"

#include "text/text.h"

std::string hullInputPath(int64_t pass) {
    return "tmp" + formatInteger(pass) + ".qh";
}

std::string hullOutputPath(int64_t pass) {
    return "tmp" + formatInteger(pass) + ".off";
}

std::string hullInputHeader(size_t pointCount) {
    std::string header = "3\n";
    appendInteger(header, static_cast<int64_t>(pointCount));
    header += '\n';
    return header;
}

std::string hullInputText(const std::vector<std::string_view>& pointLines) {
    return hullInputHeader(pointLines.size()) + joinLines(pointLines);
}

std::string hullCommandLine(std::string_view qhullPrefix, int64_t pass) {
    std::string line(qhullPrefix);
    line += "qhull o TI ";
    line += hullInputPath(pass);
    line += " TO ";
    line += hullOutputPath(pass);
    return line;
}

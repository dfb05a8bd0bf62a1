#include "peel/hull_input.h"

#include "text/text.h"

std::string hullInputHeader(size_t pointCount) {
    std::string header = "3\n";
    appendInteger(header, static_cast<int64_t>(pointCount));
    header += '\n';
    return header;
}

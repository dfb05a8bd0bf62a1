#include "direct/point_csv.h"

#include <cstring>

#include "direct/failure_text.h"
#include "direct/number_field.h"

namespace {

size_t countLines(std::string_view text) {
    size_t lines = 0;
    const char* at = text.data();
    const char* end = text.data() + text.size();
    while (const void* lf = std::memchr(at, '\n', static_cast<size_t>(end - at))) {
        ++lines;
        at = static_cast<const char*>(lf) + 1;
    }
    return lines + (at != end ? 1 : 0);
}

// The offset of the next comma at or after `from`, or npos.
size_t commaAfter(std::string_view line, size_t from) {
    if (from > line.size())
        return std::string_view::npos;
    const void* comma = std::memchr(line.data() + from, ',', line.size() - from);
    return comma ? static_cast<size_t>(static_cast<const char*>(comma) - line.data())
                 : std::string_view::npos;
}

void readPointLine(std::string_view line, size_t lineNumber, const PointCsvOptions& options,
                   hullpeel::Point3& point) {
    auto shapeFault = [&] {
        return pointLineFailure(options.fileName, lineNumber, line, LineFault::shape, 0,
                                lineNumber == 1 && !options.skipHeader);
    };
    size_t first = commaAfter(line, 0);
    size_t second = first == std::string_view::npos ? first : commaAfter(line, first + 1);
    size_t third = second == std::string_view::npos ? second : commaAfter(line, second + 1);
    if (third == std::string_view::npos || commaAfter(line, third + 1) != std::string_view::npos)
        throw shapeFault();
    std::string_view fields[3] = {line.substr(first + 1, second - first - 1),
                                  line.substr(second + 1, third - second - 1),
                                  line.substr(third + 1)};
    double* coordinates[3] = {&point.x, &point.y, &point.z};
    int notFinite = -1;
    for (int i = 0; i < 3; ++i) {
        NumberField number = readNumberField(fields[i]);
        if (number.status == NumberStatus::notNumber)
            throw shapeFault();
        if (number.status == NumberStatus::notFinite && notFinite < 0)
            notFinite = i;
        *coordinates[i] = number.value;
    }
    // A stray word in a later field says more about the line than an
    // infinity before it, so the shape is checked on all three first.
    if (notFinite >= 0)
        throw pointLineFailure(options.fileName, lineNumber, line, LineFault::notFinite, notFinite,
                               false);
}

}  // namespace

PointTable readPointCsv(std::string_view text, const PointCsvOptions& options) {
    PointTable table;
    size_t lines = countLines(text);
    table.points.reserve(lines);
    if (options.keepLabels)
        table.lineStarts.reserve(lines);
    size_t at = 0;
    for (size_t lineNumber = 1; at < text.size(); ++lineNumber) {
        size_t lf = text.find('\n', at);
        size_t end = lf == std::string_view::npos ? text.size() : lf;
        std::string_view line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (lineNumber > 1 || !options.skipHeader) {
            table.points.emplace_back();
            readPointLine(line, lineNumber, options, table.points.back());
            if (options.keepLabels)
                table.lineStarts.push_back(at);
        }
        at = lf == std::string_view::npos ? text.size() : lf + 1;
    }
    return table;
}

std::string_view labelAt(std::string_view text, size_t lineStart) {
    std::string_view rest = text.substr(lineStart);
    return rest.substr(0, rest.find(','));
}

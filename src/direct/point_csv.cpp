#include "direct/point_csv.h"

#include <cstring>

#include "direct/failure_text.h"
#include "direct/number_field.h"

namespace {

const std::string_view byteOrderMark = "\xEF\xBB\xBF";

// The offset of the next comma at or after `from`, or npos.
size_t commaAfter(std::string_view line, size_t from) {
    if (from > line.size())
        return std::string_view::npos;
    const void* comma = std::memchr(line.data() + from, ',', line.size() - from);
    return comma ? static_cast<size_t>(static_cast<const char*>(comma) - line.data())
                 : std::string_view::npos;
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool isWord(std::string_view field) {
    size_t at = field.find_first_not_of(" \t");
    if (at != std::string_view::npos && field[at] == '"')
        ++at;
    return at < field.size() && isLetter(field[at]) &&
           readNumberField(field).status == NumberStatus::notNumber;
}

Failure shapeFailure(const PointCsvReader& reader, std::string_view line, HeaderHint hint) {
    return pointLineFailure(reader.options.fileName, reader.lineNumber, line, reader.table.dimension,
                            reader.options.noLabels ? LineFault::unlabelledShape : LineFault::shape, 0, hint);
}

HeaderHint headerHintFor(const PointCsvReader& reader, std::string_view line) {
    if (reader.lineNumber != 1 || reader.options.skipHeader || !looksLikeHeader(line))
        return HeaderHint::none;
    return reader.options.queryFile ? HeaderHint::queryHeader : HeaderHint::header;
}

size_t commasIn(std::string_view line) {
    size_t count = 0;
    for (size_t at = commaAfter(line, 0); at != std::string_view::npos; at = commaAfter(line, at + 1))
        ++count;
    return count;
}

// The first line read as a point says how many coordinates every line
// holds: as many as it has fields after the label, so that a header such as
// name,x,y,z fails as a 3-d line.
void takeDimension(PointCsvReader& reader, std::string_view line) {
    size_t dimension = commasIn(line) + (reader.options.noLabels ? 1 : 0);
    if (dimension < minFileDimension || dimension > maxFileDimension)
        throw shapeFailure(reader, line, headerHintFor(reader, line));
    reader.table.dimension = dimension;
}

// The coordinates of one line into `point`, as many as the table's
// dimension: `fixed` of them when it is not 0, so that the loops over the
// fields of a 3-d line are unrolled as they were before other dimensions.
template <size_t fixed>
void readPointLine(PointCsvReader& reader, std::string_view line, double* point) {
    const size_t dimension = fixed != 0 ? fixed : reader.table.dimension;
    auto shapeFault = [&] { return shapeFailure(reader, line, headerHintFor(reader, line)); };
    std::string_view fields[fixed != 0 ? fixed : maxFileDimension];
    // Where field i starts: after the label's comma, or at once in a line
    // without labels.
    size_t start = 0;
    if (!reader.options.noLabels) {
        size_t comma = commaAfter(line, 0);
        if (comma == std::string_view::npos)
            throw shapeFault();
        start = comma + 1;
    }
    for (size_t i = 0; i < dimension; ++i) {
        size_t next = commaAfter(line, start);
        bool last = i + 1 == dimension;
        if ((next == std::string_view::npos) != last)
            throw shapeFault();
        fields[i] = line.substr(start, last ? std::string_view::npos : next - start);
        start = next + 1;
    }
    size_t notFinite = dimension;
    for (size_t i = 0; i < dimension; ++i) {
        NumberField number = readNumberField(fields[i]);
        if (number.status == NumberStatus::notNumber)
            throw shapeFault();
        if (number.status == NumberStatus::notFinite && notFinite == dimension)
            notFinite = i;
        point[i] = number.value;
        if (reader.options.noteDigits && number.status == NumberStatus::ok)
            hullpeel::takeDigits(reader.table.axisDigits[i], hullpeel::numberDigitsOf(number.text, number.value));
    }
    // A stray word in a later field says more about the line than an
    // infinity before it, so the shape is checked on all fields first.
    if (notFinite < dimension)
        throw pointLineFailure(reader.options.fileName, reader.lineNumber, line, dimension, LineFault::notFinite,
                               notFinite, HeaderHint::none);
}

// One whole line, its line feed taken off.
void takeLine(PointCsvReader& reader, std::string_view line) {
    ++reader.lineNumber;
    if (line.size() > maxLineBytes)
        throw shapeFailure(reader, line, HeaderHint::none);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    if (reader.lineNumber == 1 && reader.options.skipHeader)
        return;
    PointTable& table = reader.table;
    bool taken = table.dimension == 0;
    if (taken)
        takeDimension(reader, line);
    double point[maxFileDimension];
    if (reader.options.noteDigits && table.axisDigits.size() != table.dimension)
        table.axisDigits.assign(table.dimension, {});
    if (table.dimension == 3)
        readPointLine<3>(reader, line, point);
    else
        readPointLine<0>(reader, line, point);
    // Once line 1 is a good point of its dimension, the caller may refuse
    // that dimension before the rest is read.
    if (taken && table.dimension == 2 && !reader.options.noLabels &&
        readNumberField(line.substr(0, line.find(','))).status == NumberStatus::ok)
        throw numberLabelFailure(reader.options.fileName, reader.lineNumber, line);
    if (taken && reader.options.dimensionTaken)
        reader.options.dimensionTaken(table.dimension);
    if (table.dimension == 3)
        table.points.push_back({point[0], point[1], point[2]});
    else
        table.coordinates.insert(table.coordinates.end(), point, point + table.dimension);
    if (reader.options.keepLabels) {
        table.labelBytes.append(line.substr(0, line.find(',')));
        table.labelEnds.push_back(table.labelBytes.size());
    }
}

// Keeps the start of a line for the next chunk, unless it is already too
// long: then it fails at once, without waiting for a line feed that may
// never come.
void keepPartial(PointCsvReader& reader, std::string_view start) {
    if (reader.partial.size() + start.size() > maxLineBytes) {
        reader.partial.append(start.substr(0, maxLineBytes + 1 - reader.partial.size()));
        ++reader.lineNumber;
        throw shapeFailure(reader, reader.partial, HeaderHint::none);
    }
    reader.partial.append(start);
}

// Consumes what there is of a byte-order mark at the start of the text;
// when the first bytes turn out to be no mark, they go back in front of the
// text as the start of line 1.
std::string_view skipByteOrderMark(PointCsvReader& reader, std::string_view bytes) {
    while (!reader.started && !bytes.empty()) {
        if (bytes[0] != byteOrderMark[reader.markMatched]) {
            reader.partial.assign(byteOrderMark.substr(0, reader.markMatched));
            reader.started = true;
            break;
        }
        bytes.remove_prefix(1);
        reader.started = ++reader.markMatched == byteOrderMark.size();
    }
    return bytes;
}

}  // namespace

std::string_view labelOf(const PointTable& table, size_t i) {
    size_t start = i == 0 ? 0 : table.labelEnds[i - 1];
    return std::string_view(table.labelBytes).substr(start, table.labelEnds[i] - start);
}

size_t pointCount(const PointTable& table) {
    return table.dimension == 3 || table.dimension == 0 ? table.points.size()
                                                        : table.coordinates.size() / table.dimension;
}

bool looksLikeHeader(std::string_view line) {
    size_t comma = commaAfter(line, 0);
    while (comma != std::string_view::npos) {
        size_t next = commaAfter(line, comma + 1);
        std::string_view field =
            line.substr(comma + 1, next == std::string_view::npos ? std::string_view::npos : next - comma - 1);
        if (isWord(field))
            return true;
        comma = next;
    }
    return false;
}

void feedPointCsv(PointCsvReader& reader, std::string_view bytes) {
    if (reader.table.dimension == 0)
        reader.table.dimension = reader.options.dimension;
    bytes = skipByteOrderMark(reader, bytes);
    while (!bytes.empty()) {
        const void* lf = std::memchr(bytes.data(), '\n', bytes.size());
        if (!lf) {
            keepPartial(reader, bytes);
            return;
        }
        size_t length = static_cast<size_t>(static_cast<const char*>(lf) - bytes.data());
        if (reader.partial.empty()) {
            takeLine(reader, bytes.substr(0, length));
        } else {
            keepPartial(reader, bytes.substr(0, length));
            takeLine(reader, reader.partial);
            reader.partial.clear();
        }
        bytes.remove_prefix(length + 1);
    }
}

PointTable finishPointCsv(PointCsvReader& reader) {
    if (reader.table.dimension == 0)
        reader.table.dimension = reader.options.dimension;
    if (!reader.started)
        reader.partial.assign(byteOrderMark.substr(0, reader.markMatched));
    reader.started = true;
    if (!reader.partial.empty()) {
        takeLine(reader, reader.partial);
        std::string().swap(reader.partial);
    }
    return std::move(reader.table);
}

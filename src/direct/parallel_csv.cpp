#include "direct/parallel_csv.h"

#include <cstring>
#include <exception>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "direct/failure_text.h"
#include "hullpeel/thread_pool.h"

namespace {

// What one part of the text gave, or that it failed.
struct PartRead {
    PointCsvReader reader;
    bool failed = false;           // a bad line: the serial reader will name it
    std::exception_ptr exception;  // anything else (out of memory)
};

// The serial reader fed in slices of at most maxLineBytes, as the file's
// reads would have fed it, so that a line too long fails where it always did.
void feedInSlices(PointCsvReader& reader, std::string_view bytes) {
    while (!bytes.empty()) {
        size_t size = std::min(bytes.size(), maxLineBytes);
        feedPointCsv(reader, bytes.substr(0, size));
        bytes.remove_prefix(size);
    }
}

// Feeds the serial reader up to and including the next line feed; false,
// with all of `bytes` fed, when there is none.
bool feedLine(PointCsvReader& reader, std::string_view& bytes) {
    const void* lf = std::memchr(bytes.data(), '\n', bytes.size());
    size_t size = lf ? static_cast<size_t>(static_cast<const char*>(lf) - bytes.data()) + 1 : bytes.size();
    feedInSlices(reader, bytes.substr(0, size));
    bytes.remove_prefix(size);
    return lf != nullptr;
}

// The part's reader starts past line 1 (whose header and dimension rules
// the serial reader has applied), with the dimension known.
void readPart(const PointCsvReader& whole, std::string_view text, PartRead& part) {
    try {
        hullpeel::touchThreadLocals();
        part.reader.options = whole.options;
        part.reader.options.dimensionTaken = nullptr;
        part.reader.table.dimension = whole.table.dimension;
        part.reader.started = true;
        part.reader.lineNumber = 1;
        feedPointCsv(part.reader, text);
        if (!part.reader.partial.empty())
            throw std::logic_error("feedPointCsvInParallel: a part ends inside a line");
    } catch (const Failure&) {
        part.failed = true;
    } catch (...) {
        part.exception = std::current_exception();
    }
}

// Cuts `text`, which ends with a line feed, into `count` parts that end
// with one, of about equal size.
std::vector<std::string_view> partsOf(std::string_view text, size_t count) {
    std::vector<std::string_view> parts;
    size_t from = 0;
    for (size_t k = 1; k <= count && from < text.size(); ++k) {
        size_t to = text.size();
        if (k < count) {
            size_t aim = std::max(from, text.size() / count * k);
            const void* lf = std::memchr(text.data() + aim, '\n', text.size() - aim);
            to = static_cast<size_t>(static_cast<const char*>(lf) - text.data()) + 1;
        }
        parts.push_back(text.substr(from, to - from));
        from = to;
    }
    return parts;
}

// Every part read, the first on the calling thread; a part whose thread
// cannot start is read here after the others are started.
void readParts(const PointCsvReader& whole, const std::vector<std::string_view>& texts, std::vector<PartRead>& parts) {
    std::vector<std::thread> threads;
    std::vector<size_t> here{0};
    for (size_t k = 1; k < texts.size(); ++k) {
        try {
            threads.emplace_back([&whole, &texts, &parts, k] { readPart(whole, texts[k], parts[k]); });
        } catch (const std::system_error&) {
            here.push_back(k);
        }
    }
    for (size_t k : here)
        readPart(whole, texts[k], parts[k]);
    for (std::thread& thread : threads)
        thread.join();
}

void appendPart(PointTable& table, PointTable& part) {
    table.points.insert(table.points.end(), part.points.begin(), part.points.end());
    table.coordinates.insert(table.coordinates.end(), part.coordinates.begin(), part.coordinates.end());
    size_t labelsBefore = table.labelBytes.size();
    table.labelBytes.append(part.labelBytes);
    for (size_t end : part.labelEnds)
        table.labelEnds.push_back(labelsBefore + end);
    if (table.axisDigits.size() < part.axisDigits.size())
        table.axisDigits.resize(part.axisDigits.size());
    for (size_t axis = 0; axis < part.axisDigits.size(); ++axis)
        hullpeel::takeDigits(table.axisDigits[axis], part.axisDigits[axis]);
    part = {};
}

}  // namespace

void feedPointCsvInParallel(PointCsvReader& reader, std::string_view bytes, const ParallelReading& reading) {
    if (reader.table.dimension == 0)
        reader.table.dimension = reader.options.dimension;
    // The line begun before these bytes, and line 1 (with a header, line 2
    // too when it gives the dimension), are the serial reader's.
    if (!feedLine(reader, bytes))
        return;
    while (reader.table.dimension == 0 || reader.lineNumber < 1 || !reader.started)
        if (!feedLine(reader, bytes))
            return;
    const char* lastLf = static_cast<const char*>(::memrchr(bytes.data(), '\n', bytes.size()));
    if (!lastLf)
        return feedInSlices(reader, bytes);
    std::string_view lines = bytes.substr(0, static_cast<size_t>(lastLf - bytes.data()) + 1);
    std::string_view tail = bytes.substr(lines.size());
    size_t count = std::min<size_t>(reading.threads, lines.size() / std::max<size_t>(reading.minPartBytes, 1));
    if (count < 2) {
        feedInSlices(reader, lines);
    } else {
        std::vector<std::string_view> texts = partsOf(lines, count);
        std::vector<PartRead> parts(texts.size());
        readParts(reader, texts, parts);
        for (const PartRead& part : parts)
            if (part.exception)
                std::rethrow_exception(part.exception);
        bool failed = false;
        for (const PartRead& part : parts)
            failed = failed || part.failed;
        // The parts before the bad line are good: the serial reader goes
        // over them again only to reach it with the right line number.
        if (failed) {
            feedInSlices(reader, lines);
        } else {
            for (PartRead& part : parts) {
                reader.lineNumber += part.reader.lineNumber - 1;
                appendPart(reader.table, part.reader.table);
            }
        }
    }
    feedInSlices(reader, tail);
}

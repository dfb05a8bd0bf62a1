// readHullPass on arbitrary pass and output texts against a reference that
// follows the reading steps one by one, and the streaming FacetScanner fed
// in random piece sizes against one whole feed. The input is the pass text,
// a byte 0x1e, then the output text; without that byte the whole input is
// the output of a fixed five-point pass.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "base/io_error.h"
#include "peel/hull_output.h"
#include "support/reference_text.h"
#include "text/parse_int.h"

namespace {

const std::string kTail = "Prelude.tail: empty list";
const std::string kNoParse = "Prelude.read: no parse";
const std::string kNegative = "Prelude.(!!): negative index\n";
const std::string kTooLarge = "Prelude.(!!): index too large\n";

struct Expected {
    std::vector<std::string_view> passLines;
    std::vector<int32_t> rawPositions;  // in facet order, before sorting
    std::set<std::string> faults;       // the failures the texts allow
    std::vector<int32_t> positions;     // when there is no fault
};

Expected referenceRead(std::string_view passText, std::string_view outputText) {
    Expected e;
    std::vector<std::string_view> lines = referenceLines(passText);
    if (lines.size() > 2)
        e.passLines.assign(lines.begin() + 2, lines.end());
    std::vector<std::string_view> outLines = referenceLines(outputText);
    size_t skip = std::min(lines.size(), outLines.size());
    bool unreadable = false;
    for (size_t i = skip; i < outLines.size(); ++i) {
        std::vector<std::string> words = referenceWords(outLines[i]);
        if (words.empty()) {
            e.faults.insert(kTail);
            unreadable = true;
            continue;
        }
        for (size_t w = 1; w < words.size(); ++w) {
            try {
                e.rawPositions.push_back(parseInt(words[w]));
            } catch (const ErrorCall&) {
                e.faults.insert(kNoParse);
                unreadable = true;
            }
        }
    }
    if (unreadable)
        return e;
    e.positions = e.rawPositions;
    std::sort(e.positions.begin(), e.positions.end());
    e.positions.erase(std::unique(e.positions.begin(), e.positions.end()), e.positions.end());
    // Elements are taken in ascending position order, so a negative one is
    // met first.
    if (!e.positions.empty() && e.positions.front() < 0)
        e.faults.insert(kNegative);
    else if (!e.positions.empty() && static_cast<size_t>(e.positions.back()) >= e.passLines.size())
        e.faults.insert(kTooLarge);
    return e;
}

struct ScanResult {
    std::vector<int32_t> positions;
    std::optional<std::string> failure;
};

ScanResult scanInPieces(size_t skip, std::string_view text, std::vector<size_t> pieceSizes) {
    ScanResult r;
    FacetScanner scanner(skip);
    try {
        size_t at = 0;
        for (size_t i = 0; at < text.size(); ++i) {
            size_t n = pieceSizes.empty() ? text.size() : pieceSizes[i % pieceSizes.size()];
            scanner.feed(text.substr(at, n));
            at += n;
        }
        scanner.finish();
    } catch (const ErrorCall& failure) {
        r.failure = failure.text;
    }
    r.positions = scanner.positions;
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t mark = input.find('\x1e');
    std::string passText = mark == std::string::npos ? "3\n5\na\nb\na\nc\nd e\n" : input.substr(0, mark);
    std::string outputText = mark == std::string::npos ? input : input.substr(mark + 1);
    Expected expected = referenceRead(passText, outputText);

    std::optional<HullPass> pass;
    std::optional<std::string> failure;
    try {
        pass = readHullPass(passText, outputText);
    } catch (const ErrorCall& f) {
        failure = f.text;
    }
    if (failure) {
        FUZZ_CHECK(expected.faults.count(*failure) == 1, input, "unexpected failure: " + visibleBytes(*failure));
    } else {
        FUZZ_CHECK(expected.faults.empty(), input, "no failure, expected " + visibleBytes(*expected.faults.begin()));
        const HullPass& p = *pass;
        FUZZ_CHECK(p.passLines.size() == expected.passLines.size(), input, "passLines size");
        for (size_t i = 0; i < p.passLines.size(); ++i)
            FUZZ_CHECK(p.passLines[i] == expected.passLines[i], input, "passLines " + std::to_string(i));
        FUZZ_CHECK(p.vertexPositions == expected.positions, input, "vertexPositions");
        FUZZ_CHECK(p.vertexTexts.size() == p.vertexPositions.size(), input, "vertexTexts size");
        for (size_t i = 0; i < p.vertexTexts.size(); ++i) {
            if (i > 0)
                FUZZ_CHECK(p.vertexPositions[i - 1] < p.vertexPositions[i], input, "ascending");
            FUZZ_CHECK(p.vertexTexts[i] == expected.passLines[static_cast<size_t>(p.vertexPositions[i])],
                       input, "vertexTexts " + std::to_string(i));
        }
        // Going through passLines in order, each line is either removed
        // (its text is a vertex text) or the next remaining line.
        size_t next = 0;
        for (std::string_view line : expected.passLines) {
            bool removed = std::find(p.vertexTexts.begin(), p.vertexTexts.end(), line) != p.vertexTexts.end();
            if (removed)
                continue;
            FUZZ_CHECK(next < p.remainingLines.size() && p.remainingLines[next] == line, input,
                       "remainingLines at " + std::to_string(next));
            ++next;
        }
        FUZZ_CHECK(next == p.remainingLines.size(), input, "remainingLines has extra lines");
    }

    // The streaming reader: same positions and same failure however the
    // output is cut.
    size_t skip = referenceLines(passText).size();
    ScanResult whole = scanInPieces(skip, outputText, {});
    if (!whole.failure && expected.faults.count(kTail) == 0 && expected.faults.count(kNoParse) == 0)
        FUZZ_CHECK(whole.positions == expected.rawPositions, input, "scanner positions");
    std::minstd_rand random(static_cast<uint32_t>(std::hash<std::string>{}(input)));
    std::vector<size_t> sizes(1 + random() % 8);
    for (size_t& n : sizes)
        n = 1 + random() % (random() % 2 ? 4 : 64);
    for (const std::vector<size_t>& cut : {std::vector<size_t>{1}, sizes}) {
        ScanResult pieces = scanInPieces(skip, outputText, cut);
        FUZZ_CHECK(pieces.failure == whole.failure, input, "piecewise failure differs");
        if (!whole.failure)
            FUZZ_CHECK(pieces.positions == whole.positions, input, "piecewise positions differ");
    }
    return 0;
}

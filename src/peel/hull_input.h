// The hull program's input file: the line "3", the number of point lines,
// then each point line; every line, the last included, ends with a line
// feed. Every pass's input file, the first included, is written here.
#pragma once

#include <string>
#include <string_view>

#include "io/text_file.h"

std::string hullInputHeader(size_t pointCount);

// Opens the input file of `pass` for writing. A symbolic link of that name
// is removed first, so the run writes a regular file of the working
// directory, never a link's target; with `lock`, the file is locked for the
// run (a second run in the same directory then fails at once).
OutputFile openHullInput(int64_t pass, FileLock* lock = nullptr);

// Writes the input text of `lines` (anything with size() and operator[]
// giving a string_view) to `file` and closes it. The lines mostly lie in
// `home` (the text they were read from) one after another, each followed by
// its line feed there; such runs go out as one piece instead of two appends
// per line.
template <class Lines>
void writeHullInput(OutputFile& file, const Lines& lines, std::string_view home) {
    file.append(hullInputHeader(lines.size()));
    const char* homeBegin = home.data();
    const char* homeEnd = home.data() + home.size();
    const char* runBegin = nullptr;
    const char* runEnd = nullptr;
    auto flushRun = [&] {
        if (runBegin != runEnd)
            file.append(std::string_view(runBegin, static_cast<size_t>(runEnd - runBegin)));
        runBegin = runEnd = nullptr;
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        const char* lineEnd = line.data() + line.size();
        bool endsWithFeed = !line.empty() && line.data() >= homeBegin && lineEnd < homeEnd &&
                            *lineEnd == '\n';
        if (endsWithFeed && runEnd != nullptr && line.data() == runEnd) {
            runEnd = lineEnd + 1;
            continue;
        }
        flushRun();
        if (endsWithFeed) {
            runBegin = line.data();
            runEnd = lineEnd + 1;
        } else {
            file.append(line);
            file.append('\n');
        }
    }
    flushRun();
    file.close();
}

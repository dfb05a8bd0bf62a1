// A file the command writes whole or not at all. A regular file (or a name
// that does not exist yet) is written under a temporary name beside it,
// ".NAME.XXXXXX", and renamed over it once complete, so a failed run leaves
// no half file and never replaces an existing one; through a symbolic link
// the file it points to is the one replaced. Anything else that exists (a
// device such as /dev/null, a FIFO) cannot be replaced and is written in
// place.
#pragma once

#include <string>
#include <string_view>

struct OutputFile {
    std::string name;      // as given, for failure lines
    std::string path;      // the file to replace, symbolic links followed
    std::string temporary; // where it is written; empty when in place
    int fd = -1;
    bool done = false;

    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // Unless it was completed: closes the file and removes the temporary.
    ~OutputFile();
};

// Opens `name` for writing (see above); throws Failure naming it.
void openOutputFile(OutputFile& file, const std::string& name);

// Appends `bytes`; throws Failure naming the file.
void writeOutputFile(OutputFile& file, std::string_view bytes);

// Closes the file and renames the temporary over the file; throws Failure.
void completeOutputFile(OutputFile& file);

// Whole-file text input and output through the open-file registry. A file
// being read stays registered until its reader is closed, so the process
// cannot open it for writing meanwhile, under any of its names.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "io/byte_writer.h"
#include "io/file_registry.h"

// Lines are held as 32-bit offsets (text_lines.h), so a text read from a
// file stays below 4 GiB; a larger file fails instead of being misread.
constexpr size_t kMaxTextSize = 0xFFFFFFF0u;

// A file opened for reading and registered (when it is a regular file).
struct InputFile {
    InputFile(InputFile&& other) noexcept;
    InputFile& operator=(InputFile&&) = delete;
    ~InputFile();

    // Reads up to `size` bytes; 0 at the end of the file.
    size_t read(char* into, size_t size);
    // Everything from the current position to the end.
    std::string readRest();
    // Closes the descriptor and ends the registration.
    void close();

    int fd = -1;
    std::string path;
    FileHold hold;
    off_t sizeHint = 0;

private:
    friend InputFile openInputFile(const std::string& path);
    InputFile() = default;
};

// Opens at once: a failure to open is raised here, before any text is used.
// A directory gives "is a directory"; a file registered for writing gives
// "file is locked".
InputFile openInputFile(const std::string& path);

// The whole content of the file at `path`; the file is closed and its
// registration ended before this returns.
std::string readTextFile(const std::string& path);

// An exclusive lock (flock) on a file, held through a descriptor of its
// own for as long as this lives, so the file's writer may close meanwhile.
struct FileLock {
    FileLock() = default;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();
    int fd = -1;
};

struct OutputOptions {
    // Taken without waiting before the file is cut; a file another process
    // holds locked gives "file is locked" and keeps its content.
    FileLock* lock = nullptr;
    // A symbolic link at the path fails the open instead of being followed.
    bool noFollow = false;
};

// A file opened for writing, registered, and cut to length 0.
struct OutputFile {
    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&&) = delete;
    ~OutputFile();

    void append(std::string_view bytes) { writer.append(bytes); }
    void append(char c) { writer.append(c); }
    // Writes what is still buffered (the closeFile stage on failure) and closes.
    void close();

    ByteWriter writer;
    FileHold hold;

private:
    friend OutputFile openOutputFile(const std::string& path, OutputOptions options);
    OutputFile(int fd, const std::string& path) : writer(fd, path) {}
};

// Creates the file (0666 less the umask) or opens it without truncating;
// a registered file gives "file is locked" and keeps its content.
OutputFile openOutputFile(const std::string& path, OutputOptions options = {});

// The registry identity of the file at `path`, if one exists there.
std::optional<FileId> fileIdAt(const std::string& path);

// Removes the file at `path` unless it is held open by this process;
// failures and missing files pass silently. Returns whether it removed it.
bool removeUnheldFile(const std::string& path);

// Makes way for a file that is about to be created at `path`, so that
// nothing is ever written through a symbolic link of that name: a link
// goes (the link itself, whether or not its target exists), and with
// `anyFile` whatever else is there too. A name that leads to a file this
// process holds fails with "file is locked" and stays. A link that cannot
// be removed fails with the system's reason; another file that cannot be
// removed is left as it is.
void clearPath(const std::string& path, bool anyFile);

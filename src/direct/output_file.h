// A file the command writes whole or not at all, and only the file its name
// denoted when the run started, whatever anyone does to the path meanwhile.
//
// The folder of the name is opened once (its path followed as given); all
// else is relative to that descriptor, so a folder renamed or swapped later
// changes nothing. The last component is never followed:
//   - a symbolic link is refused (no file is written through a link that
//     someone else may have planted or may swap);
//   - a regular file, or a name that does not exist, is written under a
//     random temporary name in that folder (".hullpeel-XXXXXXXXXX", created
//     with O_EXCL, so it fits any base name and cannot be planted) and
//     renamed over the name at the end, only if the name still denotes
//     what it did at the start (the same device and inode, or still
//     nothing). The new file keeps the replaced file's mode, less
//     set-user-ID, set-group-ID and sticky bits, and its owner and group
//     where the process may set them (root: both; others: the group if
//     they belong to it), taken from what was opened, never from a name.
//     Other hard links of the replaced file keep its old content;
//   - anything else (a device such as /dev/null, a FIFO) cannot be
//     replaced and is written in place.
// A regular file that is one of the run's inputs, or its standard output,
// is refused before anything is read.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

// A file the run reads, which the output must never replace: a path, or
// "-" for standard input. `role` names it in the failure line.
struct ReadFile {
    std::string name;
    std::string role;  // "the point file"
};

struct OutputFile {
    std::string name;      // as given, for failure lines
    int folder = -1;       // the folder of the name, opened once
    std::string base;      // the name's last component, in `folder`
    std::string temporary; // in `folder`; empty when written in place
    int fd = -1;
    bool existed = false;  // a regular file was there at the start
    dev_t device = 0;      // ... this one
    ino_t inode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;       // the new file's permissions
    bool done = false;

    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // Unless it was completed: closes the file and removes the temporary.
    ~OutputFile();
};

// Opens `name` for writing (see above), refusing it when it is a regular
// file that one of `inputs` or standard output also is; throws Failure
// naming it.
void openOutputFile(OutputFile& file, const std::string& name, const std::vector<ReadFile>& inputs);

// Appends `bytes`; throws Failure naming the file.
void writeOutputFile(OutputFile& file, std::string_view bytes);

// Closes the file, so that a write the file system reports late fails the
// run before anything else is printed; throws Failure.
void closeOutputFile(OutputFile& file);

// Gives the closed temporary its owner and mode and renames it over the
// name; throws Failure, and the temporary is removed, when the name no
// longer denotes what it did at the start.
void completeOutputFile(OutputFile& file);

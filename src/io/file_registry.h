// The process's table of the regular files it holds open, keyed by device
// and inode so that every path to one file shares an entry. A file held for
// writing has one holder; a file held for reading counts its readers. The
// table exists so that the tool never writes a file it is still reading,
// under whatever name.
#pragma once

#include <sys/types.h>

#include <string>

#include "base/failures.h"

struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator<(const FileId& o) const {
        return device != o.device ? device < o.device : inode < o.inode;
    }
};

enum class HoldMode { Reading, Writing };

// One registration; released when destroyed or by release(). Moving it
// hands the registration on.
struct FileHold {
    FileHold() = default;
    FileHold(FileId file, HoldMode how) : id(file), mode(how), held(true) {}
    FileHold(FileHold&& other) noexcept { *this = std::move(other); }
    FileHold& operator=(FileHold&& other) noexcept;
    FileHold(const FileHold&) = delete;
    FileHold& operator=(const FileHold&) = delete;
    ~FileHold() { release(); }
    void release();

    FileId id;
    HoldMode mode = HoldMode::Reading;
    bool held = false;
};

// Registers the file for `mode`, or throws the "file is locked" IOError for
// `path` when that conflicts with what is registered already.
FileHold holdFile(FileId id, HoldMode mode, const std::string& path);

bool isFileHeld(FileId id);

/*
 * Maps each held file's identity to a reader count or the writer mark. holdFile adds to the entry
 * and the returned FileHold takes its share back, so a missing entry means the file is free.
 */
#include "io/file_registry.h"

#include <map>


namespace {

// Readers count up from 1; a writer is -1.
std::map<FileId, int>& registry() {
    static std::map<FileId, int> table;
    return table;
}

constexpr int kWriter = -1;

}  // namespace

FileHold& FileHold::operator=(FileHold&& other) noexcept {
    if (this != &other) {
        release();
        id = other.id;
        mode = other.mode;
        held = other.held;
        // Otherwise the moved-from object's destructor would release the same registration again.
        other.held = false;
    }
    return *this;
}

void FileHold::release() {
    if (!held)
        return;
    held = false;
    auto& table = registry();
    auto it = table.find(id);
    if (it == table.end())
        return;
    // The writer test comes first so that -1 is not decremented; two readers count 2, 1, 0, and 0
    // erases the entry.
    if (it->second == kWriter || --it->second == 0)
        table.erase(it);
}

FileHold holdFile(FileId id, HoldMode mode, const std::string& path) {
    auto& table = registry();
    auto it = table.find(id);
    // Any entry blocks a writer, while a reader is blocked only by a writer.
    bool conflict = it != table.end() &&
                    (mode == HoldMode::Writing || it->second == kWriter);
    if (conflict)
        throw fileLocked(path);
    if (mode == HoldMode::Writing)
        table[id] = kWriter;
    else
        ++table[id];
    return FileHold(id, mode);
}

bool isFileHeld(FileId id) {
    return registry().count(id) != 0;
}

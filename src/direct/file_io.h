// Every read and write of the command goes through these two routines:
// whole writes retried over short writes and EINTR, and whole inputs read
// in chunks with plain read(2).
#pragma once

#include <functional>
#include <string_view>

// Writes all of `bytes` to `fd`; 0 when they arrived, else the errno value.
int writeEverything(int fd, std::string_view bytes);

// The same, for output that must arrive: throws Failure (failure_text.h)
// naming `name` with the system's text.
void writeEverythingOrFail(int fd, std::string_view bytes, std::string_view name);

// Reads `fd` to its end, handing each chunk (at most `chunkBytes`) to
// `take` as it arrives. Throws Failure naming `name` when a read fails;
// an exception from `take` stops the reading and passes through.
void readEverything(int fd, std::string_view name, size_t chunkBytes,
                    const std::function<void(std::string_view chunk)>& take);

#include "direct/input_file.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "direct/failure_text.h"
#include "direct/file_io.h"
#include "direct/parallel_csv.h"
#include "hullpeel/thread_pool.h"

namespace {

// Reads of this size keep the system calls few and the buffer in the cache.
constexpr size_t chunkBytes = size_t{1} << 20;

struct OpenFile {
    int fd;
    ~OpenFile() {
        if (fd > 0)
            ::close(fd);
    }
};

// The threads the run may use: as given, or every one this process may
// run on; fewer under an address-space limit that cannot hold their stacks.
unsigned readingThreads(unsigned requested) {
    unsigned threads = requested;
    if (threads == 0) {
        cpu_set_t set;
        threads = ::sched_getaffinity(0, sizeof set, &set) == 0 ? static_cast<unsigned>(CPU_COUNT(&set)) : 1;
    }
    return 1 + hullpeel::affordableThreads(std::max(threads, 1u) - 1, size_t{8} << 20);
}

// The size of a regular file, 0 for anything else (a pipe, a terminal).
size_t regularFileSize(int fd) {
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return 0;
    return static_cast<size_t>(status.st_size);
}

// Room for the points the rest of the file holds, at the bytes a line of
// the first piece: the table grows once instead of doubling (at 10^8
// points a doubling copies 1.6 GB and holds both).
void reserveForFile(PointTable& table, size_t lines, size_t bytesRead, size_t fileSize) {
    if (lines == 0 || bytesRead == 0 || bytesRead >= fileSize)
        return;
    size_t expected = static_cast<size_t>(double(fileSize) / double(bytesRead) * double(lines) * 1.02) + 1;
    if (table.dimension == 3)
        table.points.reserve(expected);
    else if (table.dimension != 0)
        table.coordinates.reserve(expected * table.dimension);
}

}  // namespace

std::string inputName(const std::string& path) { return path == "-" ? "<stdin>" : path; }

PointTable readPointFile(const std::string& path, PointCsvOptions options, const FileReading& reading,
                         const std::function<void()>& afterChunk) {
    std::string name = inputName(path);
    OpenFile file{path == "-" ? 0 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0)
        throw fileFailure(name, errno);
    PointCsvReader reader;
    options.fileName = name;
    reader.options = std::move(options);
    size_t fileSize = regularFileSize(file.fd);
    if (fileSize < reading.parallelFrom || fileSize == 0 || reading.threads == 1) {
        readEverything(file.fd, name, chunkBytes, [&](std::string_view chunk) {
            feedPointCsv(reader, chunk);
            afterChunk();
        });
        return finishPointCsv(reader);
    }
    ParallelReading parts{readingThreads(reading.threads), reading.minPartBytes};
    size_t bytesRead = 0;
    readEverything(file.fd, name, reading.pieceBytes, [&](std::string_view piece) {
        feedPointCsvInParallel(reader, piece, parts);
        if (bytesRead == 0)
            reserveForFile(reader.table, reader.lineNumber, piece.size(), fileSize);
        bytesRead += piece.size();
        afterChunk();
    });
    return finishPointCsv(reader);
}

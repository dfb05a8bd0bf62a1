#include "direct/input_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "direct/failure_text.h"
#include "direct/file_io.h"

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

}  // namespace

std::string inputName(const std::string& path) { return path == "-" ? "<stdin>" : path; }

PointTable readPointFile(const std::string& path, PointCsvOptions options, const std::function<void()>& afterChunk) {
    std::string name = inputName(path);
    OpenFile file{path == "-" ? 0 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0)
        throw fileFailure(name, errno);
    PointCsvReader reader;
    options.fileName = name;
    reader.options = std::move(options);
    readEverything(file.fd, name, chunkBytes, [&](std::string_view chunk) {
        feedPointCsv(reader, chunk);
        afterChunk();
    });
    return finishPointCsv(reader);
}

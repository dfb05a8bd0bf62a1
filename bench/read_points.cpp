// The reading of a point file alone, as hullpeel-direct reads it: the
// serial reader and the parallel one on 2, 4 and every thread, beside a
// plain read(2) of the whole file into memory (the page cache's or the
// disk's speed), each the best of a few runs. bench/layers runs it on its
// large sets; by hand:
//
//   build/bench/read-points-bench POINT_FILE [REPEATS]
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "direct/failure_text.h"
#include "direct/input_file.h"

namespace {

double now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Seconds of a read(2) of the whole file in 64 MiB reads, and its bytes.
double plainRead(const char* path, size_t& bytes) {
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::perror(path);
        std::exit(1);
    }
    const size_t size = size_t{64} << 20;
    std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(size);
    double start = now();
    bytes = 0;
    for (ssize_t got; (got = ::read(fd, buffer.get(), size)) > 0;)
        bytes += static_cast<size_t>(got);
    double seconds = now() - start;
    ::close(fd);
    return seconds;
}

double reading(const char* path, unsigned threads, size_t& points) {
    PointCsvOptions options;
    options.noteDigits = true;
    FileReading how;
    how.threads = threads;
    double start = now();
    PointTable table = readPointFile(path, options, how, [] {});
    double seconds = now() - start;
    points = pointCount(table);
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: read-points-bench POINT_FILE [REPEATS]\n");
        return 2;
    }
    int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    unsigned all = std::max(1u, std::thread::hardware_concurrency());
    size_t bytes = 0, points = 0;
    double plain = 1e300;
    for (int r = 0; r < repeats; ++r)
        plain = std::min(plain, plainRead(argv[1], bytes));
    std::printf("file %s: %zu bytes\n", argv[1], bytes);
    std::printf("%-22s %9.3f s %8.0f MB/s\n", "read(2) alone", plain, double(bytes) / plain / 1e6);
    for (unsigned threads : {1u, 2u, 4u, all}) {
        double best = 1e300;
        try {
            for (int r = 0; r < repeats; ++r)
                best = std::min(best, reading(argv[1], threads, points));
        } catch (const Failure& failure) {
            std::fputs(failure.text.c_str(), stderr);
            return 1;
        }
        std::printf("reader, %2u thread%s     %9.3f s %8.0f MB/s  %zu points\n", threads, threads == 1 ? " " : "s",
                    best, double(bytes) / best / 1e6, points);
    }
    return 0;
}

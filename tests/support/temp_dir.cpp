/*
 * Gives a test its own directory and reads, writes and lists plain files as whole byte strings. A
 * TempDir owns its directory from construction until its destructor deletes the tree. The free
 * functions keep no state and work on whatever path they are given.
 */
#include "support/temp_dir.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp. mkdtemp replaces the six X's in place, so the
    // string must be writable, and it holds the real path afterwards.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/hullpeel-test-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path = pattern;
}

TempDir::~TempDir() {
    // The chmod comes first because rm cannot empty a directory whose write or search permission a
    // test has taken away.
    std::string command = "chmod -R u+rwx '" + path + "' 2>/dev/null; rm -rf '" + path + "'";
    if (std::system(command.c_str()) != 0) {
    }
}

std::string readFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFileBytes(const std::string& path, const std::string& bytes, int mode) {
    {
        // The block closes the stream before chmod runs; a script still open for writing could not
        // be executed.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            throw std::runtime_error("cannot write " + path);
    }
    ::chmod(path.c_str(), static_cast<mode_t>(mode));
}

bool fileExists(const std::string& path) {
    struct stat st;
    // lstat does not follow links, so a dangling symbolic link counts as existing.
    return ::lstat(path.c_str(), &st) == 0;
}

std::map<std::string, std::string> directorySnapshot(const std::string& dir) {
    std::map<std::string, std::string> files;
    DIR* d = ::opendir(dir.c_str());
    // A directory that cannot be opened yields the same empty map as an empty one.
    if (d == nullptr)
        return files;
    while (dirent* entry = ::readdir(d)) {
        std::string name = entry->d_name;
        struct stat st;
        if (::lstat((dir + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
            files[name] = readFileBytes(dir + "/" + name);
    }
    ::closedir(d);
    return files;
}

void writeFakeHull(const std::string& dir, const std::string& scriptBody) {
    ::mkdir(dir.c_str(), 0755);
    writeFileBytes(dir + "/qhull", "#!/bin/sh\n" + scriptBody + "\n", 0755);
}

// A fresh directory per test case, removed with everything in it.
#pragma once

#include <map>
#include <string>

struct TempDir {
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string path;
    std::string operator/(const std::string& name) const { return path + "/" + name; }
};

std::string readFileBytes(const std::string& path);
void writeFileBytes(const std::string& path, const std::string& bytes, int mode = 0644);
bool fileExists(const std::string& path);

// Name -> content of every regular file directly in `dir`.
std::map<std::string, std::string> directorySnapshot(const std::string& dir);

// Writes an executable `qhull` shell script into `dir` (created if needed).
// The script gets qhull's arguments: $1=o $2=TI $3=tmpN.qh $4=TO $5=tmpN.off.
void writeFakeHull(const std::string& dir, const std::string& scriptBody);

#include "support/workspace.h"

#include <gtest/gtest.h>

bool isPassFileName(const std::string& name) {
    auto digitsThen = [&](size_t from, const std::string& suffix) {
        // This subtraction wraps when the name is shorter than the suffix, but the size test below
        // returns before the result is used. For "tmp12.qh" end is 5, so the digits are at 3 and
        // 4.
        size_t end = name.size() - suffix.size();
        if (name.size() <= from + suffix.size() || name.compare(end, suffix.size(), suffix) != 0)
            return false;
        for (size_t i = from; i < end; ++i)
            if (name[i] < '0' || name[i] > '9')
                return false;
        // A lone 0 is accepted but a longer number may not start with 0: "tmp0.qh" matches,
        // "tmp01.qh" does not.
        return end - from == 1 || name[from] != '0';
    };
    return name.rfind("tmp", 0) == 0 && (digitsThen(3, ".qh") || digitsThen(3, ".off"));
}

Workspace::Workspace(const std::string& bytes, const std::string& name)
    : pointName(name), pointBytes(bytes) {
    // The point file must be written before the snapshot, or it would later be reported as
    // created.
    writeFileBytes(dir / pointName, pointBytes);
    before = directorySnapshot(dir.path);
}

RunResult Workspace::run(const std::string& prefix, RunOptions options) {
    return runArgs({prefix, pointName}, std::move(options));
}

RunResult Workspace::runArgs(const std::vector<std::string>& args, RunOptions options) {
    return runHullpeel(args, dir.path, std::move(options));
}

void Workspace::expectUntouched(const std::set<std::string>& allowed) const {
    // Checked on its own, so the point file must keep its bytes even if its name is allowed or
    // looks like a pass file.
    EXPECT_EQ(readFileBytes(dir / pointName), pointBytes) << "the point file changed";
    auto after = directorySnapshot(dir.path);
    for (const auto& [name, content] : before) {
        if (isPassFileName(name) || allowed.count(name))
            continue;
        auto it = after.find(name);
        EXPECT_TRUE(it != after.end()) << name << " was removed";
        // Guards the dereference, since EXPECT_TRUE records a failure and carries on.
        if (it != after.end()) {
            EXPECT_EQ(it->second, content) << name << " was changed";
        }
    }
    for (const auto& [name, content] : after)
        EXPECT_TRUE(before.count(name) || isPassFileName(name) || allowed.count(name))
            << name << " was created";
}

std::set<std::string> Workspace::passFilesLeft() const {
    std::set<std::string> names;
    for (const auto& [name, content] : directorySnapshot(dir.path))
        if (isPassFileName(name))
            names.insert(name);
    return names;
}

// Three input lines and 4 facets give "skip", "skip 4 skip", "skip". With fewer than two lines the
// facet count is not written.
std::string fakeHullHeader(int facets) {
    // awk counts lines as the tool does: a final line feed starts no line.
    return "awk 'END{for (i = 0; i < NR; i++) print (i == 1 ? \"skip " + std::to_string(facets) +
           " skip\" : \"skip\")}' \"$3\" > \"$5\"";
}

// The first coordinate is the index itself, which alone keeps points distinct while the other two
// repeat. Index 8 gives "p8,8,1,8".
std::string distinctPoints(int count) {
    std::string csv;
    for (int i = 0; i < count; ++i)
        csv += "p" + std::to_string(i) + "," + std::to_string(i) + "," + std::to_string(i % 7) + "," +
               std::to_string(i % 11) + "\n";
    return csv;
}

std::string tailOf(const std::string& err, size_t size) {
    return err.size() <= size ? err : err.substr(err.size() - size);
}

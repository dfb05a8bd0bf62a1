/*
 * Tests reading, writing and removing files on real temporary files and on the devices /dev/null
 * and /dev/full. Most cases run an operation through failureOf, which turns an IOError into its
 * rendered text, so path, stage and reason are compared as one string. The Registry cases depend
 * on order: an InputFile or OutputFile is kept open while a second open is tried, and closing it
 * is what lifts the refusal. Results are then read back, in several cases with the helpers of
 * temp_dir.h instead of the reader under test.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "base/io_error.h"
#include "io/standard_output.h"
#include "io/text_file.h"
#include "support/temp_dir.h"

namespace {

// The explicit close is part of the test: a small text can fail only at that point, and the error
// has to reach the caller.
void writeTextFile(const std::string& path, std::string_view text) {
    OutputFile file = openOutputFile(path);
    file.append(text);
    file.close();
}

// Only IOError is caught; any other exception leaves the helper and fails the test. The returned
// marker lets a success be compared like a failure text.
std::string failureOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const IOError& e) {
        return renderIOError(e);
    }
    return "<no failure>";
}

TEST(ReadTextFile, BytesComeBackUnchanged) {
    TempDir dir;
    // The length 9 is given because the literal contains a zero byte, at which the string would
    // otherwise end.
    std::string bytes("a,1\r\n\xff\x00\x80\n", 9);
    writeFileBytes(dir / "p.csv", bytes);
    EXPECT_EQ(readTextFile(dir / "p.csv"), bytes);
    writeFileBytes(dir / "empty", "");
    EXPECT_EQ(readTextFile(dir / "empty"), "");
    std::string big(300000, 'x');
    writeFileBytes(dir / "big", big);
    EXPECT_EQ(readTextFile(dir / "big"), big);
}

TEST(ReadTextFile, OpenFailures) {
    TempDir dir;
    writeFileBytes(dir / "file", "x");
    std::string missing = dir / "missing";
    EXPECT_EQ(failureOf([&] { readTextFile(missing); }),
              missing + ": openFile: does not exist (No such file or directory)");
    EXPECT_EQ(failureOf([&] { readTextFile(dir / "file/below"); }),
              dir / "file/below" + ": openFile: inappropriate type (Not a directory)");
    // Reading a directory reports a lower-case "is a directory", while opening one for writing
    // below carries the system's "Is a directory".
    EXPECT_EQ(failureOf([&] { readTextFile(dir.path); }),
              dir.path + ": openFile: inappropriate type (is a directory)");
    EXPECT_EQ(failureOf([&] { writeTextFile(dir.path, "x"); }),
              dir.path + ": openFile: inappropriate type (Is a directory)");
}

TEST(Registry, AFileBeingReadCannotBeWrittenUnderAnyName) {
    TempDir dir;
    std::string original = dir / "points.csv", link = dir / "tmp0.qh";
    writeFileBytes(original, "a,1,2,3\n");
    // A hard link is a second name for the same file, so comparing paths would not reveal that the
    // two clash.
    ASSERT_EQ(::link(original.c_str(), link.c_str()), 0);

    InputFile reading = openInputFile(original);
    EXPECT_EQ(failureOf([&] { writeTextFile(link, "3\n0\n"); }),
              link + ": openFile: resource busy (file is locked)");
    EXPECT_EQ(readFileBytes(original), "a,1,2,3\n") << "the refused open must not truncate";

    // A second reader is fine; writing works once every reader is done.
    EXPECT_EQ(readTextFile(link), "a,1,2,3\n");
    // The second reader has come and gone, but `reading` is still open: one reader finishing must
    // not release the file for the others.
    EXPECT_NE(failureOf([&] { writeTextFile(original, "x"); }), "<no failure>");
    reading.close();
    EXPECT_EQ(failureOf([&] { writeTextFile(link, "3\n0\n"); }), "<no failure>");
    EXPECT_EQ(readFileBytes(original), "3\n0\n");
}

TEST(Registry, AFileBeingWrittenCannotBeOpenedAgain) {
    TempDir dir;
    std::string path = dir / "out";
    OutputFile writing = openOutputFile(path);
    EXPECT_EQ(failureOf([&] { readTextFile(path); }), path + ": openFile: resource busy (file is locked)");
    // A writer excludes other writers as well as readers, unlike a reader, which lets more readers
    // in.
    EXPECT_EQ(failureOf([&] { openOutputFile(path); }), path + ": openFile: resource busy (file is locked)");
    writing.append("done");
    writing.close();
    EXPECT_EQ(readTextFile(path), "done");
}

TEST(Registry, DevicesAreNeverRegistered) {
    // `first` stays open during the write; for a regular file that would be refused as busy.
    InputFile first = openInputFile("/dev/null");
    EXPECT_EQ(failureOf([] { writeTextFile("/dev/null", "x"); }), "<no failure>");
}

TEST(WriteTextFile, ReplacesWholeContentWithModeFromUmask) {
    TempDir dir;
    std::string path = dir / "f";
    // 0640 is 0666 without the bits of 027. The mask belongs to the whole process, so the old one
    // is put back right after the write.
    mode_t old = ::umask(027);
    writeTextFile(path, "a long first content\n");
    ::umask(old);
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // The new text is shorter than the old one, so bytes left over from the first content would
    // show up.
    writeTextFile(path, "short");
    EXPECT_EQ(readFileBytes(path), "short");
    writeTextFile(path, "");
    EXPECT_EQ(readFileBytes(path), "");
}

TEST(WriteTextFile, FailuresNameTheStage) {
    // /dev/full takes the open and refuses every write.
    EXPECT_EQ(failureOf([] { writeTextFile("/dev/full", "small"); }),
              "/dev/full: hClose: resource exhausted (No space left on device)");
    // The small text above fails only at close; 200000 bytes already fail while being written out,
    // so the message names another stage.
    EXPECT_EQ(failureOf([] { writeTextFile("/dev/full", std::string(200000, 'x')); }),
              "/dev/full: commitAndReleaseBuffer: resource exhausted (No space left on device)");
    TempDir dir;
    ::chmod(dir.path.c_str(), 0500);
    if (::geteuid() != 0) {  // root writes anyway
        // Mode 0500 takes away write permission on the directory, so creating a new file in it is
        // refused.
        EXPECT_EQ(failureOf([&] { writeTextFile(dir / "f", "x"); }),
                  dir / "f" + ": openFile: permission denied (Permission denied)");
    }
}

TEST(RemoveUnheldFile, KeepsFilesTheRunHolds) {
    TempDir dir;
    writeFileBytes(dir / "a", "x");
    writeFileBytes(dir / "b", "y");
    // The handle must live to the end of the test, since it is what keeps a from being removed.
    InputFile held = openInputFile(dir / "a");
    EXPECT_FALSE(removeUnheldFile(dir / "a"));
    EXPECT_TRUE(removeUnheldFile(dir / "b"));
    // A missing file gives false, not an exception, so false alone does not tell that a file is
    // held.
    EXPECT_FALSE(removeUnheldFile(dir / "missing"));
    EXPECT_TRUE(fileExists(dir / "a"));
    EXPECT_FALSE(fileExists(dir / "b"));
}

}  // namespace

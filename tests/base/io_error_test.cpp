/*
 * Pins the exact wording of failures, from error number to printed line. errnoToIOError turns an
 * error number into a category, and renderIOError joins file, location, category and description
 * into one text. The tests check the joining first, then the categories, then the texts of the
 * ready-made failures, some of which carry a finished `text` and are compared without rendering.
 * The descriptions taken from error numbers are expected in the system's own English wording, so
 * they depend on the C library and the locale.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "base/failures.h"
#include "base/io_error.h"

namespace {

// The full form is file, location and category, separated by ": ", then the description in
// parentheses. The cases after the first leave pieces out, and a missing piece must take its
// separator or parentheses with it.
TEST(RenderIOError, PiecesInOrder) {
    IOError full = errnoToIOError("openFile", ENOENT, std::string("pts.csv"));
    EXPECT_EQ(renderIOError(full), "pts.csv: openFile: does not exist (No such file or directory)");

    // Without a file the line starts at the location. ECHILD shares its category with ENOENT
    // above, so only the description tells the two apart.
    IOError noFile = errnoToIOError("waitForProcess", ECHILD);
    EXPECT_EQ(renderIOError(noFile), "waitForProcess: does not exist (No child processes)");

    // Only the category is set, so neither a leading ": " nor an empty "()" may appear.
    IOError bare;
    bare.errorType = IOErrorType::ResourceBusy;
    EXPECT_EQ(renderIOError(bare), "resource busy");

    // An empty location counts as none: one ": " stands between file and category, not two.
    IOError noLocation = errnoToIOError("", ENOSPC, std::string("<stdout>"));
    EXPECT_EQ(renderIOError(noLocation), "<stdout>: resource exhausted (No space left on device)");
}

// Many numbers share one category, so the rows are grouped by expected text. "failed" is the
// fallback, and not just for numbers without a meaning such as 9999: EFAULT and EOVERFLOW are real
// errors that land there too, as does 0.
TEST(ErrnoToIOError, CategoriesOfErrorNumbers) {
    struct Case { int errnum; const char* text; } cases[] = {
        {EEXIST, "already exists"}, {EINPROGRESS, "already exists"},
        {ENOENT, "does not exist"}, {ECHILD, "does not exist"}, {EHOSTUNREACH, "does not exist"},
        {EBUSY, "resource busy"}, {ETXTBSY, "resource busy"}, {EADDRINUSE, "resource busy"},
        {E2BIG, "resource exhausted"}, {EAGAIN, "resource exhausted"}, {EWOULDBLOCK, "resource exhausted"},
        {ENOSPC, "resource exhausted"}, {ETOOMANYREFS, "resource exhausted"},
        {ENOTTY, "illegal operation"}, {ESHUTDOWN, "illegal operation"},
        {EPERM, "permission denied"}, {EACCES, "permission denied"}, {EFBIG, "permission denied"},
        {EROFS, "permission denied"}, {EDQUOT, "permission denied"},
        {ENOTEMPTY, "unsatisified constraints"}, {ESRMNT, "unsatisified constraints"},
        {EPROTO, "protocol error"}, {EPROTONOSUPPORT, "protocol error"},
        {ENOEXEC, "invalid argument"}, {EINVAL, "invalid argument"}, {ELOOP, "invalid argument"},
        {ENOTCONN, "invalid argument"}, {EILSEQ, "invalid argument"},
        {ENOTDIR, "inappropriate type"}, {EISDIR, "inappropriate type"}, {EBADMSG, "inappropriate type"},
        {EIO, "hardware fault"},
        {EXDEV, "unsupported operation"}, {ESPIPE, "unsupported operation"}, {ERANGE, "unsupported operation"},
        {ENOTSUP, "unsupported operation"}, {EADDRNOTAVAIL, "unsupported operation"},
        {ETIME, "timeout"}, {ETIMEDOUT, "timeout"},
        {EPIPE, "resource vanished"}, {ECONNRESET, "resource vanished"}, {ESTALE, "resource vanished"},
        {EINTR, "interrupted"},
        {0, "failed"}, {EFAULT, "failed"}, {EOVERFLOW, "failed"}, {ECONNABORTED, "failed"},
        {ENOTUNIQ, "failed"}, {9999, "failed"},
    };
    // EXPECT_STREQ compares the characters; EXPECT_EQ on two char pointers would compare
    // addresses. The number is printed because the symbolic name is gone by the time a row fails.
    for (const Case& c : cases)
        EXPECT_STREQ(errorTypeText(errnoToIOError("x", c.errnum).errorType), c.text) << "errno " << c.errnum;
}

// Every failure text the tool builds, as the report line shows it after
// "PROG: ".
TEST(Failures, DocumentedTexts) {
    // `rendered` owns its characters, so a row outlives the temporary failure it was built from.
    // The location shown need not match the stage's name: writeBuffer prints
    // commitAndReleaseBuffer and closeFile prints hClose, so renaming a stage must leave the
    // output alone. The two index texts end in a line feed that belongs to the text itself.
    struct Case { std::string rendered; const char* text; } cases[] = {
        {renderIOError(usageError()),
         "user error (Pattern match failure in do expression at hullpeel:11:8-22)"},
        {renderIOError(fileLocked("tmp0.qh")), "tmp0.qh: openFile: resource busy (file is locked)"},
        {renderIOError(isADirectory("d")), "d: openFile: inappropriate type (is a directory)"},
        {renderIOError(fileTooLarge("big")), "big: hGetContents: resource exhausted (file of 4 GiB or more)"},
        {renderIOError(outOfMemory()), "resource exhausted (Cannot allocate memory)"},
        {renderIOError(ioFailure(IOStage::openFile, EACCES, "p.csv")),
         "p.csv: openFile: permission denied (Permission denied)"},
        {renderIOError(ioFailure(IOStage::writeBuffer, ENOSPC, "<stdout>")),
         "<stdout>: commitAndReleaseBuffer: resource exhausted (No space left on device)"},
        {renderIOError(ioFailure(IOStage::closeFile, ENOSPC, "tmp1.qh")),
         "tmp1.qh: hClose: resource exhausted (No space left on device)"},
        {renderIOError(ioFailure(IOStage::flushOutput, EPIPE, "<stdout>")),
         "<stdout>: hFlush: resource vanished (Broken pipe)"},
        {renderIOError(ioFailure(IOStage::readContents, EIO, "p.csv")),
         "p.csv: hGetContents: hardware fault (Input/output error)"},
        {renderIOError(ioFailure(IOStage::runCommand, EAGAIN, "/bin/sh")),
         "/bin/sh: runCommand: resource exhausted (Resource temporarily unavailable)"},
        {renderIOError(ioFailure(IOStage::waitForProcess, ECHILD)),
         "waitForProcess: does not exist (No child processes)"},
        {renderIOError(ioFailure(IOStage::installHandler, EINVAL)),
         "installHandler: invalid argument (Invalid argument)"},
        {noParse().text, "Prelude.read: no parse"},
        {emptyFacetLine().text, "Prelude.tail: empty list"},
        {negativeIndex().text, "Prelude.(!!): negative index\n"},
        {indexTooLarge().text, "Prelude.(!!): index too large\n"},
        {missingPoint().text, "Maybe.fromJust: Nothing"},
        {facetCountMismatch("tmp0.off", 240, 231).text,
         "tmp0.off: hull output announces 240 facets but holds 231"},
        {noFacetCount("tmp2.off").text, "tmp2.off: hull output has no facet count"},
        {noHullVertices("tmp3.off", 12, "tmp3.qh").text,
         "tmp3.off: no hull vertices among the 12 points of tmp3.qh"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.rendered, c.text);
}

}  // namespace

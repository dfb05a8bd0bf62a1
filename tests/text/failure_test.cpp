/*
 * Pins down how an error number becomes an IOError and how that error is printed. One test
 * compares whole messages with different parts left out; the other runs a table of error numbers
 * through errnoToIOError and checks only the category text. Both compare exact strings, so a
 * change of wording or punctuation fails here.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "text/failure.h"

namespace {

TEST(RenderIOError, PiecesInOrder) {
    // Both a handle and a path are given, and only the path is expected in the message. The order
    // is path, location, category, then the description in brackets.
    IOError full = errnoToIOError("openFile", ENOENT, std::string("h"), std::string("pts.csv"));
    EXPECT_EQ(renderIOError(full), "pts.csv: openFile: does not exist (No such file or directory)");

    // Without a path the handle takes the leading place, wrapped as "{handle: ...}". The bracketed
    // system texts in these cases follow glibc's wording.
    IOError handleOnly = errnoToIOError("hGetLine", EIO, std::string("<stdin>"));
    EXPECT_EQ(renderIOError(handleOnly), "{handle: <stdin>}: hGetLine: hardware fault (Input/output error)");

    // Only the category is set, so neither separators nor empty brackets may appear.
    IOError bare;
    bare.errorType = IOErrorType::ResourceBusy;
    EXPECT_EQ(renderIOError(bare), "resource busy");

    EXPECT_EQ(renderIOError(userError("Pattern match failure")), "user error (Pattern match failure)");

    // An empty location must vanish together with its colon, leaving the path directly before the
    // category.
    IOError noLocation = errnoToIOError("", ENOSPC, std::nullopt, std::string("<stdout>"));
    EXPECT_EQ(renderIOError(noLocation), "<stdout>: resource exhausted (No space left on device)");
}

TEST(ErrnoToIOError, CategoriesOfErrorNumbers) {
    // Each row pairs an error number with the exact category text, including the spelling
    // "unsatisified". EAGAIN and EWOULDBLOCK are the same number on Linux, so their rows must
    // agree. The last rows cover the fallback: 0, numbers without a category of their own, and
    // 9999, which names no error, all give "failed".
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
    // The error number is added to the message because many rows share one text, which alone would
    // not identify the failing row.
    for (const Case& c : cases)
        EXPECT_STREQ(errorTypeText(errnoToIOError("x", c.errnum).errorType), c.text) << "errno " << c.errnum;
}

}  // namespace

/*
 * Turns errno values into categorised errors and renders errors as report text. errnoToIOError
 * stores the category chosen by errnoToErrorType beside the system's own description, and
 * renderIOError later joins file name, location, category and description. Errors filled in
 * elsewhere render the same way, since rendering reads only the fields and never an errno.
 */
#include "base/io_error.h"

#include <cerrno>
#include <cstring>

const char* errorTypeText(IOErrorType type) {
    switch (type) {
    case IOErrorType::AlreadyExists: return "already exists";
    case IOErrorType::NoSuchThing: return "does not exist";
    case IOErrorType::ResourceBusy: return "resource busy";
    case IOErrorType::ResourceExhausted: return "resource exhausted";
    case IOErrorType::IllegalOperation: return "illegal operation";
    case IOErrorType::PermissionDenied: return "permission denied";
    case IOErrorType::UserError: return "user error";
    case IOErrorType::UnsatisfiedConstraints: return "unsatisified constraints";
    case IOErrorType::ProtocolError: return "protocol error";
    case IOErrorType::OtherError: return "failed";
    case IOErrorType::InvalidArgument: return "invalid argument";
    case IOErrorType::InappropriateType: return "inappropriate type";
    case IOErrorType::HardwareFault: return "hardware fault";
    case IOErrorType::UnsupportedOperation: return "unsupported operation";
    case IOErrorType::TimeExpired: return "timeout";
    case IOErrorType::ResourceVanished: return "resource vanished";
    case IOErrorType::Interrupted: return "interrupted";
    }
    // Reached only by a value outside the cases above; it reads the same as OtherError.
    return "failed";
}

// Many errnos share one category, so the category alone doesn't identify the cause: ENOSPC and
// EMFILE both become ResourceExhausted, and only the strerror text tells them apart.
IOErrorType errnoToErrorType(int errnum) {
    using T = IOErrorType;
    // Each value may appear once. On Linux EWOULDBLOCK equals EAGAIN and ENOTSUP equals
    // EOPNOTSUPP, so adding either alias as a case would not compile there.
    switch (errnum) {
    case EEXIST: case EISCONN: case EALREADY: case EINPROGRESS:
        return T::AlreadyExists;
    case ENOENT: case ESRCH: case ENXIO: case ECHILD: case ENOMSG:
    case ENODATA: case ENONET: case ENETUNREACH: case ECONNREFUSED:
    case EHOSTDOWN: case EHOSTUNREACH:
        return T::NoSuchThing;
    case EBUSY: case ETXTBSY: case EDEADLK: case EADDRINUSE:
        return T::ResourceBusy;
    case E2BIG: case EAGAIN: case ENOMEM: case ENFILE: case EMFILE:
    case ENOSPC: case EMLINK: case ENOLCK: case ENOSR: case EUSERS:
    case EMSGSIZE: case ENOBUFS: case ETOOMANYREFS:
        return T::ResourceExhausted;
    case ENOTTY: case EREMOTE: case ESHUTDOWN:
        return T::IllegalOperation;
    // An exceeded quota (EDQUOT) or file size limit (EFBIG) counts as PermissionDenied, while a
    // full disk (ENOSPC) is ResourceExhausted.
    case EPERM: case EACCES: case EFBIG: case EROFS: case EDQUOT:
        return T::PermissionDenied;
    case ENOTEMPTY: case ESRMNT:
        return T::UnsatisfiedConstraints;
    case EPROTO: case EPROTOTYPE: case EPROTONOSUPPORT:
        return T::ProtocolError;
    case ENOEXEC: case EBADF: case ENOTBLK: case EINVAL: case EDOM:
    case ENAMETOOLONG: case ELOOP: case ENOSTR: case EILSEQ: case ENOTSOCK:
    case EDESTADDRREQ: case ENOTCONN:
        return T::InvalidArgument;
    // EISDIR lands in the same category that isADirectory sets by hand, so both ways of meeting a
    // directory report "inappropriate type".
    case ENOTDIR: case EISDIR: case EBADMSG:
        return T::InappropriateType;
    case EIO:
        return T::HardwareFault;
    case EXDEV: case ENODEV: case ESPIPE: case ERANGE: case ENOSYS:
    case EMULTIHOP: case ENOPROTOOPT: case ESOCKTNOSUPPORT: case EOPNOTSUPP:
    case EPFNOSUPPORT: case EAFNOSUPPORT: case EADDRNOTAVAIL:
        return T::UnsupportedOperation;
    case ETIME: case ETIMEDOUT:
        return T::TimeExpired;
    case EPIPE: case EIDRM: case ENOLINK: case ECOMM: case EREMCHG:
    case ENETDOWN: case ENETRESET: case ECONNRESET: case ESTALE:
        return T::ResourceVanished;
    case EINTR:
        return T::Interrupted;
    default:
        // Takes every errno not listed, 0 included.
        return T::OtherError;
    }
}

IOError errnoToIOError(std::string location, int errnum, std::optional<std::string> fileName) {
    IOError error;
    error.errorType = errnoToErrorType(errnum);
    error.location = std::move(location);
    // The text is taken at once because a later strerror call may overwrite its buffer.
    error.description = std::strerror(errnum);
    error.fileName = std::move(fileName);
    return error;
}

// An openFile failure with ENOENT on "a.csv" gives "a.csv: openFile: does not exist (No such file
// or directory)" with glibc's English text.
std::string renderIOError(const IOError& error) {
    std::string text;
    // The file name is tested for presence, not for content: one that is set but empty still
    // contributes its ": ", whereas an empty location or description is dropped along with its
    // punctuation.
    if (error.fileName) {
        text += *error.fileName;
        text += ": ";
    }
    if (!error.location.empty()) {
        text += error.location;
        text += ": ";
    }
    text += errorTypeText(error.errorType);
    if (!error.description.empty()) {
        text += " (";
        text += error.description;
        text += ")";
    }
    return text;
}

// Failure values. Every operation that meets a malformed value or a failed
// system call throws one of these; only the top level catches them, to
// write the run's one report line. The texts themselves are built in
// failures.cpp.
#pragma once

#include <optional>
#include <string>

struct ErrorCall {
    std::string text;  // rendered unchanged, a trailing line feed included
};

enum class IOErrorType {
    AlreadyExists,
    NoSuchThing,
    ResourceBusy,
    ResourceExhausted,
    IllegalOperation,
    PermissionDenied,
    UserError,
    UnsatisfiedConstraints,
    ProtocolError,
    OtherError,
    InvalidArgument,
    InappropriateType,
    HardwareFault,
    UnsupportedOperation,
    TimeExpired,
    ResourceVanished,
    Interrupted,
};

struct IOError {
    IOErrorType errorType = IOErrorType::OtherError;
    std::string location;
    std::string description;
    std::optional<std::string> fileName;
};

const char* errorTypeText(IOErrorType type);
IOErrorType errnoToErrorType(int errnum);

// The category and system text of `errnum`, with the given location and
// file name.
IOError errnoToIOError(std::string location, int errnum,
                       std::optional<std::string> fileName = std::nullopt);

// "file: location: category (description)", each piece only when present.
std::string renderIOError(const IOError& error);

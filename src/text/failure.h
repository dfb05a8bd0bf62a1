// Failure values. Every operation that meets a malformed value or a failed
// system call throws one of these; only the top level catches them, to
// write the run's one report line.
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
    EOF_,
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
    std::optional<std::string> handle;
    IOErrorType errorType = IOErrorType::OtherError;
    std::string location;
    std::string description;
    std::optional<std::string> fileName;
};

const char* errorTypeText(IOErrorType type);
IOErrorType errnoToErrorType(int errnum);

IOError userError(std::string text);
// A failure the tool finds itself about a file (no error number behind it).
IOError fileIOError(IOErrorType type, std::string location, std::string description,
                    std::string fileName);
IOError errnoToIOError(std::string location, int errnum,
                       std::optional<std::string> handle = std::nullopt,
                       std::optional<std::string> fileName = std::nullopt);

// "file: location: category (description)", each piece only when present.
std::string renderIOError(const IOError& error);

#pragma once

#include <stdexcept>
#include <string>

// A data file could not be read or written. Message() is the text for the
// error box, written for the experimenter rather than for a programmer; it is
// a std::string, so that nothing in it is lost on the way to the box. what()
// holds the same text for handlers that know only std::exception.
class DataFileError : public std::runtime_error {
public:
    explicit DataFileError(const std::string& message) : std::runtime_error(message), message_(message) {}

    const std::string& Message() const noexcept { return message_; }

private:
    std::string message_;
};

// The short text for a failed file operation, by errno: "File not found",
// "File access denied", "Disk full"... and "I/O error N" for the rest, so a
// message names the failure in the experimenter's words, not the system's.
std::string IoErrorText(int errorNumber);

// The error of a save that failed: "Cannot save '<path>': <reason>", the path
// quoted as messages quote it; the same for the window's saves and for every
// file the command-line tool writes.
DataFileError CannotSaveError(const std::string& path, const std::string& reason);
DataFileError CannotSaveError(const std::string& path, int errorNumber);

#pragma once

#include <stdexcept>
#include <string>

// A data file could not be read or written. what() is the text for the error
// box, written for the experimenter rather than for a programmer.
class DataFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The run-time's text for a failed file operation, by errno: "File not found",
// "File access denied", "Disk full"... and "I/O error N" for the rest, so the
// messages read the same as they always have.
std::string IoErrorText(int errorNumber);

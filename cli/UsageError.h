#pragma once

#include <stdexcept>

// The command line is wrong: said on standard error with a pointer to the
// command's help, and exit status 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

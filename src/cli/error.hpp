// The failures of a run, each worth one line on standard error. Which
// kind it is decides what happens next and the exit status.
#pragma once

#include <stdexcept>

namespace caesar {

// A failure that ends the run with status 1, such as a failed write.
struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// An input that cannot be opened or read; the next one may still go on.
struct ReadError : Error {
    using Error::Error;
};

// A command line that makes no sense: status 2, and nothing is read.
struct UsageError : Error {
    using Error::Error;
};

} // namespace caesar

#pragma once
// The engine's errors: exceptions that carry a message meant for the user.

#include <stdexcept>
#include <string>

namespace kib {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A value that does not convert (integer, colour).
class ConvertError : public Error {
 public:
  using Error::Error;
};

// A line index beyond the end of the project's line list, a missing file, ...
class LoadError : public Error {
 public:
  using Error::Error;
};

}  // namespace kib

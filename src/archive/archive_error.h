#pragma once
// Errors of the archive reader and writer, and of the packaged project.

#include "base/error.h"

namespace kib {

class ArchiveError : public Error {
 public:
  using Error::Error;
};

}  // namespace kib

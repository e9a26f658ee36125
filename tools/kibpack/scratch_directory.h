#pragma once
// A private directory under the temporary directory, removed with
// everything in it when the object goes.

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "archive/packaged_project.h"
#include "base/error.h"

namespace kib::pack {

class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern = GetTempDirectory() + "kibpack.XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
      throw Error("Unable to create a scratch directory in " + GetTempDirectory());
    }
    path_ = pattern;
  }
  ~ScratchDirectory() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace kib::pack

#pragma once
// Where the project of this run lives: unpacked from the executable's own
// package into a fresh temporary directory, or beside the executable.

#include <memory>
#include <string>

#include "archive/unpack_cleanup.h"

namespace kib {

struct ProjectLocation {
  std::string data_dir;    // ends in "/"
  std::string unpack_dir;  // empty when the project is not packaged
  // Present while an unpack directory exists: deletes it when the process
  // ends in any way (destructor, exit(), SIGINT, SIGTERM, SIGHUP, SIGQUIT,
  // SIGABRT; after SIGKILL the next start removes it).
  std::unique_ptr<UnpackDirectoryGuard> cleanup;

  bool packaged() const { return !unpack_dir.empty(); }
  // The final clean-up: deletes the unpack directory now (throws when
  // something stays behind) and forgets it.
  void Finish();
};

// The running program's executable (/proc/self/exe).
std::string CurrentExecutable();

// Unpacks the executable's package (the data directory is then the unpack
// directory) or, without one, takes the executable's directory. An empty
// name means the running executable. When unpacking fails the partly filled
// directory is removed before the error goes on.
ProjectLocation LocateProject(const std::string& executable = {});

}  // namespace kib

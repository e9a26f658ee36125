#pragma once
// Removal of the unpack directory however the process ends: normally (the
// guard's Finish or destructor), through exit() (an atexit handler), or by
// SIGINT, SIGTERM, SIGHUP or SIGABRT (a handler that removes the tree with plain
// system calls, then lets the signal take its usual course).

#include <memory>
#include <string>

namespace kib {

class UnpackDirectoryGuard {
 public:
  // Registers `directory` as the process's unpack directory. Only one can be
  // registered at a time; the handlers act only in the registering process
  // (not in children forked from it).
  explicit UnpackDirectoryGuard(std::string directory);
  // Creates a fresh unpack directory (CreateUnpackDirectory) and registers
  // it, with the signals held back in between so none can strand it.
  static std::unique_ptr<UnpackDirectoryGuard> CreateUnpackDirectory();
  ~UnpackDirectoryGuard();
  UnpackDirectoryGuard(const UnpackDirectoryGuard&) = delete;
  UnpackDirectoryGuard& operator=(const UnpackDirectoryGuard&) = delete;

  const std::string& directory() const { return directory_; }
  // The final clean-up: deletes the tree (DeleteDirectoryTree, which throws
  // when something stays) and unregisters. Does nothing the second time.
  void Finish();

 private:
  std::string directory_;
  bool active_ = true;
};

// Removes a tree using only async-signal-safe system calls; symbolic links
// are removed, never followed. True when the top directory is gone.
bool RemoveTreeSignalSafe(const char* path);

}  // namespace kib

#pragma once
// Removal of the unpack directory however the process ends: normally (the
// guard's Finish or destructor), through exit() (an atexit handler), or by
// SIGINT, SIGTERM, SIGHUP, SIGQUIT or SIGABRT (a handler that removes the tree
// with plain system calls, then lets the signal take its usual course). What
// no handler can catch (SIGKILL, a crash) leaves the directory with a lock
// nobody holds, and the next start removes it (unpack_directory.h).

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "archive/unpack_directory.h"

namespace kib {

class UnpackDirectoryGuard {
 public:
  // Registers `directory` as the process's unpack directory. Only one can be
  // registered at a time; the handlers act only in the registering process
  // (not in children forked from it).
  // The lock, when given, is deleted with the directory.
  explicit UnpackDirectoryGuard(std::string directory, UnpackLock lock = {});
  // Claims a fresh unpack directory (ClaimUnpackDirectory) and registers
  // it, with the signals held back in between so none can strand it.
  static std::unique_ptr<UnpackDirectoryGuard> CreateUnpackDirectory(Abandoned abandoned = Abandoned::Remove);
  ~UnpackDirectoryGuard();
  UnpackDirectoryGuard(const UnpackDirectoryGuard&) = delete;
  UnpackDirectoryGuard& operator=(const UnpackDirectoryGuard&) = delete;

  const std::string& directory() const { return directory_; }
  // The final clean-up: deletes the tree (DeleteDirectoryTree, which throws
  // when something stays) and unregisters. Does nothing the second time.
  void Finish();

 private:
  std::string directory_;
  UnpackLock lock_;
  bool active_ = true;
};

// A thread that writes into the unpack directory while the program runs
// (the second stage of the unpack). Whatever removes the tree (Finish, exit,
// a signal) first raises `stop` and gives the writer a moment to set
// `stopped`: a writer still creating files would keep the directory from
// going. Only the flags are touched, which a signal handler may do.
struct UnpackWriter {
  std::atomic<bool> stop{false};
  std::atomic<bool> stopped{false};
};

// The writer of the registered directory, or none (nullptr).
void RegisterUnpackWriter(UnpackWriter* writer);

// Starts `work` on a thread that the handled signals never interrupt, so
// that their handler runs on another thread and can wait for the writer.
std::thread StartThreadWithoutSignals(std::function<void()> work);

// Removes a tree using only async-signal-safe system calls; symbolic links
// are removed, never followed. True when the top directory is gone.
bool RemoveTreeSignalSafe(const char* path);

}  // namespace kib

#pragma once
// Where packaged browsers unpack, and how a directory is known to be in use.
//
// Each user has a private base directory (mode 0700, owned by the user), so
// that nobody else can fill or block the names in it: <temp>/kibrowser-<uid>
// (<temp> is $TMPDIR, else /tmp). When that name is taken by something the
// user does not own, $XDG_RUNTIME_DIR/kibrowser is used, and without that a
// fresh directory with an unguessable name under <temp>.
//
// In the base, instance n unpacks into SKTemp<n> and holds an flock on the
// file SKTemp<n>.lock beside it for as long as it runs. The kernel drops the
// lock when the process ends in any way (SIGKILL included), so a start that
// can take the lock of an existing SKTemp<n> knows its owner is gone and
// removes what it left behind.

#include <string>

namespace kib {

// An flock'd lock file: held from a successful Claim until the object goes.
class UnpackLock {
 public:
  UnpackLock() = default;
  ~UnpackLock();
  UnpackLock(UnpackLock&& other) noexcept;
  UnpackLock& operator=(UnpackLock&& other) noexcept;
  UnpackLock(const UnpackLock&) = delete;
  UnpackLock& operator=(const UnpackLock&) = delete;

  // Creates `path` when missing and takes its lock without waiting. False
  // when another process holds it (or the file can't be made).
  bool Claim(const std::string& path);
  // Deletes the lock file, then lets the lock go.
  void Release();
  bool held() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }

 private:
  int fd_ = -1;
  std::string path_;
};

// The user's private base directory, created when missing; ends in "/".
// Throws ArchiveError when none can be had.
std::string UnpackBaseDirectory();

// Removes every SKTemp<n> in `base` (with its lock file) whose lock can be
// taken, that is whose process has ended. Others' entries are left alone.
// Returns how many directories it removed.
int RemoveAbandonedUnpackDirectories(const std::string& base);

struct ClaimedUnpackDirectory {
  std::string directory;  // <base>SKTemp<n>, no trailing separator
  UnpackLock lock;
};

// What a claim does with the directories that ended processes left.
enum class Abandoned {
  Remove,  // first, as part of the claim
  Leave,   // for the caller to remove later; the claim takes a name without one
};

// Claims the lowest n whose lock is free in the base, removes whatever a
// dead owner left under that name, and creates the directory (mode 0700).
// Leftovers of ended processes are removed first, or left alone (names that
// hold one are then taken only when no other is free). Throws ArchiveError.
ClaimedUnpackDirectory ClaimUnpackDirectory(Abandoned abandoned = Abandoned::Remove);

}  // namespace kib

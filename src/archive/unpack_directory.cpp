#include "archive/unpack_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <set>
#include <vector>
#include <utility>

#include "archive/archive_error.h"
#include "archive/packaged_project.h"
#include "archive/unpack_cleanup.h"

namespace kib {

namespace {

// The base is private, so only this user's own instances use numbers in it;
// this many at once is far more than anyone runs.
constexpr int kMaxUnpackNumber = 10000;
constexpr const char* kPrefix = "SKTemp";
constexpr const char* kLockSuffix = ".lock";

// `path` is a directory (not a link) that this user owns and nobody else may
// write or enter; made so when it is missing or merely too open.
bool MakePrivateDirectory(const std::string& path) {
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) return false;
  if ((info.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0) return false;
  return true;
}

// $XDG_RUNTIME_DIR counts only as the session manager makes it: absolute,
// a directory of this user that others cannot write.
bool UsableRuntimeDirectory(const char* path) {
  if (path == nullptr || path[0] != '/') return false;
  struct stat info {};
  return ::stat(path, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
         (info.st_mode & 022) == 0;
}

// n of "SKTemp<n>" or "SKTemp<n>.lock"; 0 for any other name.
int UnpackNumber(const std::string& name) {
  std::string rest = name.substr(0, std::strlen(kPrefix)) == kPrefix ? name.substr(std::strlen(kPrefix)) : "";
  if (rest.size() > std::strlen(kLockSuffix) && rest.ends_with(kLockSuffix)) {
    rest.resize(rest.size() - std::strlen(kLockSuffix));
  }
  if (rest.empty() || rest.size() > 9 || rest[0] == '0') return 0;
  for (const char c : rest) {
    if (c < '0' || c > '9') return 0;
  }
  return std::atoi(rest.c_str());
}

std::string UnpackName(const std::string& base, int n) { return base + kPrefix + std::to_string(n); }

// Removes what a dead owner left under `directory` (a tree, or anything
// else by that name). True when nothing is there any more.
bool RemoveLeftover(const std::string& directory) {
  struct stat info {};
  if (::lstat(directory.c_str(), &info) != 0) return errno == ENOENT;
  if (info.st_uid != ::geteuid()) return false;
  if (S_ISDIR(info.st_mode)) return RemoveTreeSignalSafe(directory.c_str());
  return ::unlink(directory.c_str()) == 0;
}

// The fallback base an earlier start made under `temp` (`prefix` and six
// characters), when it is still a private directory of this user's: nobody
// else can make or change names in it. Empty when there is none. Further
// ones that earlier versions left, one per start, are removed when nothing
// of a running instance is in them.
std::string OwnFallbackDirectory(const std::string& temp, const std::string& prefix) {
  std::vector<std::string> found;
  if (DIR* handle = ::opendir(temp.c_str())) {
    while (const dirent* item = ::readdir(handle)) {
      const std::string name = item->d_name;
      if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) continue;
      const std::string path = temp + name;
      struct stat info {};
      if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() ||
          (info.st_mode & 077) != 0) {
        continue;
      }
      found.push_back(path);
    }
    ::closedir(handle);
  }
  if (found.empty()) return {};
  std::sort(found.begin(), found.end());
  for (std::size_t i = 1; i < found.size(); ++i) {
    RemoveAbandonedUnpackDirectories(found[i] + "/");
    ::rmdir(found[i].c_str());  // only when empty: a running instance keeps its own
  }
  return found.front();
}

}  // namespace

UnpackLock::~UnpackLock() {
  if (fd_ >= 0) ::close(fd_);
}

UnpackLock::UnpackLock(UnpackLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

UnpackLock& UnpackLock::operator=(UnpackLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
  }
  return *this;
}

bool UnpackLock::Claim(const std::string& path) {
  if (fd_ >= 0) return false;
  // A lock file may be deleted by the process that held it (or by a start
  // that cleaned up after it) between our open and our flock: a lock on a
  // file that no longer has the name means nothing, so open again.
  for (int attempt = 0; attempt < 8; ++attempt) {
    // Close-on-exec: programs the browser starts must not keep its lock.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
      throw ArchiveError("Unable to create the lock file " + path + ": " + std::strerror(errno));
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      return false;
    }
    struct stat held {};
    struct stat named {};
    if (::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino) {
      fd_ = fd;
      path_ = path;
      return true;
    }
    ::close(fd);
  }
  return false;
}

void UnpackLock::Release() {
  if (fd_ < 0) return;
  ::unlink(path_.c_str());
  ::close(fd_);
  fd_ = -1;
}

std::string UnpackBaseDirectory() {
  const std::string temp = GetTempDirectory();
  const std::string uid = std::to_string(::geteuid());
  // Under the user's own temporary directory, where large files belong...
  const std::string own = temp + "kibrowser-" + uid;
  if (MakePrivateDirectory(own)) return own + "/";
  // ...unless another user took that name first: then a directory nobody
  // else can create names in, or one whose name nobody can guess.
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); UsableRuntimeDirectory(runtime)) {
    std::string path = runtime;
    if (path.back() != '/') path += '/';
    path += "kibrowser";
    if (MakePrivateDirectory(path)) return path + "/";
  }
  // A fresh directory of an unguessable name: made once and used by every
  // later start, so that starts don't leave one behind each.
  if (std::string kept = OwnFallbackDirectory(temp, "kibrowser-" + uid + "-"); !kept.empty()) {
    return kept + "/";
  }
  std::string pattern = own + "-XXXXXX";
  if (::mkdtemp(pattern.data()) != nullptr) return pattern + "/";
  throw ArchiveError("Unable to create an unpack directory in " + temp + ": " + std::strerror(errno));
}

int RemoveAbandonedUnpackDirectories(const std::string& base) {
  std::set<int> numbers;
  if (DIR* handle = ::opendir(base.c_str())) {
    while (const dirent* item = ::readdir(handle)) {
      if (const int n = UnpackNumber(item->d_name); n > 0) numbers.insert(n);
    }
    ::closedir(handle);
  }
  int removed = 0;
  for (const int n : numbers) {
    const std::string directory = UnpackName(base, n);
    UnpackLock lock;
    // Held: its owner is running. Free: its owner is gone, whatever way it ended.
    if (!lock.Claim(directory + kLockSuffix)) continue;
    struct stat info {};
    const bool had_directory = ::lstat(directory.c_str(), &info) == 0;
    if (RemoveLeftover(directory)) {
      lock.Release();
      removed += had_directory ? 1 : 0;
    }
  }
  return removed;
}

ClaimedUnpackDirectory ClaimUnpackDirectory(Abandoned abandoned) {
  const std::string base = UnpackBaseDirectory();
  if (abandoned == Abandoned::Remove) RemoveAbandonedUnpackDirectories(base);
  // Left alone, a name that still holds an ended owner's tree is taken last:
  // removing the tree is what the caller does not want to wait for.
  for (int pass = abandoned == Abandoned::Leave ? 0 : 1; pass < 2; ++pass) {
    for (int n = 1; n <= kMaxUnpackNumber; ++n) {
      ClaimedUnpackDirectory claimed;
      claimed.directory = UnpackName(base, n);
      if (!claimed.lock.Claim(claimed.directory + kLockSuffix)) continue;
      struct stat info {};
      if (pass == 0 && ::lstat(claimed.directory.c_str(), &info) == 0) continue;
      // Ours now; anything by that name belongs to an owner that has ended.
      if (!RemoveLeftover(claimed.directory)) continue;
      if (::mkdir(claimed.directory.c_str(), 0700) == 0) return claimed;
      throw ArchiveError("Unable to create the unpack directory " + claimed.directory + ": " + std::strerror(errno));
    }
  }
  throw ArchiveError("Unable to create an unpack directory in " + base + ": all are in use");
}

}  // namespace kib

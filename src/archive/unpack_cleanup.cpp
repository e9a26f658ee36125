#include "archive/unpack_cleanup.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "archive/archive_error.h"
#include "archive/packaged_project.h"
#include "archive/unpack_directory.h"

namespace kib {

namespace {

// SIGABRT too: a library that gives up (the toolkit without a display, a
// failed assertion) aborts, and the project must not stay behind then either.
// SIGQUIT ends the process like SIGTERM (with a core dump besides).
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT};
constexpr int kMaxDepth = 200;

// What the handlers need, in storage that a signal handler may read.
char g_directory[PATH_MAX];
char g_lock_file[PATH_MAX];  // empty when the directory has no lock file
volatile sig_atomic_t g_registered = 0;
pid_t g_owner = 0;
struct sigaction g_previous[NSIG];
bool g_handlers_installed = false;

struct LinuxDirent64 {
  ino64_t d_ino;
  off64_t d_off;
  unsigned short d_reclen;
  unsigned char d_type;
  char d_name[1];
};

bool IsDotEntry(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

void RemoveAt(int parent, const char* name, int depth) {
  if (::unlinkat(parent, name, 0) == 0 || (errno != EISDIR && errno != EPERM)) return;
  if (depth > kMaxDepth) return;
  const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    // Entries removed while reading may shift the directory's positions:
    // read it again until a pass removes nothing.
    for (int pass = 0; pass < 8; ++pass) {
      bool removed = false;
      ::lseek(fd, 0, SEEK_SET);
      alignas(8) char buffer[2048];
      for (;;) {
        const long got = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
        if (got <= 0) break;
        for (long at = 0; at < got;) {
          const auto* entry = reinterpret_cast<const LinuxDirent64*>(buffer + at);
          if (!IsDotEntry(entry->d_name)) {
            RemoveAt(fd, entry->d_name, depth + 1);
            removed = true;
          }
          at += entry->d_reclen;
        }
      }
      if (!removed) break;
    }
    ::close(fd);
  }
  ::unlinkat(parent, name, AT_REMOVEDIR);
}

std::atomic<UnpackWriter*> g_writer{nullptr};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<UnpackWriter*>::is_always_lock_free,
              "the signal handler reads these");

// Asks the writer to stop and waits for it a little (two seconds at most):
// long enough for it to finish the piece it is writing.
void StopWriter() {
  UnpackWriter* writer = g_writer.load();
  if (writer == nullptr) return;
  writer->stop.store(true);
  for (int i = 0; i < 2000 && !writer->stopped.load(); ++i) {
    const struct timespec pause {0, 1000000};
    ::nanosleep(&pause, nullptr);
  }
}

void RemoveRegistered() {
  if (g_registered != 0 && ::getpid() == g_owner) {
    StopWriter();
    // The lock file goes last: until then no other start touches the tree.
    if (RemoveTreeSignalSafe(g_directory) && g_lock_file[0] != '\0') ::unlink(g_lock_file);
    g_registered = 0;
  }
}

void OnSignal(int signal_number) {
  const int saved_errno = errno;
  RemoveRegistered();
  // Let the signal do what it would have done without us.
  ::sigaction(signal_number, &g_previous[signal_number], nullptr);
  ::raise(signal_number);
  errno = saved_errno;
}

void OnExit() { RemoveRegistered(); }

void InstallHandlers() {
  if (g_handlers_installed) return;
  g_handlers_installed = true;
  std::atexit(OnExit);
  for (const int signal_number : kSignals) {
    struct sigaction previous {};
    ::sigaction(signal_number, nullptr, &previous);
    // A signal the parent told us to ignore (nohup, background jobs) stays ignored.
    if (previous.sa_handler == SIG_IGN) continue;
    g_previous[signal_number] = previous;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (const int other : kSignals) sigaddset(&action.sa_mask, other);
    ::sigaction(signal_number, &action, nullptr);
  }
}

}  // namespace

bool RemoveTreeSignalSafe(const char* path) {
  RemoveAt(AT_FDCWD, path, 0);
  return ::access(path, F_OK) != 0;
}

// Holds the handled signals back for its lifetime.
class SignalBlock {
 public:
  SignalBlock() {
    sigset_t block;
    sigemptyset(&block);
    for (const int signal_number : kSignals) sigaddset(&block, signal_number);
    ::sigprocmask(SIG_BLOCK, &block, &previous_);
  }
  ~SignalBlock() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  SignalBlock(const SignalBlock&) = delete;
  SignalBlock& operator=(const SignalBlock&) = delete;

 private:
  sigset_t previous_;
};

void RegisterUnpackWriter(UnpackWriter* writer) { g_writer.store(writer); }

std::thread StartThreadWithoutSignals(std::function<void()> work) {
  // A new thread starts with the mask of the one that makes it.
  const SignalBlock block;
  return std::thread(std::move(work));
}

UnpackDirectoryGuard::UnpackDirectoryGuard(std::string directory, UnpackLock lock)
    : directory_(std::move(directory)), lock_(std::move(lock)) {
  if (directory_.size() >= sizeof g_directory || lock_.path().size() >= sizeof g_lock_file) {
    throw ArchiveError("Unpack directory path too long");
  }
  InstallHandlers();
  // The handlers must never see a half-written path.
  const SignalBlock block;
  std::memcpy(g_directory, directory_.c_str(), directory_.size() + 1);
  std::memcpy(g_lock_file, lock_.path().c_str(), lock_.path().size() + 1);
  g_owner = ::getpid();
  g_registered = 1;
}

std::unique_ptr<UnpackDirectoryGuard> UnpackDirectoryGuard::CreateUnpackDirectory(Abandoned abandoned) {
  const SignalBlock block;
  ClaimedUnpackDirectory claimed = ClaimUnpackDirectory(abandoned);
  return std::make_unique<UnpackDirectoryGuard>(std::move(claimed.directory), std::move(claimed.lock));
}

UnpackDirectoryGuard::~UnpackDirectoryGuard() {
  try {
    Finish();
  } catch (const Error& error) {
    std::fprintf(stderr, "%s\n", error.what());
  }
}

void UnpackDirectoryGuard::Finish() {
  if (!active_) return;
  active_ = false;
  // Registered until the tree is gone: a signal that arrives meanwhile still
  // removes whatever is left.
  struct Unregister {
    ~Unregister() { g_registered = 0; }
  } unregister;
  StopWriter();
  DeleteDirectoryTree(directory_);
  lock_.Release();
}

}  // namespace kib

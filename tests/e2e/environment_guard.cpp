// Loaded with LD_PRELOAD by the end-to-end tests: notes every change of the
// process environment made while more than one thread runs, in the file
// named by KIB_ENVIRONMENT_GUARD_LOG. A change that adds or removes a
// variable makes glibc move the environment's array and free the old one;
// a getenv running on another thread at that moment reads freed memory.
// Replacing a variable that exists is done in place and noted as harmless.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int Threads() {
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return -1;
  int count = 0;
  while (const dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] != '.') ++count;
  }
  closedir(tasks);
  return count;
}

std::string Program() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "?";
  path[length] = '\0';
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

// `moves`: whether the change adds or removes a variable.
void Note(const char* call, const std::string& name, bool moves) {
  const int threads = Threads();
  if (threads <= 1) return;
  const char* log = std::getenv("KIB_ENVIRONMENT_GUARD_LOG");
  if (!log) return;
  const int fd = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  char line[1024];
  const int length = std::snprintf(line, sizeof line, "%s %s %s %s threads=%d\n", Program().c_str(),
                                   moves ? "moves" : "in-place", call, name.c_str(), threads);
  if (length > 0) (void)!write(fd, line, static_cast<size_t>(length));
  close(fd);
}

template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int setenv(const char* name, const char* value, int overwrite) {
  static auto real = Next<int (*)(const char*, const char*, int)>("setenv");
  Note("setenv", name, std::getenv(name) == nullptr);
  return real(name, value, overwrite);
}

extern "C" int putenv(char* assignment) {
  static auto real = Next<int (*)(char*)>("putenv");
  const std::string name(assignment, std::strcspn(assignment, "="));
  Note("putenv", name, std::getenv(name.c_str()) == nullptr);
  return real(assignment);
}

extern "C" int unsetenv(const char* name) {
  static auto real = Next<int (*)(const char*)>("unsetenv");
  Note("unsetenv", name, std::getenv(name) != nullptr);
  return real(name);
}

extern "C" int clearenv() {
  static auto real = Next<int (*)()>("clearenv");
  Note("clearenv", "", true);
  return real();
}

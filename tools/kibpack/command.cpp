/*
 * Starts external programs without a shell, captures what they write, and finds programs on PATH.
 * RunCommand spawns argv with stdout and stderr going to pipes and stdin reading /dev/null, drains
 * both pipes until they close, then reaps the child. RunOrThrow and RequireProgram turn a failed
 * run or a missing program into kib::Error. The pipes are made close-on-exec so that only the dup2
 * copies reach the child.
 */
#include "command.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "base/error.h"

// Passed to posix_spawnp so the child inherits this process's environment.
extern char** environ;

namespace kib::pack {

namespace {

std::string Joined(const std::vector<std::string>& argv) {
  std::string text;
  // Joins with single spaces and no quoting; used only in error messages.
  for (const auto& arg : argv) text += (text.empty() ? "" : " ") + arg;
  return text;
}

}  // namespace

CommandResult RunCommand(const std::vector<std::string>& argv, const std::string& directory) {
  CommandResult result;
  int out_pipe[2];
  int err_pipe[2];
  // On failure this returns the default result: exit_code -1 and empty out and err.
  if (pipe2(out_pipe, O_CLOEXEC) != 0) return result;
  if (pipe2(err_pipe, O_CLOEXEC) != 0) {
    close(out_pipe[0]);
    close(out_pipe[1]);
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The dup2 copies on fds 1 and 2 lose close-on-exec, so the child keeps them; the originals
  // close at exec.
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // addchdir_np is a glibc extension; an empty directory keeps the current one.
  if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  std::vector<char*> args;
  // posix_spawnp wants char* const[], hence the const_cast. argv must not be empty, because
  // argv[0] names the program and the error message.
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its write ends, or read would never see end-of-file and the loop below
  // would not finish.
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (spawned != 0) {
    close(out_pipe[0]);
    close(err_pipe[0]);
    // posix_spawnp returns the error number rather than setting errno.
    result.err = argv[0] + ": " + std::strerror(spawned);
    return result;
  }
  // Both pipes at once: a tool that fills one while the other is not read
  // would wait forever.
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open_pipes = 2;
  while (open_pipes > 0) {
    // A timeout of -1 waits without limit; an interrupted poll is retried, and any other poll
    // error ends reading.
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      // A finished pipe is marked -1, which poll ignores.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[65536];
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_pipes;
      }
    }
  }
  for (auto& fd : fds) {
    if (fd.fd >= 0) close(fd.fd);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A child that died on a signal gives -1, the same as one that never started.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string RunOrThrow(const std::vector<std::string>& argv, const std::string& directory) {
  CommandResult result = RunCommand(argv, directory);
  if (result.exit_code != 0) {
    throw Error(Joined(argv) + " failed" + (result.err.empty() ? std::string() : ":\n" + result.err));
  }
  // Moves the collected output out instead of copying it.
  return std::move(result.out);
}

// Splits PATH at ':' and treats an empty entry as ".". For example, "/usr/bin::/bin" tries
// /usr/bin, then ".", then /bin. On the last entry find gives npos, min clamps it to the size, and
// start becomes size + 1, which ends the loop. Only executable regular files match, so directories
// are skipped.
std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    const std::size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::string dir = dirs.substr(start, end - start);
    const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0 && std::filesystem::is_regular_file(candidate)) return candidate;
    start = end + 1;
  }
  return {};
}

// Returns quietly when the program is found and otherwise throws before any work starts.
void RequireProgram(const std::string& program, const std::string& package, const std::string& purpose) {
  if (FindProgram(program).empty()) {
    throw Error(purpose + " needs " + program + ", which is not installed (Debian package " + package +
                ": apt-get install " + package + ")");
  }
}

}  // namespace kib::pack

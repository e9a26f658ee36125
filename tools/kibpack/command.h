#pragma once
// Runs the system's tools that publishing needs (ldd, dpkg, patchelf, ...)
// without a shell, so that file names need no quoting.

#include <string>
#include <vector>

namespace kib::pack {

struct CommandResult {
  int exit_code = -1;  // -1 when the program could not be started or died on a signal
  std::string out;
  std::string err;
};

// Runs `argv` (argv[0] searched in PATH) in `directory` (empty: the current
// one) and waits for it, collecting what it writes.
CommandResult RunCommand(const std::vector<std::string>& argv, const std::string& directory = {});

// Like RunCommand, but throws kib::Error naming the command and its error
// output when it cannot start or fails; returns its output.
std::string RunOrThrow(const std::vector<std::string>& argv, const std::string& directory = {});

// The program's path in PATH, or empty.
std::string FindProgram(const std::string& name);

// Throws kib::Error saying which Debian package brings `program` when it is
// not in PATH.
void RequireProgram(const std::string& program, const std::string& package, const std::string& purpose);

}  // namespace kib::pack

#include "elements/program_command.h"

#include "base/text.h"

namespace kib {

namespace {

constexpr std::size_t kMaxParameterChars = 1000;

// The characters of the command as passed in, from just after the file and
// its separating blank, at most 1000 of them.
std::string ParametersAfter(const std::string& command, std::size_t file_length) {
  std::size_t from = file_length + 1;
  if (from >= command.size()) return {};
  return LeftCodePoints(std::string_view(command).substr(from), kMaxParameterChars);
}

std::string BeforeLastBlank(const std::string& text) {
  std::size_t blank = text.rfind(' ');
  return blank == std::string::npos ? std::string() : text.substr(0, blank);
}

}  // namespace

std::string DirectoryPart(const std::string& path) {
  std::size_t sep = path.find_last_of("/\\");
  return sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
}

ProgramLaunch SplitProgramCommand(const std::string& command, const FileExistsFn& exists) {
  std::string t = Trim(command);
  if (!t.empty() && exists(t)) return ProgramLaunch{t, {}, DirectoryPart(t)};

  do {
    t = BeforeLastBlank(t);
  } while (!t.empty() && !exists(t));
  if (!t.empty()) return ProgramLaunch{t, ParametersAfter(command, t.size()), DirectoryPart(t)};

  // Nothing on disk: the first word is the program, found by the shell.
  std::size_t blank = command.find(' ');
  if (blank == std::string::npos) return ProgramLaunch{command, {}, {}};
  std::string file = command.substr(0, blank);
  return ProgramLaunch{file, ParametersAfter(command, file.size()), {}};
}

ProgramLaunch SplitClientCommand(const std::string& command,
                                 const std::string* program_files_dir) {
  ProgramLaunch launch;
  // A switch is a "/" that begins a word. A "/" inside a word belongs to a
  // path: the desktop names its programs by absolute paths ("/usr/bin/...").
  std::size_t slash = command.find(" /");
  if (slash == std::string::npos) {
    launch.file = command;
  } else {
    // The blank before the switch belongs to the parameters.
    launch.file = command.substr(0, slash);
    launch.parameters = command.substr(slash);
  }
  if (program_files_dir != nullptr) {
    static constexpr std::string_view kMarker = "%ProgramFiles%";
    std::size_t at = launch.file.find(kMarker);
    if (at != std::string::npos) launch.file.replace(at, kMarker.size(), *program_files_dir);
  }
  return launch;
}

}  // namespace kib

#include "start_failure.h"

#include "x11_message_box.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <vector>

extern char** environ;

namespace kib {

namespace {

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

// Runs a dialog program and waits for it; false when it could not start or
// failed at once (not installed, no usable display).
bool RunDialog(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The dialog programs' own complaints would bury the message on stderr.
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  // 127: the program exists but could not run (kdialog without its libraries).
  return WIFEXITED(status) && WEXITSTATUS(status) != 127 && WEXITSTATUS(status) != 255;
}

}  // namespace

void ReportStartFailure(const std::string& program, const std::string& message) {
  std::cerr << "kibrowser: " << message << "\n";
  if (!HasDisplay()) return;
  if (RunDialog({"zenity", "--error", "--no-markup", "--title=" + program, "--text=" + message})) return;
  if (RunDialog({"kdialog", "--title", program, "--error", message})) return;
  if (RunDialog({"xmessage", "-center", "-title", program, "-buttons", "OK:0", "-default", "OK",
                 program + ":\n\n" + message})) {
    return;
  }
  ShowX11MessageBox(program, message);
}

std::string MissingLibrariesMessage(const std::string& loader_error) {
  // The loader names the file first: "libQt6WebEngineCore.so.6: cannot open
  // shared object file: No such file or directory".
  std::string missing = loader_error.substr(0, loader_error.find(": "));
  const auto slash = missing.rfind('/');
  if (slash != std::string::npos) missing.erase(0, slash + 1);
  std::string message = "the browser cannot open its window: the library " + missing +
                        " is missing or unusable (" + loader_error + ").\n"
                        "It needs Qt 6 with Qt WebEngine. On Debian or Ubuntu install them with:\n"
                        "  sudo apt-get install libqt6webenginewidgets6 libqt6webenginecore6-bin "
                        "libqt6multimedia6 libqt6printsupport6\n"
                        "or ask for this browser's Debian package or portable build, which bring them.";
  return message;
}

}  // namespace kib

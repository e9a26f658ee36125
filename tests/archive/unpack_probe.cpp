// Locates its project like the browser: prints the data directory and the
// unpack directory (one per line, the second empty when not packaged), then
// with "wait" blocks until its standard input closes, and exits normally.
// With "staged" it unpacks as the windowed browser does (the rest on another
// thread) and prints a third line: "unpacking" while the rest is still being
// written, else "unpacked"; "wait" then also waits for the rest to end and
// prints its error ("ok" when there was none) before it blocks. With
// "early" it begins locating as the windowed browser does and prints only
// the unpack directory; "wait" then blocks before the first stage is
// awaited, and either way the locating is given up unawaited.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>

#include "archive/project_location.h"

int main(int argc, char** argv) {
  bool wait = false;
  bool staged = false;
  bool early = false;
  for (int i = 1; i < argc; ++i) {
    wait = wait || std::strcmp(argv[i], "wait") == 0;
    staged = staged || std::strcmp(argv[i], "staged") == 0;
    early = early || std::strcmp(argv[i], "early") == 0;
  }
  try {
    if (early) {
      const kib::ProjectLocating locating;
      std::printf("%s\n", locating.unpack_dir().c_str());
      std::fflush(stdout);
      char buffer[64];
      while (wait && ::read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
      }
      return 0;
    }
    kib::ProjectLocation location =
        kib::LocateProject({}, staged ? kib::UnpackOrder::WindowFirst : kib::UnpackOrder::Whole);
    std::printf("%s\n%s\n", location.data_dir.c_str(), location.unpack_dir.c_str());
    kib::PendingFiles* pending = location.pending();
    if (staged) std::printf("%s\n", pending != nullptr && !pending->finished() ? "unpacking" : "unpacked");
    std::fflush(stdout);
    if (wait) {
      if (staged && pending != nullptr && std::strcmp(argv[argc - 1], "rest") == 0) {
        pending->AwaitFinished(std::chrono::minutes(1));
        std::printf("%s\n", pending->error().empty() ? "ok" : pending->error().c_str());
        std::fflush(stdout);
      }
      char buffer[64];
      while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
      }
    }
    location.Finish();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}

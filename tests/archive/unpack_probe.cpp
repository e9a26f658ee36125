// Locates its project like the browser: prints the data directory and the
// unpack directory (one per line, the second empty when not packaged), then
// with "wait" blocks until its standard input closes, and exits normally.

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>

#include "archive/project_location.h"

int main(int argc, char** argv) {
  try {
    kib::ProjectLocation location = kib::LocateProject();
    std::printf("%s\n%s\n", location.data_dir.c_str(), location.unpack_dir.c_str());
    std::fflush(stdout);
    if (argc > 1 && std::strcmp(argv[1], "wait") == 0) {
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

// kibpack: packs a browser project into a one-file browser, and lists or
// extracts archives and packaged browsers.

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include <filesystem>

#include "archive/project_location.h"
#include "archive_listing.h"
#include "base/error.h"
#include "project/project_file.h"
#include "project_gate.h"
#include "project_packer.h"

namespace {

constexpr const char* kUsage =
    "Usage:\n"
    "  kibpack PROJECT_DIR -o OUTPUT [--engine PATH] [--level none|fastest|default|maximum] [--quiet]\n"
    "          [--no-check]\n"
    "      Writes OUTPUT, a copy of the kibrowser executable that carries the project:\n"
    "      its top-level files (Config.KIB, pages, ...), Graphics/ as gfx.x, Sounds/ as\n"
    "      snd.x and Additional/ (with its subfolders) as Additional.x.\n"
    "      The engine is found beside kibpack unless --engine names it.\n"
    "  kibpack --list FILE\n"
    "      Lists the entries of an archive or of a packaged executable.\n"
    "  kibpack --extract FILE DIR\n"
    "      Extracts an archive into DIR with its stored paths; a packaged executable\n"
    "      is unpacked as the browser unpacks it at start.\n"
    "  kibpack --help\n"
    "  kibpack --version\n";

// Above this many bytes, packing reports each file on stderr.
constexpr std::uint64_t kProgressThreshold = 16 * 1024 * 1024;

int Fail(const std::string& message) {
  std::cerr << "kibpack: " << message << '\n';
  return 1;
}

std::string FindEngine() {
  namespace fs = std::filesystem;
  const fs::path self = fs::path(kib::CurrentExecutable()).parent_path();
  // Installed side by side, or in the build tree (tools/kibpack and app).
  for (const fs::path& candidate : {self / "kibrowser", self / ".." / ".." / "app" / "kibrowser"}) {
    if (fs::is_regular_file(candidate)) return candidate.lexically_normal().string();
  }
  return {};
}

bool ParseLevel(std::string_view text, kib::TFileCompressionLevel& level) {
  using L = kib::TFileCompressionLevel;
  if (text == "none") level = L::fcNone;
  else if (text == "fastest") level = L::fcFastest;
  else if (text == "default") level = L::fcDefault;
  else if (text == "maximum") level = L::fcMaximum;
  else return false;
  return true;
}

int Pack(const std::vector<std::string>& args) {
  kib::pack::PackOptions options;
  bool quiet = false;
  bool check = true;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool has_value = i + 1 < args.size();
    if ((arg == "-o" || arg == "--output") && has_value) {
      options.output = args[++i];
    } else if (arg == "--engine" && has_value) {
      options.engine = args[++i];
    } else if (arg == "--level" && has_value) {
      if (!ParseLevel(args[++i], options.level)) return Fail("unknown level " + args[i]);
    } else if (arg == "--quiet" || arg == "-q") {
      quiet = true;
    } else if (arg == "--no-check") {
      check = false;
    } else if (!arg.empty() && arg[0] == '-') {
      return Fail("unknown option " + arg + "\n" + kUsage);
    } else if (options.project_dir.empty()) {
      options.project_dir = arg;
    } else {
      return Fail("more than one project folder given\n" + std::string(kUsage));
    }
  }
  if (options.project_dir.empty() || options.output.empty()) return Fail(std::string("missing arguments\n") + kUsage);
  if (options.engine.empty()) options.engine = FindEngine();
  if (options.engine.empty()) return Fail("kibrowser not found beside kibpack; name it with --engine PATH");
  // A folder without a project file is the packer's to explain.
  std::error_code ignored;
  if (check && std::filesystem::exists(kib::ProjectFileIn(options.project_dir + "/"), ignored) &&
      !kib::pack::CheckBeforePacking(options.project_dir, std::cerr)) {
    return 1;
  }
  if (!quiet) {
    options.on_warning = [](const std::string& message) { std::cerr << "kibpack: warning: " << message << '\n'; };
    options.on_file = [](const std::string& file, std::uint64_t done, std::uint64_t total) {
      if (total < kProgressThreshold) return;
      std::fprintf(stderr, "kibpack: %3d%% %s\n", static_cast<int>(done * 100 / total), file.c_str());
    };
  }
  kib::pack::PackProject(options);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (args.empty()) return Fail(std::string("missing arguments\n") + kUsage);
    if (args[0] == "--help" || args[0] == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (args[0] == "--version") {
      std::cout << "kibpack " << KIB_VERSION << "\n";
      return 0;
    }
    if (args[0] == "--list") {
      if (args.size() != 2) return Fail(std::string("--list takes one file\n") + kUsage);
      kib::pack::ListArchive(args[1], std::cout);
      return 0;
    }
    if (args[0] == "--extract") {
      if (args.size() != 3) return Fail(std::string("--extract takes a file and a folder\n") + kUsage);
      kib::pack::ExtractArchive(args[1], args[2]);
      return 0;
    }
    return Pack(args);
  } catch (const std::exception& error) {
    return Fail(error.what());
  }
}

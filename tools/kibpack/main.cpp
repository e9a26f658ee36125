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
#include "deb_builder.h"
#include "portable_builder.h"
#include "project/project_file.h"
#include "project_gate.h"
#include "project_packer.h"
#include "publish_files.h"
#include "scratch_directory.h"

namespace {

// Printed to stdout by --help, and appended to every argument error written to stderr.
constexpr const char* kUsage =
    "Usage:\n"
    "  kibpack PROJECT_DIR [-o OUTPUT] [--deb OUT.deb] [--portable FOLDER] [--icon FILE]\n"
    "          [--name NAME] [--package-version V] [--maintainer \"NAME <MAIL>\"] [--summary TEXT]\n"
    "          [--engine PATH] [--level none|fastest|default|maximum] [--quiet]\n"
    "          [--no-check] [--allow-errors] [--keep-debug] [--devtools]\n"
    "      -o writes OUTPUT, a copy of the kibrowser executable that carries the project:\n"
    "      its top-level files (Config.KIB, pages, ...), Graphics/ as gfx.x, Sounds/ as\n"
    "      snd.x and Additional/ (with its subfolders) as Additional.x. It runs where\n"
    "      Qt 6 WebEngine is installed.\n"
    "      --deb writes a Debian package of it whose dependencies bring Qt, with a\n"
    "      desktop entry and icons; --portable writes a folder that runs without Qt\n"
    "      (start FOLDER/NAME). --icon (png, ico, bmp) becomes the windows' icon and\n"
    "      the menu's. NAME is the browser's file name (default: the output's).\n"
    "      The project is checked first: one that does not load is refused (exit 1),\n"
    "      one with errors too (exit 3) unless --allow-errors is given; --no-check\n"
    "      skips the check. A folder beside Graphics, Sounds and Additional is not\n"
    "      packed: when pages refer to it, that is an error too. The engine is\n"
    "      copied without its debug information unless --keep-debug is given; it\n"
    "      is found beside kibpack unless --engine names it. --devtools lets the\n"
    "      browser open developer tools when it is started with --devtools (left\n"
    "      out, it refuses).\n"
    "  kibpack --list FILE\n"
    "      Lists the entries of an archive or of a packaged executable.\n"
    "  kibpack --extract FILE DIR\n"
    "      Extracts an archive into DIR with its stored paths; a packaged executable\n"
    "      is unpacked as the browser unpacks it at start.\n"
    "  kibpack --help\n"
    "  kibpack --version\n";

// Above this many bytes, packing reports each file on stderr.
constexpr std::uint64_t kProgressThreshold = 16 * 1024 * 1024;

// Prefixes the message with "kibpack: ", writes it to stderr and returns exit status 1, so callers
// can end with `return Fail(...)`.
int Fail(const std::string& message) {
  std::cerr << "kibpack: " << message << '\n';
  return 1;
}

// Errors of the project itself, as opposed to kibpack's use or the files:
// a CI job tells them apart by the exit status.
constexpr int kExitProjectErrors = 3;

// Returns the first candidate that is a regular file, lexically normalized. For example, for
// kibpack at build/tools/kibpack/kibpack, the build-tree candidate
// build/tools/kibpack/../../app/kibrowser becomes build/app/kibrowser. An empty string means
// neither exists, which Pack reports.
std::string FindEngine() {
  namespace fs = std::filesystem;
  const fs::path self = fs::path(kib::CurrentExecutable()).parent_path();
  // Installed side by side, or in the build tree (tools/kibpack and app).
  for (const fs::path& candidate : {self / "kibrowser", self / ".." / ".." / "app" / "kibrowser"}) {
    if (fs::is_regular_file(candidate)) return candidate.lexically_normal().string();
  }
  return {};
}

// Matching is case-sensitive. For any other text `level` is left untouched and false is returned.
bool ParseLevel(std::string_view text, kib::TFileCompressionLevel& level) {
  using L = kib::TFileCompressionLevel;
  if (text == "none") level = L::fcNone;
  else if (text == "fastest") level = L::fcFastest;
  else if (text == "default") level = L::fcDefault;
  else if (text == "maximum") level = L::fcMaximum;
  else return false;
  return true;
}

// Each form asked for, from the same project: the one-file browser, the
// Debian package, the portable folder.
int Publish(const kib::pack::PackOptions& options, const kib::pack::PublishOptions& publish,
            const std::string& deb_output, const std::string& portable_output) {
  // The Qt helper is looked up only when an icon must be resized or a Debian or portable build is
  // asked for, so a plain -o pack without --icon never needs it.
  const bool needs_qt = !publish.icon.empty() || !deb_output.empty() || !portable_output.empty();
  const std::string qt_helper = needs_qt ? kib::pack::FindQtHelper() : std::string();
  if (needs_qt && qt_helper.empty()) return Fail("kibpack-qt not found beside kibpack; it is part of kibpack");
  if (!options.output.empty()) {
    kib::pack::PackOptions one_file = options;
    // Each form resolves its publish info against its own output path, so the three may get
    // different defaults.
    const auto info = kib::pack::ResolvePublishInfo(publish, options.project_dir, options.output);
    // The scratch directory must outlive PackProject, because the resized icon and the lean engine
    // copy live inside it.
    const kib::pack::ScratchDirectory scratch;
    // Only the 256-pixel icon goes into the one-file browser; `at` throws if MakeIconSizes did not
    // produce that size.
    if (!info.icon.empty()) one_file.icon_png = kib::pack::MakeIconSizes(qt_helper, info.icon, scratch / "icons").at(256);
    // The engine's symbols and debug information are most of its size and
    // no use to the browser's users.
    if (!options.keep_debug) {
      // Only the local copy points at the lean engine. `options.engine` still names the original,
      // which the Debian and portable builds receive.
      one_file.engine = scratch / "engine";
      kib::pack::CopyLeanEngine(options.engine, one_file.engine, options.on_warning);
    }
    // With --keep-debug, `one_file.engine` is still the original engine, which is packed as it is.
    kib::pack::PackProject(one_file);
  }
  if (!deb_output.empty()) {
    kib::pack::DebOptions deb;
    // The Debian build starts from the unmodified options rather than `one_file`, so it makes its
    // own icon sizes and engine copy.
    deb.pack = options;
    deb.pack.output = deb_output;
    deb.info = kib::pack::ResolvePublishInfo(publish, options.project_dir, deb_output);
    deb.qt_helper = qt_helper;
    deb.warn = options.on_warning;
    kib::pack::BuildDeb(deb);
  }
  if (!portable_output.empty()) {
    kib::pack::PortableOptions portable;
    portable.pack = options;
    portable.pack.output = portable_output;
    portable.info = kib::pack::ResolvePublishInfo(publish, options.project_dir, portable_output);
    portable.qt_helper = qt_helper;
    portable.warn = options.on_warning;
    kib::pack::BuildPortable(portable);
  }
  // The builders report failures by throwing, and main turns those into an exit status.
  return 0;
}

// Parses in a single pass, and a repeated option keeps its last value. An option that needs a
// value but comes last has `has_value` false, so it falls through to the unknown-option error. For
// example, "kibpack proj -o" fails with "unknown option -o".
int Pack(const std::vector<std::string>& args) {
  kib::pack::PackOptions options;
  kib::pack::PublishOptions publish;
  std::string deb_output;
  std::string portable_output;
  bool quiet = false;
  bool check = true;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool has_value = i + 1 < args.size();
    if ((arg == "-o" || arg == "--output") && has_value) {
      options.output = args[++i];
    } else if (arg == "--deb" && has_value) {
      deb_output = args[++i];
    } else if (arg == "--portable" && has_value) {
      portable_output = args[++i];
    } else if (arg == "--devtools") {
      options.devtools = true;
    } else if (arg == "--icon" && has_value) {
      publish.icon = args[++i];
    } else if (arg == "--name" && has_value) {
      publish.name = args[++i];
    } else if (arg == "--package-version" && has_value) {
      publish.version = args[++i];
    } else if (arg == "--maintainer" && has_value) {
      publish.maintainer = args[++i];
    } else if (arg == "--summary" && has_value) {
      publish.summary = args[++i];
    } else if (arg == "--engine" && has_value) {
      options.engine = args[++i];
    } else if (arg == "--level" && has_value) {
      // After the `++i` inside the call, `args[i]` is the level text that was refused.
      if (!ParseLevel(args[++i], options.level)) return Fail("unknown level " + args[i]);
    } else if (arg == "--quiet" || arg == "-q") {
      quiet = true;
    } else if (arg == "--no-check") {
      check = false;
    } else if (arg == "--allow-errors") {
      options.allow_errors = true;
    } else if (arg == "--keep-debug") {
      options.keep_debug = true;
    } else if (!arg.empty() && arg[0] == '-') {
      return Fail("unknown option " + arg + "\n" + kUsage);
    } else if (options.project_dir.empty()) {
      options.project_dir = arg;
    } else {
      return Fail("more than one project folder given\n" + std::string(kUsage));
    }
  }
  // A project folder and at least one of -o, --deb or --portable are required.
  if (options.project_dir.empty() || (options.output.empty() && deb_output.empty() && portable_output.empty())) {
    return Fail(std::string("missing arguments\n") + kUsage);
  }
  if (options.engine.empty()) options.engine = FindEngine();
  if (options.engine.empty()) return Fail("kibrowser not found beside kibpack; name it with --engine PATH");
  // A folder without a project file is the packer's to explain.
  std::error_code ignored;
  // Errors from `exists` are ignored and treated as no project file, so the check is skipped and
  // the packer gives the reason. The folder is passed with a trailing slash.
  if (check && std::filesystem::exists(kib::ProjectFileIn(options.project_dir + "/"), ignored)) {
    using kib::pack::GateResult;
    const GateResult gate = kib::pack::CheckBeforePacking(options.project_dir, std::cerr);
    // A project that does not load always ends with status 1, even with --allow-errors. Only
    // --no-check gets past it.
    if (gate == GateResult::NotLoaded) {
      std::cerr << "kibpack: nothing packed (--no-check packs it all the same)\n";
      return 1;
    }
    if (gate == GateResult::Errors && !options.allow_errors) {
      std::cerr << "kibpack: nothing packed: the project has errors (kibrowser --check " << options.project_dir
                << " tells more; --allow-errors packs it all the same)\n";
      return kExitProjectErrors;
    }
  }
  // With --quiet both callbacks stay empty, so warnings and progress are dropped.
  if (!quiet) {
    options.on_warning = [](const std::string& message) { std::cerr << "kibpack: warning: " << message << '\n'; };
    options.on_file = [](const std::string& file, std::uint64_t done, std::uint64_t total) {
      // Only packs of 16 MiB or more report progress, which also keeps the division below from
      // ever dividing by zero. For example, 8 MiB done of 32 MiB prints " 25%" and the file.
      if (total < kProgressThreshold) return;
      std::fprintf(stderr, "kibpack: %3d%% %s\n", static_cast<int>(done * 100 / total), file.c_str());
    };
  }
  return Publish(options, publish, deb_output, portable_output);
}

}  // namespace

// The first argument selects help, version, listing or extraction, and anything else is handed
// whole to Pack. A LeftOutFolderError ends with status 3, like the gate's project errors. Any
// other std::exception ends with 1.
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
      // --list and --extract take exactly one and two further arguments; extra arguments are
      // refused, not ignored.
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
  } catch (const kib::pack::LeftOutFolderError& error) {
    std::cerr << "kibpack: " << error.what() << '\n';
    return kExitProjectErrors;
  } catch (const std::exception& error) {
    return Fail(error.what());
  }
}

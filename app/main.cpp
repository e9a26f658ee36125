// kibrowser: reads the command line and starts the right mode. The modes
// themselves live in the core (the project check) or the window module that
// the executable loads only to open a window (window_module.h).

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "archive/archive_error.h"
#include "archive/project_location.h"
#include "engine/project_check.h"
#include "graphics/bmp_file.h"
#include "platform/fake/fake_platform.h"
#ifdef KIB_WINDOWED
#include "start_failure.h"
#include "window_module.h"
#endif

namespace {

const char kUsage[] =
    "Usage: kibrowser [OPTIONS] [PROJECT_DIR [ADDRESS]]\n"
    "       kibrowser --check [DIR] [--json] [--expand TEXT]... [--size W,H] [--state TEXT]...\n"
    "                 [--run TEXT]... [--event KIND:TEXT]...\n"
    "\n"
    "kibrowser runs a browser project: DIR/Config.KIB with its Graphics, Sounds\n"
    "and pages.\n"
    "\n"
    "Options:\n"
    "  --check [DIR]   load DIR/Config.KIB without showing anything and print a\n"
    "                  summary: elements, states, variables and problems found.\n"
    "                  Without DIR the browser's own project is checked: the one\n"
    "                  packed into this executable, or the one beside it.\n"
    "                  Exit status 0 when the project loads, 1 when it does not.\n"
    "  --json          with --check: print the summary as one JSON object\n"
    "  --expand TEXT   with --check: expand the placeholders of TEXT after the\n"
    "                  load (may be given several times)\n"
    "  --size W,H      with --check: after the start state, resize the main\n"
    "                  window to W x H (not below its minimum size)\n"
    "  --state TEXT    with --check: then set the state TEXT (a name, or\n"
    "                  name,width,height); may be given several times\n"
    "  --run TEXT      with --check: after those, run TEXT as a page's\n"
    "                  window.external.SK2Command would (\"Target,Command,Parameter\")\n"
    "  --event KIND:TEXT\n"
    "                  with --check: after those, deliver an event to the\n"
    "                  main view: navigate:URL (a link), title:TEXT, status:TEXT.\n"
    "                  --run and --event may be repeated; they apply in the order\n"
    "                  given, and the report shows the navigations, labels and\n"
    "                  state as they stand afterwards\n"
    "  --screenshot FILE\n"
    "                  save the screen as PNG to FILE just before --exit-after ends\n"
    "                  the run\n"
    "  --exit-after SECONDS\n"
    "                  close the browser window SECONDS after it is first shown,\n"
    "                  as the user would close it\n"
    "  --private       keep the pages' history, cookies, cache and storage in\n"
    "                  memory only: nothing of them is left after the run\n"
    "  --no-page-menu  pages show no right-click menu\n"
    "  --wayland       on a Wayland session, draw on the compositor itself even\n"
    "                  where its X compatibility server is there (the default\n"
    "                  uses that server, where windows keep their designed places)\n"
    "  --verbose       report errors that the browser otherwise keeps quiet\n"
    "  --help          show this help\n"
    "  --version       show the version\n";

struct Options {
  bool check = false;
  std::optional<std::string> check_dir;  // none: the executable's own project
  bool json = false;
  bool verbose = false;
  bool help = false;
  bool version = false;
  std::vector<std::string> expand;
  kib::LayoutOptions layout;
  std::vector<kib::ConsoleStep> steps;  // --run and --event, in order
  std::vector<std::string> positional;  // project directory, then the address to open
  std::string screenshot;
  int exit_after_seconds = -1;
  bool private_browsing = false;
  bool page_menu = true;
  bool prefer_wayland = false;
};

struct ParseError {
  std::string message;
};

// A whole number of seconds from 0 to one day.
std::optional<int> ParseSeconds(const std::string& text) {
  if (text.empty() || text.size() > 5) return std::nullopt;
  int seconds = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    seconds = seconds * 10 + (c - '0');
  }
  if (seconds > 86400) return std::nullopt;
  return seconds;
}

// Options may stand anywhere; "--" ends them (an address may start with "-").
std::optional<Options> ParseOptions(int argc, char** argv, ParseError& error) {
  Options options;
  bool only_positional = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](const char* name) -> std::optional<std::string> {
      if (i + 1 >= argc) {
        error.message = std::string(name) + " needs a value";
        return std::nullopt;
      }
      return std::string(argv[++i]);
    };
    if (only_positional || arg.empty() || arg[0] != '-' || arg == "-") {
      options.positional.push_back(arg);
    } else if (arg == "--") {
      only_positional = true;
    } else if (arg == "--check") {
      options.check = true;
      // The directory is optional: an option right after --check is not one.
      if (i + 1 < argc && argv[i + 1][0] != '-') options.check_dir = std::string(argv[++i]);
    } else if (arg == "--expand") {
      auto text = value("--expand");
      if (!text) return std::nullopt;
      options.expand.push_back(*text);
    } else if (arg == "--run") {
      auto text = value("--run");
      if (!text) return std::nullopt;
      options.steps.push_back({kib::ConsoleStep::Kind::Run, *text});
    } else if (arg == "--event") {
      auto text = value("--event");
      if (!text) return std::nullopt;
      auto step = kib::ParseConsoleEvent(*text);
      if (!step) {
        error.message = "--event takes navigate:URL, title:TEXT or status:TEXT, not " + *text;
        return std::nullopt;
      }
      options.steps.push_back(std::move(*step));
    } else if (arg == "--size") {
      auto text = value("--size");
      if (!text) return std::nullopt;
      options.layout.size = kib::ParseLayoutSize(*text);
      if (!options.layout.size) {
        error.message = "--size takes two positive numbers as W,H, not " + *text;
        return std::nullopt;
      }
    } else if (arg == "--state") {
      auto text = value("--state");
      if (!text) return std::nullopt;
      options.layout.states.push_back(*text);
    } else if (arg == "--screenshot") {
      auto file = value("--screenshot");
      if (!file) return std::nullopt;
      options.screenshot = *file;
    } else if (arg == "--exit-after") {
      auto seconds = value("--exit-after");
      if (!seconds) return std::nullopt;
      const auto parsed = ParseSeconds(*seconds);
      if (!parsed) {
        error.message = "--exit-after needs a number of seconds, not " + *seconds;
        return std::nullopt;
      }
      options.exit_after_seconds = *parsed;
    } else if (arg == "--json") {
      options.json = true;
    } else if (arg == "--verbose") {
      options.verbose = true;
    } else if (arg == "--private") {
      options.private_browsing = true;
    } else if (arg == "--no-page-menu") {
      options.page_menu = false;
    } else if (arg == "--wayland") {
      options.prefer_wayland = true;
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else {
      error.message = "unknown option " + arg;
      return std::nullopt;
    }
  }
  return options;
}

int RunCheck(const Options& options) {
  // Without a directory the executable's own project is checked, found the
  // way the browser finds it at start (a package is unpacked for the check
  // and removed again afterwards).
  std::optional<kib::ProjectLocation> location;
  if (!options.check_dir) {
    try {
      location = kib::LocateProject();
    } catch (const kib::Error& error) {
      std::cerr << "kibrowser: " << error.what() << "\n";
      return 1;
    }
  }
  const std::string dir = options.check_dir ? *options.check_dir : location->data_dir;
  kib::platform::FakePlatform platform;
  kib::CheckOptions check_options;
  check_options.expand = options.expand;
  check_options.layout = options.layout;
  check_options.steps = options.steps;
  check_options.verbose = options.verbose;
  // Skins are read for real, so that placements use the pictures' sizes.
  platform.fake_pictures().read_file = kib::DecodeBmpFile;
  const kib::ProjectReport report = kib::CheckProject(platform, dir, check_options);
  std::cout << (options.json ? kib::FormatReportJson(report) : kib::FormatReportText(report));
  if (!report.loaded) {
    std::cerr << "kibrowser: " << report.error << "\n";
    return 1;
  }
  return 0;
}

#ifdef KIB_WINDOWED
// The project is the directory named first on the command line, else the
// executable's own (unpacked from its package, or beside it); what follows
// is the address to open.
int RunBrowser(const Options& options, int& argc, char** argv) {
  // The window module first: when it cannot load, nothing is unpacked yet.
  std::string module_error;
  std::string loader_error;
  const kib::RunWindowedEntry run_windowed = kib::LoadWindowModule(module_error, loader_error);
  if (!run_windowed) {
    // Most often the window toolkit's libraries are not installed: say which
    // one and how to get them, also to a person who started it from a menu.
    const std::string program = std::filesystem::path(kib::CurrentExecutable()).filename().string();
    kib::ReportStartFailure(program, loader_error.empty() ? module_error
                                                          : kib::MissingLibrariesMessage(loader_error));
    return 1;
  }
  kib::WindowedRunOptions run;
  run.verbose = options.verbose;
  run.screenshot = options.screenshot;
  run.exit_after_seconds = options.exit_after_seconds;
  run.private_browsing = options.private_browsing;
  run.page_menu = options.page_menu;
  run.prefer_wayland = options.prefer_wayland;
  run.arguments = options.positional;
  std::optional<kib::ProjectLocation> location;
  std::error_code ignored;
  if (!run.arguments.empty() && std::filesystem::is_directory(run.arguments.front(), ignored)) {
    // Absolute, so that pages and files of the project don't depend on the
    // current directory (which a project may change).
    run.data_dir = std::filesystem::absolute(run.arguments.front(), ignored).string();
    if (run.data_dir.empty()) run.data_dir = run.arguments.front();
    if (run.data_dir.back() != '/') run.data_dir += '/';
    run.arguments.erase(run.arguments.begin());
  } else {
    try {
      location = kib::LocateProject();
    } catch (const kib::Error& error) {
      std::cerr << "kibrowser: " << error.what() << "\n";
      return 1;
    }
    run.data_dir = location->data_dir;
  }
  const int code = run_windowed(&argc, argv, &run);
  if (location) {
    try {
      location->Finish();
    } catch (const kib::Error& error) {
      if (options.verbose) std::cerr << "kibrowser: " << error.what() << "\n";
    }
  }
  return code;
}
#else
int RunBrowser(const Options& /*options*/, int& /*argc*/, char** /*argv*/) {
  std::cerr << "kibrowser: this build has no window platform; use --check DIR\n";
  return 2;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  ParseError error;
  const std::optional<Options> options = ParseOptions(argc, argv, error);
  if (!options) {
    std::cerr << "kibrowser: " << error.message << "\n" << kUsage;
    return 2;
  }
  if (options->help) {
    std::cout << kUsage;
    return 0;
  }
  if (options->version) {
    std::cout << "kibrowser " << KIB_VERSION << "\n";
    return 0;
  }
  if (options->check) return RunCheck(*options);
  return RunBrowser(*options, argc, argv);
}

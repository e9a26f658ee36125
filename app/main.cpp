// kibrowser: reads the command line and starts the right mode. The modes
// themselves live in the core (the project check) or the window module that
// the executable loads only to open a window (window_module.h).

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "archive/archive_error.h"
#include "archive/packaged_project.h"
#include "archive/project_location.h"
#include "base/storage_name.h"
#include "engine/project_check.h"
#include "engine/check_pictures.h"
#include "engine/starter_project.h"
#include "project/project_file.h"
#include "headless/headless_platform.h"
#ifdef KIB_WINDOWED
#include "start_failure.h"
#include "window_module.h"
#endif

namespace {

const char kUsage[] =
    "Usage: kibrowser [OPTIONS] [PROJECT_DIR [ADDRESS]]\n"
    "       kibrowser --check [OPTIONS] [PROJECT_DIR]\n"
    "       kibrowser --new DIR\n"
    "\n"
    "kibrowser runs a browser project: PROJECT_DIR/Config.KIB with its Graphics,\n"
    "Sounds and pages. Without PROJECT_DIR it runs its own project: the one packed\n"
    "into this executable, or the one beside it. Options and arguments may come\n"
    "in any order; \"--\" ends the options.\n"
    "\n"
    "Starting:\n"
    "  --new DIR       write a small working browser project into DIR (new or\n"
    "                  empty): a skin with rounded corners in two states, back,\n"
    "                  forward, reload, move and close buttons, an address box,\n"
    "                  the page title and a start page; run it with kibrowser DIR\n"
    "\n"
    "Finding mistakes:\n"
    "  --check         load the project without showing anything, apply each of\n"
    "                  its states, and print what it is made of and every problem\n"
    "                  found, as FILE:LINE: error|warning: message\n"
    "  --json          with --check: print the report as one JSON object\n"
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
    "\n"
    "Running:\n"
    "  --screenshot FILE\n"
    "                  save the screen as PNG to FILE just before --exit-after ends\n"
    "                  the run\n"
    "  --exit-after SECONDS\n"
    "                  close the browser window SECONDS after it is first shown,\n"
    "                  as the user would close it; a start-up error message box\n"
    "                  closes after SECONDS as well\n"
    "  --verbose       report errors that the browser otherwise keeps quiet (with\n"
    "                  their lines in the project file), and let the web engine's\n"
    "                  own messages through\n"
    "  --private       keep the pages' history, cookies, cache and storage in\n"
    "                  memory only: nothing of them is left after the run\n"
    "  --no-page-menu  pages show no right-click menu\n"
    "  --gpu           draw pages on the graphics card (WebGL, heavy video); the\n"
    "                  window then takes longer to appear\n"
    "  --wayland       on a Wayland session, draw on the compositor itself even\n"
    "                  where its X compatibility server is there (the default\n"
    "                  uses that server, where windows keep their designed places)\n"
    "  --watch         reload the project when Config.KIB, a picture, a sound or a\n"
    "                  page changes; the window keeps its place and its state\n"
    "  --devtools      F12 (or Ctrl+Shift+I) in a web view opens the developer\n"
    "                  tools of its page in a window of their own; a published\n"
    "                  browser has them only when packed with kibpack --devtools\n"
    "  --help          show this help\n"
    "  --version       show the version\n"
    "\n"
    "Exit status: 0 the browser ran, or the check found no errors (warnings\n"
    "allowed); 1 the project could not be loaded or the browser could not start;\n"
    "2 a mistake on the command line; 3 the check loaded the project and found\n"
    "errors.\n";

// The help of a packed browser: for the person who runs it first, then the
// author's options.
void PrintPackedHelp(const std::string& name) {
  std::cout << "Usage: " << name << " [ADDRESS]\n"
            << "\n"
            << name << " is a web browser. Started without an address it opens its own\n"
            << "start page; ADDRESS (a web address or a file) opens that instead.\n"
            << "\n"
            << "  --help          show this help\n"
            << "  --version       show the version of the browser engine\n"
            << "\n"
            << "For the author of this browser: it runs on kibrowser, and every kibrowser\n"
            << "option works here too (--check, with no folder, checks the project packed\n"
            << "into this file):\n"
            << "\n"
            << kUsage;
}

struct Options {
  std::optional<std::string> new_dir;  // --new
  bool check = false;
  std::optional<std::string> check_dir;  // none: the executable's own project
  bool json = false;
  bool verbose = false;
  bool watch = false;
  bool devtools = false;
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
  bool gpu = false;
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
      // The directory, if any, is the first argument that is not an option,
      // wherever it stands.
      options.check = true;
    } else if (arg == "--new") {
      auto dir = value("--new");
      if (!dir) return std::nullopt;
      options.new_dir = *dir;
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
    } else if (arg == "--gpu") {
      options.gpu = true;
    } else if (arg == "--watch") {
      options.watch = true;
    } else if (arg == "--devtools") {
      options.devtools = true;
    } else if (arg.starts_with("--devtools=")) {
      error.message = "--devtools takes no port: the developer tools open in a window of the "
                      "browser's own (F12 in a web view), and nothing listens on the network";
      return std::nullopt;
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else {
      error.message = "unknown option " + arg;
      return std::nullopt;
    }
  }
  if (options.check) {
    if (options.positional.size() > 1) {
      error.message = "unexpected argument " + options.positional[1] + " (--check takes one project directory)";
      return std::nullopt;
    }
    if (!options.positional.empty()) options.check_dir = options.positional.front();
  } else if (options.positional.size() > 2) {
    error.message = "unexpected argument " + options.positional[2] +
                    " (a project directory and one address at most)";
    return std::nullopt;
  }
  return options;
}

int WriteNewProject(const std::string& dir) {
  try {
    const std::vector<std::string> files = kib::WriteStarterProject(dir);
    std::cout << "Wrote a new browser project into " << dir << " (" << files.size() << " files).\n"
              << "Run it:    kibrowser " << dir << "\n"
              << "Check it:  kibrowser --check " << dir << "\n"
              << "Pack it:   kibpack " << dir << " -o my-browser\n";
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "kibrowser: " << error.what() << "\n";
    return kib::kExitNotLoaded;
  }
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
  kib::platform::HeadlessPlatform platform;
  kib::CheckOptions check_options;
  check_options.expand = options.expand;
  check_options.layout = options.layout;
  check_options.steps = options.steps;
  check_options.verbose = options.verbose;
  std::error_code ignored;
  if (options.check_dir && !std::filesystem::is_directory(dir, ignored)) {
    std::cerr << "kibrowser: the project directory " << dir
              << (std::filesystem::exists(dir, ignored) ? " is not a directory\n" : " does not exist\n");
    return kib::kExitNotLoaded;
  }
  // Pictures are read for real, as the window reads them.
  const kib::CheckPictures pictures(platform, check_options);
  kib::ProjectReport report;
  try {
    report = kib::CheckProject(platform, dir, check_options);
  } catch (const std::bad_alloc&) {
    // Each picture's memory is bounded and a picture that does not fit is
    // replaced, but a project may still need more than a memory limit allows.
    std::cerr << "kibrowser: there is not enough memory to check the project\n";
    return kib::kExitNotLoaded;
  }
  std::cout << (options.json ? kib::FormatReportJson(report) : kib::FormatReportText(report));
  if (!report.loaded) {
    std::cerr << "kibrowser: " << report.error << "\n";
  } else if (report.ErrorCount() > 0) {
    std::cerr << "kibrowser: " << report.ErrorCount() << (report.ErrorCount() == 1 ? " error" : " errors")
              << " in " << report.project_file << "\n";
  }
  return kib::CheckExitStatus(report);
}

#ifdef KIB_WINDOWED
void SetEnvironmentDefault(const char* name, const char* value) { setenv(name, value, 0); }

// The web engine and the graphics drivers under it write their own start-up
// lines to the terminal (driver probes, GPU fallbacks); a person running a
// browser has no use for them. --verbose lets them through; a variable the
// user set stays as it is.
void QuietEngineNoise() {
  SetEnvironmentDefault("LIBGL_DEBUG", "quiet");
  SetEnvironmentDefault("EGL_LOG_LEVEL", "fatal");
  SetEnvironmentDefault("MESA_DEBUG", "silent");
  SetEnvironmentDefault("MESA_LOG_LEVEL", "error");
  // Our own messages go to stderr directly; these are the toolkit's.
  SetEnvironmentDefault("QT_LOGGING_RULES", "qt.*=false;js=false;default.debug=false;default.info=false;default.warning=false");
  std::string flags = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS") ? std::getenv("QTWEBENGINE_CHROMIUM_FLAGS") : "";
  if (flags.find("--log-level") == std::string::npos) {
    flags += flags.empty() ? "--log-level=3" : " --log-level=3";
    setenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.c_str(), 1);
  }
}

// The engine serves no developer tools on the network, whatever the
// environment asks: any local user could reach them there, and through them
// every page the browser shows. Developer tools open in a window of the
// browser's own (--devtools).
void CloseRemoteDebugging() {
  unsetenv("QTWEBENGINE_REMOTE_DEBUGGING");
  const char* flags = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS");
  if (flags == nullptr || std::string_view(flags).find("--remote-debugging") == std::string_view::npos) return;
  std::string kept;
  std::string_view rest(flags);
  while (!rest.empty()) {
    const std::size_t blank = rest.find(' ');
    const std::string_view word = rest.substr(0, blank);
    if (!word.empty() && !word.starts_with("--remote-debugging")) {
      if (!kept.empty()) kept += ' ';
      kept.append(word);
    }
    if (blank == std::string_view::npos) break;
    rest.remove_prefix(blank + 1);
  }
  setenv("QTWEBENGINE_CHROMIUM_FLAGS", kept.c_str(), 1);
}

// With --verbose, the mistakes the browser passes over in silence (missing
// pictures, unknown keys, names that lead nowhere), each with its line, as
// --check reports them.
void ReportProjectProblems(const std::string& data_dir) {
  kib::platform::HeadlessPlatform platform;
  kib::CheckOptions options;
  const kib::CheckPictures pictures(platform, options);
  const kib::ProjectReport report = kib::CheckProject(platform, data_dir, options);
  for (const auto& problem : report.problems) std::cerr << "kibrowser: " << problem.Text() << "\n";
}

// The names of the files a packed project's window needs first: those its
// project file gives, read as the loader reads it (unscrambled, decoded).
std::vector<std::string> NamesInProjectFile(const std::string& path) {
  try {
    const kib::ProjectLines lines = kib::ReadProjectFile(path);
    std::string text;
    for (const std::string_view line : lines.lines()) text.append(line).append("\n");
    return kib::FileNamesIn(text);
  } catch (const kib::Error&) {
    return {};  // the load reports what is wrong with the file
  }
}

// The project is the directory named first on the command line, else the
// executable's own (unpacked from its package, or beside it); what follows
// is the address to open.
int RunBrowser(const Options& options, int& argc, char** argv) {
  // The environment is settled before anything starts a thread (the
  // unpacking below, the toolkit's and the engine's own): adding a variable
  // while another thread reads one can crash that thread. Before the
  // toolkit's libraries load, too: they read these once.
  if (!options.verbose) QuietEngineNoise();
  CloseRemoteDebugging();
  // A browser with a project of its own (packed or beside it) takes every
  // argument as an address; only the bare engine takes a project directory.
  std::error_code ignored;
  const std::vector<std::string>& positional = options.positional;
  const bool project_named = !positional.empty() && !kib::HasOwnProject() &&
                             std::filesystem::is_directory(positional.front(), ignored);
  // A packed project's first files are unpacked while the window module
  // loads (should it not load, they go again). The thread reads no
  // environment, and it has ended before the module's preparation changes
  // it.
  std::optional<kib::ProjectLocating> locating;
  if (!project_named) {
    try {
      locating.emplace(std::string{}, NamesInProjectFile);
    } catch (const kib::Error& error) {
      std::cerr << "kibrowser: " << error.what() << "\n";
      return 1;
    }
  }
  std::string module_error;
  std::string loader_error;
  const kib::WindowModule window_module = kib::LoadWindowModule(module_error, loader_error);
  if (!window_module.run) {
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
  run.gpu = options.gpu;
  run.devtools = options.devtools;
  run.load_web_module = &kib::LoadWebModule;
  run.load_sound_module = &kib::LoadSoundModule;
  run.arguments = options.positional;
  if (locating) {
    try {
      locating->AwaitFirstStage();
    } catch (const kib::Error& error) {
      std::cerr << "kibrowser: " << error.what() << "\n";
      return 1;
    }
  }
  if (std::string display_error; !window_module.prepare(&run, &display_error)) {
    std::cerr << "kibrowser: " << display_error << "\n";
    return 1;
  }
  std::optional<kib::ProjectLocation> location;
  if (project_named) {
    // Absolute, so that pages and files of the project don't depend on the
    // current directory (which a project may change).
    run.data_dir = std::filesystem::absolute(run.arguments.front(), ignored).string();
    if (run.data_dir.empty()) run.data_dir = run.arguments.front();
    if (run.data_dir.back() != '/') run.data_dir += '/';
    run.arguments.erase(run.arguments.begin());
  } else {
    // The window comes up while the files it does not need first are still
    // being unpacked.
    location = locating->Wait();
    run.data_dir = location->data_dir;
    run.pending_files = location->pending();
    // Without a project of its own, the first argument was meant as the
    // project directory; so was it when an address follows it.
    const bool own_project = location->packaged() ||
                             std::filesystem::exists(kib::ProjectFileIn(run.data_dir), ignored);
    if (!run.arguments.empty() && (!own_project || run.arguments.size() > 1)) {
      std::cerr << "kibrowser: the project directory " << run.arguments.front() << " does not exist\n";
      return 1;
    }
  }
  // A published browser keeps its pages closed to developer tools unless
  // its author packed it with them.
  if (options.devtools && !project_named &&
      !std::filesystem::exists(run.data_dir + kib::kDevToolsEntry, ignored)) {
    std::cerr << "kibrowser: this browser was published without developer tools "
                 "(kibpack --devtools packs them in)\n";
    return 2;
  }
  // What the browser keeps between runs is its own: a published browser's
  // under its name, a project run from its folder under a name of its folder.
  run.storage_name = kib::BrowserStorageName(
      std::filesystem::path(kib::CurrentExecutable()).filename().string(), !project_named, run.data_dir);
  run.own_project = !project_named;
  if (options.verbose) ReportProjectProblems(run.data_dir);
  run.watch = options.watch;
  const int code = window_module.run(&argc, argv, &run);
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
    const std::string self = kib::CurrentExecutable();
    if (!self.empty() && kib::HasPackagedProject(self)) {
      PrintPackedHelp(std::filesystem::path(self).filename().string());
    } else {
      std::cout << kUsage;
    }
    return 0;
  }
  if (options->version) {
    std::cout << "kibrowser " << KIB_VERSION << "\n";
    return 0;
  }
  if (options->new_dir) return WriteNewProject(*options->new_dir);
  if (options->check) return RunCheck(*options);
  return RunBrowser(*options, argc, argv);
}

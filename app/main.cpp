// kibrowser: reads the command line and starts the right mode. The modes
// themselves live in the core (the project check) or the platform layer.

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/project_check.h"
#include "platform/fake/fake_platform.h"

namespace {

const char kUsage[] =
    "Usage: kibrowser [OPTIONS] [PROJECT_DIR [ADDRESS]]\n"
    "       kibrowser --check DIR [--json] [--expand TEXT]... [--run TEXT]...\n"
    "                 [--event KIND:TEXT]...\n"
    "\n"
    "kibrowser runs a browser project: DIR/Config.KIB with its Graphics, Sounds\n"
    "and pages.\n"
    "\n"
    "Options:\n"
    "  --check DIR     load DIR/Config.KIB without showing anything and print a\n"
    "                  summary: elements, states, variables and problems found.\n"
    "                  Exit status 0 when the project loads, 1 when it does not.\n"
    "  --json          with --check: print the summary as one JSON object\n"
    "  --expand TEXT   with --check: expand the placeholders of TEXT after the\n"
    "                  load (may be given several times)\n"
    "  --run TEXT      with --check: after the first show, run TEXT as a page's\n"
    "                  window.external.SK2Command would (\"Target,Command,Parameter\")\n"
    "  --event KIND:TEXT\n"
    "                  with --check: after the first show, deliver an event to the\n"
    "                  main view: navigate:URL (a link), title:TEXT, status:TEXT.\n"
    "                  --run and --event may be repeated; they apply in the order\n"
    "                  given, and the report shows the navigations, labels and\n"
    "                  state as they stand afterwards\n"
    "  --verbose       report errors that the browser otherwise keeps quiet\n"
    "  --help          show this help\n"
    "  --version       show the version\n";

struct Options {
  std::optional<std::string> check_dir;
  bool json = false;
  bool verbose = false;
  bool help = false;
  bool version = false;
  std::vector<std::string> expand;
  std::vector<kib::ConsoleStep> steps;  // --run and --event, in order
  std::vector<std::string> positional;  // project directory, then the address to open
};

struct ParseError {
  std::string message;
};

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
      auto dir = value("--check");
      if (!dir) return std::nullopt;
      options.check_dir = *dir;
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
    } else if (arg == "--json") {
      options.json = true;
    } else if (arg == "--verbose") {
      options.verbose = true;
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
  kib::platform::FakePlatform platform;
  kib::CheckOptions check_options;
  check_options.expand = options.expand;
  check_options.steps = options.steps;
  check_options.verbose = options.verbose;
  const kib::ProjectReport report = kib::CheckProject(platform, *options.check_dir, check_options);
  std::cout << (options.json ? kib::FormatReportJson(report) : kib::FormatReportText(report));
  if (!report.loaded) {
    std::cerr << "kibrowser: " << report.error << "\n";
    return 1;
  }
  return 0;
}

int RunBrowser(const Options& /*options*/) {
  // FIXME: the windowed browser comes with the Qt platform.
  std::cerr << "kibrowser: this build has no window platform; use --check DIR\n";
  return 2;
}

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
  if (options->check_dir) return RunCheck(*options);
  return RunBrowser(*options);
}

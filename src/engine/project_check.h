#pragma once
// The headless project check: loads a project on a platform that shows
// nothing and reports what the browser would be made of, and what in the
// project looks wrong without stopping the load.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/layout_report.h"
#include "engine/project_lint.h"

namespace kib::platform {
class Platform;
}

namespace kib {

// One step of the author's console, applied after the first show, in the
// order given: a text run as a page's SK2Command would run it, or an event of
// the main view (a link to an address, a page title, a status text).
struct ConsoleStep {
  enum class Kind { Run, Navigate, Title, Status };
  Kind kind = Kind::Run;
  std::string text;
};
// "navigate:URL", "title:TEXT" or "status:TEXT"; nothing for any other text.
std::optional<ConsoleStep> ParseConsoleEvent(std::string_view event);

struct CheckOptions {
  std::vector<std::string> expand;  // texts to expand after the load
  LayoutOptions layout;             // after the first show: --size, --state
  std::vector<ConsoleStep> steps;   // then --run and --event, in order
  bool verbose = false;             // swallowed errors of actions go to stderr
  // Why the picture file at a path gives no picture ("" when it gives one);
  // when set, every picture the project names is asked about.
  std::function<std::string(const std::string& path)> picture_problem;
};

struct ProjectReport {
  struct Element {
    std::string name;
    std::string type;
  };
  struct State {
    std::string name;
    std::size_t lines = 0;  // stored lines
  };
  // A finding that does not stop the load.
  struct Problem {
    std::string file;      // the project file's name ("Config.KIB")
    std::size_t line = 0;  // 1-based; 0 when no line is to blame
    Severity severity = Severity::Error;
    std::string message;
    // "Config.KIB:12: error: message" (without the line when there is none).
    std::string Text() const;
  };

  std::string data_dir;
  std::string project_file;
  bool loaded = false;
  std::string error;  // why the load failed; names file and line
  bool scrambled = false;
  std::optional<std::string> user_agent;
  std::vector<Element> elements;  // the element list, in order
  std::vector<State> states;
  std::vector<std::pair<std::string, std::string>> variables;
  std::vector<std::string> bitmaps;
  std::vector<Problem> problems;
  std::vector<std::pair<std::string, std::string>> expansions;  // text, result
  // Where everything lands, the labels' captions and the current state:
  // after the first show, --size and --state and the console's steps. An
  // error that stops the first show is one of its errors.
  LayoutReport layout;

  // Every web view after all that, with the navigations it was asked for.
  struct Navigation {
    std::string address;
    bool cancelled = false;
  };
  struct WebView {
    std::string name;      // "Main Web" or the tool web's name
    std::string location;  // the address shown at the end
    std::vector<Navigation> navigations;  // every navigation requested, in order
  };
  std::vector<WebView> web_views;

  std::size_t ErrorCount() const;
  std::size_t WarningCount() const;
};

// The exit status of `kibrowser --check`: 0 when the project loads without
// errors (warnings allowed), 1 when it does not load, 3 when it loads with errors.
// (2 is a command-line mistake.)
constexpr int kExitClean = 0;
constexpr int kExitNotLoaded = 1;
constexpr int kExitUsage = 2;
constexpr int kExitErrors = 3;
int CheckExitStatus(const ProjectReport& report);

// Loads `dir`/Config.KIB into a main window core on `platform`.
ProjectReport CheckProject(platform::Platform& platform, const std::string& dir,
                           const CheckOptions& options);

std::string FormatReportText(const ProjectReport& report);
// One JSON object (one line, ending in a newline).
std::string FormatReportJson(const ProjectReport& report);

}  // namespace kib

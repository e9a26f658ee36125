#pragma once
// The headless project check: loads a project on a platform that shows
// nothing and reports what the browser would be made of, and what in the
// project looks wrong without stopping the load.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/layout_report.h"

namespace kib::platform {
class Platform;
}

namespace kib {

struct CheckOptions {
  std::vector<std::string> expand;  // texts to expand after the load
  LayoutOptions layout;             // after the first show: --size, --state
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
  // A finding that does not stop the load; `line` is 1-based (0: none).
  struct Problem {
    std::size_t line = 0;
    std::string message;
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
  LayoutReport layout;  // where everything lands after the first show
};

// Loads `dir`/Config.KIB into a main window core on `platform`.
ProjectReport CheckProject(platform::Platform& platform, const std::string& dir,
                           const CheckOptions& options);

std::string FormatReportText(const ProjectReport& report);
// One JSON object (one line, ending in a newline).
std::string FormatReportJson(const ProjectReport& report);

}  // namespace kib

/*
 * Runs the headless project check and renders its report. CheckProject resolves the data
 * directory, reads the project file and builds a browser window, then records the loaded elements,
 * states, variables and bitmaps. Only when the load succeeded does it show the window and run the
 * console steps; it then expands the requested texts. Problems arrive in order: handler failures
 * from the steps, load failures, lint findings (errors on a failing line dropped), then unpacked
 * page references. FormatReportText and FormatReportJson write the same report as text or JSON,
 * and CheckExitStatus turns it into the process's exit code.
 */
#include "engine/project_check.h"

#include <algorithm>
#include <array>
#include <exception>
#include <filesystem>
#include <memory>
#include <string_view>

#include "base/error.h"
#include "engine/page_references.h"
#include "base/project_path.h"
#include "elements/builder.h"
#include "elements/global_vars.h"
#include "elements/main_web.h"
#include "elements/state.h"
#include "elements/tool_web.h"
#include "engine/browser_window.h"
#include "engine/json_writer.h"
#include "engine/script_bridge.h"
#include "headless/headless_web_view.h"
#include "project/project_file.h"

namespace kib {
namespace {

// Applies one console step to the main view of `window`; exceptions leave this function to the
// caller, which records them.
void ApplyStep(BrowserWindow& window, const ConsoleStep& step) {
  platform::WebView& web = window.web();
  switch (step.kind) {
    case ConsoleStep::Kind::Run:
      // As the page shown in the main view would call it.
      SK2Command(window.builder(), step.text, {web.LocationUrl()});
      break;
    case ConsoleStep::Kind::Navigate:
      // A navigation the page starts (a link): before-navigate comes from
      // the engine, and the page loads unless a handler cancels.
      if (auto* fake = dynamic_cast<platform::HeadlessWebView*>(&web)) {
        fake->SimulateLinkClick(step.text);
      } else {
        web.Navigate(step.text);
      }
      break;
    case ConsoleStep::Kind::Title:
      // The view's handler is called directly; with no handler set, the step does nothing.
      if (web.on_title_change) web.on_title_change(step.text);
      break;
    case ConsoleStep::Kind::Status:
      if (web.on_status_text_change) web.on_status_text_change(step.text);
      break;
  }
}

// A null browser gives just the name with an empty location. Navigations are known only for a
// headless view; other views report none.
ProjectReport::WebView DescribeView(const std::string& name, const platform::WebView* web) {
  ProjectReport::WebView view;
  view.name = name;
  if (web == nullptr) return view;
  view.location = web->LocationUrl();
  if (auto* fake = dynamic_cast<const platform::HeadlessWebView*>(web)) {
    for (const auto& request : fake->requests()) {
      view.navigations.push_back({request.url, request.cancelled});
    }
  }
  return view;
}

// The browser window's first show, then --size and --state, then the
// console's steps; then where everything landed and what the views did.
void ShowAndRunSteps(BrowserWindow& window, const CheckOptions& options, ProjectReport& report) {
  TSKBuilder& builder = window.builder();
  // The console steps run only when FormShow finished; --size and --state are applied either way.
  bool shown = false;
  try {
    window.FormShow();
    shown = true;
  } catch (const std::exception& error) {
    // As the browser does: the error is reported and the window goes on,
    // without the rest of the show.
    report.layout.errors.push_back(error.what());
  }
  // Applied after the show, so the show's start state comes first and --state texts act on top of
  // it.
  ApplyLayoutOptions(builder, options.layout, report.layout);
  if (shown) {
    for (const ConsoleStep& step : options.steps) {
      try {
        ApplyStep(window, step);
      } catch (const std::exception& error) {
        // As an error that escapes an event handler: reported, and the
        // program goes on.
        report.problems.push_back({std::filesystem::path(report.project_file).filename().string(), 0,
                                   Severity::Error, "an event handler failed: " + std::string(error.what())});
      }
    }
  }
  // Described after every step, so the report shows the final layout.
  DescribeLayout(builder, report.layout);
  // Main Web comes first, then each tool web in element-list order.
  report.web_views.push_back(DescribeView("Main Web", builder.main_web().browser()));
  for (const auto& [name, element] : builder.elements().entries()) {
    if (auto* tool_web = dynamic_cast<TBToolWeb*>(element)) {
      report.web_views.push_back(DescribeView(std::string(name), tool_web->browser()));
    }
  }
}

}  // namespace

// Every severity other than Error reads "warning".
static const char* SeverityWord(Severity severity) {
  return severity == Severity::Error ? "error" : "warning";
}

std::string ProjectReport::Problem::Text() const {
  return file + (line ? ":" + std::to_string(line) : std::string()) + ": " + SeverityWord(severity) +
         ": " + message;
}

std::size_t ProjectReport::ErrorCount() const {
  return static_cast<std::size_t>(std::count_if(problems.begin(), problems.end(), [](const Problem& p) {
    return p.severity == Severity::Error;
  }));
}

// Everything that is not an error counts as a warning.
std::size_t ProjectReport::WarningCount() const { return problems.size() - ErrorCount(); }

int CheckExitStatus(const ProjectReport& report) {
  // A failed load yields 1 even when there are also errors.
  if (!report.loaded) return kExitNotLoaded;
  return report.ErrorCount() > 0 ? kExitErrors : kExitClean;
}

ProjectReport CheckProject(platform::Platform& platform, const std::string& dir,
                           const CheckOptions& options) {
  ProjectReport report;
  // The data directory is absolute, as it is for the browser itself.
  std::error_code ec;
  // The result of lexically_normal may end in '/'; when the absolute path cannot be made, `dir` is
  // used as given.
  std::string absolute = std::filesystem::absolute(dir.empty() ? "." : dir, ec).lexically_normal().string();
  if (ec) absolute = dir;
  // The data directory always ends in '/': "/p/proj" becomes "/p/proj/", and "/p/proj/" stays as
  // it is.
  report.data_dir = !absolute.empty() && absolute.back() == '/' ? absolute : absolute + "/";
  report.project_file = ProjectFileIn(report.data_dir);

  BuilderOptions builder_options;
  builder_options.data_dir = report.data_dir;
  builder_options.executable_name = "kibrowser";
  builder_options.verbose = options.verbose;
  // The browser stops at a value it cannot take; the check reads on, so that
  // one run names every problem of the file.
  builder_options.keep_loading_past_errors = true;
  std::unique_ptr<BrowserWindow> window;
  ProjectLines lines;
  // A failure to read the file or build the window ends the check with only `error` set, and
  // `loaded` stays false; only Error exceptions are caught here.
  try {
    lines = ReadProjectFile(report.project_file);
    window = std::make_unique<BrowserWindow>(platform, builder_options);
  } catch (const Error& error) {
    report.error = error.what();
    return report;
  }
  TSKBuilder& builder = window->builder();
  // The load is counted as successful only with no failure at all; the first failure's message
  // becomes the report's error.
  const std::vector<TSKBuilder::LoadFailure> failures = builder.load_failures();
  report.loaded = failures.empty();
  if (!failures.empty()) report.error = failures.front().message;
  // An empty file is never counted as scrambled.
  report.scrambled = !lines.lines().empty() && lines.lines()[0] == kScrambledHeader;
  for (const auto& line : lines.lines()) {
    // Every line of the file is looked at, so the last UserAgent line wins.
    if (KeyOf(line) == "UserAgent") report.user_agent = ValueOf(line);
  }

  for (const auto& [name, element] : builder.elements().entries()) {
    report.elements.push_back({std::string(name), std::string(element->TypeName())});
  }
  for (const auto& [name, state] : builder.states().entries()) {
    report.states.push_back({std::string(name), state->lines().size()});
  }
  TBGlobalVars& vars = builder.global_vars();
  for (std::size_t i = 0; i < vars.VariableCount(); ++i) {
    report.variables.emplace_back(vars.VariableName(i), vars.VariableValue(i));
  }
  // Bitmaps are read from the builder as loaded.
  report.bitmaps = builder.bitmap_names();

  // A project the browser would not load never shows its window.
  if (report.loaded) ShowAndRunSteps(*window, options, report);
  // Expanded as the rest of the report sees the browser: shown, in its start
  // state, after the steps (<_state_> names that state, not nothing).
  for (const auto& text : options.expand) {
    // When the load failed, the texts are expanded on the builder as the load left it, without a
    // show.
    report.expansions.emplace_back(text, builder.main_web().ExpandPlaceholders(text));
  }
  // The linter applies every state, so it comes after what the report shows.
  const std::string file = std::filesystem::path(report.project_file).filename().string();
  // What stopped the load comes first; the linter's own word on those lines
  // would say the same again.
  for (const auto& failure : failures) {
    // The failing line's text, when it lies within the file, is put before the reason.
    const std::string_view line = failure.line <= lines.size() ? lines.at(failure.line - 1) : std::string_view();
    report.problems.push_back({file, failure.line, Severity::Error,
                               (line.empty() ? std::string() : std::string(line) + ": ") + failure.why +
                                   "; the browser stops loading the project here and does not start"});
  }
  // True for a line on which the load stopped; errors the linter finds on such a line are dropped
  // below, while its warnings are kept.
  const auto fatal_line = [&](std::size_t line) {
    return std::any_of(failures.begin(), failures.end(), [&](const auto& f) { return f.line == line; });
  };
  // The linter looks up every file the project names, and nothing writes
  // files meanwhile: each directory is read once.
  const DirectoryListingScope listings;
  for (LintFinding& finding : LintProject(builder, lines, options.picture_problem)) {
    if (finding.severity == Severity::Error && fatal_line(finding.line)) continue;
    report.problems.push_back({file, finding.line, finding.severity, std::move(finding.message)});
  }
  // The project runs from its folder as it is; only its published copy
  // lacks what pages load from a folder that is not packed.
  for (const UnpackedReference& reference : FindUnpackedReferences(report.data_dir)) {
    // Each reference becomes a warning filed under its page and line, not under the project file.
    report.problems.push_back({reference.page, reference.line, Severity::Warning,
                               "\"" + reference.reference + "\" lies in the folder " + reference.folder +
                                   ", which a published browser does not carry (kibpack packs the top-level "
                                   "files, Graphics, Sounds and Additional): move the folder into Additional"});
  }
  return report;
}

std::optional<ConsoleStep> ParseConsoleEvent(std::string_view event) {
  const std::size_t colon = event.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view kind = event.substr(0, colon);
  ConsoleStep step;
  step.text = std::string(event.substr(colon + 1));
  if (kind == "navigate") {
    step.kind = ConsoleStep::Kind::Navigate;
  } else if (kind == "title") {
    step.kind = ConsoleStep::Kind::Title;
  } else if (kind == "status") {
    step.kind = ConsoleStep::Kind::Status;
  } else {
    return std::nullopt;
  }
  return step;
}

// The problems section is a lambda because it is written in both the failed and the loaded case.
std::string FormatReportText(const ProjectReport& report) {
  std::string out = "Project: " + report.project_file + "\n";
  const auto problems = [&] {
    out += "\nProblems (" + std::to_string(report.problems.size()) + "):";
    if (!report.problems.empty()) {
      const std::size_t errors = report.ErrorCount(), warnings = report.WarningCount();
      // Example: three problems, one of them an error, give "Problems (3): 1 error, 2 warnings".
      out += " " + std::to_string(errors) + (errors == 1 ? " error, " : " errors, ") +
             std::to_string(warnings) + (warnings == 1 ? " warning" : " warnings");
    }
    out += "\n";
    for (const auto& problem : report.problems) out += "  " + problem.Text() + "\n";
  };
  // A failed load shows only the load error and, if there are any, the problems.
  if (!report.loaded) {
    out += "Load failed: " + report.error + "\n";
    // The rest of the file, read on past the line that stops the browser.
    if (!report.problems.empty()) problems();
    return out;
  }
  out += std::string("Scrambled: ") + (report.scrambled ? "yes" : "no") + "\n";
  if (report.user_agent) out += "User agent: " + *report.user_agent + "\n";

  // Names are padded to the longest name plus two blanks (at least four plus two): with "Main Web"
  // longest, "Exit" gets six blanks before its type.
  std::size_t width = 4;
  for (const auto& element : report.elements) width = std::max(width, element.name.size());
  out += "\nElements (" + std::to_string(report.elements.size()) + "):\n";
  for (const auto& element : report.elements) {
    out += "  " + element.name + std::string(width - element.name.size() + 2, ' ') +
           element.type + "\n";
  }
  out += "\nStates (" + std::to_string(report.states.size()) + "):\n";
  for (const auto& state : report.states) {
    out += "  " + state.name + " (" + std::to_string(state.lines) + " lines)\n";
  }
  out += "\nVariables (" + std::to_string(report.variables.size()) + "):\n";
  for (const auto& [name, value] : report.variables) out += "  " + name + " = " + value + "\n";
  if (!report.bitmaps.empty()) {
    out += "\nPreloaded bitmaps (" + std::to_string(report.bitmaps.size()) + "):\n";
    for (const auto& name : report.bitmaps) out += "  " + name + "\n";
  }
  // Always written for a loaded project, even as "Problems (0):".
  problems();
  if (!report.expansions.empty()) {
    out += "\nExpansions:\n";
    for (const auto& [text, result] : report.expansions) out += "  " + text + " -> " + result + "\n";
  }
  out += FormatLayoutText(report.layout);
  out += "\nWeb views (" + std::to_string(report.web_views.size()) + "):\n";
  for (const auto& view : report.web_views) {
    // An empty location is shown as "(no page)".
    out += "  " + view.name + ": " + (view.location.empty() ? "(no page)" : view.location) + "\n";
    for (const auto& navigation : view.navigations) {
      out += "    " + navigation.address + (navigation.cancelled ? " (cancelled)" : "") + "\n";
    }
  }
  return out;
}

// Every key is always written, with null standing for a missing error or user agent, except that
// the layout and web_views members are written only for a loaded project.
std::string FormatReportJson(const ProjectReport& report) {
  JsonWriter json;
  json.BeginObject();
  json.Key("project").String(report.project_file);
  json.Key("data_dir").String(report.data_dir);
  json.Key("loaded").Bool(report.loaded);
  if (!report.loaded) {
    json.Key("error").String(report.error);
  } else {
    json.Key("error").Null();
  }
  json.Key("scrambled").Bool(report.scrambled);
  json.Key("user_agent");
  if (report.user_agent) {
    json.String(*report.user_agent);
  } else {
    json.Null();
  }
  json.Key("elements").BeginArray();
  for (const auto& element : report.elements) {
    json.BeginObject().Key("name").String(element.name).Key("type").String(element.type).EndObject();
  }
  json.EndArray();
  json.Key("states").BeginArray();
  for (const auto& state : report.states) {
    json.BeginObject().Key("name").String(state.name).Key("lines").Int(static_cast<std::int64_t>(state.lines)).EndObject();
  }
  json.EndArray();
  json.Key("variables").BeginArray();
  // Each variable is a two-element array of name and value.
  for (const auto& [name, value] : report.variables) json.BeginArray().String(name).String(value).EndArray();
  json.EndArray();
  json.Key("bitmaps").BeginArray();
  for (const auto& name : report.bitmaps) json.String(name);
  json.EndArray();
  json.Key("errors").Int(static_cast<std::int64_t>(report.ErrorCount()));
  json.Key("warnings").Int(static_cast<std::int64_t>(report.WarningCount()));
  json.Key("problems").BeginArray();
  for (const auto& problem : report.problems) {
    json.BeginObject().Key("file").String(problem.file).Key("line");
    if (problem.line) {
      json.Int(static_cast<std::int64_t>(problem.line));
    } else {
      json.Null();
    }
    json.Key("severity").String(SeverityWord(problem.severity)).Key("message").String(problem.message).EndObject();
  }
  json.EndArray();
  json.Key("expansions").BeginArray();
  for (const auto& [text, result] : report.expansions) {
    json.BeginObject().Key("text").String(text).Key("result").String(result).EndObject();
  }
  json.EndArray();
  if (report.loaded) {
    WriteLayoutJson(json, report.layout);
    json.Key("web_views").BeginArray();
    for (const auto& view : report.web_views) {
      json.BeginObject().Key("name").String(view.name).Key("location").String(view.location);
      json.Key("navigations").BeginArray();
      for (const auto& navigation : view.navigations) {
        json.BeginObject()
            .Key("address")
            .String(navigation.address)
            .Key("cancelled")
            .Bool(navigation.cancelled)
            .EndObject();
      }
      json.EndArray().EndObject();
    }
    json.EndArray();
  }
  json.EndObject();
  // The newline ends the single line of JSON.
  return json.str() + "\n";
}

}  // namespace kib

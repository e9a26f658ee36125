#pragma once
// A browser window on the headless platform, loaded from a project written into a
// fresh directory: the fixture of the web, action and window tests.

#include <memory>
#include <string>
#include <vector>

#include "elements/action.h"
#include "elements/builder.h"
#include "elements/main_web.h"
#include "engine/browser_window.h"
#include "headless/headless_platform.h"
#include "support/temp_dir.h"

namespace kib::testing {

class WebFixture {
 public:
  // `blocks` are the project's lines after the header and the free line.
  explicit WebFixture(const std::string& blocks, std::vector<std::string> arguments = {},
                      std::string executable = "kibrowser") {
    dir_.Write("Config.KIB", "KIB\nproject\n" + blocks);
    // The web, action and window tests read what the window asked of its platform.
    platform_.RecordCalls();
    BuilderOptions options;
    options.data_dir = dir_.dir();
    options.executable_name = std::move(executable);
    options.arguments = std::move(arguments);
    window_ = std::make_unique<BrowserWindow>(platform_, std::move(options));
  }

  BrowserWindow& window() { return *window_; }
  TSKBuilder& builder() { return window_->builder(); }
  platform::HeadlessPlatform& platform() { return platform_; }
  const TempDir& dir() const { return dir_; }
  platform::HeadlessWebView& main_view() {
    return static_cast<platform::HeadlessWebView&>(window_->web());
  }
  // The fake web view of a tool web (by its element name).
  platform::HeadlessWebView* view_of(const std::string& tool_web);

  // Runs one action as a button would.
  void Run(const std::string& target, const std::string& command,
           const std::string& parameter = "") {
    TBAction action(builder());
    action.set_target(target);
    action.set_command(command);
    action.set_parameter(parameter);
    ExecuteAction(action);
  }
  // The text of an edit or label element, as "<_Name.text_>" reads it.
  std::string TextOf(const std::string& element) {
    TBAction probe(builder());
    return probe.ExpandPlaceholders("<_" + element + ".text_>");
  }

 private:
  TempDir dir_;
  platform::HeadlessPlatform platform_;
  std::unique_ptr<BrowserWindow> window_;
};

// A simple edit box on the main window, as a place where actions leave text.
inline std::string EditBlock(const std::string& name) {
  return "Object=Edit\nName=" + name + "\nParent=Main Dialog\nStyle=Simple\nend\n";
}

}  // namespace kib::testing

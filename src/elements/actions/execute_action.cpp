// ExecuteAction: the one dispatcher through which buttons, hooks, action
// lists and page scripts run their commands.

#include <exception>
#include <functional>
#include <iostream>
#include <string>

#include "base/error.h"
#include "elements/action.h"
#include "elements/action_list.h"
#include "elements/behaviour.h"
#include "elements/builder.h"
#include "elements/control.h"
#include "elements/edit.h"
#include "elements/main_dialog.h"
#include "elements/main_web.h"
#include "elements/page_privilege.h"
#include "elements/panel.h"
#include "elements/tool_web.h"

namespace kib {
namespace {

using ExpandedParameter = std::function<std::string()>;

// Everything runs on the one UI thread; the counters follow the nesting of
// runs within one outermost ExecuteAction.
int g_depth = 0;
// Reset only when an outermost run starts (g_depth is 0), so it counts every run beneath one
// top-level ExecuteAction, not just the current chain of nested runs.
int g_runs = 0;
// A run cut by a bound cuts every run after it; --verbose names the cut once.
bool g_cut_reported = false;

// Raised when a bound cuts a run.
class NestingError : public Error {
 public:
  using Error::Error;
};

// Counts one run for as long as it lives; ExecuteAction builds it before its try, so the
// destructor lowers g_depth even when Check or Dispatch throws.
class NestingGuard {
 public:
  NestingGuard() {
    if (g_depth == 0) {
      g_runs = 0;
      g_cut_reported = false;
    }
    ++g_depth;
    ++g_runs;
  }
  ~NestingGuard() { --g_depth; }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;

  // With a limit of 64, the outermost call makes g_depth 1 and the 65th nested call makes it 65,
  // which throws; the budget likewise lets run 10000 through and cuts run 10001.
  void Check() const {
    if (g_depth > kMaxActionNesting) {
      throw NestingError("actions nested deeper than " + std::to_string(kMaxActionNesting) +
                  " levels (an action list that runs itself?)");
    }
    if (g_runs > kMaxActionRunsPerCall) {
      throw NestingError("more than " + std::to_string(kMaxActionRunsPerCall) +
                  " nested action runs for one action");
    }
  }
};

// Returns false for a command this dialog does not know, so Dispatch goes on to the remaining
// kinds of target; command names compare exactly, letter case included.
bool RunMainDialogCommand(TBMainDialog& dialog, TBAction& action, const std::string& command,
                          const ExpandedParameter& parameter) {
  if (command == "Change State") {
    dialog.ChangeStateCommand(parameter());
  } else if (command == "Exec Program") {
    // A web page must never start programs on the user's machine.
    RequireProjectPrivilege("Exec Program");
    // Cut as the author wrote it before anything is filled in: what a
    // placeholder inserts (an address a page chose) stays one argument.
    dialog.ExecProgram(action.parameter(), [&action](const std::string& word) {
      return action.ExpandPlaceholders(word);
    });
  } else if (command == "Exit") {
    dialog.CloseMainWindow();
  } else if (command == "Max") {
    dialog.Maximize();
  } else if (command == "Maximize" || command == "Max/Restore") {
    dialog.ToggleMaximized();
  } else if (command == "Minimize") {
    dialog.MinimizeApplication();
  } else if (command == "Move") {
    dialog.StartWindowMove();
  } else if (command == "Resize") {
    dialog.StartWindowResize();
  } else if (command == "Restore") {
    dialog.Restore();
  } else if (command == "Set State") {
    dialog.SetStateCommand(parameter());
  } else if (command == "Show Addressbook") {
    dialog.ShowAddressBook();
  } else if (command == "Show Calendar") {
    dialog.ShowCalendar();
  } else if (command == "Show Internet Call") {
    dialog.ShowInternetCall();
  } else if (command == "Show Mail Client") {
    dialog.ShowMailClient();
  } else if (command == "Show News Client") {
    dialog.ShowNewsClient();
  } else {
    return false;
  }
  return true;
}

bool RunPanelCommand(TBPanel& panel, const std::string& command) {
  if (command == "Move") {
    panel.StartPanelMove();
  } else if (command == "Show") {
    panel.ShowPanel();
  } else if (command == "Hide") {
    panel.HidePanel();
  } else {
    return false;
  }
  return true;
}

// Any other command is ignored here, since this is the last stage of Dispatch.
void RunEditCommand(TBEdit& edit, const std::string& command, const ExpandedParameter& parameter) {
  if (command == "Navigate") {
    edit.NavigateFromEdit();
  } else if (command == "Set Text") {
    edit.SetEditText(parameter());
  }
}

// Order matters: a behaviour list named by the command wins over a built-in command of the same
// name, then the fixed windows are tried by their exact names, then the element's own kind; a
// command nothing knows does nothing.
void Dispatch(TBAction& action) {
  const std::string target(action.target());
  if (target.empty()) return;
  const std::string& command = action.command();
  // Expanded lazily, and anew at each call, so a command that ignores its parameter never expands
  // placeholders.
  const ExpandedParameter parameter = [&action] {
    return action.ExpandPlaceholders(action.parameter());
  };
  TSKBuilder& window = action.owner();
  TBKib* element = window.FindElement(target);

  // FindElement may give null, and dynamic_cast of null gives null, so an unknown target passes
  // over every branch that needs an element.
  if (auto* control = dynamic_cast<TBControl*>(element)) {
    if (TBActionList* list = control->FindActionList(command)) {
      list->RunList(parameter());
      return;
    }
  }
  if (target == "Main Dialog" && RunMainDialogCommand(window.main_dialog(), action, command, parameter)) {
    return;
  }
  if (target == "Main Web" && window.main_web().RunCommand(command, parameter)) return;
  if (auto* tool_web = dynamic_cast<TBToolWeb*>(element)) {
    if (tool_web->RunCommand(command, parameter)) return;
  }
  if (auto* panel = dynamic_cast<TBPanel*>(element)) {
    if (RunPanelCommand(*panel, command)) return;
  }
  if (auto* edit = dynamic_cast<TBEdit*>(element)) RunEditCommand(*edit, command, parameter);
}

// Silent unless the owner runs with verbose; the action's source is put in front when it has one.
void Report(const TBAction& action, const char* message) {
  if (!action.owner().options().verbose) return;
  std::cerr << "kibrowser: " << (action.source().empty() ? "" : action.source() + ": ") << "action \""
            << action.target() << "\", \"" << action.command()
            << "\" failed: " << message << '\n';
}

}  // namespace

// Swallows everything. Because g_runs stays high, once the budget is spent every later sibling run
// in the same outermost run is cut as well.
void ExecuteAction(TBAction& action) {
  NestingGuard guard;
  try {
    guard.Check();
    Dispatch(action);
  } catch (const NestingError& error) {
    // Set after reporting, so only the first cut of an outermost run is written.
    if (!g_cut_reported) Report(action, error.what());
    g_cut_reported = true;
  } catch (const std::exception& error) {
    Report(action, error.what());
  } catch (...) {
    Report(action, "unknown error");
  }
}

}  // namespace kib

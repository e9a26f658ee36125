// ExecuteAction: the dispatcher through which buttons and state commands run
// their actions. This first version knows the commands of the main dialog,
// panels and edit boxes; the web views' commands and the behaviours' action
// lists join it with the web elements.

#include <exception>
#include <iostream>
#include <string>

#include "elements/action.h"
#include "elements/builder.h"
#include "elements/edit.h"
#include "elements/main_dialog.h"
#include "elements/panel.h"

namespace kib {
namespace {

bool RunMainDialogCommand(TBMainDialog& dialog, const std::string& command, TBAction& action) {
  auto parameter = [&action] { return action.ExpandPlaceholders(action.parameter()); };
  if (command == "Change State") {
    dialog.ChangeStateCommand(parameter());
  } else if (command == "Exec Program") {
    dialog.ExecProgram(parameter());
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

void Dispatch(TBAction& action) {
  const std::string& target = action.target();
  if (target.empty()) return;
  const std::string& command = action.command();
  TSKBuilder& window = action.owner();
  if (target == "Main Dialog" && RunMainDialogCommand(window.main_dialog(), command, action)) return;
  TBKib* element = window.FindElement(target);
  if (auto* panel = dynamic_cast<TBPanel*>(element)) {
    if (command == "Move") {
      panel->StartPanelMove();
      return;
    }
    if (command == "Show") {
      panel->ShowPanel();
      return;
    }
    if (command == "Hide") {
      panel->HidePanel();
      return;
    }
  }
  if (auto* edit = dynamic_cast<TBEdit*>(element)) {
    if (command == "Navigate") {
      edit->NavigateFromEdit();
    } else if (command == "Set Text") {
      edit->SetEditText(action.ExpandPlaceholders(action.parameter()));
    }
  }
}

}  // namespace

void ExecuteAction(TBAction& action) {
  try {
    Dispatch(action);
  } catch (const std::exception& error) {
    if (action.owner().options().verbose) {
      std::cerr << "kibrowser: action \"" << action.target() << "\", \"" << action.command()
                << "\" failed: " << error.what() << '\n';
    }
  } catch (...) {
  }
}

}  // namespace kib

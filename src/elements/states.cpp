// States: SetState, ChangeState and ApplyState of the main window.

#include <exception>

#include "base/error.h"
#include "base/integer.h"
#include "elements/builder.h"
#include "elements/button.h"
#include "elements/edit.h"
#include "elements/label.h"
#include "elements/main_dialog.h"
#include "elements/main_web.h"
#include "elements/panel.h"
#include "elements/state.h"
#include "elements/state_text.h"
#include "elements/tool_web.h"
#include "graphics/kib_form.h"
#include "graphics/surface_batch.h"
#include "graphics/z_orderer.h"
#include "platform/window.h"

namespace kib {

void TSKBuilder::SetState(const std::string& text) {
  move_panels_ = true;
  ApplyStateText(text, &TSKBuilder::SetState);
}

void TSKBuilder::ChangeState(const std::string& text) {
  move_panels_ = false;
  ApplyStateText(text, &TSKBuilder::ChangeState);
}

void TSKBuilder::ApplyStateText(const std::string& text, void (TSKBuilder::*by_name)(const std::string&)) {
  StateText parsed = ParseStateText(text);
  if (!parsed.has_size_part) {
    TBState* state = FindState(text);
    // An unknown name changes nothing, not even the current state name.
    if (state == nullptr) return;
    ApplyState(*state);
    current_state_ = text;
    return;
  }
  (this->*by_name)(parsed.name);
  if (parsed.size) {
    Rect bounds = window().bounds();
    SetWindowBounds(Rect{bounds.left, bounds.top, parsed.size->width, parsed.size->height});
  }
}

void TSKBuilder::ApplyState(TBState& state) {
  const ContentChange change(*this);
  // The surfaces the state moves and re-skins compose once, at its end.
  const SurfaceBatch surfaces;
  zorder().Clear();
  const ProjectLines lines = ProjectLines::Borrowing("state \"" + std::string(state.name()) + "\"", state.lines());
  // Each block handler leaves `i` on its block's closing line, which names
  // no type, so the tests below never match it again.
  std::size_t i = 0;
  try {
    ApplyStateLines(lines, i);
  } catch (const Error& error) {
    // The line it stopped on, in the project file: where the author fixes it.
    throw Error(state.file_name() + ": line " + std::to_string(state.first_line() + i) +
                ": the state \"" + std::string(state.name()) + "\" stops: " + error.what());
  }
  SeatChildrenOfControls();
  zorder().Restack();
  form().Invalidate();
}

void TSKBuilder::ApplyStateLines(const ProjectLines& lines, std::size_t& i) {
  for (i = 0; i < lines.size(); ++i) {
    if (KeyView(lines.at(i)) != "Object") continue;
    const std::string_view type = ValueView(lines.at(i));
    if (type == "MainDialog") {
      main_dialog().LoadBlock(lines, i, LoadMode::State);
      main_dialog().ApplyMainDialogSkin();
      continue;
    }
    if (type == "Web") {
      main_web().LoadBlock(lines, i, LoadMode::State);
      main_web().UpdateLayout();
      continue;
    }
    if (type != "Panel" && type != "Toolweb" && type != "Button" && type != "Label" &&
        type != "Edit") {
      continue;
    }
    // The line after the opening line names the element, whatever its key.
    TBKib* element = FindElement(ValueView(lines.at(i + 1)));
    // A block for an element that does not exist is passed over line by line.
    if (element == nullptr) continue;
    element->LoadBlock(lines, i, LoadMode::State);
    if (type == "Panel") {
      if (auto* panel = dynamic_cast<TBPanel*>(element)) panel->ApplySkin();
    } else if (type == "Toolweb") {
      if (auto* tool_web = dynamic_cast<TBToolWeb*>(element)) tool_web->UpdateLayout();
    } else if (type == "Button") {
      if (auto* button = dynamic_cast<TBButton*>(element)) button->ApplySkin();
    } else if (type == "Label") {
      if (auto* label = dynamic_cast<TBLabel*>(element)) label->PlaceLabel();
    } else if (type == "Edit") {
      if (auto* edit = dynamic_cast<TBEdit*>(element)) edit->PlaceEdit();
    }
  }
}

}  // namespace kib

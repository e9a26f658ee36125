// Which key table belongs to which block type.

#include <vector>

#include "elements/button.h"
#include "elements/edit.h"
#include "elements/hook_action.h"
#include "elements/key_table.h"
#include "elements/label.h"
#include "elements/main_dialog.h"
#include "elements/main_web.h"
#include "elements/panel.h"
#include "elements/tool_web.h"

namespace kib {
namespace {

// Action keys come ahead of the hook's own, so a hook block's key list shows both tables in that
// order.
std::vector<KeySpec> HookActionKeys() {
  // A hook's action reads the action's keys first, then its own.
  std::vector<KeySpec> keys = TBAction::Keys().specs();
  const auto& own = TBHookAction::Keys().specs();
  keys.insert(keys.end(), own.begin(), own.end());
  return keys;
}

}  // namespace

// Matches the block type exactly, letter case included, and gives null for an unknown type; the
// vectors it points to are kept for the life of the program.
const std::vector<KeySpec>* KeysOfBlock(std::string_view type) {
  if (type == "MainDialog") return &TBMainDialog::Keys().specs();
  if (type == "Web") return &TBMainWeb::Keys().specs();
  if (type == "Toolweb") return &TBToolWeb::Keys().specs();
  if (type == "Panel") return &TBPanel::Keys().specs();
  if (type == "Label") return &TBLabel::Keys().specs();
  if (type == "Button") return &TBButton::Keys().specs();
  if (type == "Edit") return &TBEdit::Keys().specs();
  if (type == "Action") return &TBAction::Keys().specs();
  if (type == "HookAction") {
    // Merged once, at the first request for a hook action's keys.
    static const std::vector<KeySpec> keys = HookActionKeys();
    return &keys;
  }
  return nullptr;
}

}  // namespace kib

/*
 * Gives TBAction its key table: each of the three keys maps to a lambda that stores the value in
 * its field, and ApplyProperty hands every line to that table whatever the load mode.
 */
#include "elements/action.h"

#include "project/project_lines.h"

namespace kib {

const KeyTable<TBAction>& TBAction::Keys() {
  static const KeyTable<TBAction> table{{
      {{"Target", ValueKind::Element}, [](TBAction& e, const std::string& value) { e.target_ = value; }},
      {{"Command", ValueKind::Words}, [](TBAction& e, const std::string& value) { e.command_ = value; }},
      {{"Parameter", ValueKind::Text}, [](TBAction& e, const std::string& value) { e.parameter_ = value; }},
  }};
  return table;
}

void TBAction::ApplyProperty(std::string_view line, LoadMode mode) { Keys().Apply(*this, line, mode); }

}  // namespace kib

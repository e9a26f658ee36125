#include "elements/hook_action.h"

#include "base/text.h"
#include "elements/hooks.h"
#include "project/project_lines.h"

namespace kib {

const KeyTable<TBHookAction>& TBHookAction::Keys() {
  static const KeyTable<TBHookAction> table{{
      {{"Fuzzy", ValueKind::Flag}, [](TBHookAction& e, const std::string& value) { e.fuzzy_ = value == "1"; }},
      {{"Cancel", ValueKind::Flag}, [](TBHookAction& e, const std::string& value) { e.cancel_ = value == "1"; }},
      {{"Source", ValueKind::Words}, [](TBHookAction& e, const std::string& value) { e.source_ = value; }},
  }};
  return table;
}

void TBHookAction::ApplyProperty(std::string_view line, LoadMode mode) {
  TBAction::ApplyProperty(line, mode);
  Keys().Apply(*this, line, mode);
}

bool TBHookAction::Matches(std::string_view pattern, std::string_view text) const {
  if (fuzzy_) return !pattern.empty() && text.find(pattern) != std::string_view::npos;
  return pattern == text;
}

std::string TBHookAction::ResolveSimpleName(const std::string& name) {
  // "scan" is tried right after the global variables; the later rules
  // ("state", "currentdir") can't match the same name, so putting the scanned
  // text in front of the base result keeps the order of the rules.
  std::string inserted = TBAction::ResolveSimpleName(name);
  if (LowerCase(name) == "scan") inserted.insert(0, hooks_.scanned_text());
  return inserted;
}

}  // namespace kib

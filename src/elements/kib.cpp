#include "elements/kib.h"

#include "base/error.h"
#include "base/text.h"
#include "elements/builder.h"
#include "elements/global_vars.h"

namespace kib {

void TBKib::LoadBlock(const ProjectLines& lines, std::size_t& index, LoadMode mode) {
  set_source(lines, index, mode);
  ++index;
  while (lines.at(index) != "end") {
    ApplyLine(lines, index, mode);
    ++index;
  }
}

void TBKib::ApplyLine(const ProjectLines& lines, std::size_t index, LoadMode mode) {
  if (mode != LoadMode::Project || !owner_.keeps_loading_past_errors()) {
    ApplyProperty(lines.at(index), mode);
    return;
  }
  try {
    ApplyProperty(lines.at(index), mode);
  } catch (const Error& error) {
    owner_.NoteLoadFailure(lines, index, error.what());
  }
}

void TBKib::set_source(const ProjectLines& lines, std::size_t index, LoadMode mode) {
  if (mode != LoadMode::Project) return;
  source_file_ = owner_.KeepFileName(lines.shared_file_name()) + 1;
  source_line_ = static_cast<std::uint32_t>(index + 1);
}

std::string TBKib::source() const {
  if (source_file_ == 0) return std::string();
  return owner_.kept_file_name(source_file_ - 1) + ": line " + std::to_string(source_line_);
}

void TBKib::ApplyProperty(std::string_view /*line*/, LoadMode /*mode*/) {}

std::optional<std::string> TBKib::PlaceholderProperty(const std::string& /*property*/) const {
  return std::nullopt;
}

std::string TBKib::ResolveSimpleName(const std::string& name) {
  // Each rule's text goes in at the placeholder's position, in front of what
  // the rules before it inserted there.
  std::string inserted;
  TBGlobalVars& vars = owner_.global_vars();
  if (vars.HasVariable(name)) inserted = vars.GetVariable(name) + inserted;
  const std::string lower = LowerCase(name);
  if (lower == "state") inserted = owner_.current_state() + inserted;
  if (lower == "currentdir") {
    std::string dir = owner_.data_dir();
    if (!dir.empty() && dir.back() == '/') dir.pop_back();
    inserted = dir + inserted;
  }
  return inserted;
}

std::string TBKib::ExpandPlaceholders(const std::string& text) {
  std::string result = text;
  // Every expansion searches again from the start, so inserted text is itself
  // expanded. A variable that contains itself would never end: the two bounds
  // stop such a text, leaving its remaining placeholders as they are.
  for (int expansions = 0; expansions < kMaxExpansions; ++expansions) {
    const std::size_t p = result.find("<_");
    if (p == std::string::npos) break;
    const std::size_t q = result.find("_>");
    if (q == std::string::npos || q < p) break;
    // "<_>" has overlapping markers and an empty name.
    const std::string inner = q > p + 2 ? result.substr(p + 2, q - p - 2) : std::string();
    result.erase(p, q + 2 - p);

    std::string inserted;
    const std::size_t dot = inner.find('.');
    if (dot == std::string::npos || dot == 0) {
      inserted = ResolveSimpleName(inner);
    } else if (TBKib* element = owner_.FindElement(inner.substr(0, dot))) {
      if (auto value = element->PlaceholderProperty(LowerCase(inner.substr(dot + 1)))) {
        inserted = std::move(*value);
      }
    }
    result.insert(p, inserted);
    if (result.size() > kMaxExpandedSize) break;
  }
  return result;
}

}  // namespace kib

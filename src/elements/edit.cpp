#include "elements/edit.h"

#include "elements/builder.h"

namespace kib {

void TBEdit::ApplyProperty(const std::string& line, LoadMode mode) {
  if (KeyOf(line) == "Name" && mode == LoadMode::Project) {
    set_name(ValueOf(line));
    owner().RegisterElement(name(), *this);
  }
}

std::optional<std::string> TBEdit::PlaceholderProperty(const std::string& property) const {
  if (property == "text") return text_;
  return std::nullopt;
}

}  // namespace kib

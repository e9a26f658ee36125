#include "elements/panel.h"

#include "elements/builder.h"

namespace kib {

void TBPanel::ApplyProperty(const std::string& line, LoadMode mode) {
  if (KeyOf(line) == "Name" && mode == LoadMode::Project) {
    set_name(ValueOf(line));
    owner().RegisterElement(name(), *this);
  }
}

}  // namespace kib

#pragma once
// A state text: a state name, optionally followed by ",width,height".

#include <optional>
#include <string>

#include "base/geometry.h"

namespace kib {

struct StateText {
  std::string name;           // the text before the first ","
  bool has_size_part = false;  // the text held a ","
  // The window size to take afterwards: only when both numbers convert and
  // are above 0 ("Big,800" and "Big,0,600" give none).
  std::optional<Size> size;
};

StateText ParseStateText(const std::string& text);

}  // namespace kib

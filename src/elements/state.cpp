#include "elements/state.h"

namespace kib {

const std::string& TBState::file_name() const {
  static const std::string kNone;
  return file_name_ ? *file_name_ : kNone;
}

void TBState::LoadBlock(const ProjectLines& lines, std::size_t& index, LoadMode /*mode*/) {
  ++index;
  file_name_ = lines.shared_file_name();
  first_line_ = index + 1;
  // The closing line first, then the block's lines in one allocation.
  std::size_t end = index;
  while (lines.at(end) != "endState") ++end;
  const auto first = lines.lines().begin();
  lines_.assign(first + static_cast<std::ptrdiff_t>(index), first + static_cast<std::ptrdiff_t>(end));
  index = end;
}

}  // namespace kib

#include "elements/state.h"

namespace kib {

void TBState::LoadBlock(const ProjectLines& lines, std::size_t& index, LoadMode /*mode*/) {
  ++index;
  file_name_ = lines.file_name();
  first_line_ = index + 1;
  // The closing line first, then the block's lines in one allocation.
  std::size_t end = index;
  while (lines.at(end) != "endState") ++end;
  const auto first = lines.lines().begin();
  lines_.assign(first + static_cast<std::ptrdiff_t>(index), first + static_cast<std::ptrdiff_t>(end));
  index = end;
}

}  // namespace kib

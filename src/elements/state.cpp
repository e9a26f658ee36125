#include "elements/state.h"

namespace kib {

void TBState::LoadBlock(const ProjectLines& lines, std::size_t& index, LoadMode /*mode*/) {
  ++index;
  file_name_ = lines.file_name();
  first_line_ = index + 1;
  while (lines.at(index) != "endState") {
    lines_.push_back(lines.at(index));
    ++index;
  }
}

}  // namespace kib

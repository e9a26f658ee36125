#include "elements/state.h"

namespace kib {

void TBState::LoadBlock(const ProjectLines& lines, std::size_t& index, LoadMode /*mode*/) {
  ++index;
  while (lines.at(index) != "endState") {
    lines_.push_back(lines.at(index));
    ++index;
  }
}

}  // namespace kib

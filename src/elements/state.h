#pragma once
// TBState: a named set of element blocks, stored as lines and applied later.

#include <string>
#include <vector>

#include "elements/kib.h"

namespace kib {

class TBState : public TBKib {
 public:
  using TBKib::TBKib;

  // Entered on the name line; stores every following line up to "endState".
  void LoadBlock(const ProjectLines& lines, std::size_t& index, LoadMode mode) override;
  std::string_view TypeName() const override { return "State"; }

  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
};

}  // namespace kib

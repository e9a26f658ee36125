#pragma once
// TBState: a named set of element blocks, stored as lines and applied later.

#include <memory>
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
  // Where the stored lines came from, so that an error met while the state is
  // applied names its line in the project file.
  const std::string& file_name() const;
  // The 1-based line in that file of the first stored line.
  std::size_t first_line() const { return first_line_; }

 private:
  std::vector<std::string> lines_;
  // Shared with every element read from the same file.
  std::shared_ptr<const std::string> file_name_;
  std::size_t first_line_ = 0;
};

}  // namespace kib

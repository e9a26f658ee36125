#pragma once
// TBState: a named set of element blocks, stored as lines and applied later.

#include <cstdint>
#include <memory>
#include <string_view>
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

  // The stored lines, as views into the state's text.
  std::vector<std::string_view> lines() const;
  // Where the stored lines came from, so that an error met while the state is
  // applied names its line in the project file.
  const std::string& file_name() const;
  // The 1-based line in that file of the first stored line.
  std::size_t first_line() const { return first_line_; }

 private:
  // The lines one after another, each after its length (seven bits a byte,
  // low bits first, the high bit set on all but the last byte): one piece of
  // the main window's memory for the block, whatever bytes its lines hold,
  // kept as long as the state.
  const char* text_ = nullptr;
  std::uint32_t line_count_ = 0;
  // The file's number among the names the main window keeps, plus one (0:
  // none), and the line.
  std::uint32_t file_name_ = 0;
  std::uint32_t first_line_ = 0;
};

}  // namespace kib

#pragma once
// TBGlobalVars: the project's global variables, one "Name=Value" line each,
// kept unparsed in file order. Names are case-sensitive and may repeat; a
// lookup finds the first.

#include <string>
#include <vector>

#include "base/folded_index.h"
#include "elements/kib.h"

namespace kib {

class TBGlobalVars : public TBKib {
 public:
  using TBKib::TBKib;

  void ApplyProperty(std::string_view line, LoadMode mode) override;
  std::string_view TypeName() const override { return "GlobalVars"; }

  std::size_t VariableCount() const { return lines_.size(); }
  std::string VariableName(std::size_t index) const;
  std::string VariableValue(std::size_t index) const;
  bool HasVariable(const std::string& name) const;
  std::string GetVariable(const std::string& name) const;

 private:
  const std::string* FindLine(const std::string& name) const;

  std::vector<std::string> lines_;
  // Each name's first line in lines_, so that a look-up does not read them all.
  ExactIndex<std::size_t> first_line_;
};

}  // namespace kib

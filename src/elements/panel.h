#pragma once
// TBPanel: a separate skinned window beside the main window.

#include <string>

#include "elements/control.h"

namespace kib {

class TBPanel : public TBControl {
 public:
  using TBControl::TBControl;

  void ApplyProperty(const std::string& line, LoadMode mode) override;
  std::string_view TypeName() const override { return "Panel"; }
};

}  // namespace kib

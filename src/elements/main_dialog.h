#pragma once
// TBMainDialog: the main window's skin and geometry, the fixed element
// "Main Dialog".

#include "elements/control.h"

namespace kib {

class TBMainDialog : public TBControl {
 public:
  using TBControl::TBControl;

  std::string_view TypeName() const override { return "MainDialog"; }
};

}  // namespace kib

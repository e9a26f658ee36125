#pragma once
// TBButton: an image button that runs its action when clicked.

#include <string>

#include "elements/control.h"

namespace kib {

class TBAction;

class TBButton : public TBControl {
 public:
  explicit TBButton(TSKBuilder& owner);

  // The control's loop, plus the nested "Object=Action" block of the button's action.
  void LoadBlock(const ProjectLines& lines, std::size_t& index, LoadMode mode) override;
  void ApplyProperty(const std::string& line, LoadMode mode) override;
  std::string_view TypeName() const override { return "Button"; }

  TBAction& action() const { return *action_; }
  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled) { enabled_ = enabled; }

 private:
  TBAction* action_;  // owned by the main window
  bool enabled_ = false;
};

}  // namespace kib

#pragma once
// TBEdit: an edit box or address box.

#include <string>

#include "elements/control.h"

namespace kib {

class TBEdit : public TBControl {
 public:
  using TBControl::TBControl;

  void ApplyProperty(const std::string& line, LoadMode mode) override;
  std::string_view TypeName() const override { return "Edit"; }

  // "<_Name.text_>" inserts the current text.
  std::optional<std::string> PlaceholderProperty(const std::string& property) const override;

  const std::string& text() const { return text_; }
  void set_text(std::string text) { text_ = std::move(text); }

 private:
  std::string text_;
};

}  // namespace kib

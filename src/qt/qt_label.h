/*
 * Declares the Qt form of the core's label control, whose widget is held through a QPointer so the
 * label notices when the parent deletes it first.
 */
#pragma once
// A label on a skinned window: a QLabel showing plain text.

#include <QPointer>

#include "platform/label_control.h"

#include <QLabel>

namespace kib::qt {

class QtLabel final : public platform::LabelControl {
 public:
  explicit QtLabel(QWidget* parent);
  ~QtLabel() override;

  void SetBounds(const Rect& bounds) override;
  Rect bounds() const override;
  void SetVisible(bool visible) override;
  bool visible() const override;
  void SetText(const std::string& text) override;
  std::string text() const override;
  void SetFont(const platform::FontSpec& font) override;
  void SetBackground(std::uint32_t color, bool transparent) override;
  void SetAlignment(platform::TextAlign align) override;
  void BringToFront() override;

  // Null once the widget has been deleted.
  QLabel* widget() const { return label_; }

 private:
  QPointer<QLabel> label_;
  // Starts true, matching the widget the constructor shows.
  bool visible_ = true;
};

}  // namespace kib::qt

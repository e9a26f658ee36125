#pragma once
// A one-line edit box (QLineEdit) or an address combo box (an editable
// QComboBox that keeps its own history of addresses).

#include <QColor>
#include <QObject>
#include <QPointer>

#include "platform/edit_control.h"
#include "platform/platform.h"

class QComboBox;
class QLineEdit;

namespace kib::qt {

class QtEdit final : public QObject, public platform::EditControl {
 public:
  // Addresses kept in an address box's list, newest first.
  static constexpr int kHistoryLimit = 25;

  QtEdit(QWidget* parent, platform::EditKind kind);
  ~QtEdit() override;

  void SetBounds(const Rect& bounds) override;
  Rect bounds() const override;
  void SetVisible(bool visible) override;
  bool visible() const override;
  void SetText(const std::string& text) override;
  std::string text() const override;
  void SetFont(const platform::FontSpec& font) override;
  void SetColors(std::uint32_t background, std::uint32_t text) override;
  void SetBorder(bool border) override;
  void SetItemHeight(int pixels) override;
  void BringToFront() override;
  void SetAccessibleName(const std::string& name) override;
  void TakeFocus() override;

  QWidget* widget() const { return widget_; }
  QComboBox* combo() const { return combo_; }
  QLineEdit* line_edit() const { return line_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Remember(const QString& address);
  // Applies border, colours and (for a borderless address box) the style
  // sheet; while the box is not on the screen, once it first shows instead.
  void ApplyLook();
  void ApplyLookNow();

  QPointer<QWidget> widget_;
  QComboBox* combo_ = nullptr;  // address boxes only
  QLineEdit* line_ = nullptr;   // the edit box, or the combo box's editor
  bool visible_ = true;
  bool border_ = false;
  bool look_pending_ = false;
  QColor background_;
  QColor text_color_;
};

}  // namespace kib::qt

#pragma once
// TBLabel: one line of text on the main window or on a panel. Its style says
// what it shows: the author's text ("Custom Text"), the page title ("Page
// Title") or the browser's status text ("Status").
//
// The label keeps its own copy of everything it shows (caption, bounds,
// font, colours, visibility), so that it works the same before its "Parent"
// line has given it a window, and a platform label is only made once there
// is a window to hold it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/shared_text.h"
#include "elements/control.h"
#include "elements/key_table.h"
#include "elements/placement.h"
#include "platform/label_control.h"

namespace kib {

// The label is its control's input handler: a press on it is a press on its window.
class TBLabel : public TBControl, private platform::InputHandler {
 public:
  explicit TBLabel(TSKBuilder& owner);
  ~TBLabel() override;

  void ApplyProperty(std::string_view line, LoadMode mode) override;
  std::string_view TypeName() const override { return "Label"; }
  // Every key of a label block (key_table.h).
  static const KeyTable<TBLabel>& Keys();
  // "<_Name.text_>" inserts the caption.
  std::optional<std::string> PlaceholderProperty(const std::string& property) const override;

  // Moves and sizes the label by its anchors and the window growth.
  void PlaceLabel();
  // A press on the label is a press on the skinned window under it.
  void StartMoveItemLabel(const platform::MouseEvent& event);
  // Keeps the label's place by its anchors when its window changes size.
  void FollowParent(Size parent);
  // On a control: puts the label at its place inside that control, whose
  // top-left corner is now at `origin` on their common window.
  void Seat(Point origin);

  // The text shown: what placeholders read and title and status updates write.
  const std::string& text() const { return caption_; }
  void set_text(std::string text);

  const std::string& style() const { return style_; }
  const std::string& custom_text() const { return text_; }
  const std::string& alignment() const { return alignment_; }
  int left() const { return left_; }
  int top() const { return top_; }
  int width() const { return width_; }
  Rect bounds() const { return bounds_; }
  bool visible() const { return visible_; }
  // The window that holds the label; none until "Parent" named one.
  platform::NativeWindow* parent_window() const { return parent_window_; }
  platform::NativeWindow* HostWindow() const override { return parent_window_; }
  const std::string& parent_name() const { return parent_name_; }
  const platform::FontSpec& font() const { return font_; }

 private:
  void OnMouseDown(const platform::MouseEvent& event) override { StartMoveItemLabel(event); }

  template <class>
  friend struct ControlKeys;
  // The steps of the shared keys (control_key_rows.h).
  void AttachParent(const std::string& name);
  void BringControlToFront();
  void ShowVisible();
  void FontChanged();
  void FontColorChanged();
  void SetParentWindow(platform::NativeWindow* window);
  void SetBounds(const Rect& bounds);

  std::unique_ptr<platform::LabelControl> control_;
  platform::NativeWindow* parent_window_ = nullptr;
  SharedText parent_name_;
  SharedText style_;
  SharedText text_;
  SharedText hint_;
  int top_ = 0;
  int left_ = 0;
  int width_ = 0;
  // Where PlaceLabel put the label inside its parent control (0, 0 until
  // it runs): the label moves with the control.
  Point seat_{0, 0};
  // (Numbers and flags side by side: no padding between them.)
  std::uint32_t color_ = 0x8000000F;  // the face colour of buttons
  bool visible_ = true;
  bool transparent_ = false;
  SharedText alignment_;
  Anchors anchors_;
  AnchorRule anchor_rule_;

  // What the label shows, kept here and mirrored to the platform label.
  SharedText caption_;
  Rect bounds_{0, 0, 65, 17};  // the platform's default label size
  platform::FontSpec font_;
};

}  // namespace kib

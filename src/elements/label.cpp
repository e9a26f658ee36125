/*
 * Implements a label element that keeps its own caption, bounds, font, colour and visibility, and
 * mirrors them onto a platform label once one exists. Property lines go through the key table: the
 * shared placement, press and text rows call the private steps below, and the label's own rows
 * handle Height, Color, Style, Text and Transparent. SetParentWindow makes the platform control
 * and pushes every stored value to it, so keys read before "Parent" still take effect. PlaceLabel
 * works out the label's seat from its anchors and the main window's growth, Seat moves that seat
 * with its parent control, and FollowParent replays the recorded anchor rule when the window is
 * resized.
 */
#include "elements/label.h"

#include <algorithm>

#include "elements/builder.h"
#include "elements/control_key_rows.h"
#include "elements/control_keys.h"
#include "elements/main_dialog.h"
#include "elements/parent_window.h"
#include "graphics/kib_form.h"
#include "graphics/z_orderer.h"
#include "platform/platform.h"

namespace kib {

TBLabel::TBLabel(TSKBuilder& owner) : TBControl(owner) {}

TBLabel::~TBLabel() {
  // The control goes after the members a press would use: it sends nothing more.
  if (control_) control_->set_input_handler(nullptr);
}

const KeyTable<TBLabel>& TBLabel::Keys() {
  // Built once, on the first call, and shared by every label.
  static const KeyTable<TBLabel> table{
      ControlKeys<TBLabel>::Placement(),
      ControlKeys<TBLabel>::Press(),
      ControlKeys<TBLabel>::Text(),
      {
          {{"Height", ValueKind::Integer},
           [](TBLabel& e, const std::string& value) {
             // Only the height changes; left, top and width come from the current bounds_. Going
             // through SetBounds clamps the value and records the anchor rule again, so Height
             // "-3" on {10, 5, 65, 17} gives {10, 5, 65, 0}.
             e.SetBounds(Rect{e.bounds_.left, e.bounds_.top, e.bounds_.width, IntValue(value)});
           }},
          {{"Color", ValueKind::Color},
           [](TBLabel& e, const std::string& value) {
             e.color_ = ColorValue(value);
             // Without a control the colour is only stored; SetParentWindow applies it later.
             if (e.control_) e.control_->SetBackground(e.color_, e.transparent_);
           }},
          {{"Style", ValueKind::Words},
           [](TBLabel& e, const std::string& value) {
             e.style_ = value;
             // Any other style shows its own name until a title or status text comes.
             if (value != "Custom Text") e.set_text(value);
           }},
          {{"Text", ValueKind::Text},
           [](TBLabel& e, const std::string& value) {
             // The text is always stored, but it reaches the caption only when the style read so
             // far is "Custom Text".
             e.text_ = value;
             if (e.style_ == "Custom Text") e.set_text(value);
           }},
          {{"Transparent", ValueKind::Flag},
           [](TBLabel& e, const std::string& value) {
             e.transparent_ = FlagValue(value);
             if (e.control_) e.control_->SetBackground(e.color_, e.transparent_);
           }},
      },
  };
  return table;
}

void TBLabel::ApplyProperty(std::string_view line, LoadMode mode) { Keys().Apply(*this, line, mode); }

void TBLabel::AttachParent(const std::string& name) {
  // A name that matches no parent control leaves the label with no window and no platform control.
  if (platform::NativeWindow* window = owner().FindParentControl(name)) SetParentWindow(window);
}

void TBLabel::BringControlToFront() {
  if (control_) control_->BringToFront();
}

void TBLabel::ShowVisible() {
  if (control_) control_->SetVisible(visible_);
}

void TBLabel::FontChanged() {
  if (control_) control_->SetFont(font_);
}

// There is no separate colour call: the whole of font_ is sent again.
void TBLabel::FontColorChanged() { FontChanged(); }

std::optional<std::string> TBLabel::PlaceholderProperty(const std::string& property) const {
  // Any other property gives nullopt, so this label does not resolve it.
  if (property == "text") return caption_;
  return std::nullopt;
}

void TBLabel::set_text(std::string text) {
  caption_ = std::move(text);
  if (control_) control_->SetText(caption_);
}

void TBLabel::SetParentWindow(platform::NativeWindow* window) {
  parent_window_ = window;
  // The stored values are pushed in turn so the new control shows everything set so far; the input
  // handler is set last.
  control_ = owner().platform().CreateLabel(*window);
  control_->SetBounds(bounds_);
  control_->SetText(caption_);
  control_->SetFont(font_);
  control_->SetBackground(color_, transparent_);
  control_->SetVisible(visible_);
  control_->set_input_handler(this);
}

void TBLabel::SetBounds(const Rect& bounds) {
  bounds_ = bounds;
  // A negative width or height becomes 0.
  bounds_.width = std::max(0, bounds_.width);
  bounds_.height = std::max(0, bounds_.height);
  if (control_) control_->SetBounds(bounds_);
  // The anchor rule needs the parent's size, so it is only recorded once there is a parent window;
  // until then FollowParent does nothing.
  if (parent_window_ != nullptr) {
    Rect parent = parent_window_->bounds();
    anchor_rule_ = AnchorRule(anchors_, bounds_, Size{parent.width, parent.height});
  }
}

void TBLabel::PlaceLabel() {
  const TBMainDialog& dialog = owner().main_dialog();
  // Labels measure the main window's growth wherever they sit.
  Growth growth = dialog.WindowGrowth();
  // The horizontal span uses both the designed dialog width and the window's current width.
  Span span = PlaceHorizontal(anchors_, left_, width_, growth, dialog.width(),
                              owner().window().bounds().width);
  // On a control (the main view, a tool web, ...) Left and Top count from it.
  seat_ = Point{span.x, PlaceVertical(anchors_, top_, growth)};
  const Point origin = owner().ParentControlOrigin(parent_name_);
  // The height stays as it was. For example, seat (10, 4) on a control at origin (100, 50) gives
  // left 110 and top 54.
  SetBounds(Rect{seat_.x + origin.x, seat_.y + origin.y, span.width, bounds_.height});
}

void TBLabel::Seat(Point origin) {
  const Rect seated{origin.x + seat_.x, origin.y + seat_.y, bounds_.width, bounds_.height};
  // An unchanged place skips SetBounds, so the control is not sent the same bounds again and the
  // anchor rule is not recorded again.
  if (seated != bounds_) SetBounds(seated);
}

void TBLabel::FollowParent(Size parent) {
  if (!anchor_rule_.recorded()) return;
  // bounds_ is written directly rather than through SetBounds, so the rule keeps the place it was
  // recorded from instead of being recorded again from the followed position.
  bounds_ = anchor_rule_.Follow(parent);
  if (control_) control_->SetBounds(bounds_);
}

void TBLabel::StartMoveItemLabel(const platform::MouseEvent& event) {
  // The label's own coordinates go on unconverted, as the window's handler
  // only looks at the button.
  TKibForm* form = FormOfWindow(owner(), parent_window_);
  // With no form or no mouse-down handler, the press is dropped.
  if (form != nullptr && form->on_mouse_down) form->on_mouse_down(event);
}

}  // namespace kib

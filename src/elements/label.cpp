#include "elements/label.h"

#include <algorithm>

#include "elements/builder.h"
#include "elements/control_keys.h"
#include "elements/main_dialog.h"
#include "elements/parent_window.h"
#include "graphics/kib_form.h"
#include "graphics/z_orderer.h"
#include "platform/platform.h"

namespace kib {

TBLabel::TBLabel(TSKBuilder& owner) : TBControl(owner) {}

TBLabel::~TBLabel() = default;

void TBLabel::ApplyProperty(const std::string& line, LoadMode mode) {
  const std::string key = KeyOf(line);
  const std::string value = ValueOf(line);
  const bool first_load = mode == LoadMode::Project;
  if (key == "Name") {
    if (first_load) {
      set_name(value);
      owner().RegisterElement(name(), *this);
    }
  } else if (key == "Parent") {
    if (first_load) {
      parent_name_ = value;
      if (platform::NativeWindow* window = owner().FindParentControl(value)) SetParentWindow(window);
    }
  } else if (key == "Top") {
    top_ = IntValue(value);
  } else if (key == "Left") {
    left_ = IntValue(value);
  } else if (key == "Width") {
    width_ = IntValue(value);
  } else if (key == "Height") {
    SetBounds(Rect{bounds_.left, bounds_.top, bounds_.width, IntValue(value)});
  } else if (key == "Color") {
    color_ = ColorValue(value);
    if (control_) control_->SetBackground(color_, transparent_);
  } else if (key == "Style") {
    style_ = value;
    // Any other style shows its own name until a title or status text comes.
    if (value != "Custom Text") set_text(value);
  } else if (key == "Text") {
    text_ = value;
    if (style_ == "Custom Text") set_text(value);
  } else if (key == "Transparent") {
    transparent_ = FlagValue(value);
    if (control_) control_->SetBackground(color_, transparent_);
  } else if (key == "Alignment") {
    alignment_ = value;
    anchors_ = AnchorsFromWords(value);
  } else if (key == "Fontname") {
    font_.family = value;
    if (control_) control_->SetFont(font_);
  } else if (key == "Fontcolor") {
    font_.color = ColorValue(value);
    if (control_) control_->SetFont(font_);
  } else if (key == "Fontheight") {
    SetFontHeight(font_, IntValue(value));
    if (control_) control_->SetFont(font_);
  } else if (key == "Fontstyle") {
    AddFontStyle(font_, value);
    if (control_) control_->SetFont(font_);
  } else if (key == "ZOrder") {
    int order = IntValue(value);
    owner().zorder().AddControl(
        [this] {
          if (control_) control_->BringToFront();
        },
        order);
  } else if (key == "Pressaction") {
    press_action_ = value;
  } else if (key == "Target") {
    target_ = value;
  } else if (key == "Navigationtarget") {
    navigation_target_ = value;
  } else if (key == "Hint") {
    hint_ = value;
  } else if (key == "Visible") {
    visible_ = FlagValue(value);
    if (control_) control_->SetVisible(visible_);
  }
}

std::optional<std::string> TBLabel::PlaceholderProperty(const std::string& property) const {
  if (property == "text") return caption_;
  return std::nullopt;
}

void TBLabel::set_text(std::string text) {
  caption_ = std::move(text);
  if (control_) control_->SetText(caption_);
}

void TBLabel::SetParentWindow(platform::NativeWindow* window) {
  parent_window_ = window;
  control_ = owner().platform().CreateLabel(*window);
  control_->SetBounds(bounds_);
  control_->SetText(caption_);
  control_->SetFont(font_);
  control_->SetBackground(color_, transparent_);
  control_->SetVisible(visible_);
  control_->events.on_mouse_down = [this](const platform::MouseEvent& event) {
    StartMoveItemLabel(event);
  };
}

void TBLabel::SetBounds(const Rect& bounds) {
  bounds_ = bounds;
  bounds_.width = std::max(0, bounds_.width);
  bounds_.height = std::max(0, bounds_.height);
  if (control_) control_->SetBounds(bounds_);
  if (parent_window_ != nullptr) {
    Rect parent = parent_window_->bounds();
    anchor_rule_ = AnchorRule(anchors_, bounds_, Size{parent.width, parent.height});
  }
}

void TBLabel::PlaceLabel() {
  const TBMainDialog& dialog = owner().main_dialog();
  // Labels measure the main window's growth wherever they sit.
  Growth growth = dialog.WindowGrowth();
  Span span = PlaceHorizontal(anchors_, left_, width_, growth, dialog.width(),
                              owner().window().bounds().width);
  // On a control (the main view, a tool web, ...) Left and Top count from it.
  const Point origin = owner().ParentControlOrigin(parent_name_);
  SetBounds(Rect{span.x + origin.x, PlaceVertical(anchors_, top_, growth) + origin.y, span.width,
                 bounds_.height});
}

void TBLabel::FollowParent(Size parent) {
  if (!anchor_rule_.recorded()) return;
  bounds_ = anchor_rule_.Follow(parent);
  if (control_) control_->SetBounds(bounds_);
}

void TBLabel::StartMoveItemLabel(const platform::MouseEvent& event) {
  // The label's own coordinates go on unconverted, as the window's handler
  // only looks at the button.
  TKibForm* form = FormOfWindow(owner(), parent_window_);
  if (form != nullptr && form->on_mouse_down) form->on_mouse_down(event);
}

}  // namespace kib

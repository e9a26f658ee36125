/*
 * Fake label and edit controls store each value they are given and log every call to the platform
 * with the control's id as prefix. Unlike the headless views, they log without checking
 * recording_calls first. Each destructor reports to the platform through Forget. FakeEdit's Type,
 * PressEnter and LoseFocus let a test act as the user by raising the edit callbacks.
 */
#include "platform/fake/fake_controls.h"

#include "platform/fake/fake_platform.h"
#include "platform/fake/fake_window.h"

namespace kib::platform {

FakeLabel::FakeLabel(FakePlatform& platform, std::string id, NativeWindow& parent)
    : platform_(platform), id_(std::move(id)), parent_(parent) {}

FakeLabel::~FakeLabel() { platform_.Forget(this); }

void FakeLabel::SetBounds(const Rect& bounds) {
  bounds_ = bounds;
  platform_.Record(id_ + " SetBounds " + ToString(bounds));
}

void FakeLabel::SetVisible(bool visible) {
  visible_ = visible;
  platform_.Record(id_ + (visible ? " Show" : " Hide"));
}

void FakeLabel::SetText(const std::string& text) {
  text_ = text;
  platform_.Record(id_ + " SetText " + text);
}

void FakeLabel::SetFont(const FontSpec& font) {
  font_ = font;
  platform_.Record(id_ + " SetFont " + font.family + " " + std::to_string(font.size));
}

void FakeLabel::SetBackground(std::uint32_t color, bool transparent) {
  background_ = color;
  transparent_ = transparent;
  // The colour is logged as a decimal integer, with " transparent" appended only when set.
  platform_.Record(id_ + " SetBackground " + std::to_string(color) + (transparent ? " transparent" : ""));
}

void FakeLabel::SetAlignment(TextAlign align) {
  alignment_ = align;
  // The alignment is logged as its integer value.
  platform_.Record(id_ + " SetAlignment " + std::to_string(static_cast<int>(align)));
}

void FakeLabel::BringToFront() {
  // Stack order comes from the platform's counter, as for the headless surfaces.
  stack_order_ = platform_.NextStackOrder();
  platform_.Record(id_ + " BringToFront");
}

FakeEdit::FakeEdit(FakePlatform& platform, std::string id, NativeWindow& parent, EditKind kind)
    : platform_(platform), id_(std::move(id)), parent_(parent), kind_(kind) {}

FakeEdit::~FakeEdit() { platform_.Forget(this); }

void FakeEdit::SetBounds(const Rect& bounds) {
  bounds_ = bounds;
  platform_.Record(id_ + " SetBounds " + ToString(bounds));
}

void FakeEdit::SetVisible(bool visible) {
  visible_ = visible;
  platform_.Record(id_ + (visible ? " Show" : " Hide"));
}

void FakeEdit::SetText(const std::string& text) {
  text_ = text;
  platform_.Record(id_ + " SetText " + text);
}

void FakeEdit::SetFont(const FontSpec& font) {
  font_ = font;
  platform_.Record(id_ + " SetFont " + font.family + " " + std::to_string(font.size));
}

void FakeEdit::SetColors(std::uint32_t background, std::uint32_t text) {
  background_ = background;
  text_color_ = text;
  platform_.Record(id_ + " SetColors " + std::to_string(background) + " " + std::to_string(text));
}

void FakeEdit::SetBorder(bool border) {
  border_ = border;
  platform_.Record(id_ + (border ? " Border" : " NoBorder"));
}

void FakeEdit::BringToFront() {
  stack_order_ = platform_.NextStackOrder();
  platform_.Record(id_ + " BringToFront");
}

// Unlike SetText, typing is not logged and raises on_changed, as a user's edit would; SetText
// raises no callback.
void FakeEdit::Type(const std::string& text) {
  text_ = text;
  if (on_changed) on_changed();
}

void FakeEdit::PressEnter() {
  // Without a handler, pressing Enter or losing focus does nothing.
  if (on_enter) on_enter();
}

void FakeEdit::LoseFocus() {
  if (on_focus_lost) on_focus_lost();
}

}  // namespace kib::platform

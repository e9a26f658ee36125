/*
 * Headless label and edit controls store every setting they are given. When the platform keeps a
 * call log, they add one line per call, prefixed with their id. BringToFront takes a number from
 * the platform's shared stack counter. Type, PressEnter, PressEscape and LoseFocus let tests act
 * as a user and raise the edit's callbacks.
 */
#include "headless/headless_controls.h"

#include "headless/headless_platform.h"
#include "headless/headless_window.h"

namespace kib::platform {

HeadlessLabel::HeadlessLabel(HeadlessPlatform& platform, HeadlessId id, NativeWindow& parent)
    : platform_(platform), parent_(parent), id_(id) {}

// Removes the label from the platform's live list, so tests never reach a destroyed control.
HeadlessLabel::~HeadlessLabel() { platform_.Forget(this); }

void HeadlessLabel::SetBounds(const Rect& bounds) {
  bounds_ = bounds;
  // The entry is only formatted when logging is on, which saves building a string on every call.
  if (platform_.recording_calls()) platform_.Record(id_ + " SetBounds " + ToString(bounds));
}

void HeadlessLabel::SetVisible(bool visible) {
  visible_ = visible;
  if (platform_.recording_calls()) platform_.Record(id_ + (visible ? " Show" : " Hide"));
}

void HeadlessLabel::SetText(const std::string& text) {
  text_ = text;
  if (platform_.recording_calls()) platform_.Record(id_ + " SetText " + text);
}

void HeadlessLabel::SetFont(const FontSpec& font) {
  font_ = font;
  if (platform_.recording_calls()) platform_.Record(id_ + " SetFont " + font.family + " " + std::to_string(font.size));
}

void HeadlessLabel::SetBackground(std::uint32_t color, bool transparent) {
  background_ = color;
  transparent_ = transparent;
  if (platform_.recording_calls()) platform_.Record(id_ + " SetBackground " + std::to_string(color) + (transparent ? " transparent" : ""));
}

void HeadlessLabel::SetAlignment(TextAlign align) {
  alignment_ = align;
  if (platform_.recording_calls()) platform_.Record(id_ + " SetAlignment " + std::to_string(static_cast<int>(align)));
}

void HeadlessLabel::BringToFront() {
  // The counter is shared by all headless controls, so a higher stack_order means the control was
  // brought forward later and sits above lower ones.
  stack_order_ = platform_.NextStackOrder();
  if (platform_.recording_calls()) platform_.Record(id_ + " BringToFront");
}

HeadlessEdit::HeadlessEdit(HeadlessPlatform& platform, HeadlessId id, NativeWindow& parent, EditKind kind)
    : platform_(platform), parent_(parent), id_(id), kind_(kind) {}

HeadlessEdit::~HeadlessEdit() { platform_.Forget(this); }

void HeadlessEdit::SetBounds(const Rect& bounds) {
  bounds_ = bounds;
  if (platform_.recording_calls()) platform_.Record(id_ + " SetBounds " + ToString(bounds));
}

void HeadlessEdit::SetVisible(bool visible) {
  visible_ = visible;
  if (platform_.recording_calls()) platform_.Record(id_ + (visible ? " Show" : " Hide"));
}

void HeadlessEdit::SetText(const std::string& text) {
  text_ = text;
  if (platform_.recording_calls()) platform_.Record(id_ + " SetText " + text);
}

void HeadlessEdit::SetFont(const FontSpec& font) {
  font_ = font;
  if (platform_.recording_calls()) platform_.Record(id_ + " SetFont " + font.family + " " + std::to_string(font.size));
}

void HeadlessEdit::SetColors(std::uint32_t background, std::uint32_t text) {
  background_ = background;
  text_color_ = text;
  if (platform_.recording_calls()) platform_.Record(id_ + " SetColors " + std::to_string(background) + " " + std::to_string(text));
}

void HeadlessEdit::SetBorder(bool border) {
  border_ = border;
  if (platform_.recording_calls()) platform_.Record(id_ + (border ? " Border" : " NoBorder"));
}

void HeadlessEdit::BringToFront() {
  stack_order_ = platform_.NextStackOrder();
  if (platform_.recording_calls()) platform_.Record(id_ + " BringToFront");
}

// Unlike SetText, this adds no log entry; it stores the text first and then raises on_changed, so
// the handler reads the new text.
void HeadlessEdit::Type(const std::string& text) {
  text_ = text;
  if (on_changed) on_changed();
}

void HeadlessEdit::PressEnter() {
  if (on_enter) on_enter();
}

// Escape only reaches handlers on an Address edit box; other kinds ignore it.
void HeadlessEdit::PressEscape() {
  if (kind_ == EditKind::Address && on_escape) on_escape();
}

void HeadlessEdit::LoseFocus() {
  if (on_focus_lost) on_focus_lost();
}

}  // namespace kib::platform

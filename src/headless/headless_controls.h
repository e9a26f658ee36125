#pragma once
// Headless labels and edit boxes: they keep what they are told, report each call
// to the platform's call log when it keeps one, and let tests type into an edit box.

#include <string>
#include <string_view>
#include <vector>

#include "base/compact_text.h"
#include "base/shared_text.h"
#include "headless/headless_id.h"
#include "platform/edit_control.h"
#include "platform/label_control.h"
#include "platform/platform.h"

namespace kib::platform {

class HeadlessPlatform;

class HeadlessLabel : public LabelControl {
 public:
  HeadlessLabel(HeadlessPlatform& platform, HeadlessId id, NativeWindow& parent);
  ~HeadlessLabel() override;

  void SetBounds(const Rect& bounds) override;
  Rect bounds() const override { return bounds_; }
  void SetVisible(bool visible) override;
  bool visible() const override { return visible_; }
  void SetText(const std::string& text) override;
  std::string text() const override { return text_; }
  void SetFont(const FontSpec& font) override;
  void SetBackground(std::uint32_t color, bool transparent) override;
  void SetAlignment(TextAlign align) override;
  void BringToFront() override;

  std::string id() const { return id_; }
  NativeWindow& parent() const { return parent_; }
  const FontSpec& font() const { return font_; }
  std::uint32_t background() const { return background_; }
  bool transparent() const { return transparent_; }
  TextAlign alignment() const { return alignment_; }
  std::uint32_t stack_order() const { return stack_order_; }

 private:
  HeadlessPlatform& platform_;
  NativeWindow& parent_;
  Rect bounds_;
  SharedText text_;
  FontSpec font_;
  std::uint32_t stack_order_ = 0;
  // (Numbers and flags side by side: no padding between them.)
  HeadlessId id_;
  std::uint32_t background_ = 0;
  TextAlign alignment_ = TextAlign::Left;
  bool visible_ = true;
  bool transparent_ = false;
};

class HeadlessEdit : public EditControl {
 public:
  HeadlessEdit(HeadlessPlatform& platform, HeadlessId id, NativeWindow& parent, EditKind kind);
  ~HeadlessEdit() override;

  void SetBounds(const Rect& bounds) override;
  Rect bounds() const override { return bounds_; }
  void SetVisible(bool visible) override;
  bool visible() const override { return visible_; }
  void SetText(const std::string& text) override;
  std::string text() const override { return text_; }
  void SetFont(const FontSpec& font) override;
  void SetColors(std::uint32_t background, std::uint32_t text) override;
  void SetBorder(bool border) override;
  void SetItemHeight(int pixels) override { item_height_ = pixels; }
  void BringToFront() override;
  void SetAccessibleName(const std::string& name) override { accessible_name_ = name; }
  std::string_view accessible_name() const { return accessible_name_; }

  // What a user does: types a new text (raises on_changed), presses Enter,
  // leaves the box.
  void Type(const std::string& text);
  void PressEnter();
  void PressEscape();
  void LoseFocus();
  void TakeFocus() override { ++focus_taken_; }
  // How often the box was given the keyboard.
  int focus_taken() const { return focus_taken_; }

  std::string id() const { return id_; }
  NativeWindow& parent() const { return parent_; }
  EditKind kind() const { return kind_; }
  const FontSpec& font() const { return font_; }
  std::uint32_t background() const { return background_; }
  std::uint32_t text_color() const { return text_color_; }
  bool border() const { return border_; }
  int item_height() const { return item_height_; }
  std::uint32_t stack_order() const { return stack_order_; }

 private:
  // The element's name, as a screen reader would announce it.
  CompactText accessible_name_;
  int focus_taken_ = 0;
  HeadlessPlatform& platform_;
  NativeWindow& parent_;
  Rect bounds_;
  SharedText text_;
  FontSpec font_;
  std::uint32_t stack_order_ = 0;
  // (Numbers and flags side by side: no padding between them.)
  HeadlessId id_;
  EditKind kind_;
  int item_height_ = 0;
  std::uint32_t background_ = 0xFFFFFF;
  std::uint32_t text_color_ = 0;
  bool visible_ = true;
  bool border_ = true;
};

}  // namespace kib::platform

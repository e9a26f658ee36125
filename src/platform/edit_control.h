#pragma once
// A one-line edit box, or an address combo box with its history.

#include <functional>
#include <string>

#include "base/callback.h"
#include "base/geometry.h"
#include "platform/label_control.h"

namespace kib::platform {

class WebView;

class EditControl {
 public:
  virtual ~EditControl() = default;
  virtual void SetBounds(const Rect& bounds) = 0;
  virtual Rect bounds() const = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual bool visible() const = 0;
  virtual void SetText(const std::string& text) = 0;
  virtual std::string text() const = 0;
  virtual void SetFont(const FontSpec& font) = 0;
  virtual void SetColors(std::uint32_t background, std::uint32_t text) = 0;
  virtual void SetBorder(bool border) = 0;
  // The height of the rows of an address box's list; plain boxes have none.
  virtual void SetItemHeight(int pixels) = 0;
  virtual void BringToFront() = 0;
  // The name a screen reader announces for the box.
  virtual void SetAccessibleName(const std::string& name) { static_cast<void>(name); }
  // Gives the box the keyboard with all its text selected, and its window
  // the keyboard too.
  virtual void TakeFocus() {}

  Callback<void()> on_changed;
  Callback<void()> on_enter;
  Callback<void()> on_focus_lost;
  // Escape in an address box; plain boxes don't report it.
  Callback<void()> on_escape;
};

}  // namespace kib::platform

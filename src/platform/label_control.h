/*
 * The core sets a label's bounds, text, font, background and alignment, and the label reports
 * input through the InputSource handler it inherits.
 */
#pragma once
// A text label on a window.

#include <functional>
#include <string>

#include "base/geometry.h"
#include "base/shared_text.h"
#include "platform/window.h"

namespace kib::platform {

// The defaults describe an 8-point font with no styles and colour 0.
struct FontSpec {
  SharedText family;
  int size = 8;  // points
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike_out = false;
  std::uint32_t color = 0;  // platform colour: red in the lowest byte
};

enum class TextAlign { Left, Right, Center };

class LabelControl : public InputSource {
 public:
  virtual ~LabelControl() = default;
  virtual void SetBounds(const Rect& bounds) = 0;
  virtual Rect bounds() const = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual bool visible() const = 0;
  virtual void SetText(const std::string& text) = 0;
  virtual std::string text() const = 0;
  virtual void SetFont(const FontSpec& font) = 0;
  virtual void SetBackground(std::uint32_t color, bool transparent) = 0;
  virtual void SetAlignment(TextAlign align) = 0;
  virtual void BringToFront() = 0;
};

}  // namespace kib::platform

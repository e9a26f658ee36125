/*
 * Converts the core's font specification to a QFont and applies control colours to a widget's
 * palette.
 */
#include "qt/qt_font.h"

#include <QPalette>

#include "qt/qt_text.h"

namespace kib::qt {

QFont ToQFont(const platform::FontSpec& spec) {
  QFont font;
  // An empty family or a size of zero or less keeps the default font's value; the style flags are
  // always set.
  if (!spec.family.empty()) font.setFamily(ToQString(spec.family));
  if (spec.size > 0) font.setPointSize(spec.size);
  font.setBold(spec.bold);
  font.setItalic(spec.italic);
  font.setUnderline(spec.underline);
  font.setStrikeOut(spec.strike_out);
  return font;
}

void SetControlColors(QWidget& widget, QPalette::ColorRole background_role,
                      const QColor& background, const QColor& text) {
  QPalette palette = widget.palette();
  // All three groups get the colours, so the control looks the same when its window is inactive or
  // it is disabled.
  for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    // An invalid QColor leaves its roles as they were, so a caller can set only the background or
    // only the text.
    if (background.isValid()) palette.setColor(group, background_role, background);
    if (text.isValid()) {
      palette.setColor(group, QPalette::WindowText, text);
      palette.setColor(group, QPalette::Text, text);
      palette.setColor(group, QPalette::ButtonText, text);
    }
  }
  widget.setPalette(palette);
}

}  // namespace kib::qt

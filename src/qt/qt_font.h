#pragma once
// Fonts and colours of the core's controls in Qt terms.

#include <QFont>
#include <QWidget>

#include "platform/label_control.h"

namespace kib::qt {

QFont ToQFont(const platform::FontSpec& spec);
// Sets the palette roles of a control: `background` on `background_role`,
// the text colour on the text roles.
void SetControlColors(QWidget& widget, QPalette::ColorRole background_role,
                      const QColor& background, const QColor& text);

}  // namespace kib::qt

#include "qt/qt_text.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPalette>

namespace kib::qt {

namespace {

// The desktop's palette stands in for the system colours a project may name
// (the low byte is the system colour's index).
QColor SystemColor(unsigned index) {
  const QPalette palette = QApplication::palette();
  switch (index) {
    case 5: return palette.color(QPalette::Base);                 // window
    case 8: return palette.color(QPalette::Text);                 // window text
    case 7: return palette.color(QPalette::WindowText);           // menu text
    case 13: return palette.color(QPalette::Highlight);           // highlight
    case 14: return palette.color(QPalette::HighlightedText);     // highlight text
    case 15: return palette.color(QPalette::Button);              // button face
    case 16: return palette.color(QPalette::Dark);                // button shadow
    case 17: return palette.color(QPalette::PlaceholderText);     // grey text
    case 18: return palette.color(QPalette::ButtonText);          // button text
    case 20: return palette.color(QPalette::Light);               // button highlight
    case 21: return palette.color(QPalette::Shadow);              // dark shadow
    case 22: return palette.color(QPalette::Midlight);            // light
    case 23: return palette.color(QPalette::ToolTipText);         // info text
    case 24: return palette.color(QPalette::ToolTipBase);         // info background
    default: return palette.color(QPalette::Window);
  }
}

}  // namespace

QColor ToQColor(std::uint32_t color) {
  if (color & 0x80000000u) return SystemColor(color & 0xFFu);
  return QColor(static_cast<int>(color & 0xFFu), static_cast<int>((color >> 8) & 0xFFu),
                static_cast<int>((color >> 16) & 0xFFu));
}

QUrl AddressToUrl(const std::string& address) {
  const QString text = ToQString(address).trimmed();
  if (text.startsWith(QLatin1Char('/'))) return QUrl::fromLocalFile(text);
  // A relative path of an existing file is taken from the current directory.
  return QUrl::fromUserInput(text, QDir::currentPath());
}

}  // namespace kib::qt

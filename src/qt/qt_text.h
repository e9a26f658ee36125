#pragma once
// Conversions between the engine's UTF-8 strings and Qt's text, address and
// geometry types. Every crossing of the seam goes through here.

#include <QColor>
#include <QRect>
#include <QString>
#include <QUrl>
#include <string>

#include "base/geometry.h"

namespace kib::qt {

inline QString ToQString(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string FromQString(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

inline std::string FromQUrl(const QUrl& url) { return FromQString(url.toString()); }

inline QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.width, r.height); }
inline Rect FromQRect(const QRect& r) { return Rect{r.x(), r.y(), r.width(), r.height()}; }

// A platform colour: red in the lowest byte, then green, then blue. With the
// top bit set the low byte names a system colour, taken from the desktop's palette.
QColor ToQColor(std::uint32_t color);

// The address a user or a project writes, as the engine loads it: absolute
// local paths become file URLs, anything else is read as a user would type it.
QUrl AddressToUrl(const std::string& address);

}  // namespace kib::qt

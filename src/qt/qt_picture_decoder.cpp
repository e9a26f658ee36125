#include "qt/qt_picture_decoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QString>

#include <cstdint>
#include <cstring>

namespace kib::qt {

namespace {

// The extensions the engine's projects name that Qt can decode. Metafiles
// (wmf, emf) have no reader here: such files get the substitute picture.
struct Format {
  const char* extension;
  const char* qt_format;
};
constexpr Format kFormats[] = {{"bmp", "bmp"}, {"ico", "ico"}, {"jpg", "jpeg"}, {"jpeg", "jpeg"}, {"gif", "gif"}};

const char* QtFormatFor(const std::string& extension) {
  for (const Format& f : kFormats)
    if (extension == f.extension) return f.qt_format;
  return nullptr;
}

// Pictures beyond this many bytes of pixels are refused, as Qt's readers do.
constexpr std::uint64_t kMaxPixelBytes = 256ull * 1024 * 1024;

std::uint32_t U32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

}  // namespace

std::optional<platform::DecodedPicture> DecodeBitmap32(const unsigned char* data, std::size_t size) {
  constexpr std::size_t kFileHeader = 14;
  if (size < kFileHeader + 40 || data[0] != 'B' || data[1] != 'M') return std::nullopt;
  const unsigned char* info = data + kFileHeader;
  const std::uint32_t info_size = U32(info);
  if (info_size < 40 || info_size > size - kFileHeader) return std::nullopt;
  const auto width = static_cast<std::int32_t>(U32(info + 4));
  const auto raw_height = static_cast<std::int32_t>(U32(info + 8));
  const std::uint16_t bits = U16(info + 14);
  const std::uint32_t compression = U32(info + 16);
  if (bits != 32) return std::nullopt;
  if (compression == 3) {
    // Bit fields: only the layout B, G, R, (A) in that byte order is taken
    // as it is; the masks follow a 40-byte header or sit inside a larger one.
    if (kFileHeader + 40 + 12 > size) return std::nullopt;
    const unsigned char* masks = info + 40;
    if (U32(masks) != 0x00FF0000u || U32(masks + 4) != 0x0000FF00u || U32(masks + 8) != 0x000000FFu)
      return std::nullopt;
  } else if (compression != 0) {
    return std::nullopt;
  }
  if (width <= 0 || raw_height == 0 || raw_height == INT32_MIN) return std::nullopt;
  const bool top_down = raw_height < 0;
  const std::int64_t height = top_down ? -static_cast<std::int64_t>(raw_height) : raw_height;
  const std::uint64_t row_bytes = static_cast<std::uint64_t>(width) * 4;
  const std::uint64_t pixel_bytes = row_bytes * static_cast<std::uint64_t>(height);
  if (pixel_bytes > kMaxPixelBytes) return std::nullopt;
  const std::uint32_t offset = U32(data + 10);
  if (offset > size || size - offset < pixel_bytes) return std::nullopt;

  platform::DecodedPicture picture;
  picture.width = width;
  picture.height = static_cast<int>(height);
  picture.bgra.resize(pixel_bytes);
  for (std::int64_t y = 0; y < height; ++y) {
    const std::int64_t source_row = top_down ? y : height - 1 - y;
    std::memcpy(picture.bgra.data() + y * row_bytes, data + offset + source_row * row_bytes, row_bytes);
  }
  return picture;
}

bool QtPictureDecoder::Handles(const std::string& extension) const {
  const char* format = QtFormatFor(extension);
  return format != nullptr && QImageReader::supportedImageFormats().contains(QByteArray(format));
}

std::optional<platform::DecodedPicture> QtPictureDecoder::Decode(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  std::string extension = dot == std::string::npos ? std::string() : path.substr(dot + 1);
  for (char& c : extension)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  const char* format = QtFormatFor(extension);
  if (format == nullptr) return std::nullopt;

  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QByteArray bytes = file.readAll();
  if (extension == "bmp") {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto size = static_cast<std::size_t>(bytes.size());
    // A 32-bit bitmap is ours alone: Qt would read a cut-short one as well,
    // filling the missing rows, where such a file counts as damaged.
    if (size >= 30 && data[0] == 'B' && data[1] == 'M' && U16(data + 28) == 32) return DecodeBitmap32(data, size);
  }

  // The decoder is the one the extension names, not one guessed from the
  // content: a file whose content does not match its extension fails.
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, QByteArray(format));
  reader.setAutoDetectImageFormat(false);
  QImage image = reader.read();
  if (image.isNull() || image.width() <= 0 || image.height() <= 0) return std::nullopt;
  // Drawn onto an opaque picture: transparent parts (icons, GIFs) come out
  // as their colour over black, and every alpha is 255.
  image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  platform::DecodedPicture picture;
  picture.width = image.width();
  picture.height = image.height();
  const std::size_t row_bytes = static_cast<std::size_t>(picture.width) * 4;
  picture.bgra.resize(row_bytes * static_cast<std::size_t>(picture.height));
  for (int y = 0; y < picture.height; ++y) {
    auto* out = picture.bgra.data() + static_cast<std::size_t>(y) * row_bytes;
    std::memcpy(out, image.constScanLine(y), row_bytes);
    for (std::size_t i = 3; i < row_bytes; i += 4) out[i] = 0xFF;
  }
  return picture;
}

}  // namespace kib::qt

// kibpack-qt: the two things kibpack needs from Qt, kept out of kibpack so
// that packing a one-file browser needs no Qt at all.
//   kibpack-qt --paths             where this Qt keeps its libraries, plugins,
//                                  helper programs, data and translations
//   kibpack-qt --icons FILE DIR    FILE (png, ico, bmp, ...) as DIR/<size>.png
//                                  in the freedesktop icon sizes

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QLibraryInfo>
#include <cstdio>

namespace {

constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

int PrintPaths() {
  const struct {
    const char* key;
    QLibraryInfo::LibraryPath path;
  } paths[] = {{"libraries", QLibraryInfo::LibrariesPath},
               {"plugins", QLibraryInfo::PluginsPath},
               {"libexecs", QLibraryInfo::LibraryExecutablesPath},
               {"data", QLibraryInfo::DataPath},
               {"translations", QLibraryInfo::TranslationsPath}};
  for (const auto& entry : paths) {
    std::printf("%s=%s\n", entry.key, QLibraryInfo::path(entry.path).toLocal8Bit().constData());
  }
  std::printf("version=%s\n", qVersion());
  return 0;
}

// An icon file may hold several pictures (ico): the largest one is scaled,
// so that big sizes come from the most detail there is.
QImage LargestPicture(const QString& file, QString& error) {
  QImageReader reader(file);
  QImage best;
  const int count = std::max(reader.imageCount(), 1);
  for (int i = 0; i < count; ++i) {
    if (i > 0 && !reader.jumpToImage(i)) break;
    const QImage image = reader.read();
    if (image.isNull()) {
      if (i == 0) error = reader.errorString();
      break;
    }
    if (image.width() * image.height() > best.width() * best.height()) best = image;
  }
  return best;
}

int WriteIcons(const QString& file, const QString& directory) {
  QString error;
  const QImage picture = LargestPicture(file, error);
  if (picture.isNull()) {
    std::fprintf(stderr, "kibpack-qt: cannot read the icon %s: %s\n", file.toLocal8Bit().constData(),
                 error.toLocal8Bit().constData());
    return 1;
  }
  // Square: a wide or tall picture is centred on a transparent square.
  const int side = std::max(picture.width(), picture.height());
  QImage square(side, side, QImage::Format_ARGB32);
  square.fill(Qt::transparent);
  const QImage source = picture.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < source.height(); ++y) {
    for (int x = 0; x < source.width(); ++x) {
      square.setPixel(x + (side - source.width()) / 2, y + (side - source.height()) / 2, source.pixel(x, y));
    }
  }
  QDir().mkpath(directory);
  for (const int size : kSizes) {
    const QImage scaled = square.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QString target = directory + "/" + QString::number(size) + ".png";
    if (!scaled.save(target, "PNG")) {
      std::fprintf(stderr, "kibpack-qt: cannot write %s\n", target.toLocal8Bit().constData());
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() == 2 && args[1] == "--paths") return PrintPaths();
  if (args.size() == 4 && args[1] == "--icons") return WriteIcons(args[2], args[3]);
  std::fprintf(stderr, "usage: kibpack-qt --paths | --icons FILE DIR\n");
  return 2;
}

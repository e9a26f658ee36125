/*
 * Reads and writes the favourites folder. ReadFavorites walks the tree for .url files, takes each
 * URL through ReadShortcutUrl, skips files without one and sorts by name ignoring case.
 * WriteFavorite names the file from a page title through FavoriteFileName and saves it through
 * QSaveFile, so a failed write leaves any earlier file as it was.
 */
#include "qt/qt_favorites.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>
#include <algorithm>
#include <cstdlib>

#include "qt/qt_text.h"

namespace kib::qt {

std::string FavoritesFolder() {
  std::string base;
  // A relative or empty XDG_DATA_HOME is ignored, so "data" falls back to the home directory's
  // .local/share.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
    base = xdg;
  } else {
    base = FromQString(QDir::homePath()) + "/.local/share";
  }
  return base + "/kibrowser/Favorites";
}

std::string ReadShortcutUrl(const std::string& file) {
  QFile in(ToQString(file));
  if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  QTextStream text(&in);
  bool shortcut_section = false;
  while (!text.atEnd()) {
    const QString line = text.readLine().trimmed();
    if (line.startsWith(QLatin1Char('['))) {
      // Every header resets the flag, so a URL= line counts only while the last header seen was
      // [InternetShortcut], in any letter case.
      shortcut_section = line.compare(QLatin1String("[InternetShortcut]"), Qt::CaseInsensitive) == 0;
    } else if (shortcut_section && line.startsWith(QLatin1String("URL="), Qt::CaseInsensitive)) {
      return FromQString(line.mid(4).trimmed());
    }
  }
  return {};
}

std::vector<Favorite> ReadFavorites(const std::string& folder) {
  std::vector<Favorite> favorites;
  QDirIterator it(ToQString(folder), {QStringLiteral("*.url"), QStringLiteral("*.URL")},
                  QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    std::string url = ReadShortcutUrl(FromQString(path));
    if (url.empty()) continue;
    // The name is everything before the last dot, so "My.Site.url" is listed as "My.Site".
    favorites.push_back({FromQString(QFileInfo(path).completeBaseName()), std::move(url), FromQString(path)});
  }
  std::sort(favorites.begin(), favorites.end(), [](const Favorite& a, const Favorite& b) {
    return ToQString(a.name).compare(ToQString(b.name), Qt::CaseInsensitive) < 0;
  });
  return favorites;
}

std::string FavoriteFileName(const std::string& title) {
  QString name;
  for (const QChar c : ToQString(title)) {
    // Control characters and both slash kinds become spaces, so a title cannot name a path or
    // break a line.
    if (c.category() == QChar::Other_Control || c == QLatin1Char('/') || c == QLatin1Char('\\')) {
      name += QLatin1Char(' ');
    } else {
      name += c;
    }
  }
  // Runs of white space collapse to one space; the cut to 100 characters can end on a space, hence
  // the second trim.
  name = name.simplified().left(100).trimmed();
  // Names that are no file names of their own.
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) name = QStringLiteral("Page");
  return FromQString(name);
}

bool WriteFavorite(const std::string& folder, const std::string& name, const std::string& url) {
  if (!QDir().mkpath(ToQString(folder))) return false;
  // A second favourite with the same title replaces the first one's file.
  QSaveFile out(QDir(ToQString(folder)).filePath(ToQString(FavoriteFileName(name)) + QStringLiteral(".url")));
  if (!out.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
  out.write("[InternetShortcut]\nURL=");
  // One line: a line break in the address must not add lines of its own.
  QByteArray line = QByteArray::fromStdString(url);
  line.replace('\r', "").replace('\n', "");
  out.write(line);
  out.write("\n");
  // Nothing reaches the target file until commit, whose result is the function's.
  return out.commit();
}

}  // namespace kib::qt

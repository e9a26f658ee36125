/*
 * Keeps named string values in an INI file through QSettings. Names become keys through
 * SettingsKey's escaping and are then matched against existing keys ignoring case. Reads re-sync
 * from disk first so values written since are seen, and writes sync at once. The constructor
 * copies the legacy file into place once, only when the new file doesn't exist yet.
 */
#include "qt/qt_settings_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <cstdlib>

#include "qt/qt_text.h"

namespace kib::qt {

namespace {

std::string ConfigHome() {
  // Only an absolute XDG_CONFIG_HOME counts; an unset, empty or relative one falls back to
  // ~/.config.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') return xdg;
  return FromQString(QDir::homePath()) + "/.config";
}

}  // namespace

std::string SettingsFileName(const std::string& storage_name) {
  return ConfigHome() + "/" + storage_name + "/" + storage_name + ".ini";
}

std::string LegacySettingsFileName(const std::string& executable_name) {
  return ConfigHome() + "/Ostravent/" + executable_name + ".ini";
}

std::string SettingsKey(const std::string& name) {
  // "@default" can't clash with a real name, since every "@" in a name is escaped as %40 below.
  if (name.empty()) return "@default";
  std::string key;
  for (const char c : name) {
    switch (c) {
      // '%' is escaped too so names stay distinct: "a/b" becomes "a%2Fb", while a literal "a%2Fb"
      // becomes "a%252Fb".
      case '%': key += "%25"; break;
      case '/': key += "%2F"; break;
      case '\\': key += "%5C"; break;
      case '@': key += "%40"; break;
      default: key += c;
    }
  }
  return key;
}

QtSettingsStore::QtSettingsStore(const std::string& storage_name, const std::string& legacy_file) {
  const QString file = ToQString(SettingsFileName(storage_name));
  // Nothing a user typed is lost in the move to the browser's own folder.
  if (!legacy_file.empty() && !QFile::exists(file) && QFile::exists(ToQString(legacy_file))) {
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile::copy(ToQString(legacy_file), file);
  }
  settings_ = std::make_unique<QSettings>(file, QSettings::IniFormat);
}

QtSettingsStore::~QtSettingsStore() = default;

std::string QtSettingsStore::file_name() const { return FromQString(settings_->fileName()); }

namespace {

// Value names are compared ignoring case, as the registry does.
QString FindKey(QSettings& settings, const QString& key) {
  // The exact spelling is tried first to avoid scanning every key.
  if (settings.contains(key)) return key;
  for (const QString& existing : settings.childKeys()) {
    if (existing.compare(key, Qt::CaseInsensitive) == 0) return existing;
  }
  return QString();
}

}  // namespace

std::optional<std::string> QtSettingsStore::Read(const std::string& name) {
  settings_->sync();
  const QString key = FindKey(*settings_, ToQString(SettingsKey(name)));
  // An empty result means no key of any case holds the name.
  if (key.isEmpty()) return std::nullopt;
  return FromQString(settings_->value(key).toString());
}

void QtSettingsStore::Write(const std::string& name, const std::string& value) {
  // The existing key's spelling is reused, so writing "Name" over a stored "name" replaces the
  // value rather than adding a second key.
  QString key = FindKey(*settings_, ToQString(SettingsKey(name)));
  if (key.isEmpty()) key = ToQString(SettingsKey(name));
  settings_->setValue(key, ToQString(value));
  // Written through at once: a killed program loses nothing.
  settings_->sync();
}

}  // namespace kib::qt

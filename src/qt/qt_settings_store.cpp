#include "qt/qt_settings_store.h"

#include <QDir>
#include <QSettings>
#include <cstdlib>

#include "qt/qt_text.h"

namespace kib::qt {

std::string SettingsFileName(const std::string& executable_name) {
  std::string base;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
    base = xdg;
  } else {
    base = FromQString(QDir::homePath()) + "/.config";
  }
  return base + "/Ostravent/" + executable_name + ".ini";
}

std::string SettingsKey(const std::string& name) {
  if (name.empty()) return "@default";
  std::string key;
  for (const char c : name) {
    switch (c) {
      case '%': key += "%25"; break;
      case '/': key += "%2F"; break;
      case '\\': key += "%5C"; break;
      case '@': key += "%40"; break;
      default: key += c;
    }
  }
  return key;
}

QtSettingsStore::QtSettingsStore(const std::string& executable_name)
    : settings_(std::make_unique<QSettings>(ToQString(SettingsFileName(executable_name)),
                                            QSettings::IniFormat)) {}

QtSettingsStore::~QtSettingsStore() = default;

std::string QtSettingsStore::file_name() const { return FromQString(settings_->fileName()); }

namespace {

// Value names are compared ignoring case, as the registry does.
QString FindKey(QSettings& settings, const QString& key) {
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
  if (key.isEmpty()) return std::nullopt;
  return FromQString(settings_->value(key).toString());
}

void QtSettingsStore::Write(const std::string& name, const std::string& value) {
  QString key = FindKey(*settings_, ToQString(SettingsKey(name)));
  if (key.isEmpty()) key = ToQString(SettingsKey(name));
  settings_->setValue(key, ToQString(value));
  // Written through at once: a killed program loses nothing.
  settings_->sync();
}

}  // namespace kib::qt

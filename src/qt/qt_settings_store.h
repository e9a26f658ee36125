#pragma once
// A browser's own values in an INI file,
// $XDG_CONFIG_HOME/<storage name>/<storage name>.ini, one value per name.
// The storage name is the browser's own (BrowserStorageName).

#include <memory>

#include "platform/settings_store.h"

class QSettings;

namespace kib::qt {

class QtSettingsStore final : public platform::SettingsStore {
 public:
  // `legacy_file`: where an earlier version kept this browser's values;
  // they are taken over once, when the browser has no file of its own yet.
  explicit QtSettingsStore(const std::string& storage_name, const std::string& legacy_file = {});
  ~QtSettingsStore() override;

  std::optional<std::string> Read(const std::string& key) override;
  void Write(const std::string& key, const std::string& value) override;

  std::string file_name() const;

 private:
  std::unique_ptr<QSettings> settings_;
};

// The INI file of a browser: under $XDG_CONFIG_HOME, else ~/.config.
std::string SettingsFileName(const std::string& storage_name);
// Where versions before per-browser folders kept an executable's values.
std::string LegacySettingsFileName(const std::string& executable_name);

// Value names are free text; the INI key keeps them apart from QSettings'
// group separators ("/" and "\"), and the empty name (the default value) has a key too.
std::string SettingsKey(const std::string& name);

}  // namespace kib::qt

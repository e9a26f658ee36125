#pragma once
// Per-program values in an INI file,
// $XDG_CONFIG_HOME/Ostravent/<executable file name>.ini, one value per name.

#include <memory>

#include "platform/settings_store.h"

class QSettings;

namespace kib::qt {

class QtSettingsStore final : public platform::SettingsStore {
 public:
  explicit QtSettingsStore(const std::string& executable_name);
  ~QtSettingsStore() override;

  std::optional<std::string> Read(const std::string& key) override;
  void Write(const std::string& key, const std::string& value) override;

  std::string file_name() const;

 private:
  std::unique_ptr<QSettings> settings_;
};

// The INI file of an executable: under $XDG_CONFIG_HOME, else ~/.config.
std::string SettingsFileName(const std::string& executable_name);

// Value names are free text; the INI key keeps them apart from QSettings'
// group separators ("/" and "\"), and the empty name (the default value) has a key too.
std::string SettingsKey(const std::string& name);

}  // namespace kib::qt

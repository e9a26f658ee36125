#pragma once
// Persistent per-program values (registry-buffered edit boxes).

#include <optional>
#include <string>

namespace kib::platform {

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual std::optional<std::string> Read(const std::string& key) = 0;
  // Written through at once: nothing is lost when the program is killed.
  virtual void Write(const std::string& key, const std::string& value) = 0;
};

}  // namespace kib::platform

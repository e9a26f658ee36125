#pragma once
// Modal dialogs of the desktop.

#include <optional>
#include <string>

namespace kib::platform {

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  virtual void ShowError(const std::string& title, const std::string& message) = 0;
  // The file-open dialog; nothing when cancelled.
  virtual std::optional<std::string> OpenFile(const std::string& title, const std::string& filter,
                                              const std::string& default_extension) = 0;
};

}  // namespace kib::platform

#pragma once
// Message boxes and the file-open dialog.

#include "platform/dialogs.h"

class QString;

namespace kib::qt {

class QtDialogs final : public platform::Dialogs {
 public:
  void ShowError(const std::string& title, const std::string& message) override;
  std::optional<std::string> OpenFile(const std::string& title, const std::string& filter,
                                      const std::string& default_extension) override;
};

// A filter written as "Name|*.a; *.b|Other|*.c" in the file dialog's
// notation: "Name (*.a *.b);;Other (*.c)".
QString ConvertFileFilter(const std::string& filter);

}  // namespace kib::qt

#pragma once
// The desktop shell: documents and addresses go to the desktop's handlers,
// executables are started directly.

#include "platform/shell.h"

namespace kib::qt {

class QtShell final : public platform::Shell {
 public:
  bool Open(const std::string& file, const std::vector<std::string>& arguments,
            const std::string& working_dir) override;
  std::string DefaultClientCommand(platform::DefaultClient kind) override;
  std::string CurrentDirectory() override;
  bool SetCurrentDirectory(const std::string& dir) override;
  bool FileExists(const std::string& path) override;
};

// The command line of a desktop entry's Exec= value without its field codes
// (%u, %F, ...); "%%" stands for "%".
std::string StripFieldCodes(const std::string& exec);

}  // namespace kib::qt

#pragma once
// The desktop shell: opening documents and addresses, starting programs.

#include <string>
#include <vector>

namespace kib::platform {

enum class DefaultClient { Mail, News, Calendar, InternetCall, Contacts };

class Shell {
 public:
  virtual ~Shell() = default;
  // The "open" verb: an executable file is started with `arguments` (each
  // handed over as it is, never cut again) in `working_dir`; anything else
  // goes to the desktop's default handler.
  virtual bool Open(const std::string& file, const std::vector<std::string>& arguments,
                    const std::string& working_dir) = 0;
  // The command line of the desktop's default client of a kind; empty when none.
  virtual std::string DefaultClientCommand(DefaultClient kind) = 0;
  virtual std::string CurrentDirectory() = 0;
  virtual bool SetCurrentDirectory(const std::string& dir) = 0;
  virtual bool FileExists(const std::string& path) = 0;
};

}  // namespace kib::platform

#pragma once
// The lines of a project file, as the loader and the elements read them.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace kib {

// Raised by ProjectLines::at when a block reads past the last line: the block
// that was being read has no closing line.
class UnexpectedEndError : public LoadError {
 public:
  using LoadError::LoadError;
};

class ProjectLines {
 public:
  ProjectLines();
  ProjectLines(std::string file_name, std::vector<std::string> lines);
  // Lines kept elsewhere, read in place rather than copied (a state's stored
  // block, read again on every switch): they must outlive this object.
  static ProjectLines Borrowing(std::string file_name, const std::vector<std::string>& lines);

  // The line at `index`; throws LoadError naming the file and the 1-based
  // line number when a block runs past the last line.
  const std::string& at(std::size_t index) const {
    const std::vector<std::string>& in_use = lines();
    if (index < in_use.size()) return in_use[index];
    ThrowPastEnd();
  }
  std::size_t size() const { return lines().size(); }
  const std::string& file_name() const { return *file_name_; }
  // The same name, for what keeps it beyond these lines (one copy for every
  // element that says where it was read).
  const std::shared_ptr<const std::string>& shared_file_name() const { return file_name_; }
  const std::vector<std::string>& lines() const { return borrowed_ != nullptr ? *borrowed_ : lines_; }

 private:
  [[noreturn]] void ThrowPastEnd() const;

  std::shared_ptr<const std::string> file_name_;
  std::vector<std::string> lines_;
  const std::vector<std::string>* borrowed_ = nullptr;
};

// Key and value of a property line: the text before and after the first "=".
// A line without "=" has the empty key and the whole line as its value.
std::string KeyOf(const std::string& line);
std::string ValueOf(const std::string& line);
// The same, read in place: for the loops that look at every line and keep
// few of them.
std::string_view KeyView(std::string_view line);
std::string_view ValueView(std::string_view line);

}  // namespace kib

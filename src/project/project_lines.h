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

// The lines are views into one text that the object owns (or, for borrowed
// lines, into strings kept elsewhere): a file of many lines is held in one
// allocation rather than one per line. A view handed out stays valid while
// the object lives; the object can be moved, not copied.
class ProjectLines {
 public:
  ProjectLines();
  // Lines given one by one: their text is copied into the object.
  ProjectLines(std::string file_name, const std::vector<std::string>& lines);
  // `text` holds the lines; `lines` are views into it (the object keeps the
  // text where it is, so the views stay valid).
  ProjectLines(std::string file_name, std::unique_ptr<char[]> text, std::vector<std::string_view> lines);
  // Lines kept elsewhere, read in place rather than copied (a state's stored
  // block, read again on every switch): they must outlive this object.
  static ProjectLines Borrowing(std::string file_name, const std::vector<std::string>& lines);
  static ProjectLines Borrowing(std::string file_name, std::vector<std::string_view> lines);

  ProjectLines(ProjectLines&&) noexcept = default;
  ProjectLines& operator=(ProjectLines&&) noexcept = default;
  ProjectLines(const ProjectLines&) = delete;
  ProjectLines& operator=(const ProjectLines&) = delete;

  // The line at `index`; throws LoadError naming the file and the 1-based
  // line number when a block runs past the last line.
  std::string_view at(std::size_t index) const {
    if (index < lines_.size()) return lines_[index];
    ThrowPastEnd();
  }
  std::size_t size() const { return lines_.size(); }
  const std::string& file_name() const { return *file_name_; }
  // The same name, for what keeps it beyond these lines (one copy for every
  // element that says where it was read).
  const std::shared_ptr<const std::string>& shared_file_name() const { return file_name_; }
  const std::vector<std::string_view>& lines() const { return lines_; }

 private:
  [[noreturn]] void ThrowPastEnd() const;

  std::shared_ptr<const std::string> file_name_;
  std::unique_ptr<char[]> text_;
  std::vector<std::string_view> lines_;
};

// Key and value of a property line: the text before and after the first "=".
// A line without "=" has the empty key and the whole line as its value.
std::string KeyOf(std::string_view line);
std::string ValueOf(std::string_view line);
// The same, read in place: for the loops that look at every line and keep
// few of them.
std::string_view KeyView(std::string_view line);
std::string_view ValueView(std::string_view line);

}  // namespace kib

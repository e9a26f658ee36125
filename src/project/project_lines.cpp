#include "project/project_lines.h"

#include <utility>

namespace kib {

ProjectLines::ProjectLines() : ProjectLines(std::string(), {}) {}

ProjectLines::ProjectLines(std::string file_name, std::vector<std::string> lines)
    : file_name_(std::make_shared<const std::string>(std::move(file_name))), lines_(std::move(lines)) {}

ProjectLines ProjectLines::Borrowing(std::string file_name, const std::vector<std::string>& lines) {
  ProjectLines view(std::move(file_name), {});
  view.borrowed_ = &lines;
  return view;
}

void ProjectLines::ThrowPastEnd() const {
  throw UnexpectedEndError(*file_name_ + ": line " + std::to_string(lines().size()) +
                           ": the block is not closed (unexpected end of file)");
}

std::string KeyOf(const std::string& line) {
  const auto eq = line.find('=');
  return eq == std::string::npos ? std::string() : line.substr(0, eq);
}

std::string ValueOf(const std::string& line) {
  const auto eq = line.find('=');
  return eq == std::string::npos ? line : line.substr(eq + 1);
}

std::string_view KeyView(std::string_view line) {
  const auto eq = line.find('=');
  return eq == std::string_view::npos ? std::string_view() : line.substr(0, eq);
}

std::string_view ValueView(std::string_view line) {
  const auto eq = line.find('=');
  return eq == std::string_view::npos ? line : line.substr(eq + 1);
}

}  // namespace kib

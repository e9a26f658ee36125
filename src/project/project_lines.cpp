/*
 * Holds a project file's lines either by copying them into one owned buffer of exactly their total
 * length or by adopting views that point into an owned buffer or into strings kept elsewhere. All
 * three paths end in the same three members: a shared file name, an optional owned text, and the
 * views. at() hands out views and reports a read past the end through ThrowPastEnd. KeyView and
 * ValueView split a line at its first "=", and KeyOf and ValueOf copy what they return.
 */
#include "project/project_lines.h"

#include <algorithm>
#include <utility>

namespace kib {

ProjectLines::ProjectLines() : ProjectLines(std::string(), nullptr, {}) {}

ProjectLines::ProjectLines(std::string file_name, const std::vector<std::string>& lines)
    : file_name_(std::make_shared<const std::string>(std::move(file_name))) {
  std::size_t size = 0;
  // The lines are packed end to end with no separators, so "ab" and "c" take 3 bytes and become
  // the views (text, 2) and (text + 2, 1).
  for (const auto& line : lines) size += line.size();
  // Every byte is overwritten by the copy below, so the buffer is left uninitialised.
  text_ = std::make_unique_for_overwrite<char[]>(size);
  lines_.reserve(lines.size());
  char* at = text_.get();
  for (const auto& line : lines) {
    std::copy(line.begin(), line.end(), at);
    lines_.emplace_back(at, line.size());
    at += line.size();
  }
}

ProjectLines::ProjectLines(std::string file_name, std::unique_ptr<char[]> text,
                           std::vector<std::string_view> lines)
    : file_name_(std::make_shared<const std::string>(std::move(file_name))),
      text_(std::move(text)),
      lines_(std::move(lines)) {}

ProjectLines ProjectLines::Borrowing(std::string file_name, const std::vector<std::string>& lines) {
  return ProjectLines(std::move(file_name), nullptr,
                      std::vector<std::string_view>(lines.begin(), lines.end()));
}

ProjectLines ProjectLines::Borrowing(std::string file_name, std::vector<std::string_view> lines) {
  return ProjectLines(std::move(file_name), nullptr, std::move(lines));
}

void ProjectLines::ThrowPastEnd() const {
  throw UnexpectedEndError(*file_name_ + ": line " + std::to_string(lines_.size()) +
                           ": the block is not closed (unexpected end of file)");
}

std::string KeyOf(std::string_view line) { return std::string(KeyView(line)); }

std::string ValueOf(std::string_view line) { return std::string(ValueView(line)); }

std::string_view KeyView(std::string_view line) {
  // Only the first "=" splits: "a=b=c" gives key "a" and value "b=c".
  const auto eq = line.find('=');
  return eq == std::string_view::npos ? std::string_view() : line.substr(0, eq);
}

std::string_view ValueView(std::string_view line) {
  const auto eq = line.find('=');
  return eq == std::string_view::npos ? line : line.substr(eq + 1);
}

}  // namespace kib

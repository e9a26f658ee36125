#pragma once
// File names made from texts a page chose.

#include <string>
#include <string_view>

namespace kib {

// A file name for saving a page titled `title`: the title's own characters
// without anything that would make it a path or hide it (separators, a
// leading dot, control characters), cut to a length file systems take;
// `fallback` when nothing is left. Never a folder: the caller picks that.
std::string FileNameFromTitle(std::string_view title, std::string_view fallback);

}  // namespace kib

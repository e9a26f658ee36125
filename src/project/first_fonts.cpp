/*
 * Collects each non-empty "Fontname" value, with the key matched ignoring case, keeping the first
 * spelling met of a family and dropping later ones that differ from it only in case.
 */
#include "project/first_fonts.h"

#include <string_view>
#include <unordered_set>

#include "base/text.h"

namespace kib {

std::vector<std::string> FontFamilyNames(const ProjectLines& lines) {
  std::vector<std::string> names;
  std::unordered_set<std::string> seen;
  for (std::string_view line : lines.lines()) {
    if (!SameText(KeyView(line), "Fontname")) continue;
    const std::string_view name = ValueView(line);
    if (!name.empty() && seen.insert(FoldCase(name)).second) names.emplace_back(name);
  }
  return names;
}

}  // namespace kib

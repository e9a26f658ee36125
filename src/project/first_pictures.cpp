/*
 * Lists the pictures a project's window needs first, in one pass over the lines steered by three
 * flags. Values inside a Bitmaps object are added at once, those inside a State object are held
 * per state, and Bitmap or Mask values elsewhere are added, while NormalState names the start
 * state. The start state's held pictures come last.
 */
#include "project/first_pictures.h"

#include <string_view>
#include <unordered_set>

#include "base/text.h"

namespace kib {

namespace {

bool IsPictureKey(std::string_view key) { return SameText(key, "Bitmap") || SameText(key, "Mask"); }

}  // namespace

std::vector<std::string> FirstPictureNames(const ProjectLines& lines) {
  std::vector<std::string> names;
  std::unordered_set<std::string> seen;
  auto add = [&](std::string_view name) {
    if (name.empty()) return;
    if (seen.insert(FoldCase(name)).second) names.emplace_back(name);
  };
  std::string start_state;
  // The pictures of each state, by its name, until the start state is known.
  std::vector<std::pair<std::string, std::vector<std::string_view>>> states;
  bool in_bitmaps = false;
  bool in_state = false;
  bool state_named = false;
  for (std::string_view line : lines.lines()) {
    if (in_bitmaps) {
      if (line == "end") {
        in_bitmaps = false;
      } else {
        add(ValueView(line));
      }
      continue;
    }
    if (in_state && line == "endState") {
      in_state = false;
      continue;
    }
    const std::string_view key = KeyView(line);
    if (key == "Object") {
      const std::string_view type = ValueView(line);
      if (type == "Bitmaps") {
        in_bitmaps = true;
      } else if (type == "State") {
        in_state = true;
        state_named = false;
        // Each State object opens an entry; only its first Name line names it.
        states.emplace_back();
      }
      continue;
    }
    if (in_state) {
      // The state's own name comes first; its blocks name elements after it.
      if (!state_named && SameText(key, "Name")) {
        states.back().first = std::string(ValueView(line));
        state_named = true;
      } else if (IsPictureKey(key)) {
        states.back().second.push_back(ValueView(line));
      }
      continue;
    }
    if (SameText(key, "NormalState")) {
      start_state = std::string(ValueView(line));
    } else if (IsPictureKey(key)) {
      add(ValueView(line));
    }
  }
  // Held until here so that a NormalState line after the state blocks still counts; only the first
  // state matching it, ignoring case, adds its pictures.
  for (const auto& [name, pictures] : states) {
    if (!SameText(name, start_state)) continue;
    for (std::string_view picture : pictures) add(picture);
    break;
  }
  return names;
}

}  // namespace kib

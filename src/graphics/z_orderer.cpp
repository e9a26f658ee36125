/*
 * Restacks controls by their z-order values and lists those values.
 */
#include "graphics/z_orderer.h"

#include <algorithm>

namespace kib {

// Equal values keep the order they were added in. Bringing entries forward in ascending order
// leaves the highest value on top.
void TZOrderer::Restack() {
  std::stable_sort(entries_.begin(), entries_.end(),
                   [](const Entry& a, const Entry& b) { return a.value < b.value; });
  for (const Entry& entry : entries_)
    if (entry.bring_to_front) entry.bring_to_front();
}

std::vector<std::int32_t> TZOrderer::values() const {
  std::vector<std::int32_t> out;
  out.reserve(entries_.size());
  for (const Entry& entry : entries_) out.push_back(entry.value);
  return out;
}

}  // namespace kib

#include "graphics/named_bitmaps.h"

#include <algorithm>

#include "base/text.h"
#include "graphics/bitmap_cache.h"

namespace kib {

TBitmap32& TSKBitmaps::AddBitmap(const std::string& name) {
  const bool known = std::any_of(names_.begin(), names_.end(), [&](const std::string& n) { return SameText(n, name); });
  if (!known) names_.push_back(name);
  return cache_.FetchBitmap(name);
}

}  // namespace kib

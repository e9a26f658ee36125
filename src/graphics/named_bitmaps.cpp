#include "graphics/named_bitmaps.h"

#include "graphics/bitmap_cache.h"

namespace kib {

TBitmap32& TSKBitmaps::AddBitmap(const std::string& name) {
  if (known_.Insert(name, true)) names_.push_back(name);
  return cache_.FetchBitmap(name);
}

}  // namespace kib

/*
 * Hands each named picture to the cache, which loads or counts it.
 */
#include "graphics/named_bitmaps.h"

#include "graphics/bitmap_cache.h"

namespace kib {

TBitmap32& TSKBitmaps::AddBitmap(const std::string& name) { return cache_.FetchBitmap(name); }

}  // namespace kib

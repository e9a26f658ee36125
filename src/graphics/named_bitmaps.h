#pragma once
// TSKBitmaps: the pictures a project names in advance (its "Bitmaps" block),
// each loaded into the cache when it is added, so that states switching to
// them later find them decoded.
//
// Usage: owned by the main window; the project loader calls AddBitmap(name)
// for every line of the block. The names themselves are the cache's (and the
// project check lists them from the loader's record of the block).

#include <string>

#include "graphics/bitmap32.h"

namespace kib {

class KMediaList;

class TSKBitmaps {
 public:
  explicit TSKBitmaps(KMediaList& cache) : cache_(cache) {}

  // Fetches the picture from the cache, which loads it or counts one more
  // use of the entry it has under the name (ignoring case).
  TBitmap32& AddBitmap(const std::string& name);

 private:
  KMediaList& cache_;
};

}  // namespace kib

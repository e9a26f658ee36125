#pragma once
// TSKBitmaps: the pictures a project names in advance (its "Bitmaps" block),
// each loaded into the cache when it is added, so that states switching to
// them later find them decoded.
//
// Usage: owned by the main window; the project loader calls AddBitmap(name)
// for every line of the block.

#include <string>
#include <vector>

#include "base/folded_index.h"
#include "graphics/bitmap32.h"

namespace kib {

class KMediaList;

class TSKBitmaps {
 public:
  explicit TSKBitmaps(KMediaList& cache) : cache_(cache) {}

  // Records the name once (ignoring case), then fetches it from the cache,
  // which loads it or counts one more use.
  TBitmap32& AddBitmap(const std::string& name);

  const std::vector<std::string>& names() const { return names_; }

 private:
  KMediaList& cache_;
  std::vector<std::string> names_;
  FoldedIndex<bool> known_;  // the names above, folded for case
};

}  // namespace kib

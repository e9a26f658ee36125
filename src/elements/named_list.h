#pragma once
// A name -> object list in insertion order: lookups ignore case and find the
// first match; names may repeat.
//
// Lookups go through a hash index of the case-folded names, which keeps the
// first object entered under each folded name: a project of thousands of
// elements finds a name as fast as one of ten. The list itself keeps every
// entry in file order for iteration.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/folded_index.h"

namespace kib {

template <typename T>
class NamedList {
 public:
  void Add(std::string name, T* item) {
    index_.Insert(name, item);
    entries_.emplace_back(std::move(name), item);
  }
  T* Find(std::string_view name) const { return index_.Find(name); }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const std::vector<std::pair<std::string, T*>>& entries() const { return entries_; }
  // Gives back what growing reserved beyond the entries (after a bulk load).
  void ShrinkToFit() {
    entries_.shrink_to_fit();
    index_.ShrinkToFit();
  }

 private:
  std::vector<std::pair<std::string, T*>> entries_;
  FoldedIndex<T*> index_;
};

}  // namespace kib

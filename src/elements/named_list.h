#pragma once
// A name -> object list in insertion order: lookups ignore case and find the
// first match; names may repeat.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/text.h"

namespace kib {

template <typename T>
class NamedList {
 public:
  void Add(std::string name, T* item) { entries_.emplace_back(std::move(name), item); }
  T* Find(std::string_view name) const {
    for (const auto& [entry_name, item] : entries_) {
      if (SameText(entry_name, name)) return item;
    }
    return nullptr;
  }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const std::vector<std::pair<std::string, T*>>& entries() const { return entries_; }

 private:
  std::vector<std::pair<std::string, T*>> entries_;
};

}  // namespace kib

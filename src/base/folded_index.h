#pragma once
// FoldedIndex: a hash index from names to values that ignores case the way
// SameText does (two names find the same slot exactly when SameText calls
// them equal). The first value entered under a name stays; later ones under
// the same name, in any case, are not entered. The name lists of the engine
// keep their entries in file order themselves and use this to find one in
// constant time on average.

#include <string>
#include <string_view>
#include <unordered_map>

#include "base/text.h"

namespace kib {

// The key a name is indexed under: FoldCase, with a shortcut for ASCII
// names (nearly all of them), which fold byte by byte.
inline std::string FoldedKey(std::string_view name) {
  std::string key(name);
  for (char& c : key) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x80) return FoldCase(name);
    if (b >= 'A' && b <= 'Z') c = static_cast<char>(b + ('a' - 'A'));
  }
  return key;
}

// FoldedKey written into `key`, whose storage is reused: a look-up folds its
// name without allocating when the name fits what the buffer held before.
inline void FoldInto(std::string& key, std::string_view name) {
  key.assign(name);
  for (char& c : key) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x80) {
      key = FoldCase(name);
      return;
    }
    if (b >= 'A' && b <= 'Z') c = static_cast<char>(b + ('a' - 'A'));
  }
}

template <typename V>
class FoldedIndex {
 public:
  // Enters the value unless the name (ignoring case) is already there;
  // returns whether it was entered.
  bool Insert(std::string_view name, V value) { return map_.try_emplace(FoldedKey(name), std::move(value)).second; }
  // The value of the name, or a value-initialised V when there is none.
  V Find(std::string_view name) const {
    const std::string& key = LookupKey(name);
    const auto found = map_.find(key);
    return found == map_.end() ? V{} : found->second;
  }
  bool Contains(std::string_view name) const { return map_.count(LookupKey(name)) > 0; }
  void Erase(std::string_view name) { map_.erase(FoldedKey(name)); }
  void Clear() { map_.clear(); }
  std::size_t size() const { return map_.size(); }

 private:
  // The folded form of a name being looked up, in this thread's buffer.
  static const std::string& LookupKey(std::string_view name) {
    thread_local std::string key;
    FoldInto(key, name);
    return key;
  }

  std::unordered_map<std::string, V> map_;
};

}  // namespace kib

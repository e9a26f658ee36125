#pragma once
// FoldedIndex: a hash index from names to values that ignores case the way
// SameText does (two names find the same slot exactly when SameText calls
// them equal). The first value entered under a name stays; later ones under
// the same name, in any case, are not entered. The name lists of the engine
// keep their entries in file order themselves and use this to find one in
// constant time on average. ExactIndex is the same for names whose case
// counts (the global variables).

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/text.h"
#include "base/thread_own.h"

namespace kib {

// Lower-cases the ASCII letters of the `size` bytes at `text` in place,
// eight bytes at a time; false (and the bytes partly changed) when one of
// them is no ASCII.
inline bool LowerAsciiInPlace(char* text, std::size_t size) {
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text + i, sizeof word);
    if ((word & kHigh) != 0) return false;
    // Bytes below 0x80 plus these stay below 0x100: the high bit of each
    // byte tells "at least 'A'" and "beyond 'Z'" without carries between them.
    const std::uint64_t from_a = word + 0x3F3F3F3F3F3F3F3Full;
    const std::uint64_t beyond_z = word + 0x2525252525252525ull;
    word |= ((from_a & ~beyond_z) & kHigh) >> 2;  // 0x20 where upper case
    std::memcpy(text + i, &word, sizeof word);
  }
  for (; i < size; ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b >= 0x80) return false;
    if (b >= 'A' && b <= 'Z') text[i] = static_cast<char>(b + ('a' - 'A'));
  }
  return true;
}

// The key a name is indexed under: FoldCase, with a shortcut for ASCII
// names (nearly all of them), which fold byte by byte.
inline std::string FoldedKey(std::string_view name) {
  std::string key(name);
  if (!LowerAsciiInPlace(key.data(), key.size())) return FoldCase(name);
  return key;
}

// FoldedKey written into `key`, whose storage is reused: a look-up folds its
// name without allocating when the name fits what the buffer held before.
inline void FoldInto(std::string& key, std::string_view name) {
  key.assign(name);
  if (!LowerAsciiInPlace(key.data(), key.size())) key = FoldCase(name);
}

// Whether `name` folds to `key` (a FoldedKey). ASCII names (nearly all) are
// compared byte by byte, lower-cased on the way, without folding a copy.
inline bool FoldsTo(std::string_view name, std::string_view key) {
  if (name.size() == key.size()) {
    for (std::size_t i = 0; i < name.size(); ++i) {
      auto b = static_cast<unsigned char>(name[i]);
      if (b >= 0x80) return FoldedKey(name) == key;
      if (b >= 'A' && b <= 'Z') b = static_cast<unsigned char>(b + ('a' - 'A'));
      if (b != static_cast<unsigned char>(key[i])) return false;
    }
    return true;
  }
  // Folding changes the length of some names that are not ASCII only.
  for (const char c : name) {
    if (static_cast<unsigned char>(c) >= 0x80) return FoldedKey(name) == key;
  }
  return false;
}

// Open addressing over a dense list of entries: a look-up probes a table of
// small indexes (a power of two long, at most half full) and compares the
// stored hash before the key, so that finding a name costs one fold, one hash
// and usually one key comparison, and entering one allocates nothing beyond
// the key itself (the dense list and the table grow by doubling).
// `kFoldCase` false gives the same index over names compared exactly.
// With a `NameOf` (a function object giving a value's name), the index holds
// no copy of the names: it compares the name its values carry, which must
// stay as entered while the value is in the index.
template <typename V, bool kFoldCase, typename NameOf = void>
class NameIndex {
  struct NoNames {};
  using NameReader = std::conditional_t<std::is_void_v<NameOf>, NoNames, NameOf>;

 public:
  NameIndex() = default;
  // The function object that reads a value's name, when it needs state (the
  // container that holds the names).
  explicit NameIndex(NameReader name_of) : name_of_(std::move(name_of)) {}

  // Enters the value unless the name (ignoring case) is already there;
  // returns whether it was entered.
  bool Insert(std::string_view name, V value) {
    if ((entries_.size() + 1) * 2 > slots_.size()) Grow();
    const std::string_view key = LookupKey(name);
    const std::size_t hash = HashOf(key);
    const std::size_t slot = Probe(key, hash);
    if (slots_[slot] != 0) return false;
    if constexpr (kKeepsNames) {
      entries_.push_back(Entry{std::string(key), hash, std::move(value)});
    } else {
      entries_.push_back(Entry{hash, std::move(value)});
    }
    slots_[slot] = static_cast<std::uint32_t>(entries_.size());
    return true;
  }
  // The value of the name, or a value-initialised V when there is none.
  V Find(std::string_view name) const {
    const Entry* entry = FindEntry(name);
    return entry == nullptr ? V{} : entry->value;
  }
  bool Contains(std::string_view name) const { return FindEntry(name) != nullptr; }
  void Erase(std::string_view name) {
    if (entries_.empty()) return;
    const std::string_view key = LookupKey(name);
    const std::size_t hash = HashOf(key);
    std::size_t hole = Probe(key, hash);
    if (slots_[hole] == 0) return;
    const std::size_t erased = slots_[hole] - 1;
    // Close the gap: a later entry of the same run moves back into the hole
    // when its home slot does not lie (cyclically) between the hole and it.
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t next = (hole + 1) & mask; slots_[next] != 0; next = (next + 1) & mask) {
      const std::size_t home = entries_[slots_[next] - 1].hash & mask;
      const bool stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
      if (stays) continue;
      slots_[hole] = slots_[next];
      hole = next;
    }
    slots_[hole] = 0;
    // The last entry fills the erased one's place in the dense list.
    const std::size_t last = entries_.size() - 1;
    if (erased != last) {
      std::size_t slot = entries_[last].hash & mask;
      while (slots_[slot] != last + 1) slot = (slot + 1) & mask;
      slots_[slot] = static_cast<std::uint32_t>(erased + 1);
      entries_[erased] = std::move(entries_[last]);
    }
    entries_.pop_back();
  }
  void Clear() {
    entries_.clear();
    slots_.clear();
  }
  std::size_t size() const { return entries_.size(); }
  // Gives back what the list's growth reserved beyond its entries (after a
  // bulk load; entering more grows it again).
  void ShrinkToFit() { entries_.shrink_to_fit(); }

 private:
  static constexpr bool kKeepsNames = std::is_void_v<NameOf>;
  struct KeptEntry {
    std::string key;  // folded
    std::size_t hash;
    V value;
  };
  struct BareEntry {
    std::size_t hash;
    V value;
  };
  using Entry = std::conditional_t<kKeepsNames, KeptEntry, BareEntry>;

  bool Matches(const Entry& entry, std::string_view key) const {
    if constexpr (kKeepsNames) {
      return entry.key == key;
    } else if constexpr (kFoldCase) {
      return FoldsTo(name_of_(entry.value), key);
    } else {
      return name_of_(entry.value) == key;
    }
  }

  static std::size_t HashOf(std::string_view key) { return std::hash<std::string_view>{}(key); }

  // The slot that holds the key, or the empty slot where it would go.
  std::size_t Probe(std::string_view key, std::size_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = hash & mask;
    while (slots_[slot] != 0) {
      const Entry& entry = entries_[slots_[slot] - 1];
      if (entry.hash == hash && Matches(entry, key)) return slot;
      slot = (slot + 1) & mask;
    }
    return slot;
  }

  const Entry* FindEntry(std::string_view name) const {
    if (entries_.empty()) return nullptr;
    const std::string_view key = LookupKey(name);
    const std::size_t slot = Probe(key, HashOf(key));
    return slots_[slot] == 0 ? nullptr : &entries_[slots_[slot] - 1];
  }

  void Grow() {
    // Most indexes are small (a behaviour's action lists): they start at
    // eight slots.
    const std::size_t size = slots_.empty() ? 8 : slots_.size() * 2;
    slots_.assign(size, 0);
    const std::size_t mask = size - 1;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      std::size_t slot = entries_[i].hash & mask;
      while (slots_[slot] != 0) slot = (slot + 1) & mask;
      slots_[slot] = static_cast<std::uint32_t>(i + 1);
    }
  }

  // The form a name is indexed under: when folding, in this thread's buffer.
  static std::string_view LookupKey(std::string_view name) {
    if constexpr (!kFoldCase) {
      return name;
    } else {
      std::string& key = ThreadOwn<std::string, NameIndex>();
      FoldInto(key, name);
      return key;
    }
  }

  [[no_unique_address]] NameReader name_of_;
  std::vector<Entry> entries_;
  // Index + 1 into entries_; 0 is an empty slot.
  std::vector<std::uint32_t> slots_;
};

template <typename V>
using FoldedIndex = NameIndex<V, true>;
template <typename V>
using ExactIndex = NameIndex<V, false>;
template <typename V, typename NameOf>
using FoldedIndexBy = NameIndex<V, true, NameOf>;
template <typename V, typename NameOf>
using ExactIndexBy = NameIndex<V, false, NameOf>;

}  // namespace kib

#pragma once
// A name -> object list in insertion order: lookups ignore case and find the
// first match; names may repeat.
//
// Each name is stored once, its bytes one after another in a single buffer;
// an entry is the object, where its name lies in that buffer and the hash of
// its folded name. Lookups go through a table of entry numbers (open
// addressing, at most half full) that holds the first entry of each folded
// name: a project of thousands of elements finds a name as fast as one of
// ten, and holds no second or third copy of the names to do it. The list
// itself keeps every entry in file order for iteration.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/folded_index.h"
#include "base/thread_own.h"

namespace kib {

template <typename T>
class NamedList {
  static constexpr std::size_t kLinearUpTo = 8;

  // A name's size is where the next one starts: names_ holds them in the
  // order of the entries.
  struct Item {
    T* item;
    std::uint32_t offset;  // of the name in names_
    std::uint32_t hash;    // the low half of the folded name's hash
  };

 public:
  // An entry as iteration sees it: the name as entered and the object. The
  // name is valid until the next Add.
  struct Entry {
    std::string_view first;
    T* second;
  };

  // The entries in the order they were added.
  class Entries {
   public:
    class Iterator {
     public:
      using difference_type = std::ptrdiff_t;
      using value_type = Entry;
      Iterator(const NamedList* list, std::size_t at) : list_(list), at_(at) {}
      Entry operator*() const { return list_->EntryAt(at_); }
      Iterator& operator++() {
        ++at_;
        return *this;
      }
      bool operator==(const Iterator& other) const { return at_ == other.at_; }

     private:
      const NamedList* list_;
      std::size_t at_;
    };
    explicit Entries(const NamedList& list) : list_(list) {}
    std::size_t size() const { return list_.items_.size(); }
    bool empty() const { return list_.items_.empty(); }
    Entry operator[](std::size_t i) const { return list_.EntryAt(i); }
    Entry front() const { return list_.EntryAt(0); }
    Entry back() const { return list_.EntryAt(size() - 1); }
    Iterator begin() const { return Iterator(&list_, 0); }
    Iterator end() const { return Iterator(&list_, size()); }

   private:
    const NamedList& list_;
  };

  void Add(std::string_view name, T* item) {
    const std::string_view key = FoldedLookupKey(name);
    const std::uint32_t hash = HashOf(key);
    items_.push_back(Item{item, static_cast<std::uint32_t>(names_.size()), hash});
    names_.append(name);
    if (items_.size() <= kLinearUpTo) return;
    if (items_.size() * 2 > slots_.size()) {
      Rebuild(slots_.empty() ? 4 * kLinearUpTo : slots_.size() * 2);
      return;
    }
    const std::size_t slot = Probe(key, hash);
    if (slots_[slot] == 0) slots_[slot] = static_cast<std::uint32_t>(items_.size());
  }
  T* Find(std::string_view name) const {
    if (items_.empty()) return nullptr;
    const std::string_view key = FoldedLookupKey(name);
    const std::uint32_t hash = HashOf(key);
    if (slots_.empty()) {
      for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].hash == hash && FoldsTo(NameAt(i), key)) return items_[i].item;
      }
      return nullptr;
    }
    const std::size_t slot = Probe(key, hash);
    return slots_[slot] == 0 ? nullptr : items_[slots_[slot] - 1].item;
  }
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  Entries entries() const { return Entries(*this); }
  // Gives back what growing reserved beyond the entries (after a bulk load).
  void ShrinkToFit() {
    items_.shrink_to_fit();
    names_.shrink_to_fit();
  }

 private:
  std::string_view NameAt(std::size_t i) const {
    const std::size_t end = i + 1 < items_.size() ? items_[i + 1].offset : names_.size();
    return std::string_view(names_).substr(items_[i].offset, end - items_[i].offset);
  }

  Entry EntryAt(std::size_t i) const { return Entry{NameAt(i), items_[i].item}; }

  static std::uint32_t HashOf(std::string_view key) {
    return static_cast<std::uint32_t>(std::hash<std::string_view>{}(key));
  }

  // The name folded, in this thread's buffer (valid until the next call).
  static std::string_view FoldedLookupKey(std::string_view name) {
    std::string& key = ThreadOwn<std::string, NamedList>();
    FoldInto(key, name);
    return key;
  }

  // The slot that holds the first entry of the key, or the empty slot where
  // it would go.
  std::size_t Probe(std::string_view key, std::uint32_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = hash & mask;
    while (slots_[slot] != 0) {
      const std::size_t at = slots_[slot] - 1;
      if (items_[at].hash == hash && FoldsTo(NameAt(at), key)) return slot;
      slot = (slot + 1) & mask;
    }
    return slot;
  }

  // Makes the table `size` slots long and enters the first entry of each
  // name, in list order (so that the first stays first).
  void Rebuild(std::size_t size) {
    slots_.assign(size, 0);
    const std::size_t mask = size - 1;
    for (std::size_t i = 0; i < items_.size(); ++i) {
      const Item& item = items_[i];
      std::size_t slot = item.hash & mask;
      bool repeated = false;
      std::string key;  // folded once, when a slot's hash first matches
      for (; slots_[slot] != 0 && !repeated; slot = (slot + 1) & mask) {
        const std::size_t other = slots_[slot] - 1;
        if (items_[other].hash != item.hash) continue;
        if (key.empty()) key = FoldedKey(NameAt(i));
        repeated = FoldsTo(NameAt(other), key);
      }
      if (!repeated) slots_[slot] = static_cast<std::uint32_t>(i + 1);
    }
  }

  std::string names_;
  std::vector<Item> items_;
  // Entry number + 1 in items_ of the first entry of each folded name; 0 is
  // an empty slot. Lists of a few entries (a behaviour's action lists) have
  // none: reading them all is as fast.
  std::vector<std::uint32_t> slots_;
};

}  // namespace kib

#include "base/shared_text.h"

#include <functional>
#include <mutex>
#include <vector>

namespace kib {
namespace {

// The shared copies: open addressing over node pointers, at most half full.
// Removing a copy closes the gap behind it, so look-ups never meet stale slots.
class Table {
 public:
  template <typename Node>
  Node* Find(std::string_view text, std::uint32_t hash) const {
    if (slots_.empty()) return nullptr;
    for (std::size_t slot = hash & Mask(); slots_[slot] != nullptr; slot = (slot + 1) & Mask()) {
      auto* node = static_cast<Node*>(slots_[slot]);
      if (node->hash == hash && node->text == text) return node;
    }
    return nullptr;
  }

  template <typename Node>
  void Insert(Node* node) {
    if ((count_ + 1) * 2 > slots_.size()) Grow<Node>();
    std::size_t slot = node->hash & Mask();
    while (slots_[slot] != nullptr) slot = (slot + 1) & Mask();
    slots_[slot] = node;
    ++count_;
  }

  template <typename Node>
  void Erase(Node* node) {
    std::size_t hole = node->hash & Mask();
    while (slots_[hole] != node) hole = (hole + 1) & Mask();
    // A later node of the same run moves back into the hole when its home
    // slot does not lie (cyclically) between the hole and it.
    for (std::size_t next = (hole + 1) & Mask(); slots_[next] != nullptr; next = (next + 1) & Mask()) {
      const std::size_t home = static_cast<Node*>(slots_[next])->hash & Mask();
      const bool stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
      if (stays) continue;
      slots_[hole] = slots_[next];
      hole = next;
    }
    slots_[hole] = nullptr;
    --count_;
  }

  std::size_t size() const { return count_; }

 private:
  std::size_t Mask() const { return slots_.size() - 1; }

  template <typename Node>
  void Grow() {
    std::vector<void*> old(slots_.empty() ? 64 : slots_.size() * 2, nullptr);
    old.swap(slots_);
    for (void* entry : old) {
      if (entry == nullptr) continue;
      std::size_t slot = static_cast<Node*>(entry)->hash & Mask();
      while (slots_[slot] != nullptr) slot = (slot + 1) & Mask();
      slots_[slot] = entry;
    }
  }

  std::vector<void*> slots_;
  std::size_t count_ = 0;
};

// Made on first use and never destroyed: texts held by static objects may be
// let go after every other static is gone.
struct Pool {
  std::mutex lock;
  Table table;
};
Pool& ThePool() {
  static Pool* pool = new Pool;
  return *pool;
}

}  // namespace

const std::string& SharedText::Empty() {
  static const std::string* empty = new std::string;
  return *empty;
}

SharedText::Node* SharedText::Intern(std::string_view text) {
  if (text.empty()) return nullptr;
  const auto hash = static_cast<std::uint32_t>(std::hash<std::string_view>{}(text));
  Pool& pool = ThePool();
  std::lock_guard<std::mutex> guard(pool.lock);
  if (Node* node = pool.table.Find<Node>(text, hash)) {
    ++node->holders;
    return node;
  }
  auto* node = new Node{std::string(text), hash, 1};
  pool.table.Insert(node);
  return node;
}

void SharedText::Hold(Node* node) {
  if (node == nullptr) return;
  std::lock_guard<std::mutex> guard(ThePool().lock);
  ++node->holders;
}

void SharedText::Release(Node* node) {
  if (node == nullptr) return;
  Pool& pool = ThePool();
  std::lock_guard<std::mutex> guard(pool.lock);
  if (--node->holders > 0) return;
  pool.table.Erase(node);
  delete node;
}

std::size_t SharedText::DistinctCount() {
  Pool& pool = ThePool();
  std::lock_guard<std::mutex> guard(pool.lock);
  return pool.table.size();
}

}  // namespace kib

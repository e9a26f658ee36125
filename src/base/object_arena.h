#pragma once
// ObjectArena: memory for objects that all live as long as their owner, such
// as the elements of a loaded project, which go only with their window.
//
// Each piece is cut from a larger block, one after another: a project of
// thousands of elements makes a few dozen allocations instead of one per
// element, and pays no allocator header and no rounding per element. The
// blocks grow from small to kMaxBlock, so that a small project holds little.
// The arena never runs destructors and gives memory back only when it goes:
// its owner destroys the objects it placed there first.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace kib {

class ObjectArena {
 public:
  static constexpr std::size_t kFirstBlock = 1024;
  static constexpr std::size_t kMaxBlock = 16 * 1024;

  ObjectArena() = default;
  ObjectArena(const ObjectArena&) = delete;
  ObjectArena& operator=(const ObjectArena&) = delete;

  // `size` bytes aligned to `align` (at most alignof(std::max_align_t)).
  void* Allocate(std::size_t size, std::size_t align) {
    if (size > kMaxBlock / 4) {
      // A large piece gets a block of its own, put before the current block
      // (which stays last), so that the current block's rest is kept.
      auto block = std::make_unique_for_overwrite<std::byte[]>(size);
      std::byte* place = block.get();
      blocks_.insert(blocks_.end() - (block_size_ == 0 ? 0 : 1), std::move(block));
      return place;
    }
    std::size_t at = (used_ + align - 1) & ~(align - 1);
    if (block_size_ == 0 || at + size > block_size_) {
      block_size_ = std::max(block_size_ == 0 ? kFirstBlock : std::min(block_size_ * 2, kMaxBlock), size);
      blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(block_size_));
      at = 0;
    }
    used_ = at + size;
    return blocks_.back().get() + at;
  }

  // Memory for one T, not constructed.
  template <typename T>
  void* AllocateFor() {
    static_assert(alignof(T) <= alignof(std::max_align_t));
    return Allocate(sizeof(T), alignof(T));
  }

  // Destroys an object placed in an arena and leaves its memory to the arena.
  struct Destroy {
    template <typename T>
    void operator()(T* object) const {
      object->~T();
    }
  };
  template <typename T>
  using Ptr = std::unique_ptr<T, Destroy>;

  // A T made in the arena, owned by the pointer (which must go before the arena).
  template <typename T, typename... Args>
  Ptr<T> Make(Args&&... args) {
    return Ptr<T>(::new (AllocateFor<T>()) T(std::forward<Args>(args)...));
  }

 private:
  // The current block, once there is one, is the last.
  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  std::size_t block_size_ = 0;
  std::size_t used_ = 0;
};

}  // namespace kib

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
#include <cstdint>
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
      // A large piece gets a block of its own; the current block's rest is kept.
      blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(size));
      return blocks_.back().get();
    }
    std::size_t at = (used_ + align - 1) & ~(align - 1);
    if (current_ == kNone || at + size > block_size_) {
      block_size_ = std::max(current_ == kNone ? kFirstBlock : std::min(block_size_ * 2, kMaxBlock), size);
      blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(block_size_));
      current_ = blocks_.size() - 1;
      at = 0;
    }
    used_ = at + size;
    return blocks_[current_].get() + at;
  }

  // A four-byte name for the place the last Allocate handed out, which At()
  // turns back into the address: a list of the objects in an arena costs half
  // what a list of pointers does. Add k to it for the place 8 * k bytes on.
  std::uint32_t MarkOfLast(const void* place) const {
    const auto* at = static_cast<const std::byte*>(place);
    // The current block, unless the piece was large and has the last block.
    const std::size_t block =
        blocks_.back().get() == at && current_ != blocks_.size() - 1 ? blocks_.size() - 1 : current_;
    const auto offset = static_cast<std::size_t>(at - blocks_[block].get());
    return static_cast<std::uint32_t>(block << kOffsetBits | offset >> 3);
  }
  void* At(std::uint32_t mark) const {
    return blocks_[mark >> kOffsetBits].get() + (static_cast<std::size_t>(mark & kOffsetMask) << 3);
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
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  // A mark is the block's number and the offset in eights of bytes.
  static constexpr int kOffsetBits = 11;
  static constexpr std::uint32_t kOffsetMask = (std::uint32_t{1} << kOffsetBits) - 1;
  static_assert(kMaxBlock <= std::size_t{8} << kOffsetBits);

  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  std::size_t current_ = kNone;  // the block being filled
  std::size_t block_size_ = 0;
  std::size_t used_ = 0;
};

}  // namespace kib

#pragma once
// Callback<R(Args...)>: a function held by a platform object or a surface for
// its owner, as std::function holds one, in half the room.
//
// The engine's callbacks are nearly all lambdas that capture one pointer
// (`[this]`): those live inside the callback itself, next to the one pointer
// that says how to call, copy and drop them. Larger functions go to the heap.
// An object with several event callbacks, of which a large project makes
// thousands, thus holds 16 bytes per event instead of 32.
//
// It reads like std::function: assign a function or nullptr, test it, call
// it (calling an empty one throws std::bad_function_call).

#include <cstddef>
#include <cstring>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace kib {

template <typename Signature>
class Callback;

template <typename R, typename... Args>
class Callback<R(Args...)> {
 public:
  Callback() = default;
  Callback(std::nullptr_t) {}  // NOLINT: like std::function
  template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Callback> &&
                                                    std::is_invocable_r_v<R, std::decay_t<F>&, Args...>>>
  Callback(F&& function) {  // NOLINT: like std::function
    using Stored = std::decay_t<F>;
    if constexpr (std::is_pointer_v<Stored> || std::is_member_pointer_v<Stored>) {
      if (function == nullptr) return;
    }
    if constexpr (kInline<Stored>) {
      ::new (static_cast<void*>(storage_)) Stored(std::forward<F>(function));
    } else {
      void* heap = new Stored(std::forward<F>(function));
      std::memcpy(storage_, &heap, sizeof heap);
    }
    ops_ = &OpsFor<Stored>::kOps;
  }
  Callback(const Callback& other) : ops_(other.ops_) {
    if (ops_ != nullptr) ops_->copy(storage_, other.storage_);
  }
  Callback(Callback&& other) noexcept : ops_(other.ops_) {
    std::memcpy(storage_, other.storage_, sizeof storage_);
    other.ops_ = nullptr;
  }
  ~Callback() { Reset(); }

  Callback& operator=(const Callback& other) {
    if (this != &other) *this = Callback(other);
    return *this;
  }
  Callback& operator=(Callback&& other) noexcept {
    if (this != &other) {
      Reset();
      ops_ = other.ops_;
      std::memcpy(storage_, other.storage_, sizeof storage_);
      other.ops_ = nullptr;
    }
    return *this;
  }
  Callback& operator=(std::nullptr_t) {
    Reset();
    return *this;
  }
  template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Callback> &&
                                                    std::is_invocable_r_v<R, std::decay_t<F>&, Args...>>>
  Callback& operator=(F&& function) {
    return *this = Callback(std::forward<F>(function));
  }

  explicit operator bool() const { return ops_ != nullptr; }
  friend bool operator==(const Callback& callback, std::nullptr_t) { return callback.ops_ == nullptr; }

  R operator()(Args... args) const {
    if (ops_ == nullptr) throw std::bad_function_call();
    return ops_->call(const_cast<unsigned char*>(storage_), std::forward<Args>(args)...);
  }

 private:
  struct Ops {
    R (*call)(unsigned char* storage, Args&&... args);
    void (*copy)(unsigned char* to, const unsigned char* from);
    void (*destroy)(unsigned char* storage);
  };

  // Small, plain functions (a lambda capturing a pointer or two references'
  // worth of bytes) are kept inline and copied as bytes.
  template <typename F>
  static constexpr bool kInline = sizeof(F) <= sizeof(void*) && alignof(F) <= alignof(void*) &&
                                  std::is_trivially_copyable_v<F> && std::is_trivially_destructible_v<F>;

  template <typename F>
  struct OpsFor {
    static F& Target(unsigned char* storage) {
      if constexpr (kInline<F>) {
        return *std::launder(reinterpret_cast<F*>(storage));
      } else {
        void* heap;
        std::memcpy(&heap, storage, sizeof heap);
        return *static_cast<F*>(heap);
      }
    }
    static R Call(unsigned char* storage, Args&&... args) {
      return std::invoke(Target(storage), std::forward<Args>(args)...);
    }
    static void Copy(unsigned char* to, const unsigned char* from) {
      if constexpr (kInline<F>) {
        std::memcpy(to, from, sizeof(void*));
      } else {
        void* heap;
        std::memcpy(&heap, from, sizeof heap);
        void* copy = new F(*static_cast<const F*>(heap));
        std::memcpy(to, &copy, sizeof copy);
      }
    }
    static void Destroy(unsigned char* storage) {
      if constexpr (!kInline<F>) delete &Target(storage);
    }
    static constexpr Ops kOps{&Call, &Copy, &Destroy};
  };

  void Reset() {
    if (ops_ != nullptr) ops_->destroy(storage_);
    ops_ = nullptr;
  }

  const Ops* ops_ = nullptr;
  alignas(void*) unsigned char storage_[sizeof(void*)] = {};
};

}  // namespace kib

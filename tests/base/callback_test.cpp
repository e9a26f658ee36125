#include "base/callback.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace kib {
namespace {

// A function object that counts how many of it are alive, so that copies
// and drops of large callbacks (kept on the heap) can be checked.
struct Counted {
  static inline int alive = 0;
  std::array<int, 8> payload{};
  Counted() { ++alive; }
  Counted(const Counted& other) : payload(other.payload) { ++alive; }
  ~Counted() { --alive; }
  int operator()(int x) const { return x + payload[0]; }
};

TEST(Callback, SmallAndLargeFunctionsCallCopyAndDropLikeStdFunction) {
  int calls = 0;
  Callback<void(int)> small = [&calls](int n) { calls += n; };
  Callback<void(int)> copy = small;
  small(2);
  copy(3);
  EXPECT_EQ(calls, 5);

  {
    Counted counted;
    counted.payload[0] = 40;
    Callback<int(int)> large = counted;
    Callback<int(int)> second = large;
    EXPECT_EQ(Counted::alive, 3);
    Callback<int(int)> moved = std::move(large);
    EXPECT_FALSE(large);
    EXPECT_EQ(moved(2), 42);
    EXPECT_EQ(second(1), 41);
    second = nullptr;
    EXPECT_EQ(Counted::alive, 2);
    moved = [](int x) { return -x; };  // replacing drops the large one
    EXPECT_EQ(Counted::alive, 1);
    EXPECT_EQ(moved(5), -5);
  }
  EXPECT_EQ(Counted::alive, 0);

  // A mutable lambda keeps its state between calls, through the callback.
  Callback<int()> counter = [n = 0]() mutable { return ++n; };
  counter();
  EXPECT_EQ(counter(), 2);

  // Reference arguments reach the function as references.
  Callback<void(const std::string&, bool&)> cancel = [](const std::string& url, bool& out) {
    out = url == "stop";
  };
  bool cancelled = false;
  cancel("stop", cancelled);
  EXPECT_TRUE(cancelled);
}

TEST(Callback, EmptyCallbacksTestFalseAndThrowWhenCalled) {
  Callback<void()> none;
  EXPECT_FALSE(none);
  EXPECT_TRUE(none == nullptr);
  EXPECT_THROW(none(), std::bad_function_call);
  void (*no_function)() = nullptr;
  Callback<void()> from_null_pointer = no_function;
  EXPECT_FALSE(from_null_pointer);
  Callback<void()> self = [] {};
  self = self;
  EXPECT_TRUE(self);
  static_assert(sizeof(Callback<void(int)>) == 2 * sizeof(void*));
}

}  // namespace
}  // namespace kib

#include "base/shared_text.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace kib {
namespace {

// Equal texts share one copy, which goes with its last holder; the empty
// text holds none. Copies, moves and reassignments keep the count right.
TEST(SharedText, EqualTextsShareOneCopyThatGoesWithItsLastHolder) {
  const std::size_t before = SharedText::DistinctCount();
  {
    SharedText a = std::string("Graphics\\button-normal.bmp");
    SharedText b = std::string_view("Graphics\\button-normal.bmp");
    SharedText c = "Graphics\\button-over.bmp";
    EXPECT_EQ(SharedText::DistinctCount(), before + 2);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
    EXPECT_EQ(&a.str(), &b.str());
    EXPECT_EQ(a, "Graphics\\button-normal.bmp");
    EXPECT_EQ(std::string_view(c), "Graphics\\button-over.bmp");

    SharedText copy = a;
    SharedText moved = std::move(b);
    EXPECT_TRUE(b.empty());
    a = c;  // the normal picture keeps two holders
    EXPECT_EQ(SharedText::DistinctCount(), before + 2);
    copy.clear();
    moved = "";
    EXPECT_TRUE(moved.empty());
    EXPECT_EQ(moved.str(), "");
    EXPECT_EQ(SharedText::DistinctCount(), before + 1);  // no holder of the normal picture left
    c = c;
    EXPECT_EQ(c.str(), "Graphics\\button-over.bmp");
  }
  EXPECT_EQ(SharedText::DistinctCount(), before);
}

// Threads that take and drop the same texts leave the table as they found it.
TEST(SharedText, HoldersOnSeveralThreadsKeepTheCountsRight) {
  const std::size_t before = SharedText::DistinctCount();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < 2000; ++i) {
        SharedText a = "Style" + std::to_string(i % 50);
        SharedText b = a;
        b = "Main Dialog";
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(SharedText::DistinctCount(), before);
}

}  // namespace
}  // namespace kib

#include "base/compact_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace kib {
namespace {

// Texts on both sides of the 15 bytes that fit inside keep their bytes and
// their size through copies, moves and assignments, and always end in a zero
// byte.
TEST(CompactText, KeepsTextsInsideAndOnTheHeapThroughCopiesAndMoves) {
  const std::string cases[] = {"",
                               "a",
                               "Main Dialog",
                               "fifteen bytes!!",
                               "sixteen bytes!!!",
                               std::string("zero\0inside", 11),
                               "Stra\xC3\x9F" "enbahn-Haltestelle Hauptbahnhof",
                               std::string(70000, 'x')};
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.substr(0, 20));
    CompactText a(text);
    EXPECT_EQ(a.view(), text);
    EXPECT_EQ(a.size(), text.size());
    EXPECT_EQ(a.empty(), text.empty());
    EXPECT_EQ(a.c_str()[text.size()], '\0');

    CompactText copy = a;
    CompactText moved = std::move(a);
    EXPECT_EQ(copy, text);
    EXPECT_EQ(moved, text);
    EXPECT_TRUE(a.empty());  // NOLINT: a moved-from text is empty
    EXPECT_EQ(a.c_str()[0], '\0');

    // Each replaces the other, whichever way each is held.
    CompactText other = "another text, long enough for the heap";
    other = moved;
    EXPECT_EQ(other, text);
    moved = "short";
    EXPECT_EQ(moved.view(), "short");
    moved = std::move(copy);
    EXPECT_EQ(moved.str(), text);
    // A text given its own bytes (or a part of them) keeps them.
    moved = moved.view().substr(text.size() / 2);
    EXPECT_EQ(moved.view(), std::string_view(text).substr(text.size() / 2));
  }
  static_assert(sizeof(CompactText) == 16);
}

}  // namespace
}  // namespace kib

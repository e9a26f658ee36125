#include "base/folded_index.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "base/text.h"

namespace kib {
namespace {

// Names that fold in every way the engine knows: ASCII, accented Latin,
// Greek with its final sigma, Cyrillic, the dotted capital I (which folds to
// an ASCII letter), non-letters and bytes that are no UTF-8.
const std::vector<std::string> kNames = {
    "Main Web", "MAIN WEB", "main web", "Main  Web", "\xC3\x84RGER", "\xC3\xA4rger", "ARGER",
    "\xCE\xA3\xCE\x9F\xCE\xA6", "\xCF\x83\xCE\xBF\xCF\x86", "\xCF\x83\xCE\xBF\xCF\x82",
    "\xD0\x9C\xD0\x98\xD0\xA0", "\xD0\xBC\xD0\xB8\xD1\x80", "\xC4\xB0", "i", "I", "\xC3\x97",
    "\xC3\xB7", "", "\xFF", "\xFF" "a", "\xFF" "A", "Graphics\\Skin.bmp", "graphics\\skin.BMP"};

TEST(FoldedIndex, FindsTheSameSlotExactlyWhenSameTextCallsNamesEqual) {
  for (const std::string& a : kNames) {
    for (const std::string& b : kNames) {
      EXPECT_EQ(FoldedKey(a) == FoldedKey(b), SameText(a, b)) << "'" << a << "' / '" << b << "'";
    }
  }
}

// ASCII names fold several bytes at a time: every ASCII byte, at every
// place in a word and in the tail, folds as the byte-wise rule says.
TEST(FoldedIndex, AsciiNamesFoldLetterByLetterWhereverTheLettersStand) {
  for (int c = 1; c < 128; ++c) {
    for (std::size_t length : {1u, 7u, 8u, 9u, 16u, 19u}) {
      for (std::size_t at = 0; at < length; ++at) {
        std::string name(length, '.');
        name[at] = static_cast<char>(c);
        std::string expected = name;
        if (c >= 'A' && c <= 'Z') expected[at] = static_cast<char>(c + ('a' - 'A'));
        ASSERT_EQ(FoldedKey(name), expected) << c << " at " << at << " of " << length;
      }
    }
  }
}

TEST(FoldedIndex, TheFirstValueUnderANameStays) {
  FoldedIndex<int> index;
  EXPECT_TRUE(index.Insert("Button", 1));
  EXPECT_FALSE(index.Insert("BUTTON", 2));
  EXPECT_TRUE(index.Insert("\xC3\x84rger", 3));
  EXPECT_EQ(index.Find("button"), 1);
  EXPECT_EQ(index.Find("\xC3\xA4RGER"), 3);
  EXPECT_EQ(index.Find("Buttons"), 0);
  index.Erase("bUTTON");
  EXPECT_FALSE(index.Contains("Button"));
  EXPECT_TRUE(index.Insert("button", 4));
  EXPECT_EQ(index.Find("Button"), 4);

  ExactIndex<int> exact;
  EXPECT_TRUE(exact.Insert("Button", 1));
  EXPECT_TRUE(exact.Insert("BUTTON", 2));
  EXPECT_FALSE(exact.Insert("Button", 3));
  EXPECT_EQ(exact.Find("Button"), 1);
  EXPECT_EQ(exact.Find("BUTTON"), 2);
  EXPECT_EQ(exact.Find("button"), 0);
}

// Many names entered and erased in a mixed order (the picture cache drops
// and re-enters names all the time): every look-up agrees with a plain map of
// the folded names, across the table's growth and the runs that erasing closes.
TEST(FoldedIndex, AgreesWithAPlainMapThroughInsertsAndErases) {
  FoldedIndex<int> index;
  std::map<std::string, int> expected;
  unsigned seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) % 3000; };
  for (int step = 0; step < 20000; ++step) {
    const unsigned n = next();
    const std::string name = (n % 2 ? "Name" : "NAME") + std::to_string(n / 2);
    const std::string key = FoldedKey(name);
    if (step % 3 == 2) {
      index.Erase(name);
      expected.erase(key);
    } else {
      EXPECT_EQ(index.Insert(name, step + 1), expected.emplace(key, step + 1).second) << name;
    }
    if (step % 97 == 0) {
      ASSERT_EQ(index.size(), expected.size());
      for (unsigned probe = 0; probe < 1500; probe += 7) {
        const std::string other = "name" + std::to_string(probe);
        const auto found = expected.find(other);
        ASSERT_EQ(index.Find(other), found == expected.end() ? 0 : found->second) << other;
      }
    }
  }
  index.Clear();
  EXPECT_EQ(index.size(), 0u);
  EXPECT_FALSE(index.Contains("name1"));
  EXPECT_TRUE(index.Insert("Name1", 7));
  EXPECT_EQ(index.Find("NAME1"), 7);
}

// An index that keeps no names of its own and reads them from its values
// (the picture cache's entries) finds, skips and erases exactly as one that
// keeps copies, through growth and the gaps that erasing closes.
TEST(FoldedIndex, AnIndexReadingNamesFromItsValuesAgreesWithOneKeepingThem) {
  struct Deref {
    std::string_view operator()(const std::string* name) const { return *name; }
  };
  std::deque<std::string> names;  // where the names stay while indexed
  FoldedIndexBy<const std::string*, Deref> by_value;
  FoldedIndex<const std::string*> keeping;
  unsigned seed = 777;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) % 2000; };
  for (int step = 0; step < 12000; ++step) {
    const unsigned n = next();
    names.push_back((n % 3 ? "Pic" : "PIC") + std::to_string(n / 3) + (n % 5 ? "" : "\xC3\x84"));
    const std::string& name = names.back();
    if (step % 4 == 3) {
      by_value.Erase(name);
      keeping.Erase(name);
    } else {
      ASSERT_EQ(by_value.Insert(name, &name), keeping.Insert(name, &name)) << name;
    }
    if (step % 101 == 0) {
      ASSERT_EQ(by_value.size(), keeping.size());
      for (unsigned probe = 0; probe < 700; probe += 3) {
        const std::string other = "pic" + std::to_string(probe) + (probe % 2 ? "\xC3\xA4" : "");
        ASSERT_EQ(by_value.Find(other), keeping.Find(other)) << other;
      }
    }
  }
}

}  // namespace
}  // namespace kib

#include "elements/named_list.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/folded_index.h"
#include "base/text.h"

namespace kib {
namespace {

// Names that fold in the ways that matter to a list that keeps each name once
// and compares stored names against folded ones: ASCII in any case, accented
// Latin, Greek with its final sigma, the dotted capital I (which folds to an
// ASCII letter), a byte that is no UTF-8, and the empty name.
const std::vector<std::string> kNames = {
    "Main Web", "MAIN WEB", "main web", "Main  Web", "\xC3\x84RGER", "\xC3\xA4rger", "ARGER",
    "\xCE\xA3\xCE\x9F\xCE\xA6", "\xCF\x83\xCE\xBF\xCF\x82", "\xC4\xB0", "i", "I", "",
    "\xFF" "a", "\xFF" "A", "Graphics\\Skin.bmp", "graphics\\skin.BMP"};

// Every name is found exactly when SameText calls it equal to one entered,
// and then as the first object entered under such a name; iteration gives
// every entry, repeats included, in the order entered. A short list (read
// through) and a long one (looked up in its table) answer alike.
TEST(NamedList, FindsTheFirstEntryOfEachNameIgnoringCaseAndKeepsTheOrder) {
  for (const std::size_t count : {std::size_t{6}, kNames.size()}) {
    std::vector<int> objects(count);
    NamedList<int> list;
    for (std::size_t i = 0; i < count; ++i) list.Add(kNames[i], &objects[i]);
    for (const std::string& query : kNames) {
      int* expected = nullptr;
      for (std::size_t i = 0; i < count && expected == nullptr; ++i) {
        if (SameText(kNames[i], query)) expected = &objects[i];
      }
      EXPECT_EQ(list.Find(query), expected) << "'" << query << "' among " << count;
    }
    EXPECT_EQ(list.Find("Main Webs"), nullptr);
    EXPECT_EQ(list.Find("\xC3\xA4rge"), nullptr);
    ASSERT_EQ(list.entries().size(), count);
    std::size_t i = 0;
    for (const auto& [name, object] : list.entries()) {
      EXPECT_EQ(name, kNames[i]);
      EXPECT_EQ(object, &objects[i]);
      ++i;
    }
  }
}

// Thousands of names, many of them repeated in another case, across the
// table's growth and a shrink after it: every look-up agrees with a plain
// map of the folded names that keeps the first object of each.
TEST(NamedList, AgreesWithAPlainMapThroughGrowth) {
  std::vector<int> objects(20000);
  NamedList<int> list;
  std::map<std::string, int*> expected;
  unsigned seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) % 6000; };
  for (int& object : objects) {
    const unsigned n = next();
    const std::string name = (n % 2 ? "Label" : "LABEL") + std::to_string(n / 2);
    list.Add(name, &object);
    expected.emplace(FoldedKey(name), &object);
  }
  list.ShrinkToFit();
  EXPECT_EQ(list.size(), objects.size());
  for (unsigned probe = 0; probe < 3500; ++probe) {
    const std::string name = "label" + std::to_string(probe);
    const auto found = expected.find(name);
    ASSERT_EQ(list.Find(name), found == expected.end() ? nullptr : found->second) << name;
  }
  EXPECT_EQ(list.entries()[7].second, &objects[7]);
}

}  // namespace
}  // namespace kib

/*
 * Tests how Windows-style project names become paths under a base directory. NormalizeSeparators
 * rewrites the separators. ResolveProjectPath takes an exact component match first and otherwise a
 * case-insensitive one, and ProjectFileExists is checked alongside it. DirectoryListingScope must
 * leave every answer the same as a look-up made without it.
 */
#include "base/project_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace kib {
namespace {

// Backslashes become slashes, and a drive prefix, with or without its own separator, is replaced
// by a root slash, so "c:x.htm" becomes "/x.htm".
TEST(NormalizeSeparators, TurnsWindowsNamesIntoPaths) {
  EXPECT_EQ(NormalizeSeparators("Graphics\\skin.bmp"), "Graphics/skin.bmp");
  EXPECT_EQ(NormalizeSeparators("C:\\Tmp\\x.htm"), "/Tmp/x.htm");
  EXPECT_EQ(NormalizeSeparators("c:x.htm"), "/x.htm");
  EXPECT_EQ(NormalizeSeparators("\\root"), "/root");
  EXPECT_EQ(NormalizeSeparators("plain"), "plain");
}

TEST(ResolveProjectPath, FindsExactThenCaseInsensitiveComponents) {
  testing::TempDir dir;
  dir.Write("Graphics/Skin.BMP", "x");
  dir.Write("Sounds/click.wav", "x");
  const std::string base = dir.dir();

  auto exact = ResolveProjectPath(base, "Graphics\\Skin.BMP");
  ASSERT_TRUE(exact);
  EXPECT_EQ(exact->filename(), "Skin.BMP");

  auto folded = ResolveProjectPath(base, "GRAPHICS\\skin.bmp");
  ASSERT_TRUE(folded);
  EXPECT_EQ(*folded, dir.path() / "Graphics" / "Skin.BMP");

  EXPECT_TRUE(ResolveProjectPath(base, "sounds/CLICK.wav"));
  EXPECT_FALSE(ResolveProjectPath(base, "Graphics\\missing.bmp"));
  EXPECT_FALSE(ResolveProjectPath(base, "Nowhere\\skin.bmp"));
  EXPECT_FALSE(ResolveProjectPath(base, ""));

  // An absolute name ignores the base directory.
  const std::string absolute = (dir.path() / "GRAPHICS" / "skin.bmp").string();
  EXPECT_TRUE(ResolveProjectPath("/elsewhere/", absolute));
  EXPECT_TRUE(ProjectFileExists("/elsewhere/", absolute));
  // A name that goes on below a file is not found, even though its leading part exists.
  EXPECT_FALSE(ProjectFileExists(base, "Graphics\\Skin.BMP\\more"));
}

TEST(ResolveProjectPath, PrefersTheExactNameAmongCaseVariants) {
  testing::TempDir dir;
  dir.Write("a.txt", "lower");
  dir.Write("A.txt", "upper");
  EXPECT_EQ(ResolveProjectPath(dir.dir(), "A.txt")->filename(), "A.txt");
  EXPECT_EQ(ResolveProjectPath(dir.dir(), "a.txt")->filename(), "a.txt");
  // Neither is exact: the choice does not depend on the directory's order.
  EXPECT_EQ(ResolveProjectPath(dir.dir(), "a.TXT")->filename(), "A.txt");
}

// A load resolves its names through directories read once: every answer is
// the one a look-up without the scope gives, and a scope's listings go with it.
TEST(DirectoryListingScope, AnswersAsTheFileSystemDoesAndEndsWithItsScope) {
  testing::TempDir dir;
  dir.Write("Graphics/Skin.BMP", "x");
  dir.Write("Graphics/sub/Deep.gif", "x");
  dir.Write("a.txt", "lower");
  dir.Write("A.txt", "upper");
  const std::string base = dir.dir();
  const std::vector<std::string> names = {
      "Graphics\\Skin.BMP", "GRAPHICS\\skin.bmp", "graphics\\SUB\\deep.GIF",
      "Graphics\\sub\\..\\Skin.bmp", ".\\a.txt", "a.TXT", "A.txt", "Graphics\\missing.bmp",
      "Nowhere\\skin.bmp", "Graphics\\Skin.BMP\\more", "Graphics", "",
      (dir.path() / "GRAPHICS" / "skin.bmp").string()};
  // Each name's answer is taken with no scope open; the scoped look-ups below must match these one
  // by one.
  std::vector<std::optional<std::filesystem::path>> plain;
  for (const std::string& name : names) plain.push_back(ResolveProjectPath(base, name));
  {
    // Two scopes are open at once, nested, and every answer must still match the plain one.
    const DirectoryListingScope outer;
    const DirectoryListingScope inner;
    for (std::size_t i = 0; i < names.size(); ++i) {
      SCOPED_TRACE(names[i]);
      const auto listed = ResolveProjectPath(base, names[i]);
      ASSERT_EQ(listed.has_value(), plain[i].has_value());
      if (listed) {
        // equivalent compares the files reached rather than their spelling, since a path through
        // "sub/.." may be written differently. The filename check makes sure the same case variant
        // was chosen.
        EXPECT_TRUE(std::filesystem::equivalent(*listed, *plain[i]));
        EXPECT_EQ(listed->filename(), plain[i]->filename());
      }
    }
  }
  // The file is written only after both scopes have ended, so finding it shows that no listing
  // read inside them is still in use.
  dir.Write("Graphics/late.bmp", "x");
  EXPECT_TRUE(ResolveProjectPath(base, "graphics\\LATE.bmp"));
}

}  // namespace
}  // namespace kib

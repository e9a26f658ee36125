/*
 * FontFamilyNames gathers the font family of every block, including blocks inside state blocks, in
 * file order. Each family appears once, spelled as first seen, whatever its case; the key is
 * matched in any case, and an empty value is skipped.
 */
#include "project/first_fonts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kib {
namespace {

using Names = std::vector<std::string>;

TEST(FontFamilyNames, EachNamedFamilyOnceInFileOrder) {
  const ProjectLines lines("Config.KIB", {
      "header", "comment",
      "Object=Label", "Name=A", "Fontname=DejaVu Sans", "Fontheight=-12", "end",
      "Object=Edit", "Name=B", "fontname=Liberation Serif", "end",
      "Object=Label", "Name=C", "Fontname=dejavu sans", "Fontstyle=Bold", "end",
      "Object=Label", "Name=D", "Fontname=", "end",
      "Object=State", "Name=S", "Object=Label", "Name=A", "Fontname=Noto Sans", "end", "endState",
  });
  EXPECT_EQ(FontFamilyNames(lines), (Names{"DejaVu Sans", "Liberation Serif", "Noto Sans"}));
  // A project with no lines gives no names.
  EXPECT_EQ(FontFamilyNames(ProjectLines("Config.KIB", {})), Names{});
}

}  // namespace
}  // namespace kib

#include "project/first_pictures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kib {
namespace {

using Names = std::vector<std::string>;

Names FirstOf(const std::vector<std::string>& lines) {
  return FirstPictureNames(ProjectLines("Config.KIB", lines));
}

// What the window shows first: the blocks' own pictures, the start state's,
// the ones named in advance; not a button's other looks, not other states'.
TEST(FirstPictureNames, TakesWhatTheFirstFrameShows) {
  const Names names = FirstOf({
      "header", "comment",
      "Object=MainDialog", "Bitmap=Graphics\\skin.bmp", "NormalState=Big", "end",
      "Object=Panel", "Name=P", "bitmap=graphics\\SKIN.BMP", "end",
      "Object=Button", "Name=B", "Mask=b.bmp", "Touched=bt.bmp", "Pressed=bp.bmp", "end",
      "Object=Bitmaps", "A=x.bmp", "Bitmap=y.bmp", "end",
      "Object=State", "Name=Small", "Object=MainDialog", "Bitmap=small.bmp", "end", "endState",
      "Object=State", "Name=Big", "Object=Panel", "Name=P", "Bitmap=big.bmp", "end",
      "Object=Button", "Name=B", "Mask=big_b.bmp", "end", "endState",
  });
  EXPECT_EQ(names, (Names{"Graphics\\skin.bmp", "b.bmp", "x.bmp", "y.bmp", "big.bmp", "big_b.bmp"}));
}

TEST(FirstPictureNames, ProjectsWithoutPicturesOrStartStateOrEnds) {
  EXPECT_EQ(FirstOf({}), Names{});
  EXPECT_EQ(FirstOf({"h", "c", "Object=MainDialog", "Bitmap=", "end"}), Names{});
  // A start state that is not there, and a state block the file never ends.
  EXPECT_EQ(FirstOf({"h", "c", "Object=MainDialog", "NormalState=Gone", "end", "Object=State", "Name=S",
                     "Object=Panel", "Bitmap=s.bmp"}),
            Names{});
  // A "Bitmaps" block the file never ends.
  EXPECT_EQ(FirstOf({"h", "c", "Object=Bitmaps", "A=a.bmp"}), Names{"a.bmp"});
}

}  // namespace
}  // namespace kib

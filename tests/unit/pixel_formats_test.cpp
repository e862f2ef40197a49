/*
 * Checks that fourccName spells a four-character pixel format code, dropping trailing spaces,
 * keeping inner ones and showing a byte such as 0x01 or 0xe9 as a question mark.
 */
#include "camera/pixel_formats.h"

#include <gtest/gtest.h>
#include <linux/videodev2.h>

TEST(FourccName, SpellsTheCodeWithoutTrailingBlanksAndShowsOtherBytesAsQuestionMarks) {
  EXPECT_EQ(fourccName(V4L2_PIX_FMT_MJPEG), "MJPG");
  EXPECT_EQ(fourccName(V4L2_PIX_FMT_Y10), "Y10");
  EXPECT_EQ(fourccName(v4l2_fourcc('Y', ' ', '8', ' ')), "Y 8");
  EXPECT_EQ(fourccName(v4l2_fourcc('A', 0x01, 'B', 0xe9)), "A?B?");
  // A zero code gives four question marks, so NUL bytes count as unprintable rather than as
  // trailing blanks.
  EXPECT_EQ(fourccName(0), "????");
}

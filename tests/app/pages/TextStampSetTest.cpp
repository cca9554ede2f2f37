#include "app/pages/TextStampSet.h"

#include <gtest/gtest.h>

namespace {

TEST(TextStampSetTest, WithoutAFontTheLogFontIsArialOfTwentyFourPoints)
{
    TextStampSet stamps;
    EXPECT_EQ(stamps.GetLogFont(96).faceName, "Arial");
    EXPECT_EQ(stamps.GetLogFont(96).height, -32);
    EXPECT_EQ(stamps.GetLogFont(120).height, -40);
    stamps.font.faceName = "Courier";
    stamps.font.height = -20;
    stamps.hasFont = true;
    EXPECT_EQ(stamps.GetLogFont(96), stamps.font);
}

}  // namespace

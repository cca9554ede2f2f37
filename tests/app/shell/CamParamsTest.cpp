// The crop window of an acquisition and the resolution-mode table, without a camera.
#include "app/shell/AcquisitionWindow.h"
#include "app/shell/ResModeTable.h"

#include <gtest/gtest.h>

namespace {

TEST(AcquisitionWindowTest, CropRectanglesTurnScaleAndCutToTheModesSteps)
{
    struct Case {
        const char* name;
        RelativeRect crop;
        int code;
        int mode;
        AcquisitionWindow window;
    };
    constexpr int W = 1360, H = 1024;
    const RelativeRect crop{0.125, 0.625, 0.125, 0.5};
    const Case cases[] = {
        {"as it is, x cut from 170 to 168", crop, 0, 21, {168, 128, 680, 384}},
        {"mirrored left-right", crop, 1, 21, {508, 128, 680, 384}},
        {"turned by 180 degrees", crop, 2, 21, {508, 512, 680, 384}},
        {"mirrored top-bottom", crop, 3, 21, {168, 512, 680, 384}},
        {"transposed", crop, 4, 21, {168, 128, 508, 512}},
        {"turned clockwise", crop, 5, 21, {168, 384, 508, 512}},
        {"the other diagonal", crop, 6, 21, {680, 384, 508, 512}},
        {"turned counter-clockwise", crop, 7, 21, {680, 128, 508, 512}},
        {"rows in tens for mode 47", crop, 0, 47, {168, 120, 680, 380}},
        {"rows in tens for mode 48", crop, 0, 48, {168, 120, 680, 380}},
        {"a sliver grows to 100 inside the image", {0.99, 1.0, 0.0, 1.0}, 0, 21, {1260, 0, 100, 1024}},
        {"a negative start is cut to 0", {-0.1, 0.5, 0.0, 0.05}, 0, 21, {0, 0, 816, 100}},
        {"larger than the image", {0.5, 1.5, 0.5, 1.5}, 0, 21, {680, 512, 680, 512}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CropWindow(c.crop, c.code, W, H, c.mode, false), c.window) << c.name;
}

TEST(AcquisitionWindowTest, DriverRouteWindowsAreEven)
{
    EXPECT_EQ(EvenWindow({1261, 3, 101, 99}), (AcquisitionWindow{1260, 2, 102, 100}));
    EXPECT_EQ(CropWindow({0.0, 0.5, 0.0, 0.5}, 0, 1002, 1002, 47, true), (AcquisitionWindow{0, 0, 500, 500}));
}

TEST(ResModeTableTest, RowsByKeyAndTheEmptyRowForUnknownKeys)
{
    const VykResModeInfo none = ResModeRow(49);
    EXPECT_EQ(none.key, 0);
    EXPECT_EQ(none.width, 0);
    EXPECT_EQ(none.height, 0);
    const VykResModeInfo large = ResModeRow(26);
    EXPECT_EQ(large.width, 4080);
    EXPECT_EQ(large.height, 3072);
    EXPECT_EQ(large.acqModeCode, 0x002);
    const VykResModeInfo binned = ResModeRow(40);
    EXPECT_EQ(binned.binningKind, 2);
    EXPECT_EQ(binned.binningY, 2);
    EXPECT_EQ(ResModeRow(20).factor, 2);
    EXPECT_EQ(ResModeRow(12).stepCode, 8) << "capture only";
    EXPECT_EQ(ResModeRow(135).width, 1920);
    EXPECT_EQ(ResModeRow(2).height, 0) << "the region mode";
}

} // namespace

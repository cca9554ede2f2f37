#include "camaccess/api/ApiVersion.h"

#include <gtest/gtest.h>

namespace vyk::lumbrix {
namespace {

class VersionRule : public ::testing::Test {
protected:
    void TearDown() override { SetApiVersion(0); }
};

TEST_F(VersionRule, ClearsWhatOlderClientsDidNotKnow)
{
    struct Case {
        int version;
        bool addTicksKept;
        bool filterLevelKept;
    };
    for (const Case c : {Case{0, false, false}, Case{1, true, false}, Case{3, true, false}, Case{4, true, true}}) {
        SetApiVersion(c.version);
        LumxScanParameters scan{};
        scan.addTicks = 5;
        scan.RgbFilterLevel = 2;
        ApplyVersionRule(scan);
        EXPECT_EQ(scan.addTicks, c.addTicksKept ? 5 : 0) << c.version;
        EXPECT_EQ(scan.RgbFilterLevel, c.filterLevelKept ? 2 : 0) << c.version;

        LumxShadingParameters shading{};
        shading.Acquisition.addTicks = 9;
        ApplyVersionRule(shading);
        EXPECT_EQ(shading.Acquisition.addTicks, c.addTicksKept ? 9 : 0) << c.version;

        LUMX_IMAGE image{};
        image.AdditionalTicks = 3;
        image.BitMask = 0xFFF;
        image.Ticks = 4;
        ApplyVersionRule(image);
        EXPECT_EQ(image.AdditionalTicks, c.addTicksKept ? 3u : 0u);
        EXPECT_EQ(image.BitMask, c.addTicksKept ? 0xFFFu : 0u);
        EXPECT_EQ(image.Ticks, 4u);
    }
}

TEST_F(VersionRule, ScanAssemblyWritesTheReferencedImages)
{
    LUMX_IMAGE shot{}, listed{};
    shot.AdditionalTicks = listed.AdditionalTicks = 1;
    shot.BitMask = listed.BitMask = 2;
    LUMX_IMAGE* list[] = {nullptr, &listed};
    LumxScanAssembleParameters record{};
    record.Shot = &shot;
    record.Shots = list;
    record.ShotCount = 2;

    SetApiVersion(1);
    ApplyVersionRule(record);
    EXPECT_EQ(listed.BitMask, 2u);
    SetApiVersion(0);
    ApplyVersionRule(record);
    EXPECT_EQ(shot.AdditionalTicks, 0u);
    EXPECT_EQ(shot.BitMask, 0u);
    EXPECT_EQ(listed.AdditionalTicks, 0u);
    EXPECT_EQ(listed.BitMask, 0u);
}

}  // namespace
}  // namespace vyk::lumbrix

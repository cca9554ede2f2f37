// The resolution record of a USB camera's acquisition, with the simulated USB library's
// GetSkipBinValue behind the size alignment.
#include "driver/cameras/LumxBinding.h"
#include "driver/cameras/TorfexBinding.h"
#include "driver/cameras/UsbResolution.h"

#include <gtest/gtest.h>

namespace vyk::driver {
namespace {

class UsbResolution : public testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no size is computed without the
    // library loaded.
    void SetUp() override { ASSERT_GT(LoadUsbLibrary(nullptr, kDriverModuleName, 1), 0); }
    void TearDown() override { UnloadUsbLibrary(); }

    // Right and bottom lie just past the window: a left of 10 and a right of 1290 give a width of
    // 1280.
    static puxAcquisParams Params(int32_t mode, int32_t left, int32_t top, int32_t right, int32_t bottom)
    {
        puxAcquisParams params{};
        params.mode = mode;
        params.rcsensorBounds[0] = left;
        params.rcsensorBounds[1] = top;
        params.rcsensorBounds[2] = right;
        params.rcsensorBounds[3] = bottom;
        return params;
    }
};

TEST_F(UsbResolution, WindowCodesAndAlignmentByTypeAndMode)
{
    // The sensor size decides the whole-sensor row: bounds of 4128 x 3072 equal it and are halved
    // to 2064 x 1536, while 4000 x 3000 stays as it is.
    CameraTypeInfo info{};
    info.SensorX = 4128;
    info.SensorY = 3072;
    const struct {
        // The mode here serves the failure messages; the computation reads the one inside params,
        // so a new row must give the same mode twice.
        int32_t type, mode;
        puxAcquisParams params;
        bool standard;
        int16_t x, y, width, height;
        // Sizes are cut down to the alignment. With 0x00020002, 1001 becomes 125 x 8 = 1000 and
        // 1003 becomes 250 x 4 = 1000; with 0x00400040, 1000 becomes 3 x 256 = 768 wide and 7 x
        // 128 = 896 high.
        uint32_t first, second;
        uint16_t special;
    } cases[] = {
        {11, 1, Params(1, 10, 20, 1290, 1044), false, 10, 20, 1280, 1024, 0, 0, 0},
        // binning 2: widths to multiples of 8, heights of 4
        {16, 5, Params(5, 0, 0, 1001, 1003), false, 0, 0, 1000, 1000, 0x00020002, 0x00020002, 0},
        // binning 64: 256 and 128
        {6, 8, Params(8, 0, 0, 1000, 1000), false, 0, 0, 768, 896, 0x00400040, 0x00400040, 0},
        // without a second code the alignment is 0 and the size stays
        {15, 2, Params(2, 0, 0, 1001, 1003), false, 0, 0, 1001, 1003, 0x00100010, 0, 0},
        {16, 4, Params(4, 0, 0, 1001, 1003), false, 0, 0, 1001, 1003, 0x00010001, 0x00010001, 0},
        {16, 8, Params(8, 2, 2, 102, 52), false, 2, 2, 100, 50, 0x00010000, 0, 129},
        // the whole sensor in mode 3 of type 15 becomes the binned size
        {15, 3, Params(3, 0, 0, 4128, 3072), false, 0, 0, 2064, 1536, 0x00100000, 0, 386},
        {15, 3, Params(3, 0, 0, 4000, 3000), false, 0, 0, 4000, 3000, 0x00100000, 0, 386},
        // a standard resolution takes no codes
        {16, 5, Params(5, 0, 0, 1001, 1003), true, 0, 0, 1001, 1003, 0, 0, 0},
        // types without alignment keep odd sizes; modes without a row keep codes 0
        {12, 6, Params(6, 0, 0, 1001, 1003), false, 0, 0, 1001, 1003, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const UsbResolutionRecord r = ComputeUsbResolution(c.params, c.type, info, c.standard);
        EXPECT_EQ(r.x, c.x) << c.type << "," << c.mode;
        EXPECT_EQ(r.y, c.y) << c.type << "," << c.mode;
        EXPECT_EQ(r.width, c.width) << c.type << "," << c.mode;
        EXPECT_EQ(r.height, c.height) << c.type << "," << c.mode;
        EXPECT_EQ(r.firstCode, c.first) << c.type << "," << c.mode;
        EXPECT_EQ(r.secondCode, c.second) << c.type << "," << c.mode;
        EXPECT_EQ(r.specialCode, c.special) << c.type << "," << c.mode;
        // The flag is 1 whatever the type, mode or standard setting of the row, so it has no
        // column in the table.
        EXPECT_EQ(r.flag, 1);
    }
}

// The bounds asked for, 100 x 100 at the origin, differ from the cut-out in all four values, so a
// result taken from them would fail each check.
TEST_F(UsbResolution, FixedCutOutReplacesTheBounds)
{
    CameraTypeInfo info{};
    info.CountOfAMs = 1;
    // Has to equal the mode given to Params below, since the cut-out belongs to one acquisition
    // mode.
    info.AcqProps[0].AcqModeId = 1;
    info.AcqProps[0].FixRes = 1;
    info.AcqProps[0].left = 8;
    info.AcqProps[0].top = 4;
    info.AcqProps[0].width = 640;
    info.AcqProps[0].height = 480;
    const UsbResolutionRecord r = ComputeUsbResolution(Params(1, 0, 0, 100, 100), 11, info, false);
    EXPECT_EQ(r.x, 8);
    EXPECT_EQ(r.y, 4);
    EXPECT_EQ(r.width, 640);
    EXPECT_EQ(r.height, 480);
}

// Mode n takes the n-th set bit, counted from the lowest. The mask 0b10110 has bits 1, 2 and 4
// set: mode 2 gets bit 2, mode 3 gets bit 4, and mode 4 finds none and gets 0. No USB library is
// needed, hence no fixture.
TEST(UsbStandardResolution, NthSetBitOfTheMask)
{
    EXPECT_EQ(StandardResolutionCode(0b10110, 2), 0b100u);
    EXPECT_EQ(StandardResolutionCode(0b10110, 3), 0b10000u);
    EXPECT_EQ(StandardResolutionCode(0b10110, 4), 0u);
    EXPECT_EQ(StandardResolutionCode(0b10110, 1), 0u) << "modes 0 and 1 take none";
    // Bits 0 and 31 are set, so mode 2 would land on bit 31 if it were counted.
    EXPECT_EQ(StandardResolutionCode(0x80000001, 2), 0u) << "bit 31 is not a resolution";
}

}  // namespace
}  // namespace vyk::driver

// What an acquisition delivers: the image geometry of cameras connected in the simulator.

#include "camaccess/api/CKamera.h"
#include "camaccess/api/CKameraManager.h"
#include "camaccess/api/ImageGeometry.h"
#include "camaccess/api/Lumbrix.h"
#include "platform/ambrel/AmbrelControl.h"
#include "tests/camaccess/api/SimulatedCameraRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

namespace vyk::lumbrix {
namespace {

using testing::Id;
using testing::MakeId;
using testing::Processing;

// Asks the library what image size, depth and channel count a camera would deliver, without
// starting an acquisition. The fixture resets the simulator, initialises the library and adds and
// connects cameras by vendor and model. Tests then fill acquisition or scan parameters plus a
// processing record, and read the answer from an info record. That record is often reused between
// calls, so an old value in it can show whether a refused call wrote anything.
class ImageGeometry : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The simulator is reset before LUMX_Init so that cameras and results of an earlier test
        // cannot reach this one.
        AmbrSim_Reset();
        ASSERT_EQ(LUMX_Init(nullptr, 0), 0);
    }
    void TearDown() override
    {
        // The library is shut down first, while the simulator state it was using still exists.
        LUMX_Exit();
        AmbrSim_Reset();
    }
    // The camera must be known to the simulator before the library can connect it. EXPECT is used
    // because the ASSERT macros need a function that returns void.
    Id connect(uint32_t vendor, uint32_t model)
    {
        const Id id = MakeId(vendor, model);
        EXPECT_EQ(AmbrSim_AddCamera(id.lo, id.hi, 1), 0);
        EXPECT_EQ(LUMX_ConnectCamera(id.lo, id.hi, nullptr, 0), 0);
        return id;
    }
};

TEST_F(ImageGeometry, ReducedModeOfTypeOneChecksItsLimits)
{
    const Id id = connect(1100, 17);
    LumxAcquisitionParameters acq{};
    acq.AcquisMode = 257;
    LumxProcessingParameters proc = Processing({1}, 0, 0, 2076, 1548);
    LumxImageInfo info{};
    // Mode 257 reduces both directions by 6: 2076 / 6 = 346 and 1548 / 6 = 258.
    ASSERT_EQ(LUMX_GetCameraImageInfo(id.lo, id.hi, &acq, &proc, &info), 0);
    EXPECT_EQ(info.Width, 346);
    EXPECT_EQ(info.Height, 258);
    EXPECT_EQ(info.BitsPerSample, 12);
    EXPECT_EQ(info.BytesPerSample, 2);
    EXPECT_EQ(info.Channels, 1);

    proc.WindowHeight = 1560;
    // Clearing the record proves that the height 260 = 1560 / 6 comes from the refused call.
    info = {};
    EXPECT_EQ(LUMX_GetCameraImageInfo(id.lo, id.hi, &acq, &proc, &info), 2);
    EXPECT_EQ(info.Height, 260) << "the record is written anyway";

    acq.AcquisMode = 273;
    EXPECT_EQ(LUMX_GetCameraImageInfo(id.lo, id.hi, &acq, &proc, &info), 2) << "a mode of another type";
    EXPECT_EQ(LUMX_GetCameraImageInfo(id.lo, id.hi, nullptr, &proc, &info), 2);
    // Model 99 was never connected, so the answer is 9 and not the 2 for bad parameters.
    EXPECT_EQ(LUMX_GetCameraImageInfo(MakeId(1100, 99).lo, MakeId(1100, 99).hi, &acq, &proc, &info), 9);
}

TEST_F(ImageGeometry, DualOutputAlignmentAndBinnedSize)
{
    Window window{100, 11, 1000, 501};
    // With binning 3 by 2, x and width end as multiples of 6: 100 becomes 96 and 1000 becomes
    // 1002.
    AlignDualOutputWindow({2520, 6668}, 3, 2, 0, window);
    EXPECT_EQ(window.x, 96);
    EXPECT_EQ(window.y, 12);
    EXPECT_EQ(window.width, 1002);
    EXPECT_EQ(window.height, 500);

    const Id id = connect(3910, 2);
    LumxAcquisitionParameters acq{};
    acq.BinningMode = 2;
    acq.BinningX = 3;
    acq.BinningY = 2;
    LumxProcessingParameters proc = Processing({1}, 100, 11, 1000, 501);
    LumxImageInfo info{};
    // The same window goes through the whole call, so the aligned size is what gets binned: 1002 /
    // 3 = 334 and 500 / 2 = 250.
    ASSERT_EQ(LUMX_GetCameraImageInfo(id.lo, id.hi, &acq, &proc, &info), 0);
    EXPECT_EQ(info.Width, 334);
    EXPECT_EQ(info.Height, 250);
}

TEST_F(ImageGeometry, SoftwareBinningAfterInterpolationAndEightBitOutput)
{
    const Id id = connect(1100, 17);
    LumxAcquisitionParameters acq{};
    LumxProcessingParameters proc = Processing({1, 7}, 0, 0, 1000, 800, 3);
    LumxImageInfo info{};
    // The requested factor 3 is raised to 4, hence 1000 / 4 = 250 and 800 / 4 = 200. Step 7 in the
    // list accounts for the three channels.
    ASSERT_EQ(LUMX_GetCameraImageInfo(id.lo, id.hi, &acq, &proc, &info), 0);
    EXPECT_EQ(info.Width, 250) << "b = up(3) = 4";
    EXPECT_EQ(info.Height, 200);
    EXPECT_EQ(info.Channels, 3);

    acq.Reduc8Bit = 4;
    LumxProcessingParameters dib = Processing({1, 7, 34}, 0, 0, 1000, 800);
    // The fill pattern makes any write visible: an untouched 32-bit field reads 0x5A5A5A5A.
    std::memset(&info, 0x5A, sizeof(info));
    EXPECT_EQ(LUMX_GetCameraImageInfo(id.lo, id.hi, &acq, &dib, &info), 2);
    EXPECT_EQ(info.Width, 0x5A5A5A5A) << "nothing written";
    proc = Processing({1}, 0, 0, 1000, 800);
    ASSERT_EQ(LUMX_GetCameraImageInfo(id.lo, id.hi, &acq, &proc, &info), 0);
    EXPECT_EQ(info.BitsPerSample, 8);
    EXPECT_EQ(info.BytesPerSample, 1);

    acq.Reduc8Bit = 0;
    // The same step list passes once Reduc8Bit is 0, so it was the combination that was refused;
    // step 34 gives 8 bits by itself.
    ASSERT_EQ(LUMX_GetCameraImageInfo(id.lo, id.hi, &acq, &dib, &info), 0);
    EXPECT_EQ(info.Channels, static_cast<int32_t>(LUMX_CHANNELS_DIB));
    EXPECT_EQ(info.BitsPerSample, 8);
}

TEST_F(ImageGeometry, LineModesAndClippedWindows)
{
    const Id line = connect(1100, 0xf00003);  // type 17
    LumxAcquisitionParameters acq{};
    acq.AcquisMode = 304;
    LumxProcessingParameters proc = Processing({1}, 5, 5, 99999, 7);
    LumxImageInfo info{};
    info.BytesPerSample = 77;
    // Mode 304 has a fixed image size: neither the width 99999 nor the height 7 of the request
    // shows in the result.
    ASSERT_EQ(LUMX_GetCameraImageInfo(line.lo, line.hi, &acq, &proc, &info), 0);
    EXPECT_EQ(info.Width, 1536);
    EXPECT_EQ(info.Height, 232);
    EXPECT_EQ(info.BytesPerSample, 77) << "not written";
    acq.AcquisMode = 0;
    ASSERT_EQ(LUMX_GetCameraImageInfo(line.lo, line.hi, &acq, &proc, &info), 0);
    EXPECT_EQ(info.Width, 3072) << "clipped to the sensor, not refused";
}

TEST_F(ImageGeometry, ScansAnswerTheirShotsOrTheAssembledImage)
{
    const Id id = connect(1100, 17);
    LumxScanParameters scan{};
    scan.ScanMode = 1;
    LumxProcessingParameters proc = Processing({1}, 1, 0, 1001, 800);
    LumxImageInfo info{};
    ASSERT_EQ(LUMX_GetCameraImageInfoScan(id.lo, id.hi, &scan, &proc, &info), 0);
    // Scan mode 1 takes four shots, and each is described as a raw single-channel image until
    // assembly is requested.
    EXPECT_EQ(info.ImageCount, 4);
    EXPECT_EQ(info.Width, 1000) << "a colour camera's window is made even";
    EXPECT_EQ(info.Height, 800);
    EXPECT_EQ(info.Channels, 1);
    EXPECT_EQ(info.BitsPerSample, 12);

    scan.Assemble = 1;
    proc = Processing({1, 7}, 0, 0, 1000, 800);
    ASSERT_EQ(LUMX_GetCameraImageInfoScan(id.lo, id.hi, &scan, &proc, &info), 0);
    EXPECT_EQ(info.ImageCount, 1);
    EXPECT_EQ(info.Channels, 3);

    LumxProcessingParameters dib = Processing({1, 7, 512}, 0, 0, 1000, 800);
    ASSERT_EQ(LUMX_GetCameraImageInfoScan(id.lo, id.hi, &scan, &dib, &info), 0);
    EXPECT_EQ(info.Channels, static_cast<int32_t>(LUMX_CHANNELS_DIB));
    scan.Assemble = 0;
    // ImageCount was 1 after the assembled call, so reading 4 here shows that the refused call
    // wrote the record.
    EXPECT_EQ(LUMX_GetCameraImageInfoScan(id.lo, id.hi, &scan, &dib, &info), 2);
    EXPECT_EQ(info.ImageCount, 4) << "the record stays written";

    LumxAcquisitionParameters acq{};
    ASSERT_EQ(LUMX_GetCameraImageInfo(id.lo, id.hi, &acq, &dib, &info), 0);
    EXPECT_EQ(info.Channels, 3) << "the plain geometry marks only step 34";

    scan.ScanMode = 0;
    EXPECT_EQ(LUMX_GetCameraImageInfoScan(id.lo, id.hi, &scan, &proc, &info), 2);
    scan.ScanMode = 1;
    // A negative window origin is refused, not clipped.
    proc = Processing({1}, -2, 0, 1000, 800);
    EXPECT_EQ(LUMX_GetCameraImageInfoScan(id.lo, id.hi, &scan, &proc, &info), 2);
}

TEST(ImageGeometryRounding, EvenKeepsTwentyFourBits)
{
    EXPECT_EQ(EvenDown(7), 6);
    EXPECT_EQ(EvenUp(7), 8);
    // Bits above the lower 24 are dropped together with bit 0: 0x1000003 & 0xFFFFFE = 2.
    EXPECT_EQ(EvenDown(0x1000003), 2);
}

}  // namespace
}  // namespace vyk::lumbrix

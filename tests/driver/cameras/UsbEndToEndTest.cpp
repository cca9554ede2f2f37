// The main road of a USB camera through the driver object: found, opened by the registry as a
// USB camera object, asked what it delivers, grabbed into the client's record and closed,
// against the simulated USB library.
#include "driver/api/PuxImpl.h"
#include "tests/driver/cameras/UsbCameraFixture.h"

namespace vyk::driver {
namespace {

using test_usb::ClientImage;

class UsbEndToEnd : public test_usb::UsbCameraTest {
protected:
    void TearDown() override
    {
        PuxImpl::Instance()->Exit();
        UsbCameraTest::TearDown();
    }
};

TEST_F(UsbEndToEnd, GrabThroughTheDriverObject)
{
    Plug(0xC001, 0x4321);
    PuxImpl& pux = *PuxImpl::Instance();
    uint32_t success = 0;
    ASSERT_EQ(pux.Init2(nullptr, 0, PUX_OPTION_USB, &success), 0);
    uint64_t list[4] = {};
    uint32_t count = 4;
    ASSERT_EQ(pux.FindCameras(&count, list), 0);
    ASSERT_EQ(count, 1u);
    ASSERT_EQ(pux.OpenCamera(list[0]), 0);
    EXPECT_NE(dynamic_cast<CamUK*>(pux.Registry().FindCamera(list[0]).get()), nullptr);
    EXPECT_EQ(pux.IsOpen(list[0]), 1);

    const puxAcquisParams params = Params(0, 1, 0, 40, 30);
    puxImgInfo info{};
    ASSERT_EQ(pux.GetAcquisitionInfo(list[0], &params, &info), 0);
    EXPECT_EQ(info.DimX, 40u);
    EXPECT_EQ(info.Channels, 3u);
    ClientImage image(40, 30, 3);
    puxImg* records[] = {&image.record};
    ASSERT_EQ(pux.Acquire(list[0], &params, records, 1), 0);
    ASSERT_TRUE(completions_.WaitFor(1));
    EXPECT_EQ(completions_.At(0).status, 0);
    EXPECT_EQ(completions_.At(0).record, &image.record);
    uint32_t power = 0;
    EXPECT_EQ(pux.Dispose(list[0], &power, PUX_FOURCC('U', 'P', 'W', 'R')), 0);
    EXPECT_EQ(pux.CloseCamera(list[0]), 0);
    EXPECT_EQ(Calls("TorFEX_FreeCamera"), 1);
}

}  // namespace
}  // namespace vyk::driver

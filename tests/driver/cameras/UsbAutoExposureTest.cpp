// The camera's exposure control and the searches for an optimal exposure of a
// USB camera, over the simulated USB library.
#include "tests/driver/cameras/UsbFeatureFixture.h"

#include "driver/api/PuxImpl.h"
#include "platform/debug/DebugOutput.h"

#include <atomic>
#include <thread>

namespace vyk::driver {
namespace {

using test_usb::ExposureRanges;
using test_usb::Record;

constexpr uint32_t Code(const char (&text)[5])
{
    return PUX_FOURCC(text[0], text[1], text[2], text[3]);
}

struct Reports {
    static void PUX_STDCALL Proc(uint32_t exposure, intptr_t user)
    {
        auto* self = reinterpret_cast<Reports*>(user);
        self->last.store(exposure);
        ++self->count;
    }
    std::atomic<uint32_t> last{0};
    std::atomic<int> count{0};
};

class UsbAutoExposure : public test_usb::UsbFeatureTest {
protected:
    void TearDown() override
    {
        TraceControlRecord none{sizeof(TraceControlRecord), PUX_TRACE_TAG, 0, {}, {}};
        PuxImpl::Instance()->SetTraceMasks(&none);
        ::unsetenv("VYK_DEBUG_OUTPUT");
        UsbFeatureTest::TearDown();
    }
    // A monochrome camera of exposures 10 us to 2 s in steps of 1.
    CamUK& OpenMono(uint64_t without = 0)
    {
        return OpenWith(
            false,
            {{usbfn::kExposure, ExposureRanges({{10, 2000000, 1}})}, {usbfn::kAutoExposure, Record(32).u16(2, 200)}},
            without);
    }
    static puxExpCtrl Region()
    {
        puxExpCtrl region{};
        region.roi[2] = 64;
        region.roi[3] = 48;
        region.pExpCallback = &Reports::Proc;
        return region;
    }
};

TEST_F(UsbAutoExposure, ASingleShotSearchFollowsTheSelectionRule)
{
    CamUK& camera = OpenMono();
    // Image 1 extrapolates past 1.1 x 10 ms; image 2 gives 10 + 9990 x 245 / 90.
    Levels(0, {10, 20, 100, 200, 255, 255});
    ::setenv("VYK_DEBUG_OUTPUT", "1", 1);
    TraceControlRecord traces{sizeof(TraceControlRecord), PUX_TRACE_TAG, 0, {}, {0, 0, 0, 1u << (124 - 96)}};
    ASSERT_EQ(PuxImpl::Instance()->SetTraceMasks(&traces), 0);
    platform::DebugOutputCapture capture;
    Reports reports;
    puxExpCtrl region = Region();
    puxAcquisParams params = Params(0, 1, 4);
    ASSERT_EQ(camera.GetAutoExposureIF()->GetOptimalExposureTime(&region, &params, intptr_t(&reports)), 0);
    EXPECT_EQ(reports.count.load(), 1);
    EXPECT_EQ(reports.last.load(), 27205u);
    EXPECT_NE(capture.text().find("(*pExpCallback)(27205,"), std::string::npos) << capture.text();
    EXPECT_NE(capture.text().find(") : void\n"), std::string::npos);
    EXPECT_EQ(Calls("TorFEX_GetImage"), 6);
    EXPECT_EQ(camera.CurrentExposure(), 27205u);
}

TEST_F(UsbAutoExposure, AMultiShotSearchWithoutTheCapabilityCapturesNothing)
{
    CamUK& camera = OpenWith(false, {{usbfn::kExposure, ExposureRanges({{10, 2000000, 1}})},
                                     {usbfn::kAutoExposure, Record(32).u16(2, 200)},
                                     {usbfn::kMultiShot, Record(4).u16(0, 5)}});
    int32_t pointer = 1;
    ASSERT_EQ(camera.Dispose(&pointer, Code("UOET")), 0);
    Reports reports;
    puxExpCtrl region = Region();
    puxAcquisParams params = Params(0, 1, 4);
    ClearCalls();
    EXPECT_EQ(camera.GetAutoExposureIF()->GetOptimalExposureTime(&region, &params, intptr_t(&reports)), 0);
    EXPECT_EQ(Calls("TorFEX_GetImage"), 0);
    EXPECT_LE(Calls("TorFEX_SetExposureTime"), 1) << "the preparation's at most";
    EXPECT_EQ(reports.count.load(), 0);
    EXPECT_EQ(camera.GetAutoExposureIF()->GetOptimalExposureTime(&region, nullptr, 0), 8);
}

TEST_F(UsbAutoExposure, AMultiShotSearchRunsTwoShotsOfThree)
{
    CamUK& camera = OpenWith(
        false, {{usbfn::kExposure, ExposureRanges({{10, 2000000, 1}})}, {usbfn::kMultiShot, Record(4).u16(0, 8)}});
    int32_t pointer = 1;
    ASSERT_EQ(camera.Dispose(&pointer, Code("UOET")), 0);
    Levels(0, {10, 20, 100, 200, 255, 255});
    Reports reports;
    puxExpCtrl region = Region();
    puxAcquisParams params = Params(0, 1, 4);
    ClearCalls();
    ASSERT_EQ(camera.GetAutoExposureIF()->GetOptimalExposureTime(&region, &params, intptr_t(&reports)), 0);
    EXPECT_EQ(Writes(usbfn::kMultiShot), 2);
    EXPECT_EQ(reports.last.load(), 27205u);
    EXPECT_EQ(reports.count.load(), 1);
}

TEST_F(UsbAutoExposure, TheControlRecordAndItsSwitchOff)
{
    CamUK& camera = OpenMono();
    AutoExposureIF& control = *camera.GetAutoExposureIF();
    Reports reports;
    puxExpCtrl request = Region();
    request.bActive = 0x80000000u | 50000;
    request.targetbrightness = 0.5;
    ClearCalls();
    ASSERT_EQ(control.ActivateExposureControl(&request, intptr_t(&reports)), 0);
    const auto record = Written(usbfn::kAutoExposure, 48);
    EXPECT_EQ(record[0], 1);
    EXPECT_EQ(record[3], 99);
    EXPECT_EQ(At16(record, 4), 100) << "half of the largest level 200";
    EXPECT_EQ(At16(record, 12), 64);
    EXPECT_EQ(At32(record, 24), 10u);
    EXPECT_EQ(At32(record, 28), 50000u) << "the limit of bit 31";
    EXPECT_EQ(control.ActivateExposureControl(&request, 0), 0) << "unchanged";
    EXPECT_EQ(Writes(usbfn::kAutoExposure), 1);

    Answer(0, usbfn::kExposure, Record(4).u32(0, 4321));
    request.bActive = 0;
    ASSERT_EQ(control.ActivateExposureControl(&request, 0), 0);
    EXPECT_EQ(camera.CurrentExposure(), 4321u) << "the camera's exposure taken over";
    EXPECT_EQ(control.ActivateExposureControl(nullptr, 0), 8);
}

TEST_F(UsbAutoExposure, ActivationChangedDuringLiveIsSeenByTheWorker)
{
    CamUK& camera = OpenMono();
    AutoExposureIF& control = *camera.GetAutoExposureIF();
    Reports reports;
    puxExpCtrl request = Region();
    request.bActive = 1;
    ASSERT_EQ(control.ActivateExposureControl(&request, intptr_t(&reports)), 0);
    puxAcquisParams params = Params(1, 1, 4);
    ASSERT_EQ(camera.Grab(&params, nullptr), 0);
    for (int i = 0; i < 200; ++i) {
        request.targetbrightness = (i % 10) / 10.0;
        request.bActive = i % 3 != 0;
        control.ActivateExposureControl(&request, intptr_t(&reports));
    }
    request.bActive = 1;
    request.targetbrightness = 0.7;
    ASSERT_EQ(control.ActivateExposureControl(&request, intptr_t(&reports)), 0);
    const int before = reports.count.load();
    ASSERT_TRUE(completions_.WaitFor(size_t(completions_.Count() + 3)));
    EXPECT_GT(reports.count.load(), before) << "the worker reports to the active request";
    EXPECT_EQ(camera.AbortAcquisition(), 0);
}

}  // namespace
}  // namespace vyk::driver

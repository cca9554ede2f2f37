// Exposure, gain, white balance, gamma, cooling and measured values of a USB
// camera over the simulated USB library.
#include "tests/driver/cameras/UsbFeatureFixture.h"

#include "driver/api/PuxImpl.h"
#include "driver/api/timing.h"

#include <array>
#include <fstream>

namespace vyk::driver {
namespace {

using test_usb::ExposureRanges;
using test_usb::Record;

using test_usb::kSimulatedFunctions;

class UsbSettings : public test_usb::UsbFeatureTest {
protected:
    // Gain ranges 1000..16000 in steps of 10, without a default of its own.
    static std::vector<uint8_t> GainCaps() { return Record(20).u16(2, 1).u32(8, 1000).u32(12, 16000).u32(16, 10); }
};

// A request close enough to the applied exposure is answered with the applied value and does not
// reach the library. At 160, requests 4 away are absorbed, while 170 leads to a second call.
TEST_F(UsbSettings, ExposureWithinHalfAStepMakesNoCall)
{
    CamUK& camera = OpenWith(false, {{usbfn::kExposure, ExposureRanges()}});
    // Drops the calls made while opening, so that the counts below start at the first
    // SetExposureTime.
    ClearCalls();
    EXPECT_EQ(camera.SetExposureTime(160), 160);
    EXPECT_EQ(Calls("TorFEX_SetExposureTime"), 1);
    EXPECT_EQ(camera.SetExposureTime(164), 160) << "the applied value";
    EXPECT_EQ(camera.SetExposureTime(156), 160);
    EXPECT_EQ(Calls("TorFEX_SetExposureTime"), 1);
    EXPECT_EQ(camera.SetExposureTime(170), 170);
    EXPECT_EQ(Calls("TorFEX_SetExposureTime"), 2);

    // Ticks of a USB camera are microseconds, fitted to the exposure ranges on the way in: 1499
    // becomes 1000. The way back does not quantise, so 1499 ticks stay 1499 microseconds. TtToMSec
    // rounds, turning 2500 ticks into 3 ms.
    EXPECT_EQ(camera.MSecToTicks(1, 0, 0), 1000u);
    EXPECT_EQ(camera.MSecToTicks(3, 0, 0), 3000u);
    EXPECT_EQ(camera.MicroSecondsToTicks(1499, 0, 0), 1000u);
    EXPECT_EQ(camera.TicksToMSec(1499, 0, 0), 1u);
    EXPECT_EQ(camera.TicksToMicroSeconds(1499, 0, 0), 1499u);
    EXPECT_EQ(camera.MSecToTt(3, 0, 0).stdTicks, 3000u);
    EXPECT_EQ(camera.TtToMSec(Tt{2500, 0}, 0, 0), 3u);
    EXPECT_EQ(camera.MicroSecondsToTt(5, 0, 0, 0).stdTicks, 0u);
}

// Takes the public path through the driver object, Init2, FindCameras and OpenCamera, instead of
// the fixture's OpenWith, and expects the same tick values as the camera object gives.
TEST_F(UsbSettings, TheDriversConversionsOfAUsbCamera)
{
    // The camera of the configuration, found and opened by the driver object.
    std::ofstream(config_ / "sim.ini") << "[torfex]\nnocameras = 1\n[torfex.camera1]\nunit = 4660\n"
                                          "product = 49153\nproduction = 0\n";
    Sim<decltype(&::torfexsim_Reset)>("torfexsim_Reset")();
    // Set before the camera is opened, because the expected 1000 and 3000 ticks depend on these
    // ranges.
    SetCaps(0, usbfn::kExposure, ExposureRanges());
    PuxImpl& pux = *PuxImpl::Instance();
    uint32_t success = 0;
    ASSERT_EQ(pux.Init2(nullptr, 0, PUX_OPTION_USB, &success), 0);
    uint64_t list[4] = {};
    // Goes in as the room in list and comes back as the number of cameras found.
    uint32_t count = 4;
    ASSERT_EQ(pux.FindCameras(&count, list), 0);
    ASSERT_EQ(count, 1u);
    ASSERT_EQ(pux.OpenCamera(list[0]), 0);
    EXPECT_EQ(pux.MSecToTicks(list[0], 1, 0, 0), 1000u);
    EXPECT_EQ(pux.MSecToTicks(list[0], 3, 0, 0), 3000u);
    EXPECT_EQ(pux.TicksToMSec(list[0], 1499, 0, 0), 1u);
    // puxMSecToTt computes by the type of the handle, which gives 0 for USB
    // types.
    const TtClass handle = ClassifyForTt(list[0]);
    const Tt tt = MSecToTtByType(handle.type, handle.valid, 3, 0, 0, false);
    EXPECT_EQ(tt.stdTicks, 0u);
    EXPECT_EQ(tt.addTicks, 0u);
    // The driver object is a single instance reached through Instance(), so it is shut down here
    // rather than left initialised for the tests that follow.
    pux.Exit();
}

TEST_F(UsbSettings, AZeroStepQuantisesWithoutACrash)
{
    // With a step of 0 taken as 1, 155 is kept exactly, and 3 ms, or 3000 microseconds, is cut to
    // the maximum of 1000.
    CamUK& camera = OpenWith(false, {{usbfn::kExposure, ExposureRanges({{100, 1000, 0}})}});
    EXPECT_EQ(camera.MSecToTicks(3, 0, 0), 1000u);
    EXPECT_EQ(camera.MicroSecondsToTicks(155, 0, 0), 155u);
}

// Gain factors are relative to the base gain, which here comes from the camera type because the
// capability has no default. A factor of 0.5 is accepted but applied as 1.0, and GetGain reports
// the applied factor, not the requested one.
TEST_F(UsbSettings, GainBelowOneIsTheBaseGain)
{
    CamUK& camera = OpenWith(false, {{usbfn::kGain, GainCaps()}});
    ASSERT_NE(camera.GetGainIF(), nullptr);
    EXPECT_EQ(camera.GetGainIF()->SetGain(0.5), 0);
    double gain = 0;
    ASSERT_EQ(camera.GetGainIF()->GetGain(&gain), 0);
    EXPECT_DOUBLE_EQ(gain, 1.0);
    // The 24-byte gain record starts with a 16-bit code that tells which gains are set; 32-bit
    // gains follow from offset 4, with the common gain at 20.
    const auto record = Written(usbfn::kGain, 24);
    EXPECT_EQ(At16(record, 0), 32) << "monochrome: the common gain";
    EXPECT_EQ(At32(record, 4), 1100u) << "the base gain of type 7";
    EXPECT_EQ(At32(record, 20), 1100u);

    ASSERT_EQ(camera.GetGainIF()->SetGain(2.0), 0);
    ASSERT_EQ(camera.GetGainIF()->GetGain(&gain), 0);
    EXPECT_DOUBLE_EQ(gain, 2.0);
    EXPECT_EQ(camera.GetGainIF()->GetGain(nullptr), 8);
}

TEST_F(UsbSettings, AColourGainChangeWritesTheChannelsAndKeepsTheBalance)
{
    CamUK& camera = OpenWith(true, {{usbfn::kGain, GainCaps()}});
    // Set before the gain so that there is a balance to keep; the gain change must then rescale
    // all three channels.
    ASSERT_EQ(camera.SetWhiteBalance(1.5, 1.0, 2.0), 0);
    ClearCalls();
    ASSERT_EQ(camera.GetGainIF()->SetGain(2.0), 0);
    // Checks for at least one write, leaving open how many records a gain change takes; the values
    // below come from the record read back.
    EXPECT_GE(Writes(usbfn::kGain), 1);
    const auto record = Written(usbfn::kGain, 24);
    EXPECT_EQ(At16(record, 0), 25);
    EXPECT_EQ(At32(record, 4), 3300u) << "2200 x 1.5";
    EXPECT_EQ(At32(record, 8), 2200u);
    // Each channel is base gain x gain x its balance factor: 1100 x 2.0 x 2.0 for blue.
    EXPECT_EQ(At32(record, 12), 4400u);
    double r = 0, g = 0, b = 0;
    ASSERT_EQ(camera.GetCurrentWhiteBalance(&r, &g, &b), 0);
    EXPECT_EQ((std::array<double, 3>{r, g, b}), (std::array<double, 3>{1.5, 1.0, 2.0}));
    EXPECT_EQ(camera.GetCurrentWhiteBalance(nullptr, &g, &b), 8);
}

TEST_F(UsbSettings, WhiteBalanceOperations)
{
    CamUK& camera = OpenWith(true, {{usbfn::kGain, GainCaps()}});
    EXPECT_EQ(camera.SetImageWhiteBalance(0, 1, 1), 31) << "a zero component";
    // The factors are inverse to the components, with green as 1: 200 / 100 = 2 for red and 200 /
    // 50 = 4 for blue. This division is why a zero component is refused above.
    ASSERT_EQ(camera.SetImageWhiteBalance(100, 200, 50), 0);
    double r = 0, g = 0, b = 0;
    ASSERT_EQ(camera.GetCurrentWhiteBalance(&r, &g, &b), 0);
    EXPECT_DOUBLE_EQ(r, 2.0);
    EXPECT_DOUBLE_EQ(g, 1.0);
    EXPECT_DOUBLE_EQ(b, 4.0);

    // From a rectangle: the library's errors, each as its own code.
    const struct {
        uint32_t error;
        int32_t result;
    } cases[] = {{521, 46}, {522, 45}, {523, 51}, {600, 31}};
    for (const auto& c : cases) {
        // Faults are tied to a call number, so each round aims at the next TorFEX_SetFunction
        // call, counted from those already made.
        Fault("TorFEX_SetFunction", Calls("TorFEX_SetFunction") + 1, c.error);
        const puxRect rect{10, 20, 200, 100};
        EXPECT_EQ(camera.SetWhiteBalanceFromRect(&rect), c.result) << c.error;
    }
    // Success: odd edges moved in, sizes cut to multiples of 4, the factors from
    // the gains.
    Sim<decltype(&::torfexsim_ClearFaults)>("torfexsim_ClearFaults")();
    // The gains that the camera reports after balancing. Divided by the green gain of 1100 they
    // give the factors 2.0, 1.0 and 3.0.
    Answer(0, usbfn::kGain, Record(24).u16(0, 25).u32(4, 2200).u32(8, 1100).u32(12, 3300));
    // Left 11 moves to 12, so the width is 211 - 12 = 199, cut to 196; top 21 moves to 22, so the
    // height is 121 - 22 = 99, cut to 96.
    const puxRect odd{11, 21, 211, 121};
    ASSERT_EQ(camera.SetWhiteBalanceFromRect(&odd), 0);
    const auto wb = Written(usbfn::kWhiteBalance, 60);
    EXPECT_EQ(At16(wb, 0), 12);
    EXPECT_EQ(At16(wb, 2), 22);
    EXPECT_EQ(At16(wb, 4), 196) << "199 cut";
    EXPECT_EQ(At16(wb, 6), 96) << "99 cut";
    EXPECT_EQ(At32(wb, 12), 1u);
    ASSERT_EQ(camera.GetCurrentWhiteBalance(&r, &g, &b), 0);
    EXPECT_DOUBLE_EQ(r, 2.0);
    EXPECT_DOUBLE_EQ(b, 3.0);
}

// The camera has a gain capability and the arguments are all valid, so the 19 can be put down to
// the missing colour alone.
TEST_F(UsbSettings, MonochromeCamerasHaveNoWhiteBalance)
{
    CamUK& camera = OpenWith(false, {{usbfn::kGain, GainCaps()}});
    double r = 0, g = 0, b = 0;
    const puxRect rect{0, 0, 8, 8};
    EXPECT_EQ(camera.SetWhiteBalance(1, 1, 1), 19);
    EXPECT_EQ(camera.SetImageWhiteBalance(1, 2, 3), 19);
    EXPECT_EQ(camera.GetCurrentWhiteBalance(&r, &g, &b), 19);
    EXPECT_EQ(camera.SetWhiteBalanceFromRect(&rect), 19);
}

TEST_F(UsbSettings, GammaInTheCameraAndOnTheHost)
{
    const puxGamma on{1, 2.0};
    EXPECT_EQ(OpenWith(true, {}, usbfn::kGamma).GetGammaIF()->ActivateGammaProcessing(&on), 8) << "no capability";
    // The capabilities are given when a camera is opened, so a second set within one test needs a
    // fresh start.
    Restart();
    CamUK& camera = OpenWith(true, {{usbfn::kGamma, Record(12).u32(0, 200).u32(4, 5000).u32(8, 10)}});
    GammaIF& gamma = *camera.GetGammaIF();
    EXPECT_EQ(gamma.ActivateGammaProcessing(nullptr), 8);
    // Switching off writes the neutral 1000 but still stores the 2.0, which is why
    // SetGammaState(1) below can write 500 without being given a gamma.
    const puxGamma off{0, 2.0};
    ASSERT_EQ(gamma.ActivateGammaProcessing(&off), 0);
    EXPECT_EQ(At32(Written(usbfn::kGamma, 4), 0), 1000u) << "gamma off";
    EXPECT_EQ(gamma.SetGammaState(1), 0);
    EXPECT_EQ(gamma.GetGammaState(), 1);
    EXPECT_EQ(At32(Written(usbfn::kGamma, 4), 0), 500u) << "1000 / 2";
    const puxGamma identity{1, 1.0};
    ASSERT_EQ(gamma.ActivateGammaProcessing(&identity), 0);
    // The interface does not expose the host tables, so the cast goes to the USB implementation
    // behind it.
    const UsbGammaTables& tables = static_cast<UsbGammaFeature&>(gamma).Tables();
    puxCamInfo info{};
    ASSERT_EQ(camera.GetCameraInfo(&info), 0);
    // One entry for each pixel value, so a bit depth of 12 would mean 4096 entries; a gamma of 1.0
    // must map each value to itself.
    ASSERT_EQ(tables.Table16().size(), size_t{1} << info.BitDepth);
    for (size_t i = 0; i < tables.Table16().size(); ++i) {
        ASSERT_EQ(tables.Table16()[i], i);
    }
}

TEST_F(UsbSettings, CoolingAndMeasuredValues)
{
    EXPECT_EQ(OpenWith(true, {}).SetPeltier(50, 1), 31) << "no cooling capability";
    Restart();
    // A 32-bit count, then entries of 12 bytes with the divisor at offset 10 of each: 10 for the
    // first value and 0 for the second.
    const std::vector<uint8_t> measured = Record(4 + 2 * 12).u32(0, 2).u16(4 + 10, 10).u16(16 + 10, 0);
    CamUK& camera = OpenWith(
        true, {{usbfn::kCooling, Record(4).u8(1, 20).u8(2, 100).u8(3, 5)}, {usbfn::kMeasuredValues, measured}});
    // In the written record, byte 0 holds the mode, where an argument of 1 becomes 2 and 0 stays
    // 0, and byte 8 holds the level, fitted to the capability's 20 to 100 in steps of 5.
    ASSERT_EQ(camera.SetPeltier(52, 1), 0);
    auto record = Written(usbfn::kCooling, 64);
    EXPECT_EQ(record[0], 2);
    EXPECT_EQ(record[8], 50) << "52 rounded to the step of 5";
    ASSERT_EQ(camera.SetPeltier(5, 0), 0);
    record = Written(usbfn::kCooling, 64);
    EXPECT_EQ(record[0], 0);
    EXPECT_EQ(record[8], 20) << "below the minimum: the minimum";

    double value = -1;
    // The raw value is a signed 16-bit number, divided by the entry's divisor: -235 / 10 = -23.5.
    // Read as unsigned it would come out as 6530.1.
    Answer(0, usbfn::kMeasuredValues, Record(4).u16(0, 0).u16(2, uint16_t(-235)));
    ASSERT_EQ(camera.GetMeasuredValue(0, 0, &value), 0);
    EXPECT_DOUBLE_EQ(value, -23.5);
    // Refused before dividing, as a divisor of 0 has no usable result.
    EXPECT_EQ(camera.GetMeasuredValue(0, 1, &value), 8) << "divisor 0";
    EXPECT_EQ(camera.GetMeasuredValue(0, 2, &value), 8) << "past the count";
    EXPECT_EQ(camera.GetMeasuredValue(1, 0, &value), 19);
    EXPECT_EQ(camera.GetMeasuredValue(0, 0, nullptr), 8);
}

}  // namespace
}  // namespace vyk::driver

// The USB camera object against the simulated USB library: connecting, opening (records,
// serial text, type, function table) and closing, and the requests of puxDispose.
#include "tests/driver/cameras/UsbCameraFixture.h"

#include "driver/api/CameraRegistry.h"
#include "driver/cameras/LittleEndian.h"

#include <cstring>

namespace vyk::driver {
namespace {

using test_usb::UsbCameraTest;

constexpr uint32_t Code(const char (&text)[5]) { return PUX_FOURCC(text[0], text[1], text[2], text[3]); }

TEST_F(UsbCameraTest, OpenReadsTheRecordsSerialTextTypeAndFunctions)
{
    Plug(0xC009, 0xABF23456, (11u << 16) | (12u << 8) | 'O');
    CamUK& camera = Open(6);
    EXPECT_STREQ(camera.SerialText(), "1112-79-23456") << "the low 20 bits of the serial number";
    EXPECT_EQ(camera.GetType(), 15) << "from the sensor code";
    EXPECT_EQ(camera.IsOpen(), 1);
    EXPECT_EQ(camera.CameraIndex(), 0);
    EXPECT_TRUE(camera.Functions().Loaded());
    EXPECT_EQ(camera.Functions().StandardResolutions(), 0x8000u) << "types 15 and 16";
    puxCamInfo info{};
    ASSERT_EQ(camera.GetCameraInfo(&info), 0);
    EXPECT_EQ(info.SensorX, 2080u);
    EXPECT_EQ(info.BitDepth, 12u);
    EXPECT_EQ(Calls("TorFEX_GetFunctionCaps"), 2 * 19) << "size and record of id 0 and the 18 functions";
    puxAcquisParams kept{};
    ASSERT_EQ(camera.GetAcquisParams(&kept), 0);
    EXPECT_EQ(kept.rcsensorBounds[2], 2080) << "the whole sensor";
    EXPECT_EQ(kept.ccdtransferCode, 219);
    EXPECT_EQ(camera.Close(), 0);
    EXPECT_EQ(camera.IsOpen(), 0);
    EXPECT_EQ(camera.CameraIndex(), kNoUsbCamera);
    EXPECT_EQ(Calls("TorFEX_FreeCamera"), 1);
}

TEST_F(UsbCameraTest, TheRegistryCreatesUsbCamerasForTheUsbModels)
{
    for (int32_t model = 0; model < 25; ++model) {
        const auto camera = CreateCameraObject(1, 2, model);
        ASSERT_NE(camera, nullptr);
        EXPECT_EQ(dynamic_cast<CamUK*>(camera.get()) != nullptr, model >= 11 && model <= 21) << model;
        EXPECT_EQ(camera->GetModelIndex(), model);
    }
}

TEST_F(UsbCameraTest, UnknownSensorKeepsTheRegistryTypeAndType21ReadsNoFunctions)
{
    Plug(0x1234);
    EXPECT_EQ(Open(11).GetType(), 11);
    camera_.reset();
    Sim<decltype(&::torfexsim_Reset)>("torfexsim_Reset")();
    Plug(0x1234);
    int32_t result = -1;
    CamUK& unknown = Open(21, 0, &result);
    EXPECT_EQ(unknown.GetType(), 21);
    EXPECT_EQ(Calls("TorFEX_GetCameraFunctions"), 0);
    EXPECT_FALSE(unknown.Functions().Loaded());
    puxCamInfo info{};
    EXPECT_EQ(unknown.GetCameraInfo(&info), 3) << "no camera-type record";
}

TEST_F(UsbCameraTest, ConnectFailsForAMissingCameraAndANegativeIndexSendsTheHeartBeat)
{
    CamUK missing(1, 2, 11);
    EXPECT_EQ(missing.Connect(3), 3);
    EXPECT_EQ(missing.IsOpen(), 0);
    EXPECT_EQ(missing.Open(), 3) << "not connected";

    Plug(0xC001);
    CamUK camera(1, 2, 11);
    ASSERT_EQ(camera.Connect(int32_t(0x80000000u)), 0);
    EXPECT_EQ(camera.CameraIndex(), 0);
    ASSERT_EQ(Calls("TorFEX_HeartBeatCfg"), 1);
    TorFexSimCall call{};
    for (int32_t i = 0; i < AllCalls(); ++i) {
        Sim<decltype(&::torfexsim_GetCall)>("torfexsim_GetCall")(i, &call);
        if (std::strcmp(Sim<decltype(&::torfexsim_FunctionName)>("torfexsim_FunctionName")(call.Function),
                        "TorFEX_HeartBeatCfg") == 0) {
            break;
        }
    }
    EXPECT_EQ(call.Args[1], 0) << "value 0";
    EXPECT_EQ(camera.Connect(0), 3) << "already open";
    camera.Close();
}

TEST_F(UsbCameraTest, DisposeRequests)
{
    Plug(0xC001, 0x1234, 'A', 0x47000000);
    std::vector<uint8_t> gain(20, 0);
    le::Put16(gain.data() + 2, 1);
    le::Put16(gain.data() + 6, 1000);
    le::Put32(gain.data() + 8, 1000);
    le::Put32(gain.data() + 12, 8000);
    SetCaps(0, usbfn::kGain, gain);
    CamUK closed(1, 2, 11);
    for (const uint32_t code : {Code("UPWR"), Code("USB0"), Code("MAXG"), Code("ZZZZ")}) {
        uint32_t word = 0;
        EXPECT_EQ(closed.Dispose(&word, code), 3) << "closed";
    }

    CamUK& camera = Open(6);
    uint32_t word = 0;
    EXPECT_EQ(camera.Dispose(&word, Code("ZZZZ")), 31);
    ASSERT_EQ(camera.Dispose(&word, Code("UPWR")), 0);
    EXPECT_EQ(word, 0x43000000u);
    EXPECT_EQ(camera.Dispose(nullptr, Code("UPWR")), 8);
    EXPECT_EQ(camera.Dispose(&word, Code("USB0")), 0);
    Fault("TorFEX_HeartBeatCfg", 0, TORFEX_ERR_DEVICE_GONE);
    EXPECT_EQ(camera.Dispose(&word, Code("USB0")), 31);
    EXPECT_EQ(camera.Dispose(&word, Code("TUSB")), 0);
    EXPECT_EQ(camera.Dispose(nullptr, Code("UOET")), 0);

    uint8_t record[24] = {};
    const auto setGains = [&](uint16_t mode, uint32_t a, uint32_t b, uint32_t c) {
        le::Put16(record, mode);
        le::Put32(record + 4, a);
        le::Put32(record + 8, b);
        le::Put32(record + 12, c);
        ASSERT_EQ(usb::TorFEX_SetFunction(uint32_t(usbfn::kGain), 0, record, sizeof record, nullptr, 0, nullptr, 0, 0), 1);
    };
    double factor = 0;
    setGains(7, 1000, 1000, 1000);
    EXPECT_EQ(camera.Dispose(&factor, Code("MAXG")), 31) << "gain mode neither 25 nor 32";
    setGains(25, 0, 0, 0);
    EXPECT_EQ(camera.Dispose(&factor, Code("MAXG")), 31) << "a zero channel gain";
    setGains(25, 1000, 2000, 1500);
    ASSERT_EQ(camera.Dispose(&factor, Code("MAXG")), 0);
    EXPECT_DOUBLE_EQ(factor, 8000.0 / 2000) << "the capability's default replaced the type's base gain";
    setGains(32, 16000, 0, 0);
    ASSERT_EQ(camera.Dispose(&factor, Code("MAXG")), 0);
    EXPECT_DOUBLE_EQ(factor, 1.0) << "at least 1";
    EXPECT_EQ(camera.Dispose(nullptr, Code("MAXG")), 8);

    uint8_t all[268] = {};
    ASSERT_EQ(camera.Dispose(all, Code("USB1")), 0);
    EXPECT_EQ(le::Get32(all + 4), 0x1234u) << "version record first";
    EXPECT_EQ(le::Get32(all + 64), 0x47000000u) << "then the status record";
    EXPECT_STREQ(reinterpret_cast<const char*>(all + 204), "TFX colour 3 MP");
    uint32_t value = 77;
    EXPECT_EQ(camera.Dispose(&value, Code("USBB")), 0);
    EXPECT_EQ(le::Get32(camera.ConfigRecord().data() + 36), 77u) << "reread";
    EXPECT_EQ(camera.Dispose(&value, Code("USB9")), 0);
    int16_t defaults[2] = {};
    EXPECT_EQ(camera.Dispose(defaults, Code("USB6")), 0);
    EXPECT_EQ(defaults[1], 1000);
}

TEST_F(UsbCameraTest, ConfigurationAndGainRequests)
{
    Plug(0xC001);
    CamUK& camera = Open(6);
    uint8_t config[128] = {};
    le::Put32(config + 72, 5);
    le::Put32(config + 76, 6);
    le::Put32(config + 36, 7);
    ASSERT_EQ(camera.Dispose(config, Code("USB5")), 0);
    EXPECT_EQ(le::Get32(camera.ConfigRecord().data() + 72), 5u);
    EXPECT_EQ(le::Get32(camera.ConfigRecord().data() + 76), 6u);
    EXPECT_EQ(le::Get32(camera.ConfigRecord().data() + 36), 7u);
    uint8_t version[64] = {};
    EXPECT_EQ(camera.Dispose(nullptr, Code("USB2")), 31);
    ASSERT_EQ(camera.Dispose(version, Code("USB2")), 0);
    EXPECT_EQ(le::Get16(version + 16), 0xC001);
    uint8_t bulk[2048] = {1, 2, 3};
    EXPECT_EQ(camera.Dispose(bulk, Code("USB8")), 0);
    EXPECT_EQ(camera.Dispose(bulk, Code("USB7")), 0);
    uint32_t value = 9;
    EXPECT_EQ(camera.Dispose(&value, Code("USNR")), 0);
    uint32_t pair[2] = {1, 2};
    EXPECT_EQ(camera.Dispose(pair, Code("UU64")), 0);
    Fault("TorFEX_SetCameraCfgValue64", 0, TORFEX_ERR_BAD_PARAMETER);
    EXPECT_EQ(camera.Dispose(pair, Code("UU64")), 31) << "a real error";
    Fault("TorFEX_SetCameraCfgValue32", 0, TORFEX_WARNING_FLAG | 1);
    EXPECT_EQ(camera.Dispose(&value, Code("USNR")), 0) << "a warning counts as done";

    // USBC: a second value of 1000 or more becomes the base gain; the analog gain is written.
    uint16_t gains[2] = {12, 1500};
    ASSERT_EQ(camera.Dispose(gains, Code("USBC")), 0);
    EXPECT_EQ(static_cast<CamUK::Gain*>(camera.GetGainIF())->BaseGain(), 1500u);
    int16_t analog = 21;
    ASSERT_EQ(camera.Dispose(&analog, Code("USBD")), 0);
    uint8_t written[32] = {};
    uint32_t size = sizeof written;
    ASSERT_EQ(usb::TorFEX_GetFunction(uint32_t(usbfn::kAnalogGain), 0, written, &size, nullptr, 0, nullptr, 0, 0), 1);
    EXPECT_EQ(written[0], 1);
    EXPECT_EQ(written[1], 1);
    EXPECT_EQ(le::Get16(written + 2), 21);
}

TEST_F(UsbCameraTest, Type16RaisesItsGainDefaultAndScalesTheAnalogGain)
{
    Plug(0xC008);
    std::vector<uint8_t> gain(20, 0);
    le::Put16(gain.data() + 2, 1);
    le::Put16(gain.data() + 6, 800);
    le::Put32(gain.data() + 8, 800);
    le::Put32(gain.data() + 12, 8000);
    SetCaps(0, usbfn::kGain, gain);
    std::vector<uint8_t> analog(6, 0);
    le::Put16(analog.data() + 2, 100);
    le::Put16(analog.data() + 4, 10);
    SetCaps(0, usbfn::kAnalogGain, analog);
    CamUK& camera = Open(6);
    ASSERT_EQ(camera.GetType(), 16);
    EXPECT_EQ(le::Get16(camera.Functions().Caps(usbfn::kGain).data() + 6), 1600);
    EXPECT_DOUBLE_EQ(camera.Functions().AnalogGainScale(), 1.0) << "2.0 divided by the whole ratio 20 / 10";
    uint8_t written[32] = {};
    uint32_t size = sizeof written;
    ASSERT_EQ(usb::TorFEX_GetFunction(uint32_t(usbfn::kAnalogGain), 0, written, &size, nullptr, 0, nullptr, 0, 0), 1);
    EXPECT_EQ(le::Get16(written + 2), 20) << "the raised default written";
}

}  // namespace
}  // namespace vyk::driver

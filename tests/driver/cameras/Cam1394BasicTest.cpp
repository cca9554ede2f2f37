// The FireWire camera object over the real camera access library and the simulated bus: opening
// and closing through the driver object, white balance, cooling, measured values, request codes,
// firmware texts, the trigger output and the defect block.
#include "driver/api/PuxImpl.h"
#include "driver/cameras/Cam1394Basic.h"
#include "driver/cameras/CameraMemory.h"
#include "driver/cameras/LumxBinding.h"
#include "platform/ambrel/AmbrelControl.h"
#include "platform/loader/SharedLibrary.h"
#include "tests/driver/cameras/FireWireCameraFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace vyk::driver {
namespace {

// The Bayer sites of each type family: the gains of one white balance and the balance read back.
TEST(Cam1394BasicWhiteBalance, SitesOfEachTypeFamily)
{
    const struct {
        int32_t type;
        std::array<double, 4> gains;
    } cases[] = {
        {0, {2.0, 1.0, 1.0, 0.5}}, {2, {2.0, 1.0, 1.0, 0.5}}, {18, {2.0, 1.0, 1.0, 0.5}},
        {4, {1.0, 2.0, 0.5, 1.0}}, {17, {1.0, 2.0, 0.5, 1.0}}, {5, {1.0, 0.5, 2.0, 1.0}},
    };
    for (const auto& c : cases) {
        Cam1394Basic camera(0, 0, 25);
        camera.SetType(c.type);
        ASSERT_EQ(camera.SetWhiteBalance(2.0, 1.0, 0.5), 0);
        EXPECT_EQ(camera.Gains(), c.gains) << "type " << c.type;
        double red = 0, green = 0, blue = 0;
        ASSERT_EQ(camera.GetCurrentWhiteBalance(&red, &green, &blue), 0);
        EXPECT_EQ(red, 2.0);
        EXPECT_EQ(green, 1.0);
        EXPECT_EQ(blue, 0.5);
    }
}

TEST(Cam1394BasicWhiteBalance, ANeutralAreaCorrectsTheGains)
{
    Cam1394Basic camera(0, 0, 25);
    camera.SetType(0);
    ASSERT_EQ(camera.SetImageWhiteBalance(1, 1, 1), 0);
    EXPECT_EQ(camera.Gains(), (std::array<double, 4>{1.0, 1.0, 1.0, 1.0}));
    ASSERT_EQ(camera.SetImageWhiteBalance(2, 1, 1), 0);
    EXPECT_EQ(camera.Gains(), (std::array<double, 4>{1.0, 2.0, 2.0, 2.0}));
    EXPECT_EQ(camera.SetImageWhiteBalance(0, 1, 1), 8) << "a colour without red has no balance";
    double value = 0;
    EXPECT_EQ(camera.GetCurrentWhiteBalance(&value, nullptr, &value), 8);
    puxRect rect{0, 0, 4, 4};
    EXPECT_EQ(camera.SetWhiteBalanceFromRect(&rect), 31) << "no image yet";
}

TEST(Cam1394BasicRequests, DisposeCodes)
{
    Cam1394Basic camera(0, 0, 25);
    camera.SetType(0);
    const auto number = [](uintptr_t v) { return reinterpret_cast<void*>(v); };
    const struct {
        void* value;
        uint32_t code;
        int32_t result;
    } cases[] = {
        {number(1), 0, 8},
        {nullptr, PUX_FOURCC('S', 'F', 'G', '0'), 8},
        {nullptr, PUX_FOURCC('S', 'F', 'S', '3'), 8},
        {nullptr, PUX_FOURCC('D', 'V', 'A', '2'), 8},
        {nullptr, PUX_FOURCC('I', 'R', 'E', 'C'), 8},
        {nullptr, PUX_FOURCC('G', 'A', 'I', 'N'), 8},
        {number(0x35), 1, 0},
        {number(40), PUX_FOURCC('D', 'L', 'A', 'Y'), 0},
        {nullptr, PUX_FOURCC('X', 'Y', 'Z', '0'), 8},
        {nullptr, PUX_FOURCC('S', 'F', 'G', '4'), 8},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(camera.Dispose(c.value, c.code), c.result) << std::hex << c.code;
    }
    EXPECT_EQ(camera.ErrorPolicy(), 5u);
    EXPECT_EQ(camera.FrameDelay(), 40u);

    std::array<uint32_t, 32> table{};
    for (size_t i = 0; i < table.size(); ++i) {
        table[i] = uint32_t(i * 3);
    }
    ASSERT_EQ(camera.Dispose(table.data(), PUX_FOURCC('D', 'V', 'A', '1')), 0);
    std::array<uint32_t, 32> back{};
    ASSERT_EQ(camera.Dispose(back.data(), PUX_FOURCC('D', 'V', 'A', '3')), 0);
    EXPECT_EQ(back, table) << "the second table";
    ASSERT_EQ(camera.Dispose(back.data(), PUX_FOURCC('D', 'V', 'A', '2')), 0);
    EXPECT_NE(back, table) << "the first table is apart";
}

TEST(Cam1394BasicRequests, SubtypesAndShortConversions)
{
    const std::pair<int32_t, int32_t> subtypes[] = {{3, 1}, {6, 1}, {4, 2}, {7, 2}, {8, 3}, {25, -1}, {0, 0}, {9, 0}};
    for (const auto& [model, subtype] : subtypes) {
        EXPECT_EQ(Cam1394Basic(0, 0, model).GetSubtype(), subtype) << model;
    }
    Cam1394Basic camera(0, 0, 22);
    camera.SetType(17);
    EXPECT_EQ(camera.TicksToMicroSeconds(1000, 0, 0), 0u) << "types 17 and 18 give no microseconds";
    EXPECT_EQ(camera.MSecToTicks4CQ4(100, 3, 0, 50), 1893u) << "type 4's conversion, whatever the type";
}

TEST(Cam1394BasicRequests, ACameraThatIsNotOpen)
{
    Cam1394Basic camera(0, 0, 3);
    camera.SetType(2);
    EXPECT_EQ(camera.ActivatePeltier(1), 3);
    EXPECT_EQ(camera.GetTriggerIF()->ActivateTriggerIn(1), 3);
    puxTriggerOut out{};
    EXPECT_EQ(camera.GetTriggerIF()->GetTriggerOut(&out), 3);
    EXPECT_FALSE(camera.GetTriggerIF()->IsTriggerActive());
    puxCamInfo info{};
    EXPECT_EQ(camera.GetCameraInfo(&info), 2) << "GUID 0";
    EXPECT_EQ(camera.GetCameraInfo(nullptr), 8);
    EXPECT_EQ(camera.Close(), 0) << "only the message worker is stopped";
}

TEST_F(FireWireCamera, OpensThroughTheDriverAndCloses)
{
    const uint32_t low = LowOf(20, 7);
    add(low);
    start();
    Cam1394Basic* camera = open(low);
    ASSERT_NE(camera, nullptr);
    puxCamInfo info{};
    ASSERT_EQ(pux().GetCameraInfo(makeGuid(low, kHigh), &info), 0);
    EXPECT_GT(info.SensorX, 0u);
    EXPECT_GT(info.SensorY, 0u);
    EXPECT_EQ(camera->LargestExposures(), (std::array<uint32_t, 2>{0xFFFFF, 0xFFFFF}));
    EXPECT_EQ(pux().GetExposureTime(makeGuid(low, kHigh)), 10000u) << "Open sets 10 ms";
    EXPECT_EQ(camera->Defects().count, 0) << "no defect block";
    const int disconnects = calls(AMBR_FN_DISCONNECT_CAMERA);
    EXPECT_EQ(pux().CloseCamera(makeGuid(low, kHigh)), 0);
    EXPECT_EQ(calls(AMBR_FN_DISCONNECT_CAMERA), disconnects + 1);
}

// The continuous exposure control on frames of a known brightness (a type-0 camera, 16-bit
// samples / 16): what each frame reports to the client.
TEST_F(FireWireCamera, TheExposureControlReportsByTheFramesBrightness)
{
    const uint32_t low = LowOf(20, 7);
    Cam1394Basic* camera = openAlone(low);
    ASSERT_NE(camera, nullptr);
    puxAcquisParams record = camera->AcquisitionRecord();
    record.ccdtransferCode = 0;
    camera->SetAcquisitionRecord(record);
    auto* control = dynamic_cast<Cam1394Basic::AutoExposure*>(camera->GetAutoExposureIF());
    ASSERT_NE(control, nullptr);
    struct Reports {
        std::vector<uint32_t> ticks;
        static void PUX_STDCALL report(uint32_t ticks, intptr_t user)
        {
            reinterpret_cast<Reports*>(user)->ticks.push_back(ticks);
        }
    };
    // A grey frame of 8 x 4 samples at 1000 ticks.
    const auto frameOf = [](std::vector<uint16_t>& plane, uint16_t value) {
        plane.assign(32, value);
        LUMX_IMAGE frame{};
        frame.Plane = plane.data();
        frame.Channels = 1;
        frame.Width = 8;
        frame.Height = 4;
        frame.BitsPerSample = 12;
        frame.Ticks = 1000;
        return frame;
    };
    const uint32_t limited = camera->MicroSecondsToTicks(100000, record.mode, 0);
    const uint32_t ofZero = camera->MicroSecondsToTicks(0, record.mode, 0);
    struct Case {
        const char* what;
        uint16_t sample;
        double target;
        uint32_t active;
        std::vector<uint32_t> reported;
    };
    const Case cases[] = {
        {"at the target", 2048, 128 / 255.0, 1, {}},
        {"within 4/255 of it", 2048, 128 / 255.0 * (1 + 3.9 / 255), 1, {}},
        {"at half the target: f is held at 1.5", 1024, 128 / 255.0, 1, {1502}},  // (1000 + 1.46) * 1.5
        {"dark", 0, 0.5, 1, {}},
        {"limited to 100000 us", 1024, 128 / 255.0, 0x80000000u + 100000, {limited}},
        {"bit 31 alone: the ticks of 0 us", 1024, 128 / 255.0, 0x80000000u, {ofZero}},
    };
    for (const Case& c : cases) {
        Reports reports;
        puxExpCtrl request{};
        request.bActive = c.active;
        request.targetbrightness = c.target;
        request.roi[2] = 8;
        request.roi[3] = 4;
        request.pExpCallback = &Reports::report;
        ASSERT_EQ(control->ActivateExposureControl(&request, intptr_t(&reports)), 0);
        std::vector<uint16_t> plane;
        const LUMX_IMAGE frame = frameOf(plane, c.sample);
        control->OnFrame(&frame);
        EXPECT_EQ(reports.ticks, c.reported) << c.what;
    }
    // A region three samples wide gives no measurement: nothing reported.
    Reports reports;
    puxExpCtrl narrow{};
    narrow.bActive = 1;
    narrow.targetbrightness = 0.5;
    narrow.roi[2] = 3;
    narrow.roi[3] = 4;
    narrow.pExpCallback = &Reports::report;
    ASSERT_EQ(control->ActivateExposureControl(&narrow, intptr_t(&reports)), 0);
    std::vector<uint16_t> plane;
    const LUMX_IMAGE frame = frameOf(plane, 100);
    control->OnFrame(&frame);
    EXPECT_TRUE(reports.ticks.empty());
    EXPECT_EQ(control->ActivateExposureControl(nullptr, 0), 8);
    narrow.roi[2] = 0;
    EXPECT_EQ(control->ActivateExposureControl(&narrow, 0), 8) << "an empty region";
    EXPECT_EQ(control->EnableExposureReports(3, 4), 0);
    EXPECT_EQ(control->Reports(), (std::array<uint32_t, 2>{3, 4}));
}

// The USB firmware operations on a FireWire camera: the USB family's alone.
TEST_F(FireWireCamera, UsbFirmwareOperationsAreRefused)
{
    const uint32_t low = LowOf(20, 7);
    Cam1394Basic* camera = openAlone(low);
    ASSERT_NE(camera, nullptr);
    const CameraGuid guid = makeGuid(low, kHigh);
    std::array<uint8_t, 64> buffer{};
    uint32_t request = 0;
    puxUsbVersions versions{};
    const std::pair<const char*, int32_t> answers[] = {
        {"UpdateFirmwareUsb", camera->UpdateFirmwareUsb(buffer.data(), uint32_t(buffer.size()), &request, nullptr, 0)},
        {"Dispose USBA", pux().Dispose(guid, buffer.data(), 0x55534241)},
        {"USBVersionFromData", pux().USBVersionFromData(guid, &versions)},
        {"InternalUSBUpdateFirmware",
         pux().InternalUSBUpdateFirmware(guid, buffer.data(), uint32_t(buffer.size()), &request, nullptr, 0)},
    };
    const int32_t expected[] = {19, 8, 18, 31};
    for (size_t i = 0; i < std::size(answers); ++i) {
        EXPECT_EQ(answers[i].second, expected[i]) << answers[i].first;
    }
}

TEST_F(FireWireCamera, DisplayTablesAndTheirDirection)
{
    const uint32_t low = LowOf(20, 3);
    add(low);
    start();
    Cam1394Basic* camera = open(low);
    ASSERT_NE(camera, nullptr);
    std::array<uint8_t, 256> rising{};
    std::array<uint8_t, 256> falling{};
    for (size_t i = 0; i < rising.size(); ++i) {
        rising[i] = uint8_t(i);
        falling[i] = uint8_t(255 - i);
    }
    LutIF* lut = camera->GetLutIF();
    ASSERT_EQ(lut->SetDIBLuts(falling.data(), nullptr, nullptr, nullptr, 256), 0);
    EXPECT_TRUE(camera->DibDescending());
    EXPECT_TRUE(camera->ClientLutsSet());
    ASSERT_EQ(lut->SetDIBLuts(nullptr, falling.data(), rising.data(), falling.data(), 256), 0);
    EXPECT_FALSE(camera->DibDescending()) << "the green table decides";
    ASSERT_EQ(lut->SetDIBLuts(nullptr, falling.data(), nullptr, nullptr, 256), 0);
    EXPECT_FALSE(camera->DibDescending()) << "an incomplete colour set";
}

TEST_F(FireWireCamera, CoolingAndMeasuredValues)
{
    const uint32_t cooled = LowOf(24, 1);
    const uint32_t uncooled = LowOf(24, 2);
    add(cooled, 'm');
    add(uncooled, 'n');
    start();
    Cam1394Basic* camera = open(cooled);
    ASSERT_NE(camera, nullptr);
    const CameraGuid guid = makeGuid(cooled, kHigh);

    const int before = commands();
    EXPECT_EQ(pux().ActivatePeltier(guid, 63), 0);
    EXPECT_EQ(commands(), before) << "63 leaves the cooling as it is";
    ASSERT_EQ(pux().ActivatePeltier(guid, 1), 0);
    EXPECT_EQ(registers(cooled).PeltierOn, 1);
    EXPECT_EQ(registers(cooled).Control >> 4 & 3, 2) << "the cooling field is on";
    ASSERT_EQ(pux().ActivatePeltier(guid, 0), 0);
    EXPECT_EQ(registers(cooled).PeltierOn, 0);
    EXPECT_EQ(registers(cooled).PeltierValue, 255);
    ASSERT_NE(open(uncooled), nullptr);
    EXPECT_EQ(pux().ActivatePeltier(makeGuid(uncooled, kHigh), 1), 19) << "model index 4 has no cooling";

    double value = -1;
    EXPECT_EQ(pux().GetMeasuredValue(guid, 2, 0, nullptr), 8) << "the null test comes first";
    EXPECT_EQ(pux().GetMeasuredValue(guid, 2, 0, &value), 19);
    ASSERT_EQ(pux().GetMeasuredValue(guid, 0, 0, &value), 0);
    EXPECT_DOUBLE_EQ(value, 25.0);
    ASSERT_EQ(pux().GetMeasuredValue(guid, 1, 0, &value), 0);
    EXPECT_DOUBLE_EQ(value, 2.5);
    const uint8_t noDivisor[16] = {'3', 0, 0, 0, 7, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(sim<decltype(&::AmbrSim_SetReply)>("AmbrSim_SetReply")(cooled, kHigh, '3', 0, noDivisor, 16), 0);
    EXPECT_EQ(pux().GetMeasuredValue(guid, 0, 0, &value), 8) << "a divisor of 0";
}

TEST_F(FireWireCamera, TriggerOutputThroughTheControlRegister)
{
    const uint32_t low = LowOf(24, 3);
    add(low, 'm');
    start();
    ASSERT_NE(open(low), nullptr);
    const CameraGuid guid = makeGuid(low, kHigh);
    puxTriggerOut out{{1, 0, 0}};
    ASSERT_EQ(pux().SetTriggerOut(guid, &out), 0);
    EXPECT_EQ(registers(low).Control & 3, 2);
    out.condition[0] = 7;
    ASSERT_EQ(pux().GetTriggerOut(guid, &out), 0);
    EXPECT_EQ(out.condition[0], 1u);
    out.condition[0] = 0;
    ASSERT_EQ(pux().SetTriggerOut(guid, &out), 0);
    ASSERT_EQ(pux().GetTriggerOut(guid, &out), 0);
    EXPECT_EQ(out.condition[0], 0u);
    ASSERT_EQ(sim<decltype(&::AmbrSim_SetCommandFault)>("AmbrSim_SetCommandFault")(low, kHigh, 79,
                                                                                   AMBR_SIM_FAULT_STATUS, 4),
              0);
    EXPECT_EQ(pux().GetTriggerOut(guid, &out), 8) << "a refused read";
}

TEST_F(FireWireCamera, FirmwareTextsCarryTheModelLabel)
{
    const uint32_t low = LowOf(23, 4);
    add(low, 'c');
    start();
    Cam1394Basic* camera = open(low);
    ASSERT_NE(camera, nullptr);
    puxVersion version{};
    ASSERT_EQ(camera->GetFirmwareVersionFromCamera(&version), 0);
    const std::string text = version.text;
    const std::string label = " (Kelvora CW cool)";
    ASSERT_GE(text.size(), label.size());
    EXPECT_EQ(text.substr(text.size() - label.size()), label);
    std::array<puxVersion, 3> versions{};
    std::array<uint32_t, 2> mask{7, 3};
    EXPECT_EQ(camera->GetFirmwareVersionFromData2(versions.data(), mask.data()), 0);
    EXPECT_EQ(mask[1], 7u);
    EXPECT_EQ(camera->GetFirmwareVersionFromCamera2(nullptr, mask.data()), 8);
}

TEST_F(FireWireCamera, DefectBlocksAndTheirLimit)
{
    const uint32_t listed = LowOf(20, 5);
    const uint32_t oversized = LowOf(20, 6);
    const uint32_t overlong = LowOf(20, 8);
    add(listed);
    add(oversized);
    add(overlong);
    std::vector<uint8_t> block(64, 0);
    block[0] = 0x45;
    block[1] = 0x23;
    block[2] = 3;
    ASSERT_EQ(sim<decltype(&::AmbrSim_SetMemory)>("AmbrSim_SetMemory")(listed, kHigh, 86, 0, block.data(),
                                                                        uint32_t(block.size())),
              0);
    // A list longer than the block: what is handed on ends with the block.
    block[3] = 0x40;
    ASSERT_EQ(sim<decltype(&::AmbrSim_SetMemory)>("AmbrSim_SetMemory")(overlong, kHigh, 86, 0, block.data(),
                                                                        uint32_t(block.size())),
              0);
    std::vector<uint8_t> large(40000, 0x45);
    ASSERT_EQ(sim<decltype(&::AmbrSim_SetMemory)>("AmbrSim_SetMemory")(oversized, kHigh, 86, 0, large.data(),
                                                                        uint32_t(large.size())),
              0);
    start();
    Cam1394Basic* camera = open(listed);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->Defects().count, 3);
    camera = open(overlong);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->Defects().count, 64 - 8);
    camera = open(oversized);
    ASSERT_NE(camera, nullptr) << "a block too large for the buffer is left unread";
    EXPECT_EQ(camera->Defects().count, 0);
    int reads = 0;
    const int n = sim<decltype(&::AmbrSim_TransferCount)>("AmbrSim_TransferCount")();
    for (int i = 0; i < n; ++i) {
        AmbrSimTransfer transfer{};
        sim<decltype(&::AmbrSim_GetTransfer)>("AmbrSim_GetTransfer")(i, &transfer);
        reads += transfer.Area == 86 && transfer.IdLo == oversized ? 1 : 0;
    }
    EXPECT_EQ(reads, 0);
}

TEST_F(FireWireCamera, TimingWordsOfATypeFiveCamera)
{
    const uint32_t low = LowOf(44, 1);
    add(low);
    start();
    Cam1394Basic* camera = open(low);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->TimingWords(), (std::array<uint32_t, 2>{1200, 300}));
    EXPECT_EQ(camera->LargestExposures(), (std::array<uint32_t, 2>{0xFA000000, 0xFA000000}));
}

// A camera whose model index is set before it opens, as no registry record gives it.
class ModelCamera : public Cam1394Basic {
public:
    ModelCamera(uint32_t low, uint32_t high, int32_t model) : Cam1394Basic(low, high, model), model_(model) {}
    int32_t Open() override
    {
        modelIndex_ = model_;
        return Cam1394Basic::Open();
    }

private:
    int32_t model_;
};

// A camera whose acquisition flags the test reads.
class FlagCamera : public Cam1394Basic {
public:
    using Cam1394Basic::Cam1394Basic;
    FireWireAcquisitionState& State() { return acquisition_; }
};

TEST_F(FireWireCamera, ABlackReferenceClearsTheStopAndRestartFlags)
{
    const uint32_t low = LowOf(20, 4);
    add(low);
    start();
    pux().Registry().SetFactory(
        [](uint32_t l, uint32_t h, int32_t model) { return std::make_shared<FlagCamera>(l, h, model); });
    auto* camera = dynamic_cast<FlagCamera*>(open(low));
    ASSERT_NE(camera, nullptr);
    // As a stopped acquisition and a restart after a live error leave them.
    camera->State().stop.store(true);
    camera->State().restarting.store(true);
    camera->GetShadingIF()->GetBlackRefEx(nullptr, 0, 100);
    EXPECT_FALSE(camera->State().stop.load());
    EXPECT_FALSE(camera->State().restarting.load());
}

// The shading road through the real camera access library: a dark frame on a 12-bit camera
// gives a two-exposure black reference, one frame a pass.
TEST_F(FireWireCamera, ABlackReferenceThroughTheCameraAccessLibrary)
{
    const uint32_t low = LowOf(20, 5);
    Cam1394Basic* camera = openAlone(low);
    ASSERT_NE(camera, nullptr);
    std::vector<uint16_t> frame(20 + 2080 * 1542, 40);
    std::fill_n(frame.begin(), 20, 0);
    frame[0] = 0xFFFF;
    frame[1] = 17;
    frame[2] = 20;
    ASSERT_EQ(sim<decltype(&::AmbrSim_SetFrameContent)>("AmbrSim_SetFrameContent")(
                  low, kHigh, frame.data(), static_cast<uint32_t>(frame.size() * 2)),
              0);
    EXPECT_EQ(camera->GetShadingIF()->GetBlackRefEx(nullptr, 0, 100), 0);
    EXPECT_EQ(calls(AMBR_FN_START_ACQUISITION), 2);
}

TEST_F(FireWireCamera, ModelIndexesOutsideTheFamily)
{
    const uint32_t low = LowOf(24, 9);
    add(low, 'm');
    start();
    int32_t model = 13;
    pux().Registry().SetFactory([&model](uint32_t l, uint32_t h, int32_t) {
        return std::make_shared<ModelCamera>(l, h, model);
    });
    Cam1394Basic* camera = open(low);
    ASSERT_NE(camera, nullptr) << "model index 13 goes on";
    SignalSetTable placeholder;
    placeholder.BuildForModel(25);
    ASSERT_EQ(camera->SignalSets().Rows(), placeholder.Rows());
    ASSERT_EQ(camera->SignalSets().EntriesPerRow(), placeholder.EntriesPerRow());
    for (int32_t i = 0; i < placeholder.Rows() * placeholder.EntriesPerRow(); ++i) {
        EXPECT_EQ(std::memcmp(camera->SignalSets().Entry(i), placeholder.Entry(i), sizeof(SignalEntry)), 0) << i;
    }
    EXPECT_EQ(pux().CloseCamera(makeGuid(low, kHigh)), 0);
    model = 25;
    EXPECT_EQ(pux().OpenCamera(makeGuid(low, kHigh)), 2);
}

// Component 4 of the version query: the current camera's firmware text and its model's name.
TEST_F(FireWireCamera, TheFirmwareVersionEndsWithTheModelsName)
{
    const uint32_t low = LowOf(20, 3);
    add(low);
    start();
    int32_t model = 8;
    pux().Registry().SetFactory([&model](uint32_t l, uint32_t h, int32_t) {
        return std::make_shared<ModelCamera>(l, h, model);
    });
    ASSERT_NE(open(low), nullptr);
    LumxVersion firmware{};
    ASSERT_EQ(LUMX_GetCameraVersion(low, kHigh, 0, &firmware), 0);
    puxVersion version{};
    ASSERT_EQ(pux().GetVersion(4, &version), 0);
    EXPECT_EQ(std::string(version.text), std::string(firmware.Text) + " (Kelvora CWscan)");
    pux().CloseCamera(makeGuid(low, kHigh));
    model = 21;
    ASSERT_NE(open(low), nullptr);
    ASSERT_EQ(pux().GetVersion(4, &version), 0);
    EXPECT_EQ(std::string(version.text), std::string(firmware.Text)) << "nothing for model index 21";
}


TEST_F(FireWireCamera, MemoryByteOfTheVariant)
{
    const uint32_t low = LowOf(24, 8);
    add(low, 'U');
    start();
    ASSERT_EQ(LUMX_ConnectCamera(low, kHigh, nullptr, 0), 0);
    EXPECT_EQ(ReadCameraMemoryByte(low, kHigh), 85) << "a stored 85";
    uint8_t area85[32] = {};
    area85[26] = 'c';
    ASSERT_EQ(sim<decltype(&::AmbrSim_SetMemory)>("AmbrSim_SetMemory")(low, kHigh, 85, 0, area85, sizeof area85), 0);
    EXPECT_EQ(ReadCameraMemoryByte(low, kHigh), 'c');
    EXPECT_EQ(ReadCameraMemoryByte(LowOf(24, 77), kHigh), 85) << "a failed read";
    LUMX_CloseCamera(low, kHigh);
}

TEST_F(FireWireCamera, ColourAndFocusFeaturesThroughTheDriver)
{
    const uint32_t low = LowOf(20, 2);
    add(low);
    start();
    Cam1394Basic* camera = open(low);
    ASSERT_NE(camera, nullptr);
    auto* colour = dynamic_cast<Cam1394BasicColorMatrix*>(camera->GetColorMatrixIF());
    ASSERT_NE(colour, nullptr);
    const CameraGuid guid = makeGuid(low, kHigh);
    const double none[3] = {0, 0, 0};
    ASSERT_EQ(pux().SetColorBalance(guid, none, 1), 0);
    EXPECT_FALSE(colour->IsMatrixSelected()) << "a balance without a source selects none";
    const double red[3] = {0.5, 0, 0};
    ASSERT_EQ(pux().SetColorBalance(guid, red, 1), 0);
    EXPECT_TRUE(colour->IsMatrixSelected()) << "source 4";
    colour->SelectMatrix(1);
    double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    EXPECT_EQ(pux().SetColorMatrix(guid, matrix), 0) << "no live acquisition counts as done";
    double fromMatrix1[9] = {};
    ASSERT_EQ(colour->GetColorMatrix(fromMatrix1), 0);
    colour->SelectMatrix(1);
    double again[9] = {};
    ASSERT_EQ(colour->GetColorMatrix(again), 0);
    EXPECT_EQ(std::memcmp(fromMatrix1, again, sizeof again), 0) << "matrix 1 stays selected";
    struct {
        void (*callback)(int32_t, intptr_t);
        int32_t left, top, right, bottom;
        int32_t blue, green, red;
    } focus{[](int32_t, intptr_t) {}, 10, 10, 10, 20, 1, 1, 1};
    EXPECT_EQ(pux().SetFocusCallback(guid, &focus, 0), 34) << "a region of width 0";
}

}  // namespace
}  // namespace vyk::driver

// Classification, production texts and the registry's scenarios over the simulated USB library.
#include "driver/api/CameraClassify.h"
#include "driver/api/CameraRegistry.h"
#include "driver/api/CameraTypeBuilders.h"
#include "driver/api/PuxImpl.h"
#include "driver/resources/ModuleResources.h"
#include "platform/loader/SharedLibrary.h"
#include "platform/ambrel/AmbrelControl.h"
#include "platform/torfex/TorfexControl.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace vyk::driver {
namespace {

TEST(CameraClassify, TypesFromGuidsAndProductIds)
{
    // Under the high word 0x00044C00 the upper half of the low word picks the type. A small high
    // word is itself the type of a USB camera: 12 gives 12, but 5 gives 21, the answer for
    // anything not recognised. The two functions part at 0x001C5D00 with 0x00010000, where the
    // search gives 19.
    const struct {
        uint32_t low, high;
        int32_t type, search;
    } guids[] = {
        {0x00290000, 0x00044C00, 4, 4},   {0x00100000, 0x00044C00, 17, 17}, {0x00300000, 0x00044C00, 18, 18},
        {0x00140001, 0x00044C00, 0, 0},   {0x00170000, 0x00044C00, 3, 3},   {0x00050000, 0x00044C00, 21, 21},
        {0x12345678, 12, 12, 12},         {0, 5, 21, 21},                   {0, 21, 21, 21},
        {0x00010000, 0x001C5D00, 21, 19}, {0x00020000, 0x001C5D00, 21, 21},
    };
    for (const auto& g : guids) {
        EXPECT_EQ(CameraTypeFromGuid(g.low, g.high), g.type) << std::hex << g.high << ":" << g.low;
        EXPECT_EQ(ClassifySearchGuid(g.low, g.high), g.search) << std::hex << g.high << ":" << g.low;
    }
    const std::pair<uint16_t, int32_t> products[] = {{0xC001, 6},  {0x8001, 7},  {0x4007, 8},  {0x0007, 9},
                                                     {0x4000, 10}, {0x4001, 11}, {0x0001, 12}, {0xC005, 13},
                                                     {0x8005, 14}, {0xC009, 15}, {0xC008, 16}, {0x1234, 21}};
    for (const auto& [product, type] : products) {
        EXPECT_EQ(UsbTypeFromProductId(product), type) << std::hex << product;
    }
}

TEST(CameraClassify, ProductionTexts)
{
    // Bytes 5, 6 and 7 print as two digits each and bytes 8 and 9 as one big-endian number: 12, 3,
    // 4 and 0x0102 = 258 give 1203-04-0258.
    const std::array<uint8_t, 12> block = {0, 0, 0, 0, 0, 12, 3, 4, 0x01, 0x02, 0, 0};
    EXPECT_STREQ(FireWireProductionText(block).data(), "1203-04-0258");
    // 0xFFFE reads as -2, and its sign comes on top of the four digits, hence the double dash.
    const std::array<uint8_t, 12> negative = {0, 0, 0, 0, 0, 1, 2, 3, 0xFF, 0xFE, 0, 0};
    EXPECT_STREQ(FireWireProductionText(negative).data(), "0102-03--0002") << "bytes 8-9 are a signed number";
    // The first word splits into the bytes 7, 21 and 'R' (82), which print as 0721-82; the second
    // shows its low 20 bits in hex, so 0xABC12345 ends in 12345.
    EXPECT_STREQ(UsbProductionText((7u << 16) | (21u << 8) | 'R', 0xABC12345).data(), "0721-82-12345");
    const auto cut = UsbProductionText(0x00FFFFFF, 0xFFFFF);
    EXPECT_STREQ(cut.data(), "255255-255-FFFF") << "at most 15 characters";
}

TEST(CameraClassify, FpgaImagesAndTheirIndexes)
{
    EXPECT_EQ(FpgaIndexForCamera(2, 0x00188000), 4) << "bit 15 of the low half";
    EXPECT_EQ(FpgaIndexForCamera(2, 0x00180000), 2);
    EXPECT_EQ(FpgaIndexForCamera(19, 0), 4);
    EXPECT_EQ(FpgaIndexForCamera(5, 0), 5);
    EXPECT_EQ(FpgaIndexForCamera(18, 0), 17);
    EXPECT_EQ(FpgaIndexForCamera(21, 0), -1);
}

// A USB camera whose connection and opening are scripted: it counts what the registry asks.
class ScriptedCamera : public CamBase {
public:
    using CamBase::CamBase;
    // The counters are static so that a test can still read them when the camera objects are gone,
    // and atomic because one test opens and closes from two threads.
    static inline std::atomic<int> connects{0};
    static inline std::atomic<int> closes{0};
    // The factories count this up and the destructor counts it down, so an object built directly
    // takes it one lower. SetUp does not reset it, so a test that reads it has to set a known
    // value first.
    static inline std::atomic<int> alive{0};

    ~ScriptedCamera() override { --alive; }
    int32_t Connect(int32_t) override
    {
        ++connects;
        SetOpened(true);
        return 0;
    }
    int32_t Open() override { return 0; }
    int32_t Close() override
    {
        ++closes;
        SetOpened(false);
        return 0;
    }
    int32_t IsOpen() override { return Opened() ? 1 : 0; }
    int32_t UpdateFirmwareUsb(const void* packet, uint32_t packetSize, uint32_t*, puxProgressProc, intptr_t) override
    {
        installed.assign(static_cast<const uint8_t*>(packet), static_cast<const uint8_t*>(packet) + packetSize);
        return 0;
    }
    std::vector<uint8_t> installed;
    int32_t GetCameraInfo(puxCamInfo* out) override
    {
        // Long enough for a close on another thread to overlap the call.
        std::this_thread::yield();
        return out ? 0 : 8;
    }
};

// The unit becomes the low half of the GUID, the product id decides the type in the high half
// (0x4007 gives 8), and the production word feeds the serial number text.
struct UsbCameraSpec {
    uint32_t unit;
    uint16_t product;
    uint32_t production;
};

// PuxImpl is one instance shared by the tests, so open cameras and the factory would carry over to
// the next one. SetUp installs the scripted factory before anything is opened, a test calls
// start() to bring up the simulator and the driver, and TearDown undoes both.
class UsbRegistry : public ::testing::Test {
protected:
    void SetUp() override
    {
        ScriptedCamera::connects = 0;
        ScriptedCamera::closes = 0;
        pux().Registry().SetFactory([](uint32_t low, uint32_t high, int32_t model) {
            ++ScriptedCamera::alive;
            return std::make_shared<ScriptedCamera>(low, high, model);
        });
    }
    void TearDown() override
    {
        // Exit goes first, so that open cameras are closed while the simulator still has them. The
        // variable is cleared before the reset, so the reset does not run with this test's file
        // still named in it.
        pux().Exit();
        pux().Registry().SetFactory(nullptr);
        ::unsetenv("VYK_SIM_CONFIG");
        sim<decltype(&::torfexsim_Reset)>("torfexsim_Reset")();
    }

    static PuxImpl& pux() { return *PuxImpl::Instance(); }

    template <class F>
    F sim(const char* name)
    {
        // The library is opened on first use and kept for later lookups. The cast checks nothing:
        // the name and the type F must belong together, so callers take F from the declared
        // function with decltype, which needs no link to that function.
        if (!simulator_.isLoaded()) {
            simulator_ = platform::SharedLibrary::open(platform::programFolder() / "libtorfex.so");
        }
        return reinterpret_cast<F>(simulator_.symbol(name));
    }

    // The simulator with exactly these cameras, then the USB back end up.
    void start(std::initializer_list<UsbCameraSpec> cameras, uint32_t shortfall = 0)
    {
        // Sections are numbered from 1, so two specs give torfex.camera1 and torfex.camera2. A
        // shortfall above 0 makes the list fill fewer entries than it counts. The fixed firmware
        // version 3.7 is what the information test expects back.
        std::string text = "[torfex]\nnocameras = 1\nshortfall = " + std::to_string(shortfall) + "\n";
        int n = 0;
        for (const UsbCameraSpec& c : cameras) {
            text += "[torfex.camera" + std::to_string(++n) + "]\nunit = " + std::to_string(c.unit) +
                    "\nproduct = " + std::to_string(c.product) + "\nproduction = " + std::to_string(c.production) +
                    "\nfirmwaremajor = 3\nfirmwareminor = 7\n";
        }
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the simulator is reset.
        std::ofstream(config_ / "sim.ini") << text;
        ::setenv("VYK_SIM_CONFIG", (config_ / "sim.ini").c_str(), 1);
        sim<decltype(&::torfexsim_Reset)>("torfexsim_Reset")();
        uint32_t success = 0;
        ASSERT_EQ(pux().Init2(nullptr, 0, PUX_OPTION_USB, &success), 0);
        ASSERT_EQ(success, PUX_OPTION_USB);
    }

    std::vector<uint64_t> find(uint32_t capacity = 32)
    {
        // The buffer keeps 32 entries whatever capacity is announced, so find(0) still passes a
        // valid pointer, and capacity must not exceed 32. On return count holds the number of
        // entries filled.
        std::vector<uint64_t> list(32);
        uint32_t count = capacity;
        EXPECT_EQ(pux().FindCameras(&count, list.data()), 0);
        list.resize(count);
        return list;
    }

    test::TempFolder config_;
    platform::SharedLibrary simulator_;
};

TEST_F(UsbRegistry, SearchesListUsbCamerasByUnitAndType)
{
    start({{0x1111, 0x4007, 0}, {0x2222, 0xC008, 0}});
    EXPECT_EQ(find(), (std::vector<uint64_t>{makeGuid(0x1111, 8), makeGuid(0x2222, 16)}));
    EXPECT_TRUE(find(0).empty()) << "capacity 0 lists nothing but answers 0";
    EXPECT_EQ(find(1).size(), 1u);

    uint64_t list[4] = {0};
    uint32_t count = 4;
    // list[0] is the pattern going in and the match coming out, and the all-ones mask asks for an
    // exact GUID. The count is the capacity going in and the number found coming out, so it must
    // be set to 4 again before the second call.
    ASSERT_EQ(pux().FindCamerasEx(~uint64_t{0}, &count, list), 0);
    EXPECT_EQ(count, 0u) << "with pattern 0 only a GUID 0 would match";
    list[0] = makeGuid(0x2222, 16);
    count = 4;
    ASSERT_EQ(pux().FindCamerasEx(~uint64_t{0}, &count, list), 0);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(list[0], makeGuid(0x2222, 16));
    EXPECT_TRUE(pux().IsCameraConnected(makeGuid(0x1111, 8)));
    EXPECT_FALSE(pux().IsCameraConnected(makeGuid(0x3333, 8)));
    // The type comes from the GUID's high half alone: no camera 0x1111 of type 12 is connected,
    // yet the answer is 12.
    EXPECT_EQ(pux().GetCameraType(makeGuid(0x1111, 12)), 12);
    EXPECT_EQ(pux().GetCameraType(makeGuid(0x1111, 99)), 21);
}

// A caller's update packet reaches the camera only when it is the driver's own package for
// the camera's type, byte for byte.
TEST_F(UsbRegistry, OnlyTheDriversOwnPackageIsInstalled)
{
    start({{0x1111, 0x4007, 0}});
    const CameraGuid guid = makeGuid(0x1111, 8);
    ASSERT_EQ(pux().OpenCamera(guid), 0);
    const auto camera = std::dynamic_pointer_cast<ScriptedCamera>(pux().Registry().FindCamera(guid));
    ASSERT_TRUE(camera);
    const auto own = ModuleResource(117);
    std::vector<uint8_t> packet(own.begin(), own.end());
    // One flipped bit in the middle leaves the size and both ends right, so a check of those alone
    // would accept the packet. The same XOR further down restores it.
    packet[packet.size() / 2] ^= 1;
    uint32_t request[2] = {7, 0};
    EXPECT_EQ(pux().InternalUSBUpdateFirmware(guid, packet.data(), uint32_t(packet.size()), request, nullptr, 0), 31);
    EXPECT_EQ(pux().InternalUSBUpdateFirmware(guid, own.data(), uint32_t(own.size() - 1), request, nullptr, 0), 31);
    const auto other = ModuleResource(118);
    EXPECT_EQ(pux().InternalUSBUpdateFirmware(guid, other.data(), uint32_t(other.size()), request, nullptr, 0), 31)
        << "another type's package";
    EXPECT_TRUE(camera->installed.empty()) << "nothing installed";
    packet[packet.size() / 2] ^= 1;
    EXPECT_EQ(pux().InternalUSBUpdateFirmware(guid, packet.data(), uint32_t(packet.size()), request, nullptr, 0), 0);
    EXPECT_EQ(camera->installed, packet);
}

TEST_F(UsbRegistry, FourCamerasOpenAndAFifthFindsTheRegistryFull)
{
    start({{1, 0xC001, 0}, {2, 0x8001, 0}, {3, 0x4007, 0}, {4, 0x4001, 0}, {5, 0xC005, 0}});
    const auto guids = find();
    ASSERT_EQ(guids.size(), 5u);
    // Four cameras fill the registry, so the fifth gets 26. The connect count of 4 below covers
    // that refusal too: a camera turned away is not connected first.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(pux().OpenCamera(guids[i]), 0) << i;
    }
    EXPECT_EQ(pux().OpenCamera(guids[4]), 26);
    EXPECT_EQ(pux().OpenCamera(guids[0]), 0) << "an open camera";
    EXPECT_EQ(ScriptedCamera::connects.load(), 4) << "opening it again connects nothing";
    EXPECT_EQ(pux().IsOpen(guids[1]), 1);
    EXPECT_EQ(pux().CloseCamera(guids[4]), 3) << "not registered";
    EXPECT_EQ(pux().CloseCamera(guids[1]), 0);
    EXPECT_EQ(pux().IsOpen(guids[1]), 0);
    EXPECT_EQ(ScriptedCamera::closes.load(), 1);
    EXPECT_EQ(pux().OpenCamera(guids[4]), 0) << "a slot is free again";
    // The registry is full again here, since the fifth camera took the second one's place, yet the
    // answer is 17 and not 26: a GUID that is not listed is refused as such even when no slot is
    // free.
    EXPECT_EQ(pux().OpenCamera(makeGuid(0x99, 6)), 17) << "no list entry";
}

TEST_F(UsbRegistry, ExitClosesOpenCamerasBeforeDeletingThem)
{
    start({{1, 0xC001, 0}, {2, 0x8001, 0}});
    const auto guids = find();
    ASSERT_EQ(pux().OpenCamera(guids[0]), 0);
    ASSERT_EQ(pux().OpenCamera(guids[1]), 0);
    // Set by hand to the two cameras just opened, because earlier tests may have left the counter
    // at another value.
    ScriptedCamera::alive = 2;
    pux().Exit();
    EXPECT_EQ(ScriptedCamera::closes.load(), 2);
    EXPECT_EQ(ScriptedCamera::alive.load(), 0);
    EXPECT_EQ(pux().Registry().Count(), 0);
}

TEST_F(UsbRegistry, InformationOfAnOpenMonochromeCamera)
{
    start({{0xABC12345, 0x8001, (7u << 16) | (21u << 8) | 'R'}});
    const auto guids = find();
    ASSERT_EQ(guids.size(), 1u);
    ASSERT_EQ(pux().OpenCamera(guids[0]), 0);
    puxInfo info;
    // The 0xEE pattern shows which bytes GetInfo leaves alone: the five serial digits get no
    // terminator, so serial[5] must still hold it.
    std::memset(&info, 0xEE, sizeof info);
    ASSERT_EQ(pux().GetInfo(guids[0], &info), 0);
    EXPECT_EQ(int32_t(info.isColor), 0) << "type 7 is monochrome";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(info.serial), 5), "12345");
    EXPECT_EQ(info.serial[5], 0xEE) << "byte 9 is not written";
    EXPECT_EQ(int(info.firmwareYear), 1970);
    EXPECT_EQ(info.firmwareMajor, 3);
    EXPECT_EQ(info.firmwareMinor, 7);
    EXPECT_EQ(int32_t(info.serialWord), -1);
    EXPECT_EQ(pux().GetInfo(guids[0], nullptr), 8);

    char text[32];
    std::memset(text, 'x', sizeof text);
    ASSERT_EQ(pux().GetSerialNumberString(guids[0], text), 0);
    EXPECT_STREQ(text, "0721-82-12345");
    // The GUID halves are the key and the rest is filled in. A record left at zero asks for GUID
    // 0, which is not connected, and gets 3.
    RegistryInfoRecord record{};
    record.guidLow = guidLow(guids[0]);
    record.guidHigh = guidHigh(guids[0]);
    ASSERT_EQ(pux().GetRegistryInfo(&record), 0);
    EXPECT_EQ(record.type, 7);
    EXPECT_EQ(record.modelIndex, 12);
    EXPECT_EQ(record.subtype, 1) << "variant letter R";
    RegistryInfoRecord none{};
    EXPECT_EQ(pux().GetRegistryInfo(&none), 3);
}

TEST_F(UsbRegistry, InformationOfACameraWithoutObject)
{
    // The camera is listed but not opened, so there is no camera object and GetInfo has to do
    // without one. The serial is again the low 20 bits of the unit: 0x00ABCDEF gives BCDEF.
    start({{0x00ABCDEF, 0xC001, 0}});
    const auto guids = find();
    puxInfo info{};
    ASSERT_EQ(pux().GetInfo(guids[0], &info), 0);
    EXPECT_EQ(int32_t(info.isColor), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(info.serial), 5), "BCDEF");
    EXPECT_EQ(pux().GetInfo(makeGuid(0x5, 6), &info), 3) << "not connected";
    CameraTypeInfo summary{};
    EXPECT_EQ(pux().GetCameraTypeSummary(makeGuid(0x5, 99), &summary), 3);
}

TEST_F(UsbRegistry, AListThatFillsFewerEntriesThanItCountsKeepsThoseFilled)
{
    // With three cameras and a shortfall of 1 the library counts 3 but fills 2 entries. The
    // registry must go by the filled ones, or an entry nobody wrote would pass for a camera; unit
    // 3 is therefore not found.
    start({{1, 0xC001, 0}, {2, 0x8001, 0}, {3, 0x4007, 0}}, 1);
    EXPECT_EQ(pux().Registry().RefreshUsbList(), 2);
    EXPECT_EQ(pux().Registry().UsbList().size(), 2u);
    EXPECT_EQ(find().size(), 2u);
    EXPECT_EQ(pux().Registry().CheckUsbList(), 0);
    EXPECT_EQ(pux().Registry().FindUsbEntry(makeGuid(3, 8)), -1);
    EXPECT_EQ(pux().Registry().FindUsbEntry(makeGuid(2, 300)), -1) << "a high half of 256 or more";
}

TEST_F(UsbRegistry, OpenCloseAndCallsOnOneCameraFromThreeThreads)
{
    start({{1, 0xC001, 0}});
    const auto guids = find();
    ASSERT_EQ(guids.size(), 1u);
    const CameraGuid guid = guids[0];
    std::atomic<bool> stop{false};
    // Two threads open and close the same GUID while a third calls into the camera, so a close can
    // land in the middle of a call. The results are ignored here, as either thread may find that
    // the other got there first.
    auto cycle = [&] {
        while (!stop) {
            pux().OpenCamera(guid);
            pux().CloseCamera(guid);
        }
    };
    std::thread a(cycle);
    std::thread b(cycle);
    std::thread c([&] {
        puxCamInfo info{};
        while (!stop) {
            const int32_t result = pux().GetCameraInfo(guid, &info);
            EXPECT_TRUE(result == 0 || result == 3) << result;
        }
    });
    std::this_thread::sleep_for(std::chrono::seconds(5));
    // The flag is tested between pairs only, so each cycling thread finishes its close before it
    // ends. The joins must come before the locals that the threads use by reference go out of
    // scope.
    stop = true;
    a.join();
    b.join();
    c.join();
    EXPECT_LE(pux().Registry().Count(), 1);
}

// A FireWire camera of type 2 on the simulated bus, behind the real camera access library.
class FireWireRegistry : public UsbRegistry {
protected:
    template <class F>
    F ambrel(const char* name)
    {
        if (!ambrel_.isLoaded()) {
            ambrel_ = platform::SharedLibrary::open(platform::programFolder() / "libambrel.so");
        }
        return reinterpret_cast<F>(ambrel_.symbol(name));
    }
    void TearDown() override
    {
        // The base goes first: its Exit closes the cameras while the simulated bus still has them,
        // and then the bus is reset.
        UsbRegistry::TearDown();
        ambrel<decltype(&::AmbrSim_Reset)>("AmbrSim_Reset")();
    }
    int uploads()
    {
        // Walks the simulator's list of transfers and counts the writes to area 2, which the tests
        // read back as the stored bitstream. Reads and other areas are left out.
        int count = 0;
        const int n = ambrel<decltype(&::AmbrSim_TransferCount)>("AmbrSim_TransferCount")();
        for (int i = 0; i < n; ++i) {
            AmbrSimTransfer transfer{};
            ambrel<decltype(&::AmbrSim_GetTransfer)>("AmbrSim_GetTransfer")(i, &transfer);
            count += transfer.Write && transfer.Area == 2 ? 1 : 0;
        }
        return count;
    }
    platform::SharedLibrary ambrel_;
};

TEST_F(FireWireRegistry, ATypeTwoCameraWithBitFifteenOpensWithImageFour)
{
    // 24 is 0x18, so the word is 0x00188001: the upper half makes it type 2, and the set bit 15
    // picks image index 4 where type 2 would otherwise give 2.
    constexpr uint32_t lo = (24u << 16) | 0x8001u;
    constexpr uint32_t hi = 0x00044C00;
    const CameraGuid guid = makeGuid(lo, hi);
    ambrel<decltype(&::AmbrSim_Reset)>("AmbrSim_Reset")();
    ASSERT_EQ(ambrel<decltype(&::AmbrSim_AddCamera)>("AmbrSim_AddCamera")(lo, hi, 1), 0);
    // The driver reads the serial block from position 16 of area 85 and the variant letter from
    // position 26, which is byte 10 of the serial block.
    uint8_t area85[32] = {};
    // Bytes 0 to 3 are the first word, 1; bytes 4 to 9 are the six serial bytes GetInfo copies;
    // and bytes 5 to 9 make the text 1203-04-0258.
    const uint8_t block[12] = {1, 0, 0, 0, 0x11, 12, 3, 4, 0x01, 0x02, 'm', 0};
    std::memcpy(area85 + 16, block, sizeof block);
    ASSERT_EQ(ambrel<decltype(&::AmbrSim_SetMemory)>("AmbrSim_SetMemory")(lo, hi, 85, 0, area85, sizeof area85), 0);
    uint32_t success = 0;
    ASSERT_EQ(pux().Init2(nullptr, 0, PUX_OPTION_FIREWIRE, &success), 0);
    ASSERT_EQ(success, PUX_OPTION_FIREWIRE);
    const auto guids = find();
    ASSERT_NE(std::find(guids.begin(), guids.end(), guid), guids.end());

    puxInfo info{};
    // Unlike a listed USB camera without an object, this one gives 3, but the record is filled in
    // all the same, and the checks below depend on that.
    EXPECT_EQ(pux().GetInfo(guid, &info), 3) << "connected, not opened";
    EXPECT_EQ(std::memcmp(info.serial, block + 4, 6), 0);
    EXPECT_EQ(int32_t(info.isColor), 1);
    EXPECT_EQ(int32_t(info.serialWord), 1) << "the block's first word";

    char text[16] = {};
    ASSERT_EQ(pux().GetSerialNumberString(guid, text), 0);
    EXPECT_STREQ(text, "1203-04-0258");
    RegistryInfoRecord record{};
    record.guidLow = lo;
    record.guidHigh = hi;
    ASSERT_EQ(pux().GetRegistryInfo(&record), 0);
    EXPECT_EQ(record.modelIndex, 3) << "variant letter m";
    EXPECT_EQ(record.subtype, 1);

    // The status is cleared so that OpenCamera has to load an image, which the upload count then
    // shows.
    ASSERT_EQ(ambrel<decltype(&::AmbrSim_SetFpgaStatus)>("AmbrSim_SetFpgaStatus")(lo, hi, 0, 0), 0) << "no FPGA yet";
    ASSERT_EQ(pux().OpenCamera(guid), 0);
    EXPECT_EQ(uploads(), 1);
    uint8_t fpga[64] = {};
    uint32_t size = 0;
    ambrel<decltype(&::AmbrSim_GetMemory)>("AmbrSim_GetMemory")(lo, hi, 2, 0, fpga, sizeof fpga, &size);
    const auto image = ModuleResource(105);
    // The camera does not store the resource's first 260 bytes, 256 of header and 4 of length. The
    // size is checked for the whole bitstream, the content for its first 64 bytes.
    ASSERT_EQ(size, image.size() - 260);
    EXPECT_EQ(std::memcmp(fpga, image.data() + 260, sizeof fpga), 0) << "image 4 was uploaded";
    EXPECT_EQ(pux().OpenCamera(guid), 0);
    EXPECT_EQ(uploads(), 1) << "an open camera uploads nothing";
    EXPECT_EQ(pux().CloseCamera(guid), 0);
    EXPECT_EQ(pux().CloseCamera(guid), 3);
}

// The library receives a bare resource from byte 0 and one with the bitstream header from
// byte 256 on: the length in bits, then the bitstream the camera stores.
TEST_F(FireWireRegistry, BitstreamResourcesAreUploadedFromTheirLengthField)
{
    // The member from is the offset of the length field. In resource 101 it is 0, so the camera
    // stores what follows byte 3; in 102 it is 256, so the stored part starts at byte 260.
    const struct {
        uint32_t lo;
        int32_t resource;
        size_t from;
    } cameras[] = {{0x00140002, 101, 0}, {0x00150001, 102, 256}};
    constexpr uint32_t hi = 0x00044C00;
    for (const auto& c : cameras) {
        ambrel<decltype(&::AmbrSim_Reset)>("AmbrSim_Reset")();
        ASSERT_EQ(ambrel<decltype(&::AmbrSim_AddCamera)>("AmbrSim_AddCamera")(c.lo, hi, 1), 0);
        uint32_t success = 0;
        ASSERT_EQ(pux().Init2(nullptr, 0, PUX_OPTION_FIREWIRE, &success), 0);
        find();
        ASSERT_EQ(ambrel<decltype(&::AmbrSim_SetFpgaStatus)>("AmbrSim_SetFpgaStatus")(c.lo, hi, 0, 0), 0);
        ASSERT_EQ(pux().OpenCamera(makeGuid(c.lo, hi)), 0) << c.resource;
        const auto image = ModuleResource(c.resource);
        std::vector<uint8_t> stored(image.size());
        uint32_t size = 0;
        ambrel<decltype(&::AmbrSim_GetMemory)>("AmbrSim_GetMemory")(c.lo, hi, 2, 0, stored.data(),
                                                                   uint32_t(stored.size()), &size);
        ASSERT_EQ(size, image.size() - c.from - 4) << c.resource;
        EXPECT_EQ(std::memcmp(stored.data(), image.data() + c.from + 4, size), 0) << c.resource;
        // Shutting the driver down here lets the next pass reset the bus and initialise again from
        // the start.
        pux().Exit();
    }
}

struct ProgressStep {
    uint32_t current, total;
    intptr_t user;
};
// The callback is a plain function, so it records into a global, which a test has to clear before
// each run it wants to judge.
std::vector<ProgressStep> gProgress;
int32_t PUX_STDCALL RecordProgress(uint32_t current, uint32_t total, intptr_t user)
{
    gProgress.push_back({current, total, user});
    return 0;
}

// A type-0 camera gets its firmware through its boot loader: the camera access library's
// progress, then (22, 22), and the camera closed; a failing flash answers 1 without (22, 22).
TEST_F(FireWireRegistry, FirmwareUpdateOfASimulatedCamera)
{
    constexpr uint32_t lo = 0x00140002, hi = 0x00044C00;
    const CameraGuid guid = makeGuid(lo, hi);
    ambrel<decltype(&::AmbrSim_Reset)>("AmbrSim_Reset")();
    ASSERT_EQ(ambrel<decltype(&::AmbrSim_AddCamera)>("AmbrSim_AddCamera")(lo, hi, 1), 0);
    AmbrSimLoader loader{};
    ASSERT_EQ(ambrel<decltype(&::AmbrSim_GetLoader)>("AmbrSim_GetLoader")(lo, hi, &loader), 0);
    loader.RebootMs = 5;
    ASSERT_EQ(ambrel<decltype(&::AmbrSim_SetLoader)>("AmbrSim_SetLoader")(lo, hi, &loader), 0);
    uint32_t success = 0;
    ASSERT_EQ(pux().Init2(nullptr, 0, PUX_OPTION_FIREWIRE, &success), 0);

    gProgress.clear();
    ASSERT_EQ(pux().UpdateFirmware(guid, &RecordProgress, 77), 0);
    // Two steps are the least that can hold both a library state and the closing one. The totals
    // tell them apart: the library reports 23, the driver's closing step 22.
    ASSERT_GE(gProgress.size(), 2u);
    EXPECT_EQ(gProgress.back().current, 22u);
    EXPECT_EQ(gProgress.back().total, 22u);
    EXPECT_EQ(gProgress.front().total, 23u) << "the library's own states come first";
    for (const auto& step : gProgress) {
        EXPECT_EQ(step.user, 77);
    }
    EXPECT_GT(ambrel<decltype(&::AmbrSim_FlashWriteCount)>("AmbrSim_FlashWriteCount")(), 0);
    EXPECT_EQ(pux().IsOpen(guid), 0) << "closed after the update";

    // With a fault set on command 241 the update answers 1. Some progress has been reported by
    // then, but the closing step must be missing, or a caller would take the failed update for a
    // finished one.
    ASSERT_EQ(ambrel<decltype(&::AmbrSim_SetCommandFault)>("AmbrSim_SetCommandFault")(lo, hi, 241, AMBR_SIM_FAULT_DRIVER, 5), 0);
    gProgress.clear();
    EXPECT_EQ(pux().UpdateFirmware(guid, &RecordProgress, 77), 1);
    ASSERT_FALSE(gProgress.empty());
    EXPECT_NE(gProgress.back().current, 22u);
    EXPECT_EQ(pux().IsOpen(guid), 0);

    // Word 0 carries the request flags and word 1 the answer. Without bit 1 the call is refused
    // and the 5 becomes 0; with 2 | 8 = 10 the update runs, and word 1 becomes 10 even though the
    // result is 1.
    uint32_t status[2] = {0, 5};
    EXPECT_EQ(pux().UpdateFirmware2(guid, nullptr, 0, status), 8) << "bit 1 of word 0 clear";
    EXPECT_EQ(status[1], 0u);
    status[0] = 2 | 8;
    EXPECT_EQ(pux().UpdateFirmware2(guid, nullptr, 0, status), 1) << "the update's own result";
    EXPECT_EQ(status[1], 2u | 8u) << "whatever the result";
    EXPECT_EQ(pux().UpdateFirmware2(guid, nullptr, 0, nullptr), 8);
}

TEST_F(FireWireRegistry, FirmwareVersionFromTheResource)
{
    // This test runs without Init2 and without a camera on the bus: the GUID alone is enough to
    // find the firmware resource and read its version.
    constexpr uint32_t hi = 0x00044C00;
    puxVersion version{};
    ASSERT_EQ(pux().GetFirmwareVersionFromData(makeGuid(0x00140001, hi), &version), 0);
    EXPECT_EQ(version.major, 2u);
    EXPECT_EQ(version.year, 2013u);
    EXPECT_STREQ(version.text, "Kelvora");
    ASSERT_EQ(pux().GetFirmwareVersionFromData(makeGuid(0x00188000, hi), &version), 0) << "type 2, bit 15";
    EXPECT_STREQ(version.text, "Kelvora C18") << "firmware 108";
    EXPECT_EQ(pux().GetFirmwareVersionFromData(makeGuid(0x00140001, hi), nullptr), 8);
    EXPECT_EQ(pux().GetFirmwareVersionFromData(makeGuid(0x00050000, hi), &version), 17) << "type 21";
    EXPECT_TRUE(pux().HasFpgaImage(makeGuid(0x00188000, hi)));
    EXPECT_FALSE(pux().HasFpgaImage(makeGuid(0x00050000, hi)));
}

// A FireWire family stand-in: it answers the subtype the registry found, as the family does.
class SubtypeCamera : public ScriptedCamera {
public:
    using ScriptedCamera::ScriptedCamera;
    int32_t GetSubtype() override { return RegistrySubtype(); }
};

// The camera's own type summary, with the serial text the registry read through the camera
// access library: revision 01 of a type-0 camera brings the cooling and its auxiliary range.
TEST_F(FireWireRegistry, TypeZeroSummaryFollowsTheSerialRevision)
{
    // Replaces the factory from SetUp, and must do so before the cameras are opened, because an
    // object's class is fixed when the registry creates it.
    pux().Registry().SetFactory([](uint32_t low, uint32_t high, int32_t model) {
        ++ScriptedCamera::alive;
        return std::make_shared<SubtypeCamera>(low, high, model);
    });
    ambrel<decltype(&::AmbrSim_Reset)>("AmbrSim_Reset")();
    constexpr uint32_t hi = 0x00044C00;
    const struct {
        uint32_t lo;
        uint8_t revision;
        bool cooled;
    } cameras[] = {{0x00140003, 1, true}, {0x00140004, 2, false}};
    for (const auto& c : cameras) {
        ASSERT_EQ(ambrel<decltype(&::AmbrSim_AddCamera)>("AmbrSim_AddCamera")(c.lo, hi, 1), 0);
        uint8_t area85[32] = {};
        // The revision is byte 7, which prints after the first dash: revision 1 gives
        // 1203-01-0258, so character 6 of the text is its last digit. The check below therefore
        // works for revisions up to 9.
        const uint8_t block[12] = {1, 0, 0, 0, 0x11, 12, 3, c.revision, 0x01, 0x02, 0, 0};
        std::memcpy(area85 + 16, block, sizeof block);
        ASSERT_EQ(ambrel<decltype(&::AmbrSim_SetMemory)>("AmbrSim_SetMemory")(c.lo, hi, 85, 0, area85, sizeof area85), 0);
    }
    uint32_t success = 0;
    ASSERT_EQ(pux().Init2(nullptr, 0, PUX_OPTION_FIREWIRE, &success), 0);
    find();
    for (const auto& c : cameras) {
        const CameraGuid guid = makeGuid(c.lo, hi);
        ASSERT_EQ(pux().OpenCamera(guid), 0);
        char text[16] = {};
        ASSERT_EQ(pux().GetSerialNumberString(guid, text), 0);
        EXPECT_EQ(text[6], char('0' + c.revision)) << text;
        CameraTypeInfo summary{};
        ASSERT_EQ(pux().GetCameraTypeSummary(guid, &summary), 0);
        EXPECT_EQ(summary.SupportedFeatures[puxFeatCooling] != 0, c.cooled) << text;
        if (c.cooled) {
            EXPECT_EQ(summary.AuxRange[0], 0);
            EXPECT_EQ(summary.AuxRange[1], 255);
            EXPECT_EQ(summary.AuxRange[2], 1);
        }
        EXPECT_EQ(pux().CloseCamera(guid), 0);
    }
}

// A type-2 camera of subtype 0 is summarised with the generation bits of its GUID (bit 15)
// and of its firmware (above 3.4); the builders read the camera access library.
TEST_F(FireWireRegistry, TypeTwoSummaryAddsTheGenerationBits)
{
    uint32_t success = 0;
    ASSERT_EQ(pux().Init2(nullptr, 0, PUX_OPTION_FIREWIRE, &success), 0);
    const char text[32] = "1203-04-0258";
    // The two bits are independent: GUID bit 15 gives 0x40000000 and firmware above 3.4 gives
    // 0x20000000, together 0x60000000. Version 3.4 itself does not count but 4.0 does, so the
    // minor number matters only when the major one is 3.
    for (const auto& [low, major, minor, subtype] :
         {std::tuple{0x00188000u, 3, 5, 0x60000000}, {0x00188000u, 3, 4, 0x40000000}, {0x00180000u, 4, 0, 0x20000000},
          {0x00180000u, 3, 4, 0}}) {
        // This camera is built without the registry, so SetRegistryInfo has to supply what the
        // registry would have set, among it the firmware version and the serial text.
        SubtypeCamera camera(low, 0x00044C00, 2);
        camera.SetRegistryInfo(2, 2, 0, major, minor, text);
        CameraTypeInfo summary{};
        CameraTypeInfo expected{};
        // The expected summary comes from the same builder with the combined subtype, so the test
        // checks which subtype the camera chooses, not the builder's values. Both records start
        // zeroed, so a field that neither call writes still compares equal.
        ASSERT_EQ(BuildCameraTypeInfo(2, subtype, &expected), 0);
        ASSERT_EQ(camera.GetTypeSummary(&summary), 0);
        EXPECT_EQ(std::memcmp(&summary, &expected, sizeof(summary)), 0) << std::hex << low << " " << major << minor;
        if (subtype == 0x60000000) {
            const double highest = summary.GainRange[1];  // a copy: the packed double is unaligned
            EXPECT_DOUBLE_EQ(highest, 20.0);
        }
    }
}

}  // namespace
}  // namespace vyk::driver

// Shading reference files, their names and the shading state of an acquisition; firmware files
// and the firmware of the data library, with the camera access library scripted and real.
#include "app/camera/IntelHex.h"
#include "app/camera/LumxBinding.h"
#include "app/camera/VykCamCB.h"
#include "app/camera/VykFwCam.h"
#include "platform/ambrel/AmbrelControl.h"
#include "platform/loader/SharedLibrary.h"
#include "tests/app/camera/CamFixture.h"
#include "tests/app/shell/QtTestApp.h"
#include "tests/app/shell/RecordingReceiver.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <tuple>

namespace {

namespace lumx = vyk::camera::lumx;

std::vector<uint8_t> FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

class ShadingTest : public CamFixture {
protected:
    void SetUp() override
    {
        CamFixture::SetUp();
        for (int i = 0; i < 300; ++i)
            wrapper.reference.push_back(static_cast<uint8_t>(i * 7));
        camera = Camera(3);
        ASSERT_TRUE(camera->Connect());
        wrapper.calls.clear();
    }
    std::string Path(const char* name) const { return (temp / name).string(); }

    std::unique_ptr<VykCam> camera;
};

TEST_F(ShadingTest, ReferencesRoundTripAsCountAndDriverBytes)
{
    for (const bool white : {false, true}) {
        SCOPED_TRACE(white ? "white" : "black");
        const std::string path = Path(white ? "w.shr" : "b.shr");
        auto write = [&] { return white ? camera->WriteWhiteShadingFile(path) : camera->WriteBlackShadingFile(path); };
        EXPECT_FALSE(write()) << "no reference yet";
        EXPECT_EQ(camera->GetLastError(), kCamWrongState);
        EXPECT_EQ(white ? camera->CreateWhiteRef() : camera->CreateBlackRef(), 0);
        ASSERT_TRUE(write());
        EXPECT_EQ(camera->GetLastError(), 0);
        const std::vector<uint8_t> file = FileBytes(path);
        ASSERT_EQ(file.size(), 4 + wrapper.reference.size());
        EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 4), (std::vector<uint8_t>{44, 1, 0, 0}));
        EXPECT_EQ(std::vector<uint8_t>(file.begin() + 4, file.end()), wrapper.reference);
        wrapper.restored.clear();
        EXPECT_TRUE(white ? camera->LoadWhiteShadingFile(path) : camera->LoadBlackShadingFile(path));
        EXPECT_TRUE(wrapper.called(white ? "SetWhiteTable" : "RestoreBlackRef"));
        EXPECT_EQ(wrapper.restored, wrapper.reference);
    }
    EXPECT_FALSE(camera->WriteBlackShadingFile(""));
    EXPECT_EQ(camera->GetLastError(), kCamBadArgument);
    EXPECT_FALSE(camera->WriteBlackShadingFile(Path("missing/b.shr")));
    EXPECT_EQ(camera->GetLastError(), kCamFileNotOpened);
}

// Shading files lie in the shared folder: a link planted under the file's name is replaced and
// the file it points to stays as it was.
TEST_F(ShadingTest, APlantedLinkIsNotWrittenThrough)
{
    vyk::test::TempFolder outside;
    const std::filesystem::path victim = outside / "victim";
    WriteBytes(victim, {1, 2, 3});
    const std::string path = Path("b.shr");
    std::filesystem::create_symlink(victim, path);
    EXPECT_EQ(camera->CreateBlackRef(), 0);
    ASSERT_TRUE(camera->WriteBlackShadingFile(path));
    EXPECT_EQ(FileBytes(victim), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_FALSE(std::filesystem::is_symlink(path));
    EXPECT_EQ(FileBytes(path).size(), 4 + wrapper.reference.size());
}

TEST_F(ShadingTest, BadFilesAreRefusedWithoutADriverCall)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int error;
    };
    const Case cases[] = {
        {"empty", {}, kCamFileInvalid},
        {"short count", {1, 0, 0}, kCamFileInvalid},
        {"count 0", {0, 0, 0, 0}, kCamFileInvalid},
        {"count beyond the file", {5, 0, 0, 0, 1, 2, 3, 4}, kCamFileInvalid},
        {"huge count", {0xFF, 0xFF, 0xFF, 0xFF, 1}, kCamFileInvalid},
        {"bytes after the data", {1, 0, 0, 0, 9, 9}, kCamFileInvalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(temp / "bad.shr", c.bytes);
        EXPECT_FALSE(camera->LoadBlackShadingFile(Path("bad.shr")));
        EXPECT_EQ(camera->GetLastError(), c.error);
    }
    EXPECT_FALSE(camera->LoadWhiteShadingFile(Path("none.shr")));
    EXPECT_EQ(camera->GetLastError(), kCamFileNotOpened);
    EXPECT_TRUE(wrapper.calls.empty());
    wrapper.initialised = false;
    EXPECT_FALSE(camera->LoadBlackShadingFile(Path("none.shr")));
    EXPECT_EQ(camera->GetLastError(), kCamDriverNotReady);
}

TEST_F(ShadingTest, FileNamesFromPrefixCameraSerialAndLabel)
{
    cmdProc.SetRefFileName1("day2");
    cmdProc.SetRefFileName2("ref");
    ASSERT_TRUE(camera->PrepareAcquisitionMode(3));
    EXPECT_EQ(camera->GetBlackRefPath().GetFullPath(), cmdProc.GetSubFolder() + "blk_C16p_0815_day2.shr");
    EXPECT_EQ(camera->GetWhiteRefPath().GetFullPath(), cmdProc.GetSubFolder() + "wht_C16p_0815_ref.shr");
    cmdProc.SetRefFileName1("");
    ASSERT_TRUE(camera->PrepareAcquisitionMode(1)) << "no reference chosen yet: a new one is named from this path";
    EXPECT_EQ(camera->GetBlackRefPath().GetFullPath(), cmdProc.GetSubFolder() + "blk_C16p_0815_.shr");
    for (const char* label : {"a\\b", "a/b", "c:", "*", "a?", "<x", "x>", "a|b", "\"q\"", ".."}) {
        SCOPED_TRACE(label);
        cmdProc.SetRefFileName1(label);
        EXPECT_FALSE(camera->PrepareAcquisitionMode(1));
        EXPECT_TRUE(camera->PrepareAcquisitionMode(2)) << "only the black name holds the label";
    }
    controller.serialReadable = false;
    auto unread = Camera(4);
    EXPECT_FALSE(unread->Connect());
    cmdProc.SetRefFileName1("day2");
    EXPECT_FALSE(unread->PrepareAcquisitionMode(1)) << "<unknown> is no file name";
}

TEST_F(ShadingTest, AcquisitionModeNeedsItsReferences)
{
    ASSERT_EQ(camera->CreateBlackRef(), 0);
    ASSERT_TRUE(camera->CheckAcquisitionMode(1));
    EXPECT_EQ(camera->GetShadingFlags(), 1u);
    EXPECT_TRUE(camera->CheckAcquisitionMode(0));
    EXPECT_EQ(camera->GetShadingFlags(), 0u);
    EXPECT_FALSE(camera->CheckAcquisitionMode(2)) << "only the black reference is ready";
    EXPECT_EQ(camera->GetShadingFlags(), 0u);
    EXPECT_TRUE(camera->CheckAcquisitionMode(5)) << "bit 2 is not a reference";
    ASSERT_EQ(camera->CreateWhiteRef(), 0);
    EXPECT_TRUE(camera->CheckAcquisitionMode(3));
    EXPECT_EQ(camera->GetShadingFlags(), 3u);
}

TEST_F(ShadingTest, StoredReferenceFilesAreLoadedForTheMode)
{
    cmdProc.SetRefFileName1("day2");
    ASSERT_EQ(camera->CreateBlackRef(), 0);
    ASSERT_TRUE(camera->PrepareAcquisitionMode(1));
    ASSERT_TRUE(camera->WriteBlackShadingFile(camera->GetBlackRefPath().GetFullPath()));
    auto second = Camera(3);
    ASSERT_TRUE(second->Connect());
    wrapper.restored.clear();
    EXPECT_TRUE(second->CheckAcquisitionMode(1));
    EXPECT_TRUE(second->IsBlackReady());
    EXPECT_EQ(wrapper.restored, wrapper.reference);
}

TEST(IntelHexTest, RecordsLengthsChecksumsAndTheEnd)
{
    const std::string data = ":0300300002337A1E\r\n";
    const std::string end = ":00000001FF\r\n";
    struct Case {
        const char* name;
        std::string text;
        bool valid;
    };
    const Case cases[] = {
        {"data and end", data + end, true},
        {"LF only, blank line, lower case", ":0300300002337a1e\n\n:00000001ff\n", true},
        {"end only", end, true},
        {"without line end", ":00000001FF", true},
        {"wrong checksum", ":0300300002337A1F\r\n" + end, false},
        {"byte count too large", ":0400300002337A1D\r\n" + end, false},
        {"odd digit count", ":0300300002337A1\r\n" + end, false},
        {"not a digit", ":03003000023G7A1E\r\n" + end, false},
        {"no colon", "0300300002337A1E\r\n" + end, false},
        {"no end record", data, false},
        {"data after the end", data + end + data, false},
        {"two end records", data + end + end, false},
        {"end record with data", data + ":01000001AA54\r\n", false},
        {"unknown record type", ":00000006FA\r\n" + end, false},
        {"empty", "", false},
        {"zero byte inside", std::string(":00000001FF\0", 12), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vyk::camera::IsValidIntelHex({reinterpret_cast<const uint8_t*>(c.text.data()), c.text.size()}),
                  c.valid)
            << c.name;
}

// The camera access library's loader entries, scripted.
struct LoaderScript {
    int connects = 0;
    int32_t updateResult = 0;
    std::string data;
    LumxProgressCallback progress = nullptr;
    intptr_t user = 0;
};
LoaderScript g_loader;

int32_t ConnectLoader(uint32_t, uint32_t)
{
    ++g_loader.connects;
    return 0;
}
int32_t UpdateFirmware(uint32_t, uint32_t, const char* data, int32_t size, LumxProgressCallback progress, intptr_t user)
{
    g_loader.data.assign(data, static_cast<std::size_t>(size));
    g_loader.progress = progress;
    g_loader.user = user;
    return g_loader.updateResult;
}

class FirmwareTest : public CamFixture {
protected:
    void SetUp() override
    {
        CamFixture::SetUp();
        g_loader = {};
        lumx::pLUMX_ConnectLoader.store(&ConnectLoader);
        lumx::pLUMX_Update_Firmware.store(&UpdateFirmware);
        camera = Camera(3);
    }
    void TearDown() override
    {
        lumx::pLUMX_ConnectLoader.store(lumx::kDefault<decltype(&::LUMX_ConnectLoader)>);
        lumx::pLUMX_Update_Firmware.store(lumx::kDefault<decltype(&::LUMX_Update_Firmware)>);
        CamFixture::TearDown();
    }
    std::string HexFile(const std::string& text)
    {
        const std::string path = (temp / "fw.hex").string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    std::unique_ptr<VykCam> camera;
};

TEST_F(FirmwareTest, AFileThatIsNoSoundHexNeverReachesTheLoader)
{
    for (const std::string& text : {std::string(":0300300002337A1F\r\n:00000001FF\r\n"), std::string("binary\x01")}) {
        EXPECT_FALSE(camera->LoadFirmware(HexFile(text), 0));
        EXPECT_EQ(camera->GetLastError(), 7);
    }
    EXPECT_FALSE(camera->LoadFirmware((temp / "missing.hex").string(), 0));
    EXPECT_EQ(camera->GetLastError(), 7);
    EXPECT_EQ(g_loader.connects, 0);
    EXPECT_NE(LogText().find("LoadFirmware():               ## could NOT read firmaware data from RC file ##"),
              std::string::npos);
}

TEST_F(FirmwareTest, ASoundFileGoesToTheCameraWithTheDownloadCallback)
{
    const std::string text = ":0300300002337A1E\r\n:00000001FF\r\n";
    EXPECT_TRUE(camera->LoadFirmware(HexFile(text), 1234));
    EXPECT_TRUE(camera->IsFirmwareLoaded());
    EXPECT_EQ(g_loader.connects, 1);
    EXPECT_EQ(g_loader.data, text);
    EXPECT_EQ(g_loader.progress, &VykCamCB::callback_download);
    EXPECT_EQ(g_loader.user, 1234);
    EXPECT_NE(LogText().find("LoadFirmware():               update firmware..."), std::string::npos);

    g_loader.updateResult = 47;
    EXPECT_FALSE(camera->LoadFirmware(HexFile(text), 0));
    EXPECT_FALSE(camera->IsFirmwareLoaded());
    EXPECT_EQ(camera->GetLastError(), 7);
    EXPECT_NE(LogText().find("LoadFirmware():               ## 'LUMX_ConnectLoader()' failed ##"), std::string::npos);
}

TEST_F(FirmwareTest, AnEmptyPathTakesTheModelsFirmwareFromTheDataLibrary)
{
    for (const auto& [type, record] : {std::pair{3, ":1000000002003001"}, {4, ":100000000200300B"},
                                       {13, ":1000000002003027"}, {14, ":100000000200302F"}}) {
        SCOPED_TRACE(type);
        auto model = Camera(type);
        ASSERT_TRUE(model->LoadFirmware("", 0));
        EXPECT_EQ(g_loader.data.rfind(record, 0), 0u);
    }
    EXPECT_FALSE(Camera(20)->LoadFirmware("", 0)) << "no firmware of a USB model in the data library";
}

// Intel HEX text of `size` bytes of firmware from address 0: 16-byte records, a linear address
// record before every 64 KiB.
std::string HexImage(uint32_t size)
{
    std::string text;
    char line[64];
    const auto put = [&](uint32_t address, uint8_t type, const uint8_t* data, uint32_t count) {
        unsigned sum = count + (address >> 8 & 0xFF) + (address & 0xFF) + type;
        int used = std::snprintf(line, sizeof(line), ":%02X%04X%02X", count, address & 0xFFFF, type);
        for (uint32_t i = 0; i < count; ++i) {
            used += std::snprintf(line + used, sizeof(line) - used, "%02X", data[i]);
            sum += data[i];
        }
        std::snprintf(line + used, sizeof(line) - used, "%02X\r\n", (0x100 - (sum & 0xFF)) & 0xFF);
        text += line;
    };
    for (uint32_t address = 0; address < size; address += 16) {
        if (address % 0x10000 == 0) {
            const uint8_t upper[2] = {uint8_t(address >> 24), uint8_t(address >> 16)};
            put(0, 4, upper, 2);
        }
        uint8_t data[16];
        const uint32_t count = std::min<uint32_t>(16, size - address);
        for (uint32_t i = 0; i < count; ++i)
            data[i] = uint8_t((address + i) * 7 + 1);
        put(address, 0, data, count);
    }
    put(0, 1, nullptr, 0);
    return text;
}

// The real camera access library over the simulated FireWire library and its boot loader: the
// download's states reach the progress target as its range and positions, in order.
TEST(FirmwareLibraryTest, AnUpdateOfTheSimulatedCameraReportsItsStates)
{
    qtTestApp();
    unsetenv("VYK_SIM_CONFIG");
    ASSERT_EQ(vyk::camera::LoadLumxLibrary(nullptr), vyk::camera::kLumxNameCount);
    lumx::LUMX_SetApiVersion(0);
    ASSERT_EQ(lumx::LUMX_Init(nullptr, 0), 0);
    const auto simulator = vyk::platform::SharedLibrary::openIn(vyk::platform::programFolder(), "libambrel.so");
    ASSERT_TRUE(simulator.isLoaded());
    auto flashWrites = reinterpret_cast<decltype(&AmbrSim_FlashWriteCount)>(simulator.symbol("AmbrSim_FlashWriteCount"));
    auto clearCalls = reinterpret_cast<decltype(&AmbrSim_ClearCalls)>(simulator.symbol("AmbrSim_ClearCalls"));
    ASSERT_TRUE(flashWrites && clearCalls);
    clearCalls();

    vyk::test::TempFolder temp;
    const std::string path = (temp / "fw.hex").string();
    std::ofstream(path, std::ios::binary) << HexImage(300000);
    constexpr uint64_t kCamera = (uint64_t{1100u << 8} << 32) | ((20u << 16) | 1u);
    C16pCam camera(kCamera, 3);
    RecordingReceiver progress;
    EXPECT_TRUE(camera.LoadFirmware(path, reinterpret_cast<intptr_t>(static_cast<QObject*>(&progress))));
    EXPECT_TRUE(camera.IsFirmwareLoaded());
    EXPECT_GT(flashWrites(), 0);

    const std::vector<intptr_t> states{1, 2, 3, 10, 11, 17, 18, 19, 20, 21, 22};
    EXPECT_TRUE(processEventsUntil([&] { return progress.count.load() >= int(2 * states.size()); }));
    std::vector<std::tuple<unsigned, intptr_t, intptr_t>> got, expected;
    for (const auto& m : progress.received)
        got.emplace_back(m.msg, m.wParam, m.lParam);
    for (intptr_t state : states) {
        expected.emplace_back(1025u, 0, 23);
        expected.emplace_back(1026u, state, 0);
    }
    EXPECT_EQ(got, expected);

    EXPECT_EQ(lumx::LUMX_Exit(), 0);
    vyk::camera::UnloadLumxLibrary();
}

}  // namespace

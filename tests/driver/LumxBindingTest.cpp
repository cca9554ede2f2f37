// The camera access library's binding, against a library that exports ten of its names.
#include "driver/api/PuxImpl.h"
#include "driver/cameras/LumxBinding.h"
#include "platform/loader/SharedLibrary.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <climits>
#include <filesystem>
#include <string>
#include <thread>

namespace vyk::driver {
namespace {

namespace fs = std::filesystem;

constexpr int kTestLibraryNames = 10;

std::string loadedPath()
{
    char buffer[PATH_MAX];
    return GetCameraAccessLibraryPath(buffer) ? std::string(buffer) : std::string();
}

// A folder holding the ten-name library under the camera access library's file name.
class LumxBinding : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::copy_file(platform::programFolder() / "liblumx_testlib.so", folder / "liblumbrix.so");
        file = (folder / "liblumbrix.so").string();
    }
    void TearDown() override { UnloadCameraAccessLibrary(); }

    // The test controls of the loaded ten-name library.
    template <class F>
    F control(const char* name)
    {
        controls = platform::SharedLibrary::open(file);
        return reinterpret_cast<F>(controls.symbol(name));
    }

    test::TempFolder folder;
    std::string file;
    platform::SharedLibrary controls;
};

TEST(CameraAccessPath, FoldersGetTheFileNameWithOneSeparator)
{
    const std::pair<std::string, std::string> rows[] = {
        {"/opt/vyk", "/opt/vyk/liblumbrix.so"},
        {"/opt/vyk/", "/opt/vyk/liblumbrix.so"},
        {"/opt/vyk\\", "/opt/vyk/liblumbrix.so"},
        {"\\opt\\vyk", "/opt/vyk/liblumbrix.so"},
        {"/opt/vyk/liblumbrix.so", "/opt/vyk/liblumbrix.so"},
        {"/opt/vyk/LibLumbriX.SO", "/opt/vyk/LibLumbriX.SO"},
        {"/opt/vyk/other.so", "/opt/vyk/other.so/liblumbrix.so"},
        {"", ""},
        {"liblumbrix.so", ""},
        {"vyk", ""},
        {"lib/liblumbrix.so", ""},
        {"./liblumbrix.so", ""},
        {"/" + std::string(PATH_MAX, 'a'), ""},
    };
    for (const auto& [text, file] : rows) {
        EXPECT_EQ(ComposeCameraAccessPath(text), file) << text;
    }
}

TEST_F(LumxBinding, MissingNamesKeepTheirDefaultEntry)
{
    EXPECT_EQ(LoadCameraAccessLibrary(file.c_str(), nullptr, 0), kTestLibraryNames);
    int bound = 0;
    for (const LumxRow& row : lumx::Rows()) {
        bound += row.bound ? 1 : 0;
    }
    EXPECT_EQ(bound, kTestLibraryNames);
    EXPECT_EQ(LUMX_SetAwbBitDepth(12), 12) << "a bound name reaches the library";
    EXPECT_EQ(LUMX_GetVersion(1, nullptr), 1) << "a missing name answers 1";
    EXPECT_EQ(LUMX_Dispatch(0, 0, 11, nullptr), 1);
    EXPECT_EQ(LUMX_ComputeColorMatrix9(1, nullptr, nullptr, 24, 3, 0, nullptr, nullptr), 1);
}

TEST_F(LumxBinding, EveryCallAnswersOneWhileUnloaded)
{
    EXPECT_EQ(LUMX_SetApiVersion(4), 1);
    EXPECT_EQ(LUMX_Init(nullptr, 0), 1);
    EXPECT_EQ(LUMX_Exit(), 1);
    EXPECT_EQ(LUMX_SetAwbBitDepth(12), 1);
}

TEST_F(LumxBinding, HostProcessingNeedsEveryName)
{
    ASSERT_EQ(LoadCameraAccessLibrary(file.c_str(), nullptr, 0), kTestLibraryNames);
    EXPECT_EQ(EnsureCameraAccessLibrary(), 44);
    auto apiVersion = control<int32_t (*)()>("lumxTestApiVersion");
    EXPECT_EQ(apiVersion(), -1) << "the interface version is set only for a complete library";
}

TEST_F(LumxBinding, AFolderGetsTheLibraryFileName)
{
    const std::string dir = folder.path().string();
    for (const std::string& text : {dir, dir + "/", dir + "\\"}) {
        EXPECT_EQ(LoadCameraAccessLibrary(text.c_str(), nullptr, 0), kTestLibraryNames) << text;
        EXPECT_EQ(loadedPath(), dir + "/liblumbrix.so") << text;
        UnloadCameraAccessLibrary();
    }
}

TEST_F(LumxBinding, BareAndRelativeNamesAreNeverLoaded)
{
    fs::create_directory(folder / "lib");
    fs::copy_file(folder / "liblumbrix.so", folder / "lib" / "liblumbrix.so");
    const fs::path previous = fs::current_path();
    fs::current_path(folder.path());
    for (const char* text : {"liblumbrix.so", "lib/liblumbrix.so", ""}) {
        EXPECT_EQ(LoadCameraAccessLibrary(text, nullptr, 0), 0) << text;
        EXPECT_EQ(loadedPath(), "") << text;
    }
    fs::current_path(previous);
}

TEST_F(LumxBinding, LoadingAgainKeepsTheLoadedLibrary)
{
    ASSERT_EQ(LoadCameraAccessLibrary(file.c_str(), nullptr, 0), kTestLibraryNames);
    EXPECT_EQ(LoadCameraAccessLibrary("/no/such/folder", nullptr, 0), kTestLibraryNames);
    EXPECT_EQ(loadedPath(), file);
}

TEST_F(LumxBinding, UnloadRestoresTheDefaultsAndThePathQueryTouchesNothing)
{
    ASSERT_EQ(LoadCameraAccessLibrary(file.c_str(), nullptr, 0), kTestLibraryNames);
    UnloadCameraAccessLibrary();
    EXPECT_EQ(LUMX_SetAwbBitDepth(12), 1);
    for (const LumxRow& row : lumx::Rows()) {
        EXPECT_FALSE(row.bound) << row.name;
    }
    char buffer[8] = "unused";
    EXPECT_EQ(GetCameraAccessLibraryPath(buffer), 0);
    EXPECT_STREQ(buffer, "unused");
}

TEST_F(LumxBinding, ACameraThreadCallsThroughWhileTheLibraryLoads)
{
    std::atomic<bool> stop{false};
    std::atomic<bool> wrong{false};
    std::atomic<int> calls{0};
    std::thread camera([&] {
        while (!stop) {
            const int32_t answer = LUMX_SetAwbBitDepth(12);
            wrong = wrong || (answer != 1 && answer != 12);
            ++calls;
        }
    });
    EXPECT_EQ(LoadCameraAccessLibrary(file.c_str(), nullptr, 0), kTestLibraryNames);
    const int before = calls;
    while (calls < before + 100) {
        std::this_thread::yield();
    }
    stop = true;
    camera.join();
    EXPECT_FALSE(wrong) << "every call reached the default entry or the library";
    EXPECT_EQ(LUMX_SetAwbBitDepth(12), 12);
}

// The driver object loads the library itself; loaded beforehand, the ten-name library stands in.
class DriverBinding : public LumxBinding {
protected:
    void SetUp() override
    {
        LumxBinding::SetUp();
        ASSERT_EQ(LoadCameraAccessLibrary(file.c_str(), nullptr, 0), kTestLibraryNames);
        setInitResult = control<void (*)(int32_t)>("lumxTestSetInitResult");
        ASSERT_NE(setInitResult, nullptr);
    }
    void TearDown() override { pux().Exit(); }

    static PuxImpl& pux() { return *PuxImpl::Instance(); }

    static void onEvent(int32_t event, intptr_t user, uint32_t value1, uint32_t value2)
    {
        auto* seen = reinterpret_cast<std::vector<uint64_t>*>(user);
        seen->insert(seen->end(), {uint64_t(event), value1, value2});
    }

    void (*setInitResult)(int32_t) = nullptr;
};

TEST_F(DriverBinding, FireWireIsUpOnlyWhenTheLibraryInitialises)
{
    const std::pair<int32_t, int32_t> rows[] = {{0, 0}, {9, 2}};
    for (const auto& [initResult, expected] : rows) {
        setInitResult(initResult);
        uint32_t success = 0xFFFFFFFF;
        EXPECT_EQ(pux().Init2(nullptr, 0, PUX_OPTION_FIREWIRE, &success), expected) << initResult;
        EXPECT_EQ(success, initResult == 0 ? PUX_OPTION_FIREWIRE : 0u) << initResult;
    }
    auto apiVersion = control<int32_t (*)()>("lumxTestApiVersion");
    EXPECT_EQ(apiVersion(), 4);
}

TEST_F(DriverBinding, InitAnswersEightWhenTheLibraryDoesNotInitialise)
{
    setInitResult(3);
    EXPECT_EQ(pux().Init(nullptr, 0), 8);
    setInitResult(0);
    EXPECT_EQ(pux().Init(nullptr, 0), 0);
}

TEST_F(DriverBinding, CameraEventsReachTheClientCallback)
{
    std::vector<uint64_t> seen;
    setInitResult(0);
    ASSERT_EQ(pux().Init2(&onEvent, reinterpret_cast<intptr_t>(&seen), PUX_OPTION_FIREWIRE, nullptr), 0);
    auto fire = control<void (*)(int32_t, uint32_t, uint32_t)>("lumxTestFireEvent");
    fire(2, 0x00140001, 0x00044C00);
    EXPECT_EQ(seen, (std::vector<uint64_t>{2, 0x00140001, 0x00044C00}));
}

TEST_F(DriverBinding, ExitUnloadsTheLibrary)
{
    setInitResult(0);
    ASSERT_EQ(pux().Init2(nullptr, 0, PUX_OPTION_FIREWIRE, nullptr), 0);
    uint32_t count = 16;
    uint64_t list[16];
    EXPECT_EQ(pux().FindCameras(&count, list), 0);
    pux().Exit();
    EXPECT_EQ(loadedPath(), "");
    EXPECT_EQ(LUMX_SetAwbBitDepth(12), 1);
    EXPECT_EQ(pux().FindCameras(&count, list), 48) << "no back end is up after exit";
}

// The real camera access library beside the driver's code, over the simulated FireWire library.
class RealCameraAccess : public ::testing::Test {
protected:
    void TearDown() override { PuxImpl::Instance()->Exit(); }
};

TEST_F(RealCameraAccess, HostProcessingFindsEveryName)
{
    EXPECT_EQ(EnsureCameraAccessLibrary(), 0);
    EXPECT_EQ(loadedPath(), (platform::programFolder() / "liblumbrix.so").string());
}

TEST_F(RealCameraAccess, InitialisesTheLibraryAndFindsTheSimulatedCamera)
{
    uint32_t success = 0;
    ASSERT_EQ(PuxImpl::Instance()->Init2(nullptr, 0, PUX_OPTION_FIREWIRE | PUX_OPTION_USB, &success), 0);
    EXPECT_EQ(success, PUX_OPTION_FIREWIRE | PUX_OPTION_USB);
    int32_t count = 8;
    uint64_t ids[8] = {uint64_t(0x00044C00) << 32};
    ASSERT_EQ(LUMX_FindCameras(0, 0xFFFFFF00, &count, ids), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(ids[0], 0x00044C0000140001ull) << "vendor 0x44C, model code 20, unit 1";
    PuxImpl::Instance()->Exit();
    EXPECT_EQ(LUMX_FindCameras(0, 0xFFFFFF00, &count, ids), 1);
}

TEST(DriverInit, WithoutOptionsNothingLoadsButTheCallbackIsKept)
{
    PuxImpl& pux = *PuxImpl::Instance();
    auto callback = [](int32_t, intptr_t, uint32_t, uint32_t) {};
    uint32_t success = 0xFFFFFFFF;
    EXPECT_EQ(pux.Init2(callback, 42, 0, &success), 2);
    EXPECT_EQ(success, 0u);
    EXPECT_EQ(loadedPath(), "");
    EXPECT_EQ(pux.ClientCallback(), std::make_pair(static_cast<puxClientCallback>(callback), intptr_t(42)));
}

TEST(DriverInit, ExitWithoutInitLeavesTheDefaults)
{
    PuxImpl::Instance()->Exit();
    EXPECT_EQ(loadedPath(), "");
    EXPECT_EQ(LUMX_Exit(), 1);
}

}  // namespace
}  // namespace vyk::driver

// The USB camera library's binding, against the simulator and against a build of it that
// lacks one name.
#include "driver/api/PuxImpl.h"
#include "driver/cameras/LumxBinding.h"
#include "driver/cameras/TorfexBinding.h"
#include "platform/loader/SharedLibrary.h"
#include "platform/torfex/TorfexControl.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <string>

namespace vyk::driver {
namespace {

namespace fs = std::filesystem;

// An empty string means that no library is loaded; the tests below rely on that.
std::string loadedPath()
{
    char buffer[PATH_MAX];
    return GetUsbLibraryPath(buffer) ? std::string(buffer) : std::string();
}

// The control interface of the simulator in the driver's folder.
class UsbSimulator {
public:
    // Opens the same file the driver binds by default, so that resets and recorded calls concern
    // the simulator the driver talks to.
    UsbSimulator() : library_(platform::SharedLibrary::open(platform::programFolder() / kUsbLibraryFile)) {}
    template <class F>
    F get(const char* name) const
    {
        return reinterpret_cast<F>(library_.symbol(name));
    }

private:
    platform::SharedLibrary library_;
};
// Takes the function's type and its symbol name from one word, so the two cannot drift apart.
#define SIM(sim, name) (sim).get<decltype(&::name)>(#name)

class UsbBinding : public ::testing::Test {
protected:
    // Clears what earlier tests left in the simulator, so call 0 is the first call of the current
    // test.
    void SetUp() override { SIM(sim, torfexsim_Reset)(); }
    void TearDown() override
    {
        // Shuts the driver down before its library goes. The explicit unload also covers tests
        // that loaded the library without Init2.
        PuxImpl::Instance()->Exit();
        UnloadUsbLibrary();
    }
    UsbSimulator sim;
};

TEST_F(UsbBinding, TheTableHoldsTheLibraryNamesInOrder)
{
    const auto rows = torfex::Rows();
    ASSERT_EQ(rows.size(), 77u);
    EXPECT_STREQ(rows.front().name, "TorFEX_GetLastError");
    EXPECT_STREQ(rows[torfex::row_GetPixelTypeString].name, "GetPixelTypeString");
    EXPECT_STREQ(rows.back().name, "TorFEX_GetHeartBeatCfg");
}

TEST_F(UsbBinding, EveryNameResolvesInTheSimulatorAndUnloadRestoresTheDefaults)
{
    ASSERT_EQ(LoadUsbLibrary(nullptr, kDriverModuleName, 1), 77);
    EXPECT_EQ(loadedPath(), (platform::programFolder() / kUsbLibraryFile).string());
    EXPECT_EQ(usb::TorFEX_GetCameraList(nullptr, nullptr), 1) << "the simulator's default camera";
    EXPECT_TRUE(usb::IsNoError(0));
    UnloadUsbLibrary();
    EXPECT_EQ(loadedPath(), "");
    // After unloading, the entries can still be called: they fall back to defaults that answer 0
    // or false.
    EXPECT_EQ(usb::TorFEX_GetCameraList(nullptr, nullptr), 0);
    EXPECT_FALSE(usb::IsNoError(0)) << "a default entry answers false";
    EXPECT_EQ(usb::GetSkipBinValue(0xFF, 0xF0, 4), 0u);
}

TEST_F(UsbBinding, ALibraryWithoutOneNameResolvesTheOthers)
{
    test::TempFolder folder;
    // Copied under the regular file name, since the loader is given only the folder.
    fs::copy_file(platform::programFolder() / "libtorfex_missing_one.so", folder / "libtorfex.so");
    // One less than the 77 names in the table: a missing name does not stop the others from being
    // bound.
    EXPECT_EQ(LoadUsbLibrary(folder.path().c_str(), nullptr, 0), 76);
    EXPECT_FALSE(torfex::Rows()[torfex::row_GetPixelTypeString].bound);
    // The unbound entry must return 0 without writing, so the buffer keeps its text.
    char text[16] = "kept";
    EXPECT_EQ(usb::GetPixelTypeString(0, text, sizeof text), 0);
    EXPECT_STREQ(text, "kept");
}

TEST_F(UsbBinding, Init2BringsTheUsbBackEndUpAndConfiguresTheLibrary)
{
    uint32_t success = 0;
    ASSERT_EQ(PuxImpl::Instance()->Init2(nullptr, 0, PUX_OPTION_USB, &success), 0);
    EXPECT_EQ(success, PUX_OPTION_USB);
    TorFexSimCall call{};
    ASSERT_EQ(SIM(sim, torfexsim_GetCall)(0, &call), 0);
    EXPECT_STREQ(SIM(sim, torfexsim_FunctionName)(call.Function), "TorFEX_UpdateDllCfg");
    // Only the low 32 bits are compared, as an unsigned number, because the top bit is set.
    EXPECT_EQ(uint32_t(call.Args[0]), 0x8000000Fu);
    EXPECT_EQ(call.Args[1], 1);
    PuxImpl::Instance()->Exit();
    EXPECT_EQ(loadedPath(), "") << "exit unloads the library";
}

}  // namespace
}  // namespace vyk::driver

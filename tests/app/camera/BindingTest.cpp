// The two binding tables against the real camera access and driver libraries in the build's
// program folder.
#include "app/camera/CamLibCalls.h"
#include "app/camera/LumxBinding.h"
#include "app/camera/PuxBinding.h"
#include "platform/loader/SharedLibrary.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace vyk::camera {
namespace {

std::string programFolder() { return platform::programFolder().string(); }

bool allOnDefaults(std::span<const BindingRow> rows)
{
    for (const BindingRow& row : rows) {
        if (!row.holdsDefault() || row.loaded != 0) {
            return false;
        }
    }
    return true;
}

class Binding : public ::testing::Test {
protected:
    void TearDown() override
    {
        UnloadLumxLibrary();
        ResetPuxTable();
        FreePuxLibrary();
    }
};

TEST(LibraryPath, FolderArgumentsNameTheFile)
{
    const std::pair<const char*, const char*> rows[] = {
        {"/opt/vyk", "/opt/vyk/libpuxorin.so"},
        {"/opt/vyk/", "/opt/vyk/libpuxorin.so"},
        {"/opt/vyk\\", "/opt/vyk/libpuxorin.so"},
        {"\\opt\\vyk", "/opt/vyk/libpuxorin.so"},
        {"/opt/vyk/libpuxorin.so", "/opt/vyk/libpuxorin.so"},
        {"/opt/vyk/LibPuxorin.SO", "/opt/vyk/LibPuxorin.SO"},
        {"/opt/vyk\\libpuxorin.so", "/opt/vyk/libpuxorin.so"},
        {"/opt/libpuxorin.so.old", "/opt/libpuxorin.so.old/libpuxorin.so"},
        {"", ""},
        {"libpuxorin.so", ""},
        {"opt/vyk/", ""},
        {"./", ""},
    };
    for (const auto& [folder, path] : rows) {
        EXPECT_EQ(ComposeLibraryPath(folder, "libpuxorin.so"), path) << folder;
    }
}

TEST_F(Binding, BeforeLoadingEveryNameAnswersItsDefault)
{
    EXPECT_TRUE(allOnDefaults(lumx::Rows()));
    EXPECT_TRUE(allOnDefaults(pux::Rows()));
    EXPECT_EQ(lumx::LUMX_Exit(), 1);
    EXPECT_EQ(lumx::LUMX_SetApiVersion(0), 1);
    EXPECT_EQ(pux::puxGetCameraType(1, 2), 21);
    EXPECT_EQ(pux::puxMSecToTicks(0, 0, 100, 0, 0), 0u);
    EXPECT_EQ(pux::puxMSecToTt(0, 0, 100, 0, 0), 0u);
    EXPECT_EQ(pux::puxSetExposureTime2(0, 0, 100, 0), 0);
    EXPECT_EQ(pux::puxLiveStatus(0, 0), 0);
    EXPECT_EQ(pux::puxGetBlackRefLength(0, 0, nullptr), 31u);
    EXPECT_EQ(pux::puxInit2(nullptr, 0, 3, nullptr), 31);
    pux::puxExit();
    EXPECT_EQ(CloseLumxCamera(0x00044C0000140001ull), 1);
    EXPECT_EQ(OpenCameraWithCallback(0x00044C0000140001ull, nullptr, 0), 1);
}

TEST_F(Binding, BothLibrariesLoadInFullFromTheProgramFolder)
{
    EXPECT_EQ(LoadLumxLibrary(programFolder().c_str()), kLumxNameCount);
    EXPECT_EQ(LoadPuxLibrary(nullptr), kPuxNameCount);
    for (const BindingRow& row : lumx::Rows()) {
        EXPECT_EQ(row.loaded, 1) << row.name;
    }
    // The real driver answers now: its own "not initialised" instead of the default 31.
    uint32_t count = 8;
    uint64_t ids[8];
    EXPECT_EQ(pux::puxFindCameras(&count, ids), puxErrNotInitialised);
    EXPECT_EQ(lumx::LUMX_GetVersion(7, nullptr), LUMX_RES_ILLEGAL_PARAMETER);

    UnloadLumxLibrary();
    ResetPuxTable();
    EXPECT_TRUE(allOnDefaults(lumx::Rows()));
    EXPECT_TRUE(allOnDefaults(pux::Rows()));
    EXPECT_EQ(pux::puxGetCameraType(1, 2), 21);
    EXPECT_EQ(pux::puxMSecToTicks(1, 2, 100, 0, 0), 0u);
    EXPECT_EQ(lumx::LUMX_Exit(), 1);
}

TEST_F(Binding, LibraryLackingOneNameResolvesTheOthers)
{
    EXPECT_EQ(LoadLumxLibrary((programFolder() + "/lacking/").c_str()), kLumxNameCount - 1);
    int32_t firmwareId = 0;
    EXPECT_EQ(lumx::LUMX_ReadFirmwareID(1, 2, &firmwareId), 1);
    EXPECT_EQ(lumx::LUMX_GetVersion(7, nullptr), LUMX_RES_ILLEGAL_PARAMETER);
    int missing = 0;
    for (const BindingRow& row : lumx::Rows()) {
        EXPECT_EQ(row.loaded, 1);
        missing += row.holdsDefault() ? 1 : 0;
    }
    EXPECT_EQ(missing, 1);
}

TEST_F(Binding, DriverLackingOneNameResolvesTheOthers)
{
    EXPECT_EQ(LoadPuxLibrary((programFolder() + "/lacking").c_str()), kPuxNameCount - 1);
    double balance[3] = {};
    int32_t normalise = 0;
    EXPECT_EQ(pux::puxGetColorBalance(1, 2, balance, &normalise), 31);
    EXPECT_EQ(pux::puxGetCameraType(1, 2), 21);
    EXPECT_EQ(pux::Rows()[kPuxNameCount - 1].loaded, 1);
    EXPECT_TRUE(pux::Rows()[kPuxNameCount - 1].holdsDefault());
}

TEST_F(Binding, SecondDriverLoadOnlyCounts)
{
    const std::string folder = programFolder() + "/";
    ASSERT_EQ(LoadPuxLibrary(folder.c_str()), kPuxNameCount);
    // Even a folder that names nothing loadable answers the count of the library in place.
    EXPECT_EQ(LoadPuxLibrary("/nowhere"), kPuxNameCount);
    ResetPuxTable();
    EXPECT_EQ(LoadPuxLibrary(folder.c_str()), 0);
    ResolvePuxEntry(2);
    EXPECT_EQ(pux::Rows()[2].loaded, 1);
    EXPECT_FALSE(pux::Rows()[2].holdsDefault());
    EXPECT_EQ(LoadPuxLibrary(folder.c_str()), 1);
    ResolvePuxEntry(-1);
    ResolvePuxEntry(kPuxNameCount);
    EXPECT_EQ(pux::Rows()[0].loaded, 0);
}

TEST_F(Binding, PathsThatNameTheFileOrNothing)
{
    EXPECT_EQ(LoadPuxLibrary((programFolder() + "/libpuxorin.so").c_str()), kPuxNameCount);
    ResetPuxTable();
    FreePuxLibrary();
    // Used as it stands: no second file name is appended, and this spelling is no file here.
    EXPECT_EQ(LoadPuxLibrary((programFolder() + "/LIBPUXORIN.so").c_str()), 0);
    EXPECT_EQ(LoadPuxLibrary(""), 0);
    EXPECT_EQ(LoadPuxLibrary("bin"), 0);
    EXPECT_EQ(LoadLumxLibrary(""), 0);
    EXPECT_EQ(LoadLumxLibrary("./"), 0);
    EXPECT_TRUE(allOnDefaults(lumx::Rows()));
    EXPECT_TRUE(allOnDefaults(pux::Rows()));
}

TEST_F(Binding, FailedReloadKeepsTheBoundLibrary)
{
    ASSERT_EQ(LoadLumxLibrary(nullptr), kLumxNameCount);
    EXPECT_EQ(LoadLumxLibrary("/nowhere/"), 0);
    EXPECT_EQ(CountResolved(lumx::Rows()), kLumxNameCount);
    EXPECT_EQ(lumx::LUMX_GetVersion(7, nullptr), LUMX_RES_ILLEGAL_PARAMETER);
}

}  // namespace
}  // namespace vyk::camera

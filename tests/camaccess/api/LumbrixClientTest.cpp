// End-to-end: the test loads liblumbrix.so by absolute path from its own folder, as clients
// do; the library loads the simulator beside it, which the test drives through its control
// interface (the same loaded libambrel.so).

#include "camaccess/api/Lumbrix.h"
#include "platform/ambrel/Ambrel.h"
#include "platform/ambrel/AmbrelControl.h"
#include "platform/loader/SharedLibrary.h"
#include "tests/support/TempFolder.h"

#include <elf.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

using vyk::platform::SharedLibrary;

// Calls the exported C functions of the loaded library and compares their answers with what the
// simulator was told to do. The LumbrixClient fixture opens the library for each test, looks
// functions up by name through the LUMX macro, and resets two global event lists. Those lists
// share one mutex, because callbacks arrive on a thread other than the test's. The last two tests
// run client programs in child processes, since the current folder and the loader's environment
// belong to a whole process.
constexpr uint32_t kCameraLo = (20u << 16) | 1u;
// The upper 32 bits of the camera id: 1100 << 8 = 0x44C00. FindCameras returns both halves joined
// in one 64-bit number.
constexpr uint32_t kCameraHi = 1100u << 8;

// The full export list, compared as a set, so an additional export fails the test just as a
// missing one does. A new export has to be added here and in the count the test expects.
const std::set<std::string> kExportNames = {
    "LUMX_SetApiVersion", "LUMX_GetVersion", "LUMX_Init", "LUMX_Exit", "LUMX_Dispatch", "LUMX_FindCameras", 
    "LUMX_OpenCamera", "LUMX_ConnectCamera", "LUMX_ConnectLoader", "LUMX_CloseCamera", "LUMX_IsConnected", 
    "LUMX_GetCameraInfo", "LUMX_GetCameraVersion", "LUMX_IsUniversalCamera", "LUMX_GetUniversalMappingCameras", 
    "LUMX_GetUniversalMappingCamerasEx", "LUMX_SetUniversalMappingIndex", "LUMX_GetUniversalMappingIndex", 
    "LUMX_OperateCommand", "LUMX_SendCommands", "LUMX_WriteDataToCamera", "LUMX_ReadDataFromCamera", 
    "LUMX_StartDataTransfer", "LUMX_GetDataSize", "LUMX_GetDataSizeOffline", "LUMX_SetTransferMode", 
    "LUMX_GetAcqControl", "LUMX_GetAcqControlEx", "LUMX_CloseFrameTransfer", "LUMX_Update_Firmware", 
    "LUMX_Update_FirmwareEx", "LUMX_ReadFirmwareID", "LUMX_GetFeatureList", "LUMX_GetCameraImageInfo", 
    "LUMX_GetCameraImageInfoScan", "LUMX_StartImageAcquisition", "LUMX_StartImageAcquisitionScan", 
    "LUMX_AbortAcquisition", "LUMX_ContinueOnline", "LUMX_SetOnlineParameter", "LUMX_AcquireBlackShading", 
    "LUMX_AcquireBlackShadingEx", "LUMX_AcquireBlackShading2", "LUMX_AcquireBlackShading2Ex", 
    "LUMX_AcquireWhiteShading", "LUMX_AcquireWhiteShadingEx", "LUMX_AcquireWhiteShading2", 
    "LUMX_AcquireWhiteShading2Ex", "LUMX_BlackShading2FromRawImages", "LUMX_WhiteShading2FromRawImage", 
    "LUMX_ComputeShadingData", "LUMX_ComputeShadingDataEx", "LUMX_ComputeShadingDataEx2", 
    "LUMX_ComputeShadingDataEx3", "LUMX_ComputeShadingDataEx4", "LUMX_GetShadingDataSize", 
    "LUMX_GetShadingDataSizeEx2", "LUMX_GetShadingDataSizeEx3", "LUMX_GetShadingDataSizeEx4", 
    "LUMX_ProcessImage", "LUMX_GetImageInfo", "LUMX_GetBVParameter", "LUMX_SetBVParameter", 
    "LUMX_ComputeColorMatrix9", "LUMX_Get_StandardXYZMatrix", "LUMX_Set_DIBLuts", "LUMX_SetAwbBitDepth", 
    "LUMX_SetAwbMatrix", "LUMX_GetAwbLightCalibrationDark", "LUMX_GetAwbLightCalibrationBright", 
    "LUMX_SetAwbCalibrationValues", "LUMX_GetAwbFromImage", "LUMX_SetAwbBlackOffset", "LUMX_BlemishSuche", 
    "LUMX_BlemishSucheNLP", "LUMX_BlemishSucheEx", "LUMX_WriteBlemishTextfile", "LUMX_ReadBlemishTextfile", 
    "LUMX_ScanAssembleStep", "LUMX_ScanAssembleEnd", "LUMX_GetImageInfoScanAssemble", "LUMX_PiezoCalibrationStep",
};

// Names of the defined global symbols in a shared library's dynamic symbol table.
std::set<std::string> dynamicSymbols(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::set<std::string> names;
    if (bytes.size() < sizeof(Elf64_Ehdr)) {
        return names;
    }
    // The tables are read in place through offsets from the file itself, so the file must be an
    // intact 64-bit ELF in the byte order of this machine. Only a file shorter than the header is
    // caught, and it gives an empty set.
    const auto* header = reinterpret_cast<const Elf64_Ehdr*>(bytes.data());
    const auto* sections = reinterpret_cast<const Elf64_Shdr*>(bytes.data() + header->e_shoff);
    for (int i = 0; i < header->e_shnum; ++i) {
        if (sections[i].sh_type != SHT_DYNSYM) {
            continue;
        }
        // For a symbol table, sh_link is the index of the section that holds its strings; st_name
        // is an offset into that section.
        const Elf64_Shdr& strings = sections[sections[i].sh_link];
        const auto* symbols = reinterpret_cast<const Elf64_Sym*>(bytes.data() + sections[i].sh_offset);
        const std::size_t count = sections[i].sh_size / sizeof(Elf64_Sym);
        for (std::size_t k = 0; k < count; ++k) {
            const Elf64_Sym& s = symbols[k];
            // Undefined entries are the library's imports, not its exports. Weak symbols pass this
            // filter, since only local binding is excluded.
            if (s.st_shndx != SHN_UNDEF && ELF64_ST_BIND(s.st_info) != STB_LOCAL && s.st_name != 0) {
                names.insert(bytes.data() + strings.sh_offset + s.st_name);
            }
        }
    }
    return names;
}

// One callback as it arrived, with the thread it ran on, so that a test can compare that thread
// with its own.
struct Event {
    int32_t type;
    intptr_t user;
    int32_t a, b;
    uint32_t lo, hi;
    pthread_t thread;
};
// Guards both event lists: the callbacks append while the test thread clears or reads them.
std::mutex g_mutex;
std::vector<Event> g_first, g_second;

void onFirst(int32_t type, intptr_t user, int32_t a, int32_t b, uint32_t lo, uint32_t hi)
{
    std::lock_guard lock(g_mutex);
    g_first.push_back({type, user, a, b, lo, hi, ::pthread_self()});
}

// A second callback with its own list, so a test can tell which of two registrations received an
// event.
void onSecond(int32_t type, intptr_t user, int32_t a, int32_t b, uint32_t lo, uint32_t hi)
{
    std::lock_guard lock(g_mutex);
    g_second.push_back({type, user, a, b, lo, hi, ::pthread_self()});
}

// Holds the library handle for one test. SetUp leaves the library loaded but not initialised,
// because some tests check the behaviour before LUMX_Init.
class LumbrixClient : public ::testing::Test {
protected:
    void SetUp() override
    {
        AmbrSim_Reset();
        library = SharedLibrary::openIn(vyk::platform::programFolder(), "liblumbrix.so");
        ASSERT_TRUE(library) << library.error();
        {
            // The lists are globals and outlive the fixture, so events of the previous test have
            // to be removed here.
            std::lock_guard lock(g_mutex);
            g_first.clear();
            g_second.clear();
        }
        call<decltype(&LUMX_SetApiVersion)>("LUMX_SetApiVersion")(0);
    }
    void TearDown() override
    {
        // TearDown also runs when the ASSERT in SetUp failed, and then there is no library to
        // call.
        if (library) {
            call<decltype(&LUMX_Exit)>("LUMX_Exit")();
        }
        AmbrSim_Reset();
    }

    // Looks an export up by name and casts it to the given function type; a missing name is
    // reported as a test failure together with that name.
    template <class F>
    F call(const char* name)
    {
        void* address = library.symbol(name);
        EXPECT_NE(address, nullptr) << name;
        return reinterpret_cast<F>(address);
    }
// Takes both the type and the lookup string from one name, so they cannot disagree. The operand of
// decltype is not evaluated, so the test need not link against the function.
#define LUMX(name) call<decltype(&name)>(#name)

    SharedLibrary library;
};

TEST_F(LumbrixClient, DynamicSymbolTableHoldsExactlyTheExports)
{
    // A set silently drops a name listed twice; the count makes such a slip visible.
    EXPECT_EQ(kExportNames.size(), 82u);
    EXPECT_EQ(dynamicSymbols(library.path()), kExportNames);
}

TEST_F(LumbrixClient, NullRecordAnswersTwoBeforeAnythingElse)
{
    ASSERT_EQ(LUMX(LUMX_Init)(onFirst, 0), 0);
    // Forgets the driver calls made by LUMX_Init, so that the count at the end covers only the
    // cases below.
    AmbrSim_ClearCalls();
    LumxAcquisitionParameters acq{};
    LumxProcessingParameters proc{};
    LumxScanParameters scan{};
    LumxShadingParameters shading{};
    LUMX_IMAGE image{};
    LumxImageInfo info{};
    LumxScanAssembleParameters assemble{};

    // Each row wraps one export with a required record left null, in a common signature that takes
    // the camera id. Exports that work on images alone ignore the id.
    const std::vector<std::pair<const char*, std::function<int32_t(uint32_t, uint32_t)>>> cases = {
        {"GetCameraImageInfo acq", [&](uint32_t l, uint32_t h) { return LUMX(LUMX_GetCameraImageInfo)(l, h, nullptr, &proc, &info); }},
        {"GetCameraImageInfo proc", [&](uint32_t l, uint32_t h) { return LUMX(LUMX_GetCameraImageInfo)(l, h, &acq, nullptr, &info); }},
        {"GetCameraImageInfoScan", [&](uint32_t l, uint32_t h) { return LUMX(LUMX_GetCameraImageInfoScan)(l, h, nullptr, &proc, &info); }},
        {"StartImageAcquisition", [&](uint32_t l, uint32_t h) { return LUMX(LUMX_StartImageAcquisition)(l, h, &acq, nullptr, nullptr, 0, nullptr, 0); }},
        {"StartImageAcquisitionScan", [&](uint32_t l, uint32_t h) { return LUMX(LUMX_StartImageAcquisitionScan)(l, h, nullptr, &proc, nullptr, 0, nullptr, 0, nullptr, 0); }},
        {"SetOnlineParameter", [&](uint32_t l, uint32_t h) { return LUMX(LUMX_SetOnlineParameter)(l, h, nullptr, &proc); }},
        {"AcquireBlackShading", [&](uint32_t l, uint32_t h) { return LUMX(LUMX_AcquireBlackShading)(l, h, nullptr, nullptr); }},
        {"AcquireBlackShadingEx", [&](uint32_t l, uint32_t h) { return LUMX(LUMX_AcquireBlackShadingEx)(l, h, nullptr, nullptr, nullptr); }},
        {"AcquireBlackShading2", [&](uint32_t l, uint32_t h) { return LUMX(LUMX_AcquireBlackShading2)(l, h, nullptr, 5, nullptr); }},
        {"AcquireBlackShading2Ex", [&](uint32_t l, uint32_t h) { return LUMX(LUMX_AcquireBlackShading2Ex)(l, h, nullptr, nullptr, 5, nullptr); }},
        {"AcquireWhiteShading", [&](uint32_t l, uint32_t h) { return LUMX(LUMX_AcquireWhiteShading)(l, h, nullptr, nullptr, nullptr); }},
        {"AcquireWhiteShadingEx", [&](uint32_t l, uint32_t h) { return LUMX(LUMX_AcquireWhiteShadingEx)(l, h, nullptr, nullptr, nullptr, nullptr); }},
        {"AcquireWhiteShading2", [&](uint32_t l, uint32_t h) { return LUMX(LUMX_AcquireWhiteShading2)(l, h, nullptr, nullptr, nullptr); }},
        {"AcquireWhiteShading2Ex", [&](uint32_t l, uint32_t h) { return LUMX(LUMX_AcquireWhiteShading2Ex)(l, h, nullptr, nullptr, nullptr, nullptr); }},
        {"PiezoCalibrationStep", [&](uint32_t l, uint32_t h) { return LUMX(LUMX_PiezoCalibrationStep)(l, h, &scan, nullptr, nullptr, nullptr, 0); }},
        {"ProcessImage", [&](uint32_t, uint32_t) { return LUMX(LUMX_ProcessImage)(&image, &proc, nullptr); }},
        {"GetImageInfo", [&](uint32_t, uint32_t) { return LUMX(LUMX_GetImageInfo)(nullptr, &proc, &info); }},
        {"BlackShading2FromRawImages", [&](uint32_t, uint32_t) { return LUMX(LUMX_BlackShading2FromRawImages)(&image, nullptr, nullptr); }},
        {"WhiteShading2FromRawImage", [&](uint32_t, uint32_t) { return LUMX(LUMX_WhiteShading2FromRawImage)(nullptr, nullptr, nullptr); }},
        {"BlemishSuche", [&](uint32_t, uint32_t) { return LUMX(LUMX_BlemishSuche)(&image, nullptr, nullptr, nullptr, 0); }},
        {"GetAwbLightCalibrationDark", [&](uint32_t, uint32_t) { return LUMX(LUMX_GetAwbLightCalibrationDark)(nullptr, nullptr); }},
        {"GetAwbFromImage", [&](uint32_t, uint32_t) { return LUMX(LUMX_GetAwbFromImage)(nullptr, nullptr, 0); }},
        {"ScanAssembleStep", [&](uint32_t, uint32_t) { return LUMX(LUMX_ScanAssembleStep)(nullptr, &image); }},
        {"GetImageInfoScanAssemble", [&](uint32_t, uint32_t) { return LUMX(LUMX_GetImageInfoScanAssemble)(&assemble, nullptr); }},
    };
    for (const auto& [name, run] : cases) {
        EXPECT_EQ(run(kCameraLo, kCameraHi), LUMX_RES_ILLEGAL_PARAMETER) << name << " known id";
        // An unknown id would otherwise answer 9, so getting 2 here shows that the null check
        // comes before the camera lookup.
        EXPECT_EQ(run(0x1234, 0x5678), LUMX_RES_ILLEGAL_PARAMETER) << name << " unknown id";
    }
    // No refused call may have reached the driver.
    EXPECT_EQ(AmbrSim_CallCount(), 0);

    // With its records given, a per-camera export of an unknown id answers 9.
    EXPECT_EQ(LUMX(LUMX_GetCameraImageInfo)(0x1234, 0x5678, &acq, &proc, &info), LUMX_RES_CAMERA_DISCONNECTED);
    // The null last argument is accepted here: the answer is 9 for the unknown id, not 2.
    EXPECT_EQ(LUMX(LUMX_AcquireBlackShading)(0x1234, 0x5678, &shading, nullptr), LUMX_RES_CAMERA_DISCONNECTED);
}

TEST_F(LumbrixClient, InitResultGoesThroughTheDriverMap)
{
    const std::pair<int32_t, int32_t> cases[] = {{13, 9}, {28, 22}, {31, 48}, {24, 27}, {3, 1}, {0, 0}};
    for (auto [driver, expected] : cases) {
        // Scripts the simulator to return this driver number from its init function; the client
        // must see the translated one, for example 13 as 9.
        AmbrSim_SetResult(AMBR_FN_INIT, 0, driver);
        EXPECT_EQ(LUMX(LUMX_Init)(onFirst, 0), expected) << driver;
        // LUMX_Exit must answer 0 even after a failed initialisation, and it gives the next round
        // a fresh start.
        EXPECT_EQ(LUMX(LUMX_Exit)(), 0);
    }
}

TEST_F(LumbrixClient, ArrivalReachesTheClientOnAnotherThread)
{
    ASSERT_EQ(LUMX(LUMX_Init)(onFirst, 77), 0);
    ASSERT_EQ(AmbrSim_FireEvent(2, 5, 7, kCameraLo, kCameraHi), 0);
    ASSERT_EQ(AmbrSim_FireEvent(12, 1, 2, kCameraLo, kCameraHi), 0);
    // Events are delivered asynchronously, so the test waits for the simulator to go idle before
    // it looks at the lists.
    ASSERT_EQ(AmbrSim_WaitIdle(5000), 0);
    {
        // The lock is held only in this block. Kept during the next WaitIdle, it would block
        // onSecond and the wait could not finish.
        std::lock_guard lock(g_mutex);
        ASSERT_EQ(g_first.size(), 2u);
        EXPECT_EQ(g_first[0].type, 2);
        EXPECT_EQ(g_first[0].user, 77);
        EXPECT_EQ(g_first[0].a, 5);
        EXPECT_EQ(g_first[0].b, 7);
        EXPECT_EQ(g_first[0].lo, kCameraLo);
        EXPECT_EQ(g_first[0].hi, kCameraHi);
        EXPECT_FALSE(pthread_equal(g_first[0].thread, ::pthread_self()));
        EXPECT_EQ(g_first[1].type, 0) << "types outside 1..9 arrive as 0";
    }

    // A second initialisation replaces the callback.
    ASSERT_EQ(LUMX(LUMX_Init)(onSecond, 88), 0);
    ASSERT_EQ(AmbrSim_FireEvent(3, 0, 0, kCameraLo, kCameraHi), 0);
    ASSERT_EQ(AmbrSim_WaitIdle(5000), 0);
    std::lock_guard lock(g_mutex);
    // The old callback must get nothing more, so its list still holds the two events from before.
    EXPECT_EQ(g_first.size(), 2u);
    ASSERT_EQ(g_second.size(), 1u);
    EXPECT_EQ(g_second[0].type, 3);
    EXPECT_EQ(g_second[0].user, 88);
}

TEST_F(LumbrixClient, VersionRecordNamesTheLibraryFileDate)
{
    LumxVersion version;
    std::memset(&version, 0x5A, sizeof(version));
    ASSERT_EQ(LUMX(LUMX_GetVersion)(1, &version), 0);

    struct stat status {};
    // The expected date is the modification time of the very file that was loaded, in local time,
    // so the test holds for any build day.
    ASSERT_EQ(::stat(library.path().c_str(), &status), 0);
    std::tm local{};
    ::localtime_r(&status.st_mtime, &local);
    char expected[64];
    std::snprintf(expected, sizeof(expected), "Lumbrix Library, %02d.%02d.%4d - API-Version 4", local.tm_mday,
                  local.tm_mon + 1, local.tm_year + 1900);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test; the text may go on after it.
    EXPECT_EQ(std::string(version.Text).rfind(expected, 0), 0u) << version.Text;
    EXPECT_EQ(version.Year, local.tm_year + 1900);
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(&version)[147], 0);

    // The valid selectors are 1 to 3, so 0 and 4 test both edges.
    EXPECT_EQ(LUMX(LUMX_GetVersion)(0, &version), LUMX_RES_ILLEGAL_PARAMETER);
    EXPECT_EQ(LUMX(LUMX_GetVersion)(4, &version), LUMX_RES_ILLEGAL_PARAMETER);
    EXPECT_EQ(LUMX(LUMX_GetVersion)(1, nullptr), LUMX_RES_ILLEGAL_PARAMETER);
}

TEST_F(LumbrixClient, DriverVersionsComeFromTheSimulator)
{
    AmbrVersion version{};
    EXPECT_EQ(LUMX(LUMX_GetVersion)(2, &version), 1) << "no driver library before initialisation";
    ASSERT_EQ(LUMX(LUMX_Init)(onFirst, 0), 0);
    ASSERT_EQ(LUMX(LUMX_GetVersion)(2, &version), 0);
    EXPECT_NE(std::string(version.Text).find("Ambrel"), std::string::npos);
    ASSERT_EQ(LUMX(LUMX_GetVersion)(3, &version), 0);
    AmbrSimCall call{};
    // Reads the latest recorded call, which shows that selector 3 reaches the driver's version
    // function with 1 as its first argument.
    ASSERT_EQ(AmbrSim_GetCall(AmbrSim_CallCount() - 1, &call), 0);
    EXPECT_EQ(call.Function, AMBR_FN_GET_VERSION);
    EXPECT_EQ(call.Args[0], 1);
}

TEST_F(LumbrixClient, FindCamerasPassesThroughTheDriverLibrary)
{
    ASSERT_EQ(LUMX(LUMX_Init)(onFirst, 0), 0);
    uint64_t ids[4] = {};
    // The count goes in as the room in ids and comes back as the number of cameras found, here 1
    // of 4.
    int32_t count = 4;
    ASSERT_EQ(LUMX(LUMX_FindCameras)(0, 0, &count, ids), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(ids[0], (uint64_t{kCameraHi} << 32) | kCameraLo);
    // 77 has no entry in the driver map, so the client gets the general error 1.
    AmbrSim_SetResult(AMBR_FN_FIND_CAMERAS, 0, 77);
    EXPECT_EQ(LUMX(LUMX_FindCameras)(0, 0, &count, ids), 1) << "a driver result without a pair";
}

// The library alone in a folder (with the imaging library it links), with a driver library in
// the current folder and on the library search path: neither may be taken.
TEST(LumbrixIsolated, LoadsNoDriverLibraryFromElsewhere)
{
    const auto bin = vyk::platform::programFolder();
    vyk::test::TempFolder alone, elsewhere;
    std::filesystem::copy_file(bin / "liblumbrix.so", alone / "liblumbrix.so");
    std::filesystem::copy_file(bin / "libgravimund.so", alone / "libgravimund.so");
    // The driver library exists only in this other folder, which the child gets both as its
    // current folder and as its search path.
    std::filesystem::copy_file(bin / "libambrel.so", elsewhere / "libambrel.so");

    const std::string client = (bin / "lumbrix_isolated_client").string();
    const std::string library = (alone / "liblumbrix.so").string();
    const std::string searchPath = "LD_LIBRARY_PATH=" + elsewhere.path().string();
    // A new process is needed because the dynamic loader reads LD_LIBRARY_PATH at program start;
    // changing it in the running test would have no effect.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child leaves through _exit so that it does not run the test program's exit handlers.
        // Codes 3 and 4 lie outside the client's own 0 to 2 and point to a failed chdir or execve.
        if (::chdir(elsewhere.path().c_str()) != 0) {
            ::_exit(3);
        }
        char* const args[] = {const_cast<char*>(client.c_str()), const_cast<char*>(library.c_str()), nullptr};
        // The environment holds this one variable, so nothing set for the test run reaches the
        // client.
        char* const env[] = {const_cast<char*>(searchPath.c_str()), nullptr};
        ::execve(client.c_str(), args, env);
        ::_exit(4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit code is meaningful only when the child ended normally and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The synthetic camera's marker is read beside the library only: a marker in the current
// folder gives no camera.
TEST(LumbrixIsolated, SyntheticCameraOnlyFromTheMarkerBesideTheLibrary)
{
    const auto bin = vyk::platform::programFolder();
    vyk::test::TempFolder marked, unmarked, current;
    // Both folders get the same three libraries, which leaves the marker file as the only
    // difference between them.
    for (const auto* folder : {&marked, &unmarked}) {
        for (const char* file : {"liblumbrix.so", "libgravimund.so", "libambrel.so"}) {
            std::filesystem::copy_file(bin / file, *folder / file);
        }
    }
    // The temporary stream closes at the end of the statement, so the marker is on disk before any
    // child starts.
    std::ofstream(marked / "synthcam.txt") << "1";
    std::ofstream(current / "synthcam.txt") << "1";
    const std::string client = (bin / "lumbrix_synthcam_client").string();
    // Starts the client on the library in the given folder and returns at once with the process
    // id. Either way the current folder is the one with the misleading marker.
    const auto run = [&](const vyk::test::TempFolder& folder) {
        const std::string library = (folder / "liblumbrix.so").string();
        const pid_t child = ::fork();
        if (child == 0) {
            if (::chdir(current.path().c_str()) != 0) {
                ::_exit(3);
            }
            char* const args[] = {const_cast<char*>(client.c_str()), const_cast<char*>(library.c_str()), nullptr};
            char* const env[] = {nullptr};
            ::execve(client.c_str(), args, env);
            ::_exit(4);
        }
        return child;
    };
    const auto exitCode = [](pid_t child) {
        int status = 0;
        // Gives -1 for a failed fork, a failed wait or a child ended by a signal. The test for
        // child > 0 comes first because waitpid with -1 would wait for any child.
        return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    // Both wait for the arrival at once.
    const pid_t enabled = run(marked);
    // Both children are started before either is waited for, so their waiting times overlap
    // instead of adding up.
    const pid_t disabled = run(unmarked);
    EXPECT_EQ(exitCode(enabled), 0) << "the arrival of the synthetic camera";
    EXPECT_EQ(exitCode(disabled), 10) << "no arrival";
}

}  // namespace

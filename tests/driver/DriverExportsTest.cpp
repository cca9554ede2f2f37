// The driver as its clients see it: libpuxorin.so loaded by absolute path, its exports only.
#include "driver/api/TraceNames.h"
#include "driver/api/pux.h"
#include "platform/ambrel/AmbrelControl.h"
#include "platform/torfex/TorfexControl.h"
#include "platform/loader/SharedLibrary.h"
#include "tests/support/DynamicSymbols.h"
#include "tests/support/LoadedLibrary.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace vyk::driver {
namespace {

namespace fs = std::filesystem;

// The exports are the names of the first trace indexes.
std::set<std::string> exportNames()
{
    std::set<std::string> names;
    for (unsigned i = 0; i < kExportCount; ++i) {
        // The two colour balance exports are spelled out here instead of being taken from
        // TraceName, since their export names are what the symbol table must show.
        names.insert(i == kSetColorBalance ? "puxSetColorBalance" : i == kGetColorBalance ? "puxGetColorBalance" : TraceName(i));
    }
    return names;
}

// The library under test lies beside the test program, together with the libraries it loads from
// its own folder.
fs::path builtDriver() { return platform::programFolder() / "libpuxorin.so"; }

using Driver = test::LoadedLibrary;

// Collects what the library writes to standard error while alive.
class StderrCapture {
public:
    // Redirects descriptor 2 itself, so text is caught whichever module of the process writes it.
    // The flush comes first so that text already buffered still goes to the old target.
    StderrCapture()
    {
        std::fflush(stderr);
        saved_ = ::dup(2);
        const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        ::close(fd);
    }
    // Runs before the members are destroyed, so descriptor 2 no longer points into the folder when
    // the folder goes.
    ~StderrCapture() { restore(); }
    // Reading ends the capture: output written after this call goes to the real standard error
    // again.
    std::string text()
    {
        restore();
        std::ifstream in(file_);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

private:
    void restore()
    {
        // saved_ doubles as the flag for an active redirection, so the destructor does nothing
        // after text() has already restored.
        if (saved_ >= 0) {
            // Flush while descriptor 2 still leads to the file, or buffered text would escape the
            // capture.
            std::fflush(stderr);
            ::dup2(saved_, 2);
            ::close(saved_);
            saved_ = -1;
        }
    }
    // Must stay above file_, whose initialiser uses it; members are initialised in order of
    // declaration.
    test::TempFolder folder_;
    fs::path file_ = folder_ / "stderr.txt";
    int saved_ = -1;
};

TEST(DriverExports, TheNinetyNineExportsAreTheWholeSymbolTable)
{
    const std::set<std::string> exports = exportNames();
    // A set drops duplicates, so 99 also proves that no two trace indexes yield the same export
    // name.
    ASSERT_EQ(exports.size(), 99u);
    // Equality works both ways: an export that is absent fails, and so does an internal symbol
    // that leaks out.
    EXPECT_EQ(test::definedDynamicSymbols(builtDriver()), exports);
    Driver driver(builtDriver());
    ASSERT_TRUE(driver.loaded());
    // Looks each name up through the loader as well, as a client would, and not just in the file's
    // symbol table.
    for (const std::string& name : exports) {
        EXPECT_NE(driver.get<void*>(name.c_str()), nullptr) << name;
    }
}

TEST(DriverExports, BeforeInitNothingIsUp)
{
    Driver driver(builtDriver());
    ASSERT_TRUE(driver.loaded());
    // Passed by address together with the list; here it holds the 16 entries the array has room
    // for.
    uint32_t count = 16;
    uint64_t list[16] = {};
    // 48 is the answer while no back end is up. The null count on the next line gives 8 instead,
    // so the argument is judged before the state.
    EXPECT_EQ(EXPORTED(driver, puxFindCameras)(&count, list), 48);
    EXPECT_EQ(EXPORTED(driver, puxFindCameras)(nullptr, list), 8);
    uint32_t length = 0;
    // This export returns a value and no status, so 0 is its answer for a camera that is not
    // there.
    EXPECT_EQ(EXPORTED(driver, puxGetBlackRefLength)(0x00140000, 0x00044C00, &length), 0u);
    EXPECT_EQ(EXPORTED(driver, puxIsAcquisitionModeSupported)(0x00140000, 0x00044C00, 0), 3);
    EXPECT_EQ(EXPORTED(driver, puxLiveStatus)(0x00140000, 0x00044C00), 0);
    EXPECT_EQ(EXPORTED(driver, puxOpenCamera)(0x00140000, 0x00044C00), 48) << "no FireWire back end";
    int32_t rows = 0;
    // puxDispose picks its action by the four-character code in the last argument and writes its
    // result through the pointer. This request works before puxInit2.
    EXPECT_EQ(EXPORTED(driver, puxDispose)(0, 0, &rows, PUX_FOURCC('C', 'N', 'C', 'T')), 0);
    EXPECT_EQ(rows, 28);
    // puxExit is called here although no init came before it.
    EXPORTED(driver, puxExit)();
}

TEST(DriverExports, ADriverWithoutItsCameraAccessLibraryHasNoBackEnd)
{
    // The driver looks for its companions in its own folder, so a copy in an otherwise empty
    // folder finds none.
    test::TempFolder alone;
    fs::copy_file(builtDriver(), alone / "libpuxorin.so");
    Driver driver(alone / "libpuxorin.so");
    ASSERT_TRUE(driver.loaded());
    EXPECT_EQ(EXPORTED(driver, puxInit)(nullptr, 0), 2);
    // Starting with all bits set shows that a failed init clears the word and does not merely
    // leave it alone.
    uint32_t success = 0xFFFFFFFF;
    // A second init is tried right after the failed one, with no puxExit between them, and gives
    // the same status.
    EXPECT_EQ(EXPORTED(driver, puxInit2)(nullptr, 0, PUX_OPTION_FIREWIRE, &success), 2);
    EXPECT_EQ(success, 0u);
    EXPORTED(driver, puxExit)();
}

TEST(DriverExports, InitialisesTheFireWireBackEndFromItsOwnFolder)
{
    Driver driver(builtDriver());
    ASSERT_TRUE(driver.loaded());
    uint32_t success = 0;
    EXPECT_EQ(EXPORTED(driver, puxInit2)(nullptr, 0, 0x80000003, &success), 0);
    // success reports the back ends that came up, here both.
    EXPECT_EQ(success, PUX_OPTION_FIREWIRE | PUX_OPTION_USB);
    uint32_t count = 16;
    uint64_t list[16] = {};
    EXPECT_EQ(EXPORTED(driver, puxFindCameras)(&count, list), 0);
    EXPORTED(driver, puxExit)();
    // puxExit returns the driver to its state before init, so the same call gives 48 again.
    EXPECT_EQ(EXPORTED(driver, puxFindCameras)(&count, list), 48);
}

TEST(DriverExports, AUsbLibraryWithoutOneNameIsNeverCalled)
{
    test::TempFolder folder;
    fs::copy_file(builtDriver(), folder / "libpuxorin.so");
    // The library that lacks one name is copied under the regular file name, so the driver will
    // pick it up as its USB library.
    fs::copy_file(platform::programFolder() / "libtorfex_missing_one.so", folder / "libtorfex.so");
    // Opened from the same path the driver uses, so both share one module and its call counter. It
    // is loaded and reset first, so the count starts at zero.
    Driver usb(folder / "libtorfex.so");
    EXPORTED(usb, torfexsim_Reset)();
    Driver driver(folder / "libpuxorin.so");
    ASSERT_TRUE(driver.loaded());
    uint32_t success = 0xFFFFFFFF;
    EXPECT_EQ(EXPORTED(driver, puxInit2)(nullptr, 0, PUX_OPTION_USB, &success), 2);
    EXPECT_EQ(success, 0u);
    // The init must give up on the library while looking up its names, before calling one of them.
    EXPECT_EQ(EXPORTED(usb, torfexsim_CallCount)(), 0);
    EXPORTED(driver, puxExit)();
}

// What the client callback of the driver received, from the camera access library's thread.
struct Arrivals {
    // Guards seen, which the library's thread fills while the test thread reads it.
    std::mutex mutex;
    std::vector<uint64_t> seen;

    static void onEvent(int32_t event, intptr_t user, uint32_t value1, uint32_t value2)
    {
        // The user value handed to puxInit2 is the address of the Arrivals object, which must
        // therefore stay alive until puxExit.
        auto* self = reinterpret_cast<Arrivals*>(user);
        std::lock_guard lock(self->mutex);
        // Each event adds three numbers in a row, so one vector comparison checks the count, order
        // and values of the events together.
        self->seen.insert(self->seen.end(), {uint64_t(event), value1, value2});
    }
    // Returns a copy made under the lock, so the caller can compare it without holding the mutex.
    std::vector<uint64_t> get()
    {
        std::lock_guard lock(mutex);
        return seen;
    }
};

// The driver's version from the resource the build embedded, and the USB library's two.
TEST(DriverExports, VersionsOfTheDriverAndOfTheUsbLibrary)
{
    Driver driver(builtDriver());
    ASSERT_TRUE(driver.loaded());
    uint32_t success = 0;
    ASSERT_EQ(EXPORTED(driver, puxInit2)(nullptr, 0, 0x80000003, &success), 0);
    auto version = EXPORTED(driver, puxGetVersion);
    puxVersion untouched{};
    // A recognisable pattern in every byte lets memcmp prove that a refused component writes
    // nothing to the record.
    std::memset(&untouched, 0x5A, sizeof untouched);
    for (const int32_t comp : {8, -1}) {
        puxVersion v = untouched;
        EXPECT_EQ(version(comp, &v), 8) << comp;
        EXPECT_EQ(std::memcmp(&v, &untouched, sizeof v), 0) << comp;
    }
    EXPECT_EQ(version(0, nullptr), 8);

    puxVersion own{};
    ASSERT_EQ(version(0, &own), 0);
    // C3 86 is the UTF-8 form of the letter Æ.
    EXPECT_EQ(std::string(own.text), "libpuxorin.so accessing cameras of Kelvora\xC3\x86 series");
    EXPECT_EQ(own.major, 1u);
    EXPECT_EQ(own.minor, 0u);
    // The date in the version is the modification time of the library file, in local time. tm_year
    // counts from 1900 and tm_mon from 0, hence the corrections below.
    struct stat status {};
    ASSERT_EQ(::stat(builtDriver().c_str(), &status), 0);
    std::tm local{};
    ::localtime_r(&status.st_mtime, &local);
    EXPECT_EQ(own.year, uint32_t(local.tm_year + 1900));
    EXPECT_EQ(own.month, uint32_t(local.tm_mon + 1));
    EXPECT_EQ(own.day, uint32_t(local.tm_mday));

    // The record is made of little-endian 32-bit words with the major number in the upper half:
    // 1.0 is 0x00010000, stored as 0, 0, 1, 0, and the signature 0xFEEF04BD starts with 0xBD.
    std::array<uint8_t, 52> info{};
    ASSERT_EQ(EXPORTED(driver, puxDispose)(0, 0, info.data(), PUX_FOURCC('F', 'X', 'V', 'I')), 0);
    // Signature, structure version 1.0, file and product version 1.0.0.0, the rest 0.
    std::array<uint8_t, 52> expected{0xBD, 0x04, 0xEF, 0xFE, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0};
    EXPECT_EQ(info, expected);

    // Without a current camera the camera's components are not there.
    for (const int32_t comp : {3, 4, 5}) {
        puxVersion v{};
        EXPECT_EQ(version(comp, &v), 8) << comp;
    }
    // Components 6 and 7 describe the USB library and its driver, so they are available after init
    // even with no camera open.
    puxVersion library{};
    ASSERT_EQ(version(6, &library), 0);
    EXPECT_EQ(library.major, 4u);
    EXPECT_EQ(library.minor, 2u);
    EXPECT_STREQ(library.text, "USB camera library simulator 4.2");
    puxVersion usbDriver{};
    ASSERT_EQ(version(7, &usbDriver), 0);
    EXPECT_EQ(usbDriver.major, 3u);
    EXPECT_EQ(usbDriver.minor, 1u);
    EXPORTED(driver, puxExit)();
}

// Components 6 and 7 split the USB library's version words into major and minor, whatever the
// library answers; 4 and 5 of a current USB camera come from its version record ("USB2"): the
// firmware, and the product text with the programmable logic's version.
TEST(DriverExports, UsbVersionWordsAndTheUsbCamerasComponents)
{
    test::TempFolder folder;
    // The upper half of a version word is the major number and the lower half the minor:
    // 0x00030002 is 3.2, and 0x0005000B is 5.11. Each number differs from the defaults the
    // previous test sees, so a stale configuration would show.
    std::ofstream(folder / "sim.ini") << "[torfex]\nlibraryversion = 0x00030002\ndriverversion = 0x0005000B\n"
                                         "[torfex.camera1]\nproduct = 0xC001\nfirmwaremajor = 3\nfirmwareminor = 9\n";
    const char* outer = std::getenv("VYK_SIM_CONFIG");
    const bool hadOuter = outer != nullptr;
    // Copied into a string, because the pointer from getenv may not survive the setenv that
    // follows.
    const std::string before = hadOuter ? outer : "";
    ::setenv("VYK_SIM_CONFIG", (folder / "sim.ini").c_str(), 1);
    Driver usb(platform::programFolder() / "libtorfex.so");
    // An earlier test may have left the simulator loaded with other state, so it is reset once the
    // variable names the new file and before the driver uses it.
    EXPORTED(usb, torfexsim_Reset)();
    Driver driver(builtDriver());
    ASSERT_TRUE(driver.loaded());
    uint32_t success = 0;
    ASSERT_EQ(EXPORTED(driver, puxInit2)(nullptr, 0, PUX_OPTION_USB, &success), 0);
    puxVersion library{}, usbDriver{};
    EXPECT_EQ(EXPORTED(driver, puxGetVersion)(6, &library), 0);
    EXPECT_EQ(EXPORTED(driver, puxGetVersion)(7, &usbDriver), 0);
    uint32_t count = 4;
    uint64_t guids[4] = {};
    ASSERT_EQ(EXPORTED(driver, puxFindCameras)(&count, guids), 0);
    ASSERT_EQ(count, 1u);
    // The list holds each camera as one 64-bit number, while the exports take it as two halves,
    // low half first.
    const auto low = uint32_t(guids[0]), high = uint32_t(guids[0] >> 32);
    ASSERT_EQ(EXPORTED(driver, puxOpenCamera)(low, high), 0);
    // Components 4 and 5 belong to the current camera, so they are read between opening and
    // closing it.
    puxVersion firmware{}, logic{};
    EXPECT_EQ(EXPORTED(driver, puxGetVersion)(4, &firmware), 0);
    EXPECT_EQ(EXPORTED(driver, puxGetVersion)(5, &logic), 0);
    EXPORTED(driver, puxCloseCamera)(low, high);
    EXPORTED(driver, puxExit)();
    EXPECT_EQ(std::pair(firmware.major, firmware.minor), std::pair(3u, 9u));
    EXPECT_STREQ(logic.text, "TFXC001");
    EXPECT_EQ(std::pair(logic.major, logic.minor), std::pair(1u, 1u));
    // An unset variable is removed again and not set to an empty string, so later tests find the
    // environment as it was.
    if (hadOuter) {
        ::setenv("VYK_SIM_CONFIG", before.c_str(), 1);
    } else {
        ::unsetenv("VYK_SIM_CONFIG");
    }
    // Reset again now that the variable is back, so the simulator does not carry this test's state
    // into the next one.
    EXPORTED(usb, torfexsim_Reset)();
    EXPECT_EQ(std::pair(library.major, library.minor), std::pair(3u, 2u));
    EXPECT_STREQ(library.text, "USB camera library simulator 3.2");
    EXPECT_EQ(std::pair(usbDriver.major, usbDriver.minor), std::pair(5u, 11u));
}

// Whether the test process itself holds a module of the file name.
bool Loaded(const char* fileName)
{
    // dl_iterate_phdr stops at the first callback that returns nonzero and passes that value on,
    // so nonzero means a match.
    return ::dl_iterate_phdr(
               [](dl_phdr_info* info, size_t, void* name) {
                   // The main program is listed with an empty name, which matches nothing here.
                   const std::string path = info->dlpi_name ? info->dlpi_name : "";
                   // The slash in front makes the whole file name match, not just the end of a
                   // longer one.
                   return path.ends_with(std::string("/") + static_cast<const char*>(name)) ? 1 : 0;
               },
               const_cast<char*>(fileName)) != 0;
}

// A traced puxInit2 writes the modules it runs with, and what it did not find.
TEST(DriverExports, TheModuleReportOfATracedInit)
{
    ::setenv("VYK_DEBUG_OUTPUT", "1", 1);
    // Loads the given driver, switches on the exit trace of puxInit2 and returns what that one
    // call writes. The switch has to be set before the init, since the report is part of its
    // trace.
    const auto report = [](const fs::path& file) {
        Driver driver(file);
        EXPECT_TRUE(driver.loaded());
        TraceControlRecord record{};
        record.size = sizeof record;
        record.tag = PUX_TRACE_TAG;
        // One bit per trace index: the quotient by 32 selects the word and the remainder the bit
        // within it.
        record.exitMask[kInit2 / 32] |= 1u << (kInit2 % 32);
        EXPECT_EQ(EXPORTED(driver, puxDispose)(0, 0, &record, PUX_FOURCC('R', 'P', 'R', 'T')), 0);
        std::string text;
        {
            // The inner scope ends the capture before puxExit, so the shutdown adds nothing to the
            // text.
            StderrCapture capture;
            uint32_t success = 0;
            EXPORTED(driver, puxInit2)(nullptr, 0, 0x80000003, &success);
            text = capture.text();
        }
        EXPORTED(driver, puxExit)();
        return text;
    };
    const std::string running = report(builtDriver());
    const fs::path folder = platform::programFolder();
    // The spaces before "running" differ by module, three, two or one, and are matched exactly.
    EXPECT_NE(running.find((folder / "libpuxorin.so").string() + "   running\n"), std::string::npos) << running;
    EXPECT_NE(running.find((folder / "liblumbrix.so").string() + "  running\n"), std::string::npos) << running;
    for (const char* file : {"libgravimund.so", "libambrel.so", "libtorfex.so"}) {
        EXPECT_NE(running.find((folder / file).string() + " running\n"), std::string::npos) << file << running;
    }

    test::TempFolder alone;
    fs::copy_file(builtDriver(), alone / "libpuxorin.so");
    const std::string missing = report(alone / "libpuxorin.so");
    EXPECT_NE(missing.find((alone / "libpuxorin.so").string() + "   running\n"), std::string::npos) << missing;
    // Modules found are listed by path, those not found by their Windows file names. The USB
    // library is reported as "not loaded", the others as "not found".
    EXPECT_NE(missing.find("LumbriX.dll not found\n"), std::string::npos) << missing;
    EXPECT_NE(missing.find("TorFex_API.dll not loaded\n"), std::string::npos) << missing;
    // Modules another test of this process left loaded are found, as they should be.
    if (!Loaded("libgravimund.so")) {
        EXPECT_NE(missing.find("Gravimund.dll not found\n"), std::string::npos) << missing;
    }
    if (!Loaded("libambrel.so")) {
        EXPECT_NE(missing.find("Ambrel.dll not found\n"), std::string::npos) << missing;
    }
}

TEST(DriverExports, CameraArrivalsReachTheClientCallback)
{
    Driver driver(builtDriver());
    ASSERT_TRUE(driver.loaded());
    Arrivals arrivals;
    // The last argument is null: a caller not interested in the success word may leave it out.
    ASSERT_EQ(EXPORTED(driver, puxInit2)(&Arrivals::onEvent, reinterpret_cast<intptr_t>(&arrivals), PUX_OPTION_FIREWIRE,
                                    nullptr),
              0);
    // The simulator the camera access library loaded, reached through the same file.
    Driver simulator(platform::programFolder() / "libambrel.so");
    // Of the five arguments, the client sees the event number and the two halves of the camera's
    // handle; 5 and 7 do not reach it.
    ASSERT_EQ(EXPORTED(simulator, AmbrSim_FireEvent)(2, 5, 7, 0x00140002, 0x00044C00), 0);
    // The event is delivered on another thread, so the test waits for the simulator to finish
    // before it reads the list. Without this, get() could run too early and find it empty.
    EXPECT_EQ(EXPORTED(simulator, AmbrSim_WaitIdle)(5000), 0);
    EXPECT_EQ(arrivals.get(), (std::vector<uint64_t>{2, 0x00140002, 0x00044C00}));
    EXPORTED(driver, puxExit)();
}

TEST(DriverExports, CameraTypeCatalogueWithoutACamera)
{
    Driver driver(builtDriver());
    ASSERT_TRUE(driver.loaded());
    uint32_t success = 0;
    // With no option requested there is no back end to start, hence status 2, but the type
    // catalogue can be read from here on.
    EXPECT_EQ(EXPORTED(driver, puxInit2)(nullptr, 0, 0, &success), 2) << "the catalogue is initialised all the same";
    CameraTypeInfo info;
    ASSERT_EQ(EXPORTED(driver, puxGetCameraTypeInfo)(11, 0, &info), 0);
    EXPECT_STREQ(info.TypeName, "Kelvora CQ2 USB c");
    EXPECT_EQ(info.CountOfAMs, 5u);
    // With five acquisition modes, index 4 is the last valid entry.
    EXPECT_STREQ(info.AcqProps[4].AcqModeName, " 640 x  480 VGA");
    // An unknown type is refused, yet the record is still written and names itself "unknown_type".
    EXPECT_EQ(EXPORTED(driver, puxGetCameraTypeInfo)(21, 0, &info), 8);
    EXPECT_STREQ(info.TypeName, "unknown_type");
    EXPECT_EQ(EXPORTED(driver, puxGetCameraTypeInfo)(15, 0, nullptr), 8);

    puxCameraNameRef ref{};
    // The index goes in, and type, subtype and name come back. It counts entries of the name list,
    // not types: entry 21 has type 15, while type 21 was refused above.
    ref.index = 21;
    EXPECT_EQ(EXPORTED(driver, puxGetCameraNameRef)(&ref), 0);
    EXPECT_EQ(ref.type, 15);
    EXPECT_EQ(ref.subtype, 1);
    EXPECT_STREQ(ref.name, "Kelvora Bryndal core 4c");
    EXPECT_EQ(EXPORTED(driver, puxDispose)(0, 0, nullptr, PUX_FOURCC('A', 'M', 'E', 'D')), 8);
    EXPORTED(driver, puxExit)();
}

TEST(DriverExports, ExitLineOfACameraExport)
{
    ::setenv("VYK_DEBUG_OUTPUT", "1", 1);
    Driver driver(builtDriver());
    ASSERT_TRUE(driver.loaded());
    auto dispose = EXPORTED(driver, puxDispose);
    auto getCameraInfo = EXPORTED(driver, puxGetCameraInfo);
    TraceControlRecord record{};
    record.size = sizeof record;
    record.tag = PUX_TRACE_TAG;
    puxCamInfo info{};
    {
        StderrCapture capture;
        // The first record has all masks at zero, which serves as the control: the same export
        // must then write nothing.
        ASSERT_EQ(dispose(0, 0, &record, PUX_FOURCC('R', 'P', 'R', 'T')), 0);
        EXPECT_EQ(getCameraInfo(0x00140000, 0x00044C00, &info), 3);
        EXPECT_EQ(capture.text(), "") << "all switches off";
    }
    // 0x800 is bit 11, the trace index of puxGetCameraInfo.
    record.exitMask[0] = 0x800;
    {
        StderrCapture capture;
        ASSERT_EQ(dispose(0, 0, &record, PUX_FOURCC('R', 'P', 'R', 'T')), 0);
        EXPECT_EQ(getCameraInfo(0x00140000, 0x00044C00, &info), 3);
        // The handle is printed as one 64-bit number, high half first, although the call passes
        // the low half first.
        EXPECT_EQ(capture.text(), "puxGetCameraInfo(00044C0000140000) : 3\n");
    }
    // Bit 5 of the record's fourth word switches the exit line of puxOpenCamera alone.
    record.exitMask[0] = 1u << 5;
    {
        StderrCapture capture;
        ASSERT_EQ(dispose(0, 0, &record, PUX_FOURCC('R', 'P', 'R', 'T')), 0);
        // The status is not fixed here; whatever the call returned must appear in its exit line.
        const int32_t opened = EXPORTED(driver, puxOpenCamera)(0x00140000, 0x00044C00);
        EXPORTED(driver, puxIsOpen)(0x00140000, 0x00044C00);
        EXPECT_EQ(getCameraInfo(0x00140000, 0x00044C00, &info), 3);
        EXPORTED(driver, puxCloseCamera)(0x00140000, 0x00044C00);
        // Of the four exports called in this capture, just the one whose bit is set may leave a
        // line.
        EXPECT_EQ(capture.text(), "puxOpenCamera(00044C0000140000) : " + std::to_string(opened) + "\n");
    }
    ::unsetenv("VYK_DEBUG_OUTPUT");
}

TEST(DriverExports, EntryAndRecordDumpsAroundTheExports)
{
    ::setenv("VYK_DEBUG_OUTPUT", "1", 1);
    Driver driver(builtDriver());
    ASSERT_TRUE(driver.loaded());
    uint32_t success = 0;
    EXPORTED(driver, puxInit2)(nullptr, 0, 0, &success);
    // Sets the switch of one trace index in a mask: index 37, for example, is bit 5 of word 1.
    auto bit = [](uint32_t* mask, unsigned index) { mask[index / 32] |= 1u << (index % 32); };
    TraceControlRecord record{};
    record.size = sizeof record;
    record.tag = PUX_TRACE_TAG;
    bit(record.entryMask, kOpenCamera);
    // This export has both its entry and its exit switch on, so its record is dumped before and
    // after the call.
    bit(record.entryMask, kGetCameraNameRef);
    bit(record.exitMask, kGetCameraNameRef);
    bit(record.entryMask, kSetPeltier);
    bit(record.entryMask, kGetCurrentWhiteBalance);
    ASSERT_EQ(EXPORTED(driver, puxDispose)(0, 0, &record, PUX_FOURCC('R', 'P', 'R', 'T')), 0);
    puxCameraNameRef ref{};
    ref.index = 21;
    std::string text;
    {
        StderrCapture capture;
        EXPORTED(driver, puxOpenCamera)(0x00140000, 0x00044C00);
        // 0x1FF is dumped as 255, since just the low byte of the value arrives.
        EXPORTED(driver, puxSetPeltier)(0x00140000, 0x00044C00, 0x1FF, 1);
        EXPORTED(driver, puxGetCurrentWhiteBalance)(0x00140000, 0x00044C00, nullptr, nullptr, nullptr);
        EXPECT_EQ(EXPORTED(driver, puxGetCameraNameRef)(&ref), 0);
        text = capture.text();
    }
    // The dumps must follow each other in call order with nothing between them. The last one shows
    // the name record twice: first type 0 with an empty name, then the entry that the call filled
    // in, and finally the status line.
    EXPECT_EQ(text, "puxOpenCamera(camGUID)\ncamGUID=00044C0000140000\n---\n--------------------------------\n"
                    "puxSetPeltier(camGUID,value, bOn);\ncamGUID=00044C0000140000\n---\nvalue=255\nbOn=1\n"
                    "--------------------------------\n"
                    "puxGetCurrentWhiteBalance(camGUID,pRed,pGreen,pBlue);\ncamGUID=00044C0000140000\n---\n"
                    "pRed=0000000000000000, pGreen=0000000000000000, pBlue=0000000000000000\n"
                    "--------------------------------\n"
                    "puxGetCameraNameRef(pCNR);\npCNR=" +
                        [&] {
                            // Sixteen hexadecimal digits and the terminator; the address changes
                            // from run to run, so the expected text is built from the actual one.
                            char pointer[17];
                            std::snprintf(pointer, sizeof pointer, "%016" PRIXPTR, reinterpret_cast<uintptr_t>(&ref));
                            return std::string(pointer);
                        }() +
                        "\nindex=21, type=0, subtype=0\n\n"
                        "index=21, type=15, subtype=1\nKelvora Bryndal core 4c\n"
                        "puxGetCameraNameRef : 0\n");
    EXPORTED(driver, puxExit)();
    ::unsetenv("VYK_DEBUG_OUTPUT");
}

// One export called with every entry switch on, and the start of what it writes.
struct EntryCase {
    const char* name;
    std::function<void(const Driver&)> call;
    // An empty string means the export must write nothing at all.
    std::string expected;
};

TEST(DriverExports, EveryExportWritesItsOwnEntryDump)
{
    constexpr uint32_t low = 0x00140000;
    constexpr uint32_t high = 0x00044C00;
    const std::string handle = "camGUID=00044C0000140000\n---\n";
    const std::string closing = "--------------------------------\n";
    // Null pointers keep the calls from doing real work while their dumps are still written. The
    // numbers show how each argument is formatted: 0xFFFFFFFF appears as -1, and 2500000000 as
    // 2500000000 - 4294967296 = -1794967296, both printed as signed 32-bit, while the 64-bit
    // 10000000000 is printed in full.
    const std::vector<EntryCase> cases = {
        {"puxFindCameras", [](const Driver& d) { EXPORTED(d, puxFindCameras)(nullptr, nullptr); },
         "puxFindCameras(pNumber,GUID_List);\npNumber=0000000000000000(*pNumber=0)\n"},
        {"puxFindCamerasEx", [](const Driver& d) { EXPORTED(d, puxFindCamerasEx)(1, 2, nullptr, nullptr); },
         "puxFindCamerasEx(Mask,pNumber,GUID_List);\n0000000200000001\n"},
        {"puxGetVersion", [](const Driver& d) { EXPORTED(d, puxGetVersion)(0, nullptr); },
         "puxGetVersion(comp,pVer)\ncomp=0\n"},
        {"puxGetCameraInfo", [](const Driver& d) { EXPORTED(d, puxGetCameraInfo)(low, high, nullptr); },
         "puxGetCameraInfo(camGUID,pCamInfo)\n" + handle},
        {"puxGetAcquisParams", [](const Driver& d) { EXPORTED(d, puxGetAcquisParams)(low, high, nullptr); },
         "puxAcquisParams(pAP);\n"},
        {"puxCalibrateScanner",
         [](const Driver& d) { EXPORTED(d, puxCalibrateScanner)(low, high, nullptr, nullptr, nullptr, 0); },
         "puxCalibrateScanner(camGUID,pAcqPars,pCalibSet,pCB,User);\n" + handle},
        {"puxLiveStatus", [](const Driver& d) { EXPORTED(d, puxLiveStatus)(low, high); },
         "puxLiveStatus(camGUID)\n" + handle},
        {"puxConfigureBehavior", [](const Driver& d) { EXPORTED(d, puxConfigureBehavior)(low, high, 0x1F); },
         "puxConfigureBehavior(camGUID,behaviorFlags)\n" + handle + "behaviorFlags=1F\n"},
        {"puxSetWhiteBalanceFromRect",
         [](const Driver& d) { EXPORTED(d, puxSetWhiteBalanceFromRect)(low, high, nullptr); },
         "puxSetWhiteBalanceFromRect(camGUID,pRect);\n" + handle + "pRect=0000000000000000\n"},
        {"puxMSecToTt", [](const Driver& d) { EXPORTED(d, puxMSecToTt)(low, high, 40, 3, -1); },
         "puxMSecToTt(camGUID,msec,am,speed);\n" + handle + "msec=40\nam=3\nspeed=-1\n" + closing},
        {"puxTtToMSec", [](const Driver& d) { EXPORTED(d, puxTtToMSec)(low, high, 0xFFFFFFFF, 7, 3, 1); },
         "puxTtToMSec(camGUID,Tt,am,speed);\n" + handle + "(Tt.stdTicks,Tt.addTicks)=(-1,7)\nam=3\nspeed=1\n" +
             closing},
        {"puxTtToMicroSeconds", [](const Driver& d) { EXPORTED(d, puxTtToMicroSeconds)(low, high, 1, 2, 3, 4); },
         "puxTtToMicroSeconds(camGUID,Tt,am,speed);\n" + handle + "(Tt.stdTicks,Tt.addTicks)=(1,2)\nam=3\nspeed=4\n" +
             closing},
        {"puxTtToNanoSeconds", [](const Driver& d) { EXPORTED(d, puxTtToNanoSeconds)(low, high, 1, 2, 3, 4); },
         "puxTtToNanoSeconds(camGUID,Tt,am,speed);\n" + handle + "(Tt.stdTicks,Tt.addTicks)=(1,2)\nam=3\nspeed=4\n" +
             closing},
        {"puxMicroSecondsToTt",
         [](const Driver& d) { EXPORTED(d, puxMicroSecondsToTt)(low, high, 2500000000u, 1, 2, 1); },
         "puxMicroSecondsToTt(camGUID,MicroSeconds,am,speed,BinningCorrection)\n" + handle +
             "(MicroSeconds=-1794967296\nam=1\nspeed=2\nBinningCorrection=1\n" + closing},
        {"puxNanoSecondsToTt",
         [](const Driver& d) { EXPORTED(d, puxNanoSecondsToTt)(low, high, 10000000000ull, 1, 2, 0); },
         "puxNanoSecondsToTt(camGUID,NanoSeconds,am,speed,BinningCorrection);\n" + handle +
             "NanoSeconds=10000000000\nam=1\nspeed=2\nBinningCorrection=0\n" + closing},
        {"puxSetDIBLuts",
         [](const Driver& d) { EXPORTED(d, puxSetDIBLuts)(low, high, nullptr, nullptr, nullptr, nullptr, 256); },
         "puxSetDIBLuts(camGUID,pLutBW,pLutRed,pLutGreen,pLutBlue,LutLength);\n" + handle},
        {"puxSetEqualizer", [](const Driver& d) { EXPORTED(d, puxSetEqualizer)(low, high, nullptr); },
         "puxSetEqualizer(camGUID,pEQ);\n" + handle},
        {"puxActivateTriggerOut", [](const Driver& d) { EXPORTED(d, puxActivateTriggerOut)(low, high, nullptr); },
         "puxActivateTriggerOut(camGUID, pTOut);\n" + handle},
        {"puxActivateGammaProcessing",
         [](const Driver& d) { EXPORTED(d, puxActivateGammaProcessing)(low, high, nullptr); },
         "puxActivateGammaProcessing(camGUID,pGamma);\n" + handle},
        {"puxActivateExposureControl",
         [](const Driver& d) { EXPORTED(d, puxActivateExposureControl)(low, high, nullptr, 0); },
         "puxActivateExposureControl(camGUID,pExpCtrl,ExpCrtlUser);\n" + handle},
        {"puxGetOptimalExposureTime",
         [](const Driver& d) { EXPORTED(d, puxGetOptimalExposureTime)(low, high, nullptr, nullptr, 0); },
         "puxGetOptimalExposureTime(camGUID,pExpCtrl,pPars,User);\n" + handle},
        {"puxSetColorMatrix", [](const Driver& d) { EXPORTED(d, puxSetColorMatrix)(low, high, nullptr); },
         "puxSetColorMatrix(camGUID,colmat);\n" + handle},
        {"puxGetColorMatrix", [](const Driver& d) { EXPORTED(d, puxGetColorMatrix)(low, high, nullptr); },
         "puxGetColorMatrix(camGUID,colmat);\n" + handle},
        {"puxSetAWBCalibration",
         [](const Driver& d) { EXPORTED(d, puxSetAWBCalibration)(low, high, nullptr, nullptr); },
         "puxSetAWBCalibration(camGUID,awbBright,awbDark);\n" + handle},
        {"puxSetColorBalance", [](const Driver& d) { EXPORTED(d, puxSetColorBalance)(low, high, nullptr, 1); },
         "puxSetColorBalance(camGUID,colbal,bnorm);\n" + handle + closing},
        {"puxGetColorBalance",
         [](const Driver& d) {
             // Real variables are needed here, because this dump prints the values behind the
             // pointers.
             double colbal[3] = {1, 2, 3};
             int32_t bnorm = 4;
             EXPORTED(d, puxGetColorBalance)(low, high, colbal, &bnorm);
         },
         "puxGetColorBalance(camGUID,colbal,&bnorm);\n" + handle + "colbal= 1.000,  2.000, 3.000 ; bnorm=4\n" + closing},
        {"puxGetEqualizer has none", [](const Driver& d) { EXPORTED(d, puxGetEqualizer)(low, high, nullptr); }, ""},
        {"puxResetColorMatrix has none", [](const Driver& d) { EXPORTED(d, puxResetColorMatrix)(low, high); }, ""},
    };
    ::setenv("VYK_DEBUG_OUTPUT", "1", 1);
    Driver driver(builtDriver());
    ASSERT_TRUE(driver.loaded());
    uint32_t success = 0;
    // No option is requested, so no camera can answer and the calls end early, after their entry
    // dumps.
    EXPORTED(driver, puxInit2)(nullptr, 0, 0, &success);
    TraceControlRecord record{};
    record.size = sizeof record;
    record.tag = PUX_TRACE_TAG;
    // The exit masks stay zero, so what a call writes is its entry dump and not a status line.
    std::fill(std::begin(record.entryMask), std::end(record.entryMask), 0xFFFFFFFFu);
    ASSERT_EQ(EXPORTED(driver, puxDispose)(0, 0, &record, PUX_FOURCC('R', 'P', 'R', 'T')), 0);
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case keeps the output of one export out of the comparison of
        // the next.
        StderrCapture capture;
        c.call(driver);
        const std::string text = capture.text();
        // Needed as a case of its own: the prefix of length zero equals an empty string whatever
        // was written, so the comparison below would pass for each text.
        if (c.expected.empty()) {
            EXPECT_EQ(text, "");
        } else {
            // Just the start is compared, so a case may leave out the rest of a dump. Cases that
            // end with the closing line cover theirs up to that line.
            EXPECT_EQ(text.substr(0, c.expected.size()), c.expected);
        }
    }
    // Switches the dumps off again before puxExit, so the shutdown is not traced.
    std::fill(std::begin(record.entryMask), std::end(record.entryMask), 0u);
    {
        // The call that clears the switches still starts with all of them on, so its own output is
        // captured and dropped.
        StderrCapture capture;
        ASSERT_EQ(EXPORTED(driver, puxDispose)(0, 0, &record, PUX_FOURCC('R', 'P', 'R', 'T')), 0);
    }
    EXPORTED(driver, puxExit)();
    ::unsetenv("VYK_DEBUG_OUTPUT");
}

}  // namespace
}  // namespace vyk::driver

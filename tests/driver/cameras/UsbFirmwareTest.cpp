// The firmware of a USB camera over the simulated USB and update libraries: the versions of its
// parts in the camera and in update packets, and the installation of a packet.
#include "tests/driver/cameras/UsbCameraFixture.h"

#include "driver/api/UsbPacketRequest.h"
#include "platform/torwip/TorwipControl.h"
#include "platform/torwip/UpdatePacket.h"

#include <string>
#include <utility>

namespace vyk::driver {
namespace {

// Checks how a USB camera reports the firmware versions of its loader, application and CPLD, and
// how an update packet is installed. Requests name the parts by bits: 1 for the loader, 2 for the
// application, 4 for the CPLD. The answer comes back in the same bits, and a part's version is
// stored at its own index. A simulated USB library plays the camera, while a simulated update
// library records the installations, which the tests read back and compare with the packet. This
// sensor code ties the plugged camera to the packet entries meant for it.
constexpr uint16_t kSensor = 0xC001;

class UsbFirmware : public test_usb::UsbCameraTest {
protected:
    // The update library keeps its recorded calls and scripted results between tests, so it is
    // reset each time. It must be loaded before that, because Update looks up its functions by
    // name.
    void SetUp() override
    {
        UsbCameraTest::SetUp();
        ASSERT_TRUE(update_.isLoaded());
        Update<decltype(&::torwipsim_Reset)>("torwipsim_Reset")();
    }
    // F has to be the function's exact type, since the cast from the looked-up symbol checks
    // nothing.
    template <class F>
    F Update(const char* name)
    {
        return reinterpret_cast<F>(update_.symbol(name));
    }
    // The camera of type 6 with application firmware 2.5.
    CamUK& OpenCamera()
    {
        TorFexSimCamera camera{};
        // Installs expects this number again as the serial of each installation, which shows that
        // the update went to this camera.
        camera.UnitId = 0x54321;
        camera.ProductId = kSensor;
        camera.FirmwareMajor = 2;
        camera.FirmwareMinor = 5;
        EXPECT_EQ(Sim<decltype(&::torfexsim_AddCamera)>("torfexsim_AddCamera")(&camera), 0);
        return Open(6);
    }
    // Entries in packet order: an application of another sensor, two loaders and an
    // application of ours, no CPLD.
    static std::vector<uint8_t> Packet()
    {
        // A version word holds the major number in its high byte: 0x0104 is 1.4. The order
        // matters, because the first matching loader has to win over the later 1.5, and progress
        // is counted by position among these four entries.
        const TorWipEntry entries[] = {
            torwip::MakeEntry("OTHER", 0x8001, TORWIP_KIND_APPLICATION, 0x0909),
            torwip::MakeEntry("VYK6", kSensor, TORWIP_KIND_LOADER, 0x0104),
            torwip::MakeEntry("VYK6", kSensor, TORWIP_KIND_LOADER, 0x0105),
            torwip::MakeEntry("VYK6", kSensor, TORWIP_KIND_APPLICATION, 0x0301),
        };
        return torwip::BuildUpdatePacket(entries);
    }
    // The installations the update library was asked for: (sensor code, part kind) each.
    std::vector<std::pair<int32_t, int32_t>> Installs()
    {
        std::vector<std::pair<int32_t, int32_t>> installs;
        const int32_t count = Update<decltype(&::torwipsim_CallCount)>("torwipsim_CallCount")();
        for (int32_t i = 0; i < count; ++i) {
            TorWipSimCall call{};
            Update<decltype(&::torwipsim_GetCall)>("torwipsim_GetCall")(i, &call);
            // Only calls with function number 4 are installations; the other recorded calls are
            // passed over.
            if (call.Function == 4) {
                EXPECT_EQ(call.Serial, 0x54321u);
                installs.emplace_back(call.EntrySensor, call.EntryKind);
            }
        }
        return installs;
    }

    // Collects the progress reports. The callback is a plain function, so the object's address
    // travels in the user value, and the object must live until the update returns.
    struct Progress {
        std::vector<std::pair<uint32_t, uint32_t>> calls;
        static int32_t PUX_STDCALL Proc(uint32_t current, uint32_t total, intptr_t user)
        {
            reinterpret_cast<Progress*>(user)->calls.emplace_back(current, total);
            return 0;
        }
    };

    // Has to reach the same loaded library as the driver, since the calls read back here are those
    // the driver made.
    platform::SharedLibrary update_ = platform::SharedLibrary::open(platform::programFolder() / "libtorwip.so");
};

TEST_F(UsbFirmware, VersionsInTheCamera)
{
    CamUK& camera = OpenCamera();
    puxVersion application{};
    ASSERT_EQ(camera.GetFirmwareVersionFromCamera(&application), 0);
    EXPECT_EQ(application.major, 2u);
    EXPECT_EQ(application.minor, 5u);
    EXPECT_STREQ(application.text, "TFXC001");
    EXPECT_EQ(camera.GetFirmwareVersionFromCamera(nullptr), 8);

    puxVersion parts[3] = {};
    // The first word asks for the parts, 7 being all three, and the second gives the number of
    // entries in the array. On return the second word holds the bits of the parts that were found.
    uint32_t request[2] = {7, 3};
    ASSERT_EQ(camera.GetFirmwareVersionFromCamera2(parts, request), 0);
    EXPECT_EQ(request[1], 7u);
    EXPECT_EQ(std::pair(parts[0].major, parts[0].minor), std::pair(1u, 0u));
    EXPECT_STREQ(parts[0].text, "TFXC001 ( loader )");
    EXPECT_EQ(std::pair(parts[1].major, parts[1].minor), std::pair(2u, 5u));
    EXPECT_STREQ(parts[1].text, "TFXC001 ( application )");
    EXPECT_EQ(std::pair(parts[2].major, parts[2].minor), std::pair(1u, 1u));
    EXPECT_STREQ(parts[2].text, "TFXC001 ( CPLD )");

    puxVersion only[3] = {};
    // Bits 2 and 4 are wanted, but the array counts as two entries. The application at index 1
    // fits and the CPLD at index 2 does not, so only bit 2 comes back and the third entry stays
    // untouched.
    uint32_t small[2] = {6, 2};
    ASSERT_EQ(camera.GetFirmwareVersionFromCamera2(only, small), 0);
    EXPECT_EQ(small[1], 2u) << "the CPLD entry does not fit a count of 2";
    EXPECT_EQ(only[2].text[0], '\0');
    EXPECT_EQ(camera.GetFirmwareVersionFromCamera2(nullptr, small), 8);

    ASSERT_EQ(camera.Close(), 0);
    // Once the camera is closed the version cannot be read, and the answer is 31, not the 8 of a
    // null pointer.
    EXPECT_EQ(camera.GetFirmwareVersionFromCamera(&application), 31);
}

TEST_F(UsbFirmware, VersionsInAPacketAndInTheDriversPackage)
{
    CamUK& camera = OpenCamera();
    const std::vector<uint8_t> packet = Packet();
    // The found word starts at 0xFF so that the 3 read afterwards must have been written by the
    // call.
    UsbPacketRequest request{packet.data(), uint32_t(packet.size()), 7, 0xFF, {}};
    ASSERT_EQ(camera.Dispose(&request, kDisposeUsbPacket), 0);
    EXPECT_EQ(request.found, 3u) << "no CPLD entry";
    EXPECT_EQ(std::pair(request.parts[0].major, request.parts[0].minor), std::pair(1u, 4u)) << "the first loader";
    EXPECT_STREQ(request.parts[0].text, "VYK6 , bootloader");
    // The application is 3.1: the entry 9.9 at the head of the packet belongs to another sensor
    // code and is skipped.
    EXPECT_EQ(std::pair(request.parts[1].major, request.parts[1].minor), std::pair(3u, 1u));
    EXPECT_STREQ(request.parts[1].text, "VYK6 , application");
    EXPECT_EQ(camera.Dispose(nullptr, kDisposeUsbPacket), 31);
    // Four letters followed by zeros do not make a readable packet; the answer is 31, as for a
    // null request.
    const uint8_t spoilt[16] = {'A', 'F', 'W', 'P'};
    UsbPacketRequest bad{spoilt, sizeof spoilt, 7, 0, {}};
    EXPECT_EQ(camera.Dispose(&bad, kDisposeUsbPacket), 31);

    // The driver's own package of type 6: loader 1.2, application 3.0, CPLD 1.1.
    puxVersion parts[3] = {};
    // Bits 1 and 4 leave out the application. Its entry stays empty and the CPLD still goes to
    // index 2, so the entries are not moved together.
    uint32_t wanted[2] = {5, 3};
    ASSERT_EQ(camera.GetFirmwareVersionFromData2(parts, wanted), 0);
    EXPECT_EQ(wanted[1], 5u);
    EXPECT_EQ(std::pair(parts[0].major, parts[0].minor), std::pair(1u, 2u));
    EXPECT_EQ(parts[1].text[0], '\0') << "not wanted";
    EXPECT_EQ(std::pair(parts[2].major, parts[2].minor), std::pair(1u, 1u));
    EXPECT_STREQ(parts[2].text, "VYK6 , CPLD");
}

// The first entry of each wanted part with the camera's sensor code is installed, in packet
// order, after the camera was released in the USB library; each installation and the end are
// reported.
TEST_F(UsbFirmware, UpdateInstallsTheWantedPartsOfThePacket)
{
    CamUK& camera = OpenCamera();
    const std::vector<uint8_t> packet = Packet();
    Progress progress;
    // All three parts are wanted and the packet has two of them for this sensor, so the installed
    // word becomes 1 + 2 = 3.
    uint32_t request[2] = {7, 0};
    ClearCalls();
    ASSERT_EQ(camera.UpdateFirmwareUsb(packet.data(), uint32_t(packet.size()), request, &Progress::Proc,
                                       reinterpret_cast<intptr_t>(&progress)),
              0)
        << "the missing CPLD part is no failure";
    EXPECT_EQ(request[1], 3u);
    EXPECT_EQ(Installs(), (std::vector<std::pair<int32_t, int32_t>>{{kSensor, TORWIP_KIND_LOADER},
                                                                    {kSensor, TORWIP_KIND_APPLICATION}}));
    // The loader is entry 2 of 4 and the application entry 4 of 4; the last pair reports the end.
    // The second loader, entry 3, is neither installed nor reported.
    EXPECT_EQ(progress.calls, (std::vector<std::pair<uint32_t, uint32_t>>{{2, 4}, {4, 4}, {4, 4}}));
    EXPECT_EQ(Calls("TorFEX_FreeCamera"), 1);
    // The camera is released in the USB library although the camera object itself still counts as
    // open.
    EXPECT_EQ(Sim<decltype(&::torfexsim_IsInitialised)>("torfexsim_IsInitialised")(0), 0);
    EXPECT_EQ(camera.IsOpen(), 1) << "the object stays open";
}

TEST_F(UsbFirmware, AFailedPartIsLeftOutOfTheInstalledWord)
{
    CamUK& camera = OpenCamera();
    const std::vector<uint8_t> packet = Packet();
    // The loader's installation is made to answer 5. The update goes on with the application and
    // returns 1, not the library's own number.
    Update<decltype(&::torwipsim_SetInstallResult)>("torwipsim_SetInstallResult")(1, 5);
    Progress progress;
    uint32_t request[2] = {3, 0};
    EXPECT_EQ(camera.UpdateFirmwareUsb(packet.data(), uint32_t(packet.size()), request, &Progress::Proc,
                                       reinterpret_cast<intptr_t>(&progress)),
              1);
    // Parts 1 and 2 were wanted and only the application, bit 2, was installed.
    EXPECT_EQ(request[1], 2u) << "the loader failed";
    EXPECT_EQ(progress.calls.size(), 3u) << "reported whether it failed or not";
}

// Nothing installed for want of an open camera or a packet is reported as a failed update.
TEST_F(UsbFirmware, NothingInstalledIsAFailure)
{
    CamUK& camera = OpenCamera();
    const uint8_t spoilt[16] = {'A', 'F', 'W', 'P'};
    uint32_t request[2] = {7, 0};
    ClearCalls();
    // A packet that cannot be read fails before the camera is released, so the camera remains
    // usable.
    EXPECT_EQ(camera.UpdateFirmwareUsb(spoilt, sizeof spoilt, request, nullptr, 0), 1);
    EXPECT_EQ(Calls("TorFEX_FreeCamera"), 0) << "the camera stays in the library";
    // The second case has a good packet but a closed camera. It fails with 1 too, and the list of
    // installations is still empty after both attempts.
    ASSERT_EQ(camera.Close(), 0);
    const std::vector<uint8_t> packet = Packet();
    EXPECT_EQ(camera.UpdateFirmwareUsb(packet.data(), uint32_t(packet.size()), request, nullptr, 0), 1);
    EXPECT_TRUE(Installs().empty());
    EXPECT_EQ(request[1], 0u);
}

}  // namespace
}  // namespace vyk::driver

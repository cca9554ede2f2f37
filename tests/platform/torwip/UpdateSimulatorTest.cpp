/*
 * Builds update packets, in memory and with the command-line packing tool, and checks how the
 * simulated TorWIP library opens, lists, refuses and installs them. The library holds the open
 * packet, the scripted install results and the call record between calls, which is why the fixture
 * resets it before and after each test.
 */
#include "platform/loader/SharedLibrary.h"
#include "platform/torwip/TorwipControl.h"
#include "platform/torwip/UpdatePacket.h"
#include "platform/torwip/torwip_api.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using vyk::torwip::BuildUpdatePacket;
using vyk::torwip::MakeEntry;

class UpdateSimulator : public ::testing::Test {
protected:
    void SetUp() override { torwipsim_Reset(); }
    void TearDown() override { torwipsim_Reset(); }
};

TEST_F(UpdateSimulator, OpensAPacketAndListsItsEntries)
{
    const std::vector<TorWipEntry> entries = {MakeEntry("app", 0xC001, TORWIP_KIND_APPLICATION, 0x0205),
                                              MakeEntry("cpld", 0xC001, TORWIP_KIND_CPLD, 0x0101),
                                              MakeEntry("boot", 0x8001, TORWIP_KIND_LOADER, 0x0100)};
    const auto packet = BuildUpdatePacket(entries);
    // A 16-byte header and 338 bytes for each entry, 1030 in all.
    EXPECT_EQ(packet.size(), 16u + 3 * 338);
    ASSERT_EQ(TorWIP_OpenUpdatePacketFromMem(packet.data(), uint32_t(packet.size())), TORWIP_OK);
    // A null array with no room asks for the count alone, which sizes the array for the second
    // call.
    EXPECT_EQ(TorWIP_GetUpdateInformationsFromPacket(nullptr, 0), 3);
    std::vector<TorWipEntry> out(3);
    ASSERT_EQ(TorWIP_GetUpdateInformationsFromPacket(out.data(), 3), 3);
    EXPECT_EQ(std::memcmp(out[1].bytes, entries[1].bytes, TORWIP_ENTRY_SIZE), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(out[2].bytes), "boot");
    EXPECT_EQ(TorWIP_Free(), 0);
    EXPECT_EQ(TorWIP_GetUpdateInformationsFromPacket(nullptr, 0), 0);
}

TEST_F(UpdateSimulator, RefusesDamagedPackets)
{
    auto packet = BuildUpdatePacket(std::vector<TorWipEntry>{MakeEntry("app", 1, 0, 0x0102)});
    // Each kind of damage is done to a fresh copy, so one defect can't hide another.
    auto badMagic = packet;
    badMagic[0] = 'X';
    EXPECT_EQ(TorWIP_OpenUpdatePacketFromMem(badMagic.data(), uint32_t(badMagic.size())), TORWIP_BAD_MAGIC);
    EXPECT_EQ(TorWIP_OpenUpdatePacketFromMem(packet.data(), uint32_t(packet.size() - 1)), TORWIP_BAD_SIZE);
    // The magic itself is intact here; a piece shorter than the 16-byte header gets the same
    // answer as a wrong one.
    EXPECT_EQ(TorWIP_OpenUpdatePacketFromMem(packet.data(), 8), TORWIP_BAD_MAGIC) << "shorter than the header";
    auto badSum = packet;
    // Byte 100 lies inside the only entry, which fills bytes 16 to 353, so magic and size still
    // hold and the checksum has to catch it.
    badSum[100] ^= 1;
    EXPECT_EQ(TorWIP_OpenUpdatePacketFromMem(badSum.data(), uint32_t(badSum.size())), TORWIP_BAD_CHECKSUM);
    auto hugeCount = packet;
    // Raises the entry count far beyond what the packet's length can hold.
    hugeCount[7] = 0xFF;
    EXPECT_EQ(TorWIP_OpenUpdatePacketFromMem(hugeCount.data(), uint32_t(hugeCount.size())), TORWIP_BAD_SIZE);
    EXPECT_EQ(TorWIP_GetUpdateInformationsFromPacket(nullptr, 0), 0) << "a refused packet leaves none open";
}

TEST_F(UpdateSimulator, InstallationsAnswerAsScriptedAndAreRecorded)
{
    const TorWipEntry entry = MakeEntry("app", 0xC009, TORWIP_KIND_APPLICATION, 0x0300);
    TorWipIdentity identity{};
    identity.serial = 0x12345;
    // Installs are numbered from 1: the first keeps the default answer 0 and the second gives 7.
    // Scripting isn't recorded, so the call count below is 2.
    ASSERT_EQ(torwipsim_SetInstallResult(2, 7), 0);
    EXPECT_EQ(TorWIP_InstallUpdate(identity, &entry, 32), 0);
    EXPECT_EQ(TorWIP_InstallUpdate(identity, &entry, 32), 7);
    ASSERT_EQ(torwipsim_CallCount(), 2);
    TorWipSimCall call{};
    ASSERT_EQ(torwipsim_GetCall(1, &call), 0);
    EXPECT_EQ(call.Function, 4);
    EXPECT_EQ(call.Args[1], 32);
    EXPECT_EQ(call.EntrySensor, 0xC009);
    EXPECT_EQ(call.EntryKind, TORWIP_KIND_APPLICATION);
    EXPECT_EQ(call.Serial, 0x12345u);
}

TEST_F(UpdateSimulator, ThePackingToolWritesWhatTheLibraryOpens)
{
    vyk::test::TempFolder folder;
    const std::string file = (folder / "update.afwp").string();
    const std::string tool = (vyk::platform::programFolder() / "torwip_pack").string();
    // Each argument is name:sensor:kind:version, the order MakeEntry takes, in decimal or
    // hexadecimal.
    ASSERT_EQ(std::system((tool + " " + file + " app:0xC001:0:0x0205 boot:0xC001:3:0x0101").c_str()), 0);
    ASSERT_EQ(TorWIP_OpenUpdatePacketFromFile(file.c_str()), TORWIP_OK);
    EXPECT_EQ(TorWIP_GetUpdateInformationsFromPacket(nullptr, 0), 2);
    // The name is refused through a non-zero exit status; the tool's message is dropped to keep
    // the test output readable.
    EXPECT_NE(std::system((tool + " " + file + " toolongname:1:0:0 2>/dev/null").c_str()), 0);
    EXPECT_EQ(TorWIP_OpenUpdatePacketFromFile((folder / "none").c_str()), TORWIP_NO_FILE);
}

}  // namespace

// Firmware upload through the simulated boot loader, with the library's clock running fast so
// that the loader's deadlines pass in milliseconds.

#include "camaccess/api/CKameraManager.h"
#include "camaccess/api/LibraryClock.h"
#include "camaccess/api/Lumbrix.h"
#include "platform/ambrel/AmbrelControl.h"
#include "tests/camaccess/api/HexRecords.h"
#include "tests/camaccess/api/SimulatedCameraRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace vyk::lumbrix {
namespace {

using testing::CallsOf;
using testing::Id;
using testing::MakeId;

// Runs firmware uploads against the simulated driver and checks both ends: what the library
// returns and reports through the callback, and which commands and flash writes reached the
// simulator. SetUp resets the simulator and starts the library; a test then connects a loader
// where it needs one, alters its behaviour with changeLoader or a command fault, and uploads a
// text made of hex records. Reports collect in g_progress, which has to be cleared before an
// upload whose reports are to be seen alone.
const Id kCamera = MakeId(1100, 20, 2);  // beside the simulator's default camera
const Id kBoard{0xFFFFFFFFu, (1100u << 8) | 0x1Fu};  // universal board (1100, 0x1fffff)
constexpr intptr_t kUser = 0x5EED;

struct Progress {
    int32_t state, total, sub;
    intptr_t user;
};
// Global because the callback is a plain function; its user argument carries kUser, which the
// tests expect back unchanged.
std::vector<Progress> g_progress;

int32_t onProgress(int32_t state, int32_t total, int32_t sub, intptr_t user)
{
    g_progress.push_back({state, total, sub, user});
    return 0;
}

constexpr auto* record = &testing::HexRecord;

// The values wrap at 256 (item 37 is 260, stored as 4) but do not repeat within 256 items, so data
// taken from the wrong place shows up.
std::vector<std::uint8_t> bytes(int count)
{
    std::vector<std::uint8_t> data;
    for (int i = 0; i < count; ++i) {
        data.push_back(static_cast<std::uint8_t>(i * 7 + 1));
    }
    return data;
}

std::vector<AmbrSimCommand> commands()
{
    std::vector<AmbrSimCommand> list;
    for (int i = 0; i < AmbrSim_CommandCount(); ++i) {
        AmbrSimCommand c{};
        if (AmbrSim_GetCommand(i, &c) == 0) {
            list.push_back(c);
        }
    }
    return list;
}

// Position of the first match, or -1. Since -1 is smaller than a valid position, an order check
// has to rule it out for the earliest command.
int indexOf(const std::vector<AmbrSimCommand>& list, uint8_t code, uint8_t parameter)
{
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].Code == code && list[i].Parameter == parameter) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int32_t update(const std::string& text)
{
    return LUMX_Update_Firmware(kCamera.lo, kCamera.hi, text.data(), static_cast<int32_t>(text.size()), &onProgress,
                                kUser);
}

class FirmwareUpload : public ::testing::Test {
protected:
    // The simulator is emptied before LUMX_Init and gets its cameras afterwards. The mapping index
    // is set back to 0 because two tests change it.
    void SetUp() override
    {
        LibraryClock::SetSpeed(1000);
        AmbrSim_Reset();
        g_progress.clear();
        LUMX_SetUniversalMappingIndex(0);
        ASSERT_EQ(LUMX_Init(nullptr, 0), 0);
        ASSERT_EQ(AmbrSim_AddCamera(kCamera.lo, kCamera.hi, 0), 0);
        ASSERT_EQ(AmbrSim_AddCamera(kBoard.lo, kBoard.hi, 0), 0);
    }
    void TearDown() override
    {
        LUMX_Exit();
        LibraryClock::SetSpeed(1);
    }
    // Clearing the calls after connecting leaves the upload's own traffic to check. A failed
    // ASSERT returns from this helper, not from the test.
    void connectLoader()
    {
        ASSERT_EQ(LUMX_ConnectLoader(kCamera.lo, kCamera.hi), 0);
        AmbrSim_ClearCalls();
    }
    void changeLoader(const std::function<void(AmbrSimLoader&)>& change, Id id = kCamera)
    {
        AmbrSimLoader loader{};
        ASSERT_EQ(AmbrSim_GetLoader(id.lo, id.hi, &loader), 0);
        change(loader);
        ASSERT_EQ(AmbrSim_SetLoader(id.lo, id.hi, &loader), 0);
    }
    // Also checks the total of 23 and the user value in every report. It uses EXPECT because
    // ASSERT needs a function that returns void.
    std::vector<int32_t> states() const
    {
        std::vector<int32_t> list;
        for (const Progress& p : g_progress) {
            EXPECT_EQ(p.total, 23);
            EXPECT_EQ(p.user, kUser);
            list.push_back(p.state);
        }
        return list;
    }
};

TEST_F(FirmwareUpload, ProgramsTheRecordsInPiecesBetweenProgramModeAndVerification)
{
    connectLoader();
    changeLoader([](AmbrSimLoader& l) { l.RebootMs = 5; });
    // The 40 data bytes are expected as two writes, 26 and 14 bytes long, the second at 0x10 + 26
    // = 0x2A.
    ASSERT_EQ(update(record(0, 0x0010, bytes(40)) + record(1, 0, {})), 0);

    ASSERT_EQ(AmbrSim_FlashWriteCount(), 2);
    AmbrSimFlashWrite first{}, second{};
    ASSERT_EQ(AmbrSim_GetFlashWrite(0, &first), 0);
    ASSERT_EQ(AmbrSim_GetFlashWrite(1, &second), 0);
    EXPECT_EQ(first.Address, 0x0010u);
    EXPECT_EQ(first.Length, 26u);
    EXPECT_EQ(second.Address, 0x002Au);
    EXPECT_EQ(second.Length, 14u);
    EXPECT_EQ(std::memcmp(first.Data, bytes(40).data(), 26), 0);
    EXPECT_EQ(std::memcmp(second.Data, bytes(40).data() + 26, 14), 0);

    const std::vector<AmbrSimCommand> sent = commands();
    const int programMode = indexOf(sent, 243, 170);
    const int verify = indexOf(sent, 243, 238);
    const int firstWrite = indexOf(sent, 241, 26);
    const int secondWrite = indexOf(sent, 241, 14);
    // With this position known to be valid, the rising chain below also proves that both writes
    // and the verification were found.
    ASSERT_GE(programMode, 0);
    EXPECT_LT(programMode, firstWrite);
    EXPECT_LT(firstWrite, secondWrite);
    EXPECT_LT(secondWrite, verify);
    const int restart = indexOf(sent, 250, 0);
    ASSERT_GT(restart, verify);
    EXPECT_EQ(sent.back().Code, 1) << "the presence check finds the restarted camera";
    EXPECT_EQ(states(), (std::vector<int32_t>{1, 2, 3, 10, 11, 17, 18, 19, 20, 21, 22}));
    for (const Progress& p : g_progress) {
        EXPECT_EQ(p.sub, 0);
    }
}

TEST_F(FirmwareUpload, ChecksTheWholeTextBeforeAnyCommand)
{
    connectLoader();
    std::string badLast = record(0, 0, {1, 2}) + record(0, 2, {3, 4});
    // Turns a 0 into a 1 and anything else into a 0, so the checksum digit is sure to change. The
    // record before it stays valid, which shows that even good records are not sent until the
    // whole text has passed.
    badLast[badLast.size() - 3] = badLast[badLast.size() - 3] == '0' ? '1' : '0';
    std::string badCount = record(0, 0, {1, 2});
    badCount[2] = '3';
    const std::string end = record(1, 0, {});
    const std::string text = record(0, 0, {1, 2}) + end;
    const struct {
        const char* what;
        std::string text;
        // -1 stands for the whole text; the last case gives a length that stops just before the
        // type-1 record.
        int32_t length;
    } cases[] = {
        {"wrong checksum of the last data record", badLast + end, -1},
        {"record type 6", record(0, 0, {1}) + record(6, 0, {}) + end, -1},
        {"byte count against the record", badCount + end, -1},
        {"no type-1 record", record(0, 0, {1}), -1},
        {"type-1 record beyond the length", text, static_cast<int32_t>(text.size() - end.size())},
    };
    // The loader is connected once, before the loop: a refused text sends nothing, so the same
    // connection serves the next case and the good upload at the end.
    for (const auto& c : cases) {
        g_progress.clear();
        AmbrSim_ClearCalls();
        const int32_t length = c.length < 0 ? static_cast<int32_t>(c.text.size()) : c.length;
        EXPECT_EQ(LUMX_Update_Firmware(kCamera.lo, kCamera.hi, c.text.data(), length, &onProgress, kUser), 1)
            << c.what;
        EXPECT_EQ(AmbrSim_CallCount(), 0) << c.what << ": nothing reached the driver";
        EXPECT_EQ(AmbrSim_CommandCount(), 0) << c.what;
        ASSERT_FALSE(g_progress.empty()) << c.what;
        EXPECT_EQ(g_progress.back().state, 19) << c.what;
        EXPECT_EQ(g_progress.back().sub, 19) << c.what;
        EXPECT_EQ(g_progress.back().total, 23) << c.what;
    }
    g_progress.clear();
    const std::string withHeader =
        "/* Camera firmware 2.3 */\n#define FIRMWARE_VERSION 0x0203\n#define FIRMWARE_SIZE 2\n\n" + text;
    EXPECT_EQ(update(withHeader), 0) << "a C header before the records is skipped";
    EXPECT_EQ(AmbrSim_FlashWriteCount(), 1);
}

TEST_F(FirmwareUpload, LoaderWithAnotherSignatureFailsTheEntry)
{
    connectLoader();
    changeLoader([](AmbrSimLoader& l) { std::memcpy(l.Signature, "1395", 4); });
    EXPECT_EQ(update(record(0, 0, {1}) + record(1, 0, {})), 1);
    ASSERT_FALSE(g_progress.empty());
    EXPECT_EQ(g_progress.back().state, 3);
    EXPECT_EQ(g_progress.back().total, 23);
    EXPECT_EQ(g_progress.back().sub, 3);
    EXPECT_EQ(g_progress.back().user, kUser);
    EXPECT_EQ(AmbrSim_FlashWriteCount(), 0);
}

TEST_F(FirmwareUpload, BusResetBringsBackALoaderThatWaitsForOne)
{
    connectLoader();
    changeLoader([](AmbrSimLoader& l) { l.NeedsBusReset = 1; });
    ASSERT_EQ(update(record(0, 0, {1}) + record(1, 0, {})), 0);
    int resets = 0;
    for (const AmbrSimCall& call : CallsOf(AMBR_FN_INTERN_CONFIG)) {
        if (call.Args[0] == 0 && call.Args[1] == 0x42525354) {
            ++resets;
        }
    }
    EXPECT_GE(resets, 2) << "after the loader entry and after the restart";
}

TEST_F(FirmwareUpload, FailingStepsEndWithTheirState)
{
    const struct {
        const char* what;
        int32_t code, kind, value;
        // The state of the last report and the detail beside it. The two often match, but a
        // refused erase gives 17 with 3 and a failed restart 22 with 1, so both are compared.
        int32_t state, sub;
    } cases[] = {
        {"camera refuses the loader", 251, AMBR_SIM_FAULT_STATUS, 2, 2, 2},
        {"loader id unreadable", 244, AMBR_SIM_FAULT_DRIVER, 1, 10, 10},
        {"programming phase echo", 242, AMBR_SIM_FAULT_ECHO, 7, 11, 2},
        {"erase refused", 240, AMBR_SIM_FAULT_STATUS, 4, 17, 3},
        {"flash write", 241, AMBR_SIM_FAULT_DRIVER, 1, 19, 19},
        {"restart", 250, AMBR_SIM_FAULT_DRIVER, 1, 22, 1},
    };
    for (const auto& c : cases) {
        g_progress.clear();
        // Connected anew each round because the upload before broke off partway. The fault is set
        // afterwards so that it meets the upload and not the connecting.
        connectLoader();
        ASSERT_EQ(AmbrSim_SetCommandFault(kCamera.lo, kCamera.hi, c.code, c.kind, c.value), 0);
        EXPECT_EQ(update(record(0, 0, {1}) + record(1, 0, {})), 1) << c.what;
        ASSERT_FALSE(g_progress.empty()) << c.what;
        EXPECT_EQ(g_progress.back().state, c.state) << c.what;
        EXPECT_EQ(g_progress.back().sub, c.sub) << c.what;
        ASSERT_EQ(AmbrSim_SetCommandFault(kCamera.lo, kCamera.hi, c.code, AMBR_SIM_FAULT_NONE, 0), 0);
    }
    // 9 is the result for a camera that is not connected, 2 the one for a null text.
    EXPECT_EQ(LUMX_Update_Firmware(kCamera.lo + 1, kCamera.hi, "", 0, &onProgress, kUser), 9);
    EXPECT_EQ(LUMX_Update_Firmware(kCamera.lo, kCamera.hi, nullptr, 0, &onProgress, kUser), 2);
}

TEST_F(FirmwareUpload, LoaderThatNeverComesBackEndsAfterTheDeadline)
{
    connectLoader();
    // The loader stays away for a minute, longer than the upload waits, so the upload gives up in
    // state 2.
    changeLoader([](AmbrSimLoader& l) { l.RebootMs = 60000; });
    EXPECT_EQ(update(record(0, 0, {1}) + record(1, 0, {})), 1);
    ASSERT_FALSE(g_progress.empty());
    EXPECT_EQ(g_progress.back().state, 2);
    EXPECT_EQ(g_progress.back().sub, 2);
}

TEST_F(FirmwareUpload, UniversalBoardIdentityThroughTheApplication)
{
    // This camera is not connected either, yet the result is 0 and not 9: the kind of board is
    // looked at before the connection.
    EXPECT_EQ(LUMX_Update_FirmwareEx(kCamera.lo, kCamera.hi, "", 0, 0x1234, &onProgress, kUser), 0);
    EXPECT_EQ(AmbrSim_CommandCount(), 0) << "not a universal board: nothing to do";
    // The number must not be 0 and has to fit 16 bits. 0 and 70000 give 2 although the board is
    // not connected, while the valid 0x1234 gets as far as 9.
    EXPECT_EQ(LUMX_Update_FirmwareEx(kBoard.lo, kBoard.hi, "", 0, 0, &onProgress, kUser), 2);
    EXPECT_EQ(LUMX_Update_FirmwareEx(kBoard.lo, kBoard.hi, "", 0, 70000, &onProgress, kUser), 2);
    EXPECT_EQ(LUMX_Update_FirmwareEx(kBoard.lo, kBoard.hi, "", 0, 0x1234, &onProgress, kUser), 9);

    ASSERT_EQ(LUMX_ConnectCamera(kBoard.lo, kBoard.hi, nullptr, 0), 0);
    LUMX_SetUniversalMappingIndex(5);
    AmbrSim_ClearCalls();
    ASSERT_EQ(LUMX_Update_FirmwareEx(kBoard.lo, kBoard.hi, "", 0, 0x1234, &onProgress, kUser), 0);
    const std::vector<AmbrSimCommand> sent = commands();
    ASSERT_GE(sent.size(), 4u);
    std::string maker, model;
    std::vector<uint32_t> words;
    std::size_t i = 0;
    // The identity pieces come first, all with code 26. The loop stops at the first other command,
    // which has to be code 12.
    for (; i < sent.size() && sent[i].Code == 26; ++i) {
        const AmbrSimCommand& c = sent[i];
        if (c.SubCode == 1 || c.SubCode == 2) {
            // The 14 characters of "Mono 1360 fast" go out as 16 bytes, so strnlen is needed to
            // leave out the zeros at the end.
            EXPECT_EQ(c.Parameter % 4, 0) << "piece length rounded up to a multiple of 4";
            EXPECT_LE(c.Parameter, 28);
            (c.SubCode == 1 ? maker : model) += std::string(reinterpret_cast<const char*>(c.Parameters), strnlen(reinterpret_cast<const char*>(c.Parameters), c.Parameter));
        } else {
            EXPECT_EQ(c.SubCode, 15);
            uint32_t first = 0, second = 0;
            std::memcpy(&first, c.Parameters, 4);
            std::memcpy(&second, c.Parameters + 4, 4);
            words = {first, second};
        }
    }
    EXPECT_EQ(maker, "Mono systems");
    EXPECT_EQ(model, "Mono 1360 fast");
    // The first word is 24 in its upper half and the number 0x1234 in its lower half; the second
    // is 1100 << 8.
    EXPECT_EQ(words, (std::vector<uint32_t>{0x00181234u, 0x00044C00u})) << "low half first";
    ASSERT_LT(i, sent.size());
    EXPECT_EQ(sent[i].Code, 12);
    EXPECT_EQ(sent.back().Code, 1);
    EXPECT_EQ(g_progress.size(), 0u);
}

TEST_F(FirmwareUpload, UniversalBoardIdentityThroughTheLoader)
{
    ASSERT_EQ(LUMX_ConnectLoader(kBoard.lo, kBoard.hi), 0);
    changeLoader([](AmbrSimLoader& l) { l.Minor = 0; }, kBoard);  // version 4.0: low half first
    LUMX_SetUniversalMappingIndex(99);                             // beyond the list: the last target
    AmbrSim_ClearCalls();
    const std::string text = record(0, 0x100, bytes(4)) + record(1, 0, {});
    // With 1 in place of 0 the text is programmed along with the identity. No length is passed, so
    // the text has to end with a zero byte.
    ASSERT_EQ(LUMX_Update_FirmwareEx(kBoard.lo, kBoard.hi, text.c_str(), 1, 77, &onProgress, kUser), 0);
    std::vector<uint32_t> words;
    std::string model;
    for (const AmbrSimCommand& c : commands()) {
        // The loader takes the identity under code 246, with the sub-codes that code 26 uses in
        // the application: 2 for the model, 15 for the two words.
        if (c.Code == 246 && c.SubCode == 15) {
            uint32_t w[2];
            std::memcpy(w, c.Parameters, 8);
            words = {w[0], w[1]};
        }
        if (c.Code == 246 && c.SubCode == 2) {
            model += reinterpret_cast<const char*>(c.Parameters);
        }
    }
    EXPECT_EQ(model, "Mono 1360 industrial");
    EXPECT_EQ(words, (std::vector<uint32_t>{(24u << 16) | 77u, 1100u << 8}));
    // State 16, the identity write, falls between the erase in state 17 and the flash writes in
    // state 19.
    EXPECT_EQ(states(), (std::vector<int32_t>{1, 2, 3, 10, 11, 17, 16, 18, 19, 20, 21, 22}));
    EXPECT_EQ(AmbrSim_FlashWriteCount(), 1);

    g_progress.clear();
    ASSERT_EQ(AmbrSim_SetCommandFault(kBoard.lo, kBoard.hi, 246, AMBR_SIM_FAULT_STATUS, 1), 0);
    EXPECT_EQ(LUMX_Update_FirmwareEx(kBoard.lo, kBoard.hi, text.c_str(), 1, 77, &onProgress, kUser), 22)
        << "a status byte error of the identity write (28) through the driver map";
    EXPECT_EQ(g_progress.back().state, 16);
    EXPECT_EQ(g_progress.back().sub, 16);
}

TEST_F(FirmwareUpload, ReadFirmwareIdConnectsTheLoaderOnlyForTheQuery)
{
    changeLoader([](AmbrSimLoader& l) { l.FirmwareId = 42; });
    int32_t id = 0;
    ASSERT_EQ(LUMX_ReadFirmwareID(kCamera.lo, kCamera.hi, &id), 0);
    EXPECT_EQ(id, 42);
    // 9 means not connected, so the query has dropped the connection it made for itself.
    EXPECT_EQ(LUMX_IsConnected(kCamera.lo, kCamera.hi), 9) << "no camera object left behind";
    ASSERT_EQ(CallsOf(AMBR_FN_CONNECT_LOADER).size(), 1u);
    const std::vector<AmbrSimCommand> sent = commands();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Code, 33);
    EXPECT_EQ(sent[0].Parameter, 24);
    EXPECT_EQ(sent[0].Parameters[0], 16);
    EXPECT_EQ(sent[0].Parameters[1], 128);
    EXPECT_EQ(LUMX_ReadFirmwareID(kCamera.lo, kCamera.hi, nullptr), 2);
}

TEST_F(FirmwareUpload, DispatchCommandTwoReadsTheLoaderVersion)
{
    // Connected as a normal camera, not as a loader, so the dispatch call has to enter the loader
    // for the version and bring the camera back afterwards.
    ASSERT_EQ(LUMX_ConnectCamera(kCamera.lo, kCamera.hi, nullptr, 0), 0);
    LumxVersion version{};
    ASSERT_EQ(LUMX_Dispatch(kCamera.lo, kCamera.hi, 2, &version), 0);
    EXPECT_EQ(version.Major, 4);
    EXPECT_EQ(version.Minor, 1);
    EXPECT_EQ(version.Year, 2024);
    EXPECT_EQ(version.Month, 6);
    EXPECT_EQ(version.Day, 12);
    EXPECT_EQ(std::string(version.Text), "1394 boot loader");
    EXPECT_EQ(commands().back().Code, 1) << "restarted and found again";
    EXPECT_EQ(LUMX_Dispatch(kCamera.lo, kCamera.hi, 2, nullptr), 2);
}

}  // namespace
}  // namespace vyk::lumbrix

#include "platform/ambrel/Ambrel.h"
#include "platform/ambrel/AmbrelControl.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t kDefaultLo = (20u << 16) | 1u;  // model code 20, unit 1
constexpr uint32_t kDefaultHi = 1100u << 8;        // vendor 1100

struct Event {
    int32_t type;
    intptr_t user;
    int32_t a, b;
    uint32_t lo, hi;
    uint64_t thread;
};

std::mutex g_eventMutex;
std::vector<Event> g_events;

void recordEvent(int32_t type, intptr_t user, int32_t a, int32_t b, uint32_t lo, uint32_t hi)
{
    std::lock_guard lock(g_eventMutex);
    g_events.push_back({type, user, a, b, lo, hi, static_cast<uint64_t>(::pthread_self())});
}

std::vector<Event> events()
{
    std::lock_guard lock(g_eventMutex);
    return g_events;
}

class AmbrelSimulator : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::unsetenv("VYK_SIM_CONFIG");
        AmbrSim_Reset();
        std::lock_guard lock(g_eventMutex);
        g_events.clear();
    }
    void TearDown() override
    {
        ::unsetenv("VYK_SIM_CONFIG");
        AmbrSim_Reset();
    }
};

TEST_F(AmbrelSimulator, PresentsOneColourCameraByDefault)
{
    uint64_t ids[4] = {};
    int32_t count = 4;
    ASSERT_EQ(Ambr_FindCameras(0, 0, &count, ids), AMBR_OK);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(ids[0], (uint64_t{kDefaultHi} << 32) | kDefaultLo);

    count = 0;
    EXPECT_EQ(Ambr_FindCameras(0, 0, &count, nullptr), AMBR_OK);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(Ambr_FindCameras(0, 0, nullptr, ids), AMBR_ILLEGAL_PARAMETER);
}

TEST_F(AmbrelSimulator, MaskSelectsByPatternInFirstEntry)
{
    const uint32_t otherHi = 3514u << 8;
    ASSERT_EQ(AmbrSim_AddCamera(7, otherHi, 0), AMBR_OK);
    uint64_t ids[4] = {uint64_t{otherHi} << 32};
    int32_t count = 4;
    ASSERT_EQ(Ambr_FindCameras(0, 0xFFFFFF00u, &count, ids), AMBR_OK);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(ids[0], (uint64_t{otherHi} << 32) | 7);

    count = 4;
    ASSERT_EQ(Ambr_FindCameras(0, 0, &count, ids), AMBR_OK);
    EXPECT_EQ(count, 2);
}

TEST_F(AmbrelSimulator, NullModeAnswersEveryFunctionWithItsDefault)
{
    AmbrSim_SetMode(AMBR_SIM_MODE_NULL);
    int32_t count = 3;
    uint64_t ids[3] = {};
    AmbrVersion version{};
    EXPECT_EQ(Ambr_Init(recordEvent, 1), 1);
    EXPECT_EQ(Ambr_FindCameras(0, 0, &count, ids), 1);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(Ambr_GetVersion(0, &version), 1);
    EXPECT_EQ(Ambr_ConnectCamera(kDefaultLo, kDefaultHi, nullptr, 0), 1);
    EXPECT_EQ(Ambr_GetFrameTransferMode(kDefaultLo, kDefaultHi), 0);
    EXPECT_EQ(Ambr_Alloc_ACQPARA(1), nullptr);
    EXPECT_EQ(Ambr_Exit(), 1);
    EXPECT_EQ(AmbrSim_CallCount(), 7);
}

TEST_F(AmbrelSimulator, ScriptedResultReplacesTheNthCall)
{
    ASSERT_EQ(AmbrSim_SetResult(AMBR_FN_CONNECT_CAMERA, 2, 28), 0);
    EXPECT_EQ(Ambr_ConnectCamera(kDefaultLo, kDefaultHi, nullptr, 0), AMBR_OK);
    EXPECT_EQ(Ambr_ConnectCamera(kDefaultLo, kDefaultHi, nullptr, 0), 28);
    EXPECT_EQ(Ambr_ConnectCamera(kDefaultLo, kDefaultHi, nullptr, 0), AMBR_ALREADY_CONNECTED);

    ASSERT_EQ(AmbrSim_SetResult(AMBR_FN_DISCONNECT_CAMERA, 0, 24), 0);
    EXPECT_EQ(Ambr_DisconnectCamera(kDefaultLo, kDefaultHi), 24);
    EXPECT_EQ(AmbrSim_IsConnected(kDefaultLo, kDefaultHi), 1) << "a scripted call does no work";
    EXPECT_EQ(AmbrSim_SetResult(0, 1, 1), 1);
    EXPECT_EQ(AmbrSim_SetResult(AMBR_FN_COUNT + 1, 1, 1), 1);
}

TEST_F(AmbrelSimulator, ConnectionStates)
{
    EXPECT_EQ(Ambr_ConnectCamera(99, 99, nullptr, 0), AMBR_NO_CAMERA);
    EXPECT_EQ(Ambr_DisconnectCamera(kDefaultLo, kDefaultHi), AMBR_NO_CAMERA);
    EXPECT_EQ(Ambr_ConnectLoader(kDefaultLo, kDefaultHi), AMBR_OK);
    EXPECT_EQ(Ambr_ConnectCamera(kDefaultLo, kDefaultHi, nullptr, 0), AMBR_OK);
    EXPECT_EQ(Ambr_GetFrameTransferMode(kDefaultLo, kDefaultHi), -1);
    EXPECT_EQ(Ambr_DisconnectCamera(kDefaultLo, kDefaultHi), AMBR_OK);
    EXPECT_EQ(AmbrSim_IsConnected(kDefaultLo, kDefaultHi), 0);
}

TEST_F(AmbrelSimulator, EventsArriveOnTheSimulatorThreadAndStopWithExit)
{
    EXPECT_EQ(AmbrSim_FireEvent(2, 5, 7, 1, 2), AMBR_NOT_INITIALISED);
    ASSERT_EQ(Ambr_Init(recordEvent, 42), AMBR_OK);
    ASSERT_EQ(AmbrSim_FireEvent(2, 5, 7, kDefaultLo, kDefaultHi), AMBR_OK);
    ASSERT_EQ(AmbrSim_AddCamera(3, 4, 1), AMBR_OK);
    ASSERT_EQ(AmbrSim_UnplugCamera(3, 4), AMBR_OK);
    ASSERT_EQ(AmbrSim_WaitIdle(5000), 0);

    const auto got = events();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].type, 2);
    EXPECT_EQ(got[0].user, 42);
    EXPECT_EQ(got[0].a, 5);
    EXPECT_EQ(got[0].b, 7);
    EXPECT_EQ(got[0].lo, kDefaultLo);
    EXPECT_EQ(got[0].hi, kDefaultHi);
    EXPECT_NE(got[0].thread, static_cast<uint64_t>(::pthread_self()));
    EXPECT_EQ(got[1].type, 2);
    EXPECT_EQ(got[2].type, 3);
    EXPECT_EQ(got[2].lo, 3u);

    ASSERT_EQ(Ambr_Exit(), AMBR_OK);
    EXPECT_EQ(AmbrSim_FireEvent(2, 0, 0, 1, 2), AMBR_NOT_INITIALISED);
    EXPECT_EQ(events().size(), 3u);
}

TEST_F(AmbrelSimulator, CallRecordHoldsFunctionIdArgumentsThreadAndOrder)
{
    int32_t count = 1;
    uint64_t ids[1] = {};
    Ambr_FindCameras(0x10, 0x20, &count, ids);
    Ambr_InternConfig(kDefaultLo, kDefaultHi, 7, 9);
    ASSERT_EQ(AmbrSim_CallCount(), 2);

    AmbrSimCall first{}, second{};
    ASSERT_EQ(AmbrSim_GetCall(0, &first), 0);
    ASSERT_EQ(AmbrSim_GetCall(1, &second), 0);
    EXPECT_EQ(AmbrSim_GetCall(2, &second), 1);
    EXPECT_EQ(first.Function, AMBR_FN_FIND_CAMERAS);
    EXPECT_EQ(first.Args[0], 0x10);
    EXPECT_EQ(first.Args[1], 0x20);
    EXPECT_EQ(second.Function, AMBR_FN_INTERN_CONFIG);
    EXPECT_EQ(second.IdLo, kDefaultLo);
    EXPECT_EQ(second.IdHi, kDefaultHi);
    EXPECT_EQ(second.Args[0], 7);
    EXPECT_EQ(second.Args[1], 9);
    EXPECT_EQ(second.Thread, static_cast<uint64_t>(::pthread_self()));
    EXPECT_LT(first.Order, second.Order);
}

// Only the newest calls are kept, while a result scripted for a later call still meets it.
TEST_F(AmbrelSimulator, TheCallRecordKeepsItsNewestCalls)
{
    AmbrSim_SetLogCapacity(2);
    ASSERT_EQ(AmbrSim_SetResult(AMBR_FN_INTERN_CONFIG, 4, 77), 0);
    for (int32_t i = 1; i <= 3; ++i) {
        Ambr_InternConfig(kDefaultLo, kDefaultHi, i, 0);
    }
    EXPECT_EQ(Ambr_InternConfig(kDefaultLo, kDefaultHi, 4, 0), 77) << "the fourth call, counted past the record";
    ASSERT_EQ(AmbrSim_CallCount(), 2);
    AmbrSimCall oldest{};
    ASSERT_EQ(AmbrSim_GetCall(0, &oldest), 0);
    EXPECT_EQ(oldest.Args[0], 3);
    EXPECT_EQ(AmbrSim_GetCall(2, &oldest), 1);
    AmbrSim_Reset();
    for (int32_t i = 1; i <= 3; ++i) {
        Ambr_InternConfig(kDefaultLo, kDefaultHi, i, 0);
    }
    EXPECT_EQ(AmbrSim_CallCount(), 3) << "the reset brings the full record back";
}

TEST_F(AmbrelSimulator, ConfigurationFileSetsModeCamerasFirmwareAndFaults)
{
    vyk::test::TempFolder folder;
    const auto file = folder / "sim.ini";
    std::ofstream(file) << "[camera.a]\nvendor=3514\nmodel=2\nunit=9\ncolour=0\n"
                           "[camera.b]\nvendor=1100\nmodel=20\nunit=2\n"
                           "[faults]\nAmbr_Init=13\nAmbr_FindCameras.2=31\nAmbr_Nonsense=4\n";
    ::setenv("VYK_SIM_CONFIG", file.c_str(), 1);
    AmbrSim_Reset();

    EXPECT_EQ(Ambr_Init(recordEvent, 0), 13);
    uint64_t ids[4] = {};
    int32_t count = 4;
    ASSERT_EQ(Ambr_FindCameras(0, 0, &count, ids), AMBR_OK);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(ids[0], (uint64_t{3514u << 8} << 32) | (2u << 16) | 9u);
    EXPECT_EQ(Ambr_FindCameras(0, 0, &count, ids), 31);

    // A scanning camera: its variant letter and a calibrated positions block.
    std::ofstream(file, std::ios::trunc) << "[camera.s]\nmodel=24\nscanner=C\n";
    AmbrSim_Reset();
    uint8_t info[32] = {};
    uint8_t positions[256] = {};
    uint32_t size = 0;
    const uint32_t scanLo = (24u << 16) | 1u;
    const uint32_t scanHi = 1100u << 8;
    ASSERT_EQ(AmbrSim_GetMemory(scanLo, scanHi, 85, 0, info, sizeof info, &size), 0);
    EXPECT_EQ(info[26], 'C');
    ASSERT_EQ(AmbrSim_GetMemory(scanLo, scanHi, 96, 0, positions, sizeof positions, &size), 0);
    ASSERT_EQ(size, 256u);
    EXPECT_EQ(positions[4], 2) << "the 4-shot layout";
    EXPECT_EQ(positions[5], 200);
    EXPECT_EQ(positions[65], 0) << "the 25-shot layout unusable";
    EXPECT_EQ(positions[116 + 1 + 2 * 35], 93) << "the 36-shot layout's last shot";

    // The camera's own firmware version (version command 11, selector 0), a key left out at
    // its default.
    struct Firmware {
        const char* keys;
        uint8_t major;
        uint8_t minor;
    };
    for (const Firmware& c : {Firmware{"", 3, 1}, Firmware{"firmwaremajor=4\nfirmwareminor=7\n", 4, 7},
                              Firmware{"firmwareminor=9\n", 3, 9}}) {
        std::ofstream(file, std::ios::trunc) << "[camera.f]\n" << c.keys;
        AmbrSim_Reset();
        uint8_t reply[AMBR_REPLY_BYTES] = {};
        AmbrCommandBlock command{};
        command.Code = 11;
        command.Reply = reply;
        ASSERT_EQ(Ambr_OperateCommand(kDefaultLo, kDefaultHi, &command), AMBR_OK) << c.keys;
        EXPECT_EQ(reply[0], 11);
        EXPECT_EQ(reply[4], c.major) << c.keys;
        EXPECT_EQ(reply[5], c.minor) << c.keys;
    }

    std::ofstream(file, std::ios::trunc) << "[simulator]\nmode=null\n";
    AmbrSim_Reset();
    EXPECT_EQ(Ambr_Init(recordEvent, 0), 1);
}

TEST_F(AmbrelSimulator, VersionSelectors)
{
    AmbrVersion version{};
    EXPECT_EQ(Ambr_GetVersion(0, &version), AMBR_OK);
    EXPECT_GT(version.Major, 0);
    EXPECT_EQ(version.Text[sizeof(version.Text) - 1], 0);
    EXPECT_EQ(Ambr_GetVersion(1, &version), AMBR_OK);
    EXPECT_EQ(Ambr_GetVersion(2, &version), AMBR_ILLEGAL_PARAMETER);
    EXPECT_EQ(Ambr_GetVersion(0, nullptr), AMBR_ILLEGAL_PARAMETER);
    static_assert(sizeof(AmbrVersion) == 148);
}

}  // namespace

namespace {

class ConnectedCamera : public AmbrelSimulator {
protected:
    void SetUp() override
    {
        AmbrelSimulator::SetUp();
        ASSERT_EQ(Ambr_Init(recordEvent, 0), AMBR_OK);
        ASSERT_EQ(Ambr_ConnectCamera(kDefaultLo, kDefaultHi, nullptr, 0), AMBR_OK);
    }
};

TEST_F(ConnectedCamera, FpgaWriteCompletesTheBitstreamAndMemoryReadsBack)
{
    int32_t status = -1;
    ASSERT_EQ(AmbrSim_SetFpgaStatus(kDefaultLo, kDefaultHi, 0, 8), 0);
    ASSERT_EQ(Ambr_GetFPGAStatus(kDefaultLo, kDefaultHi, &status), AMBR_OK);
    EXPECT_EQ(status, 0);
    std::vector<uint8_t> data(8, 0x11);
    uint64_t position = 4;
    ASSERT_EQ(Ambr_WriteDataToCamera(kDefaultLo, kDefaultHi, 4, data.data(), 2, 0, &position, 100), AMBR_OK);
    ASSERT_EQ(Ambr_GetFPGAStatus(kDefaultLo, kDefaultHi, &status), AMBR_OK);
    EXPECT_EQ(status, 0) << "a partial bitstream";
    position = 8;
    ASSERT_EQ(Ambr_WriteDataToCamera(kDefaultLo, kDefaultHi, 8, data.data(), 2, 0, &position, 100), AMBR_OK);
    ASSERT_EQ(Ambr_GetFPGAStatus(kDefaultLo, kDefaultHi, &status), AMBR_OK);
    EXPECT_EQ(status, 2);

    const uint8_t block[] = {1, 2, 3, 4, 5, 6};
    ASSERT_EQ(AmbrSim_SetMemory(kDefaultLo, kDefaultHi, 85, 0, block, sizeof(block)), 0);
    uint8_t back[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    position = 2;
    ASSERT_EQ(Ambr_ReadDataFromCamera(kDefaultLo, kDefaultHi, 8, back, 85, 0, &position, 100), AMBR_OK);
    EXPECT_EQ(back[0], 3);
    EXPECT_EQ(back[3], 6);
    EXPECT_EQ(back[4], 0) << "beyond the contents";
    AmbrSimTransfer transfer{};
    ASSERT_EQ(AmbrSim_GetTransfer(AmbrSim_TransferCount() - 1, &transfer), 0);
    EXPECT_EQ(transfer.Write, 0);
    EXPECT_EQ(transfer.Area, 85);
    EXPECT_EQ(transfer.Position, 2u);
    EXPECT_EQ(transfer.TimeoutMs, 100);

    AmbrCommandBlock command{};
    uint8_t reply[AMBR_REPLY_BYTES] = {};
    command.Code = 37;
    command.Parameter = 85;
    command.Reply = reply;
    ASSERT_EQ(Ambr_OperateCommand(kDefaultLo, kDefaultHi, &command), AMBR_OK);
    EXPECT_EQ(reply[0], 37);
    EXPECT_EQ(reply[12], sizeof(block)) << "the area's size";
    EXPECT_EQ(Ambr_ReadDataFromCamera(kDefaultLo, kDefaultHi, 8, back, 85, 0, nullptr, 100), AMBR_ILLEGAL_PARAMETER);
}

// The registers that commands write and read back, and the size of the defect block.
TEST_F(ConnectedCamera, RegisterCommandsKeepTheirState)
{
    uint8_t reply[AMBR_REPLY_BYTES] = {};
    const auto send = [&](uint8_t code, uint8_t sub, uint8_t parameter, uint8_t selector, uint32_t value) {
        AmbrCommandBlock command{};
        command.Code = code;
        command.SubCode = sub;
        command.Parameter = parameter;
        command.Selector = selector;
        std::memcpy(command.Parameters, &value, sizeof value);
        command.Reply = reply;
        return Ambr_OperateCommand(kDefaultLo, kDefaultHi, &command);
    };
    ASSERT_EQ(send(79, 12, 255, 1, 0), AMBR_OK);
    EXPECT_EQ(reply[4], 0x55) << "every field off";
    ASSERT_EQ(send(79, 5, 255, 1, 2 << 4 | 2), AMBR_OK);
    ASSERT_EQ(send(79, 5, 255, 1, 1), AMBR_OK) << "fields of 0 leave the others";
    ASSERT_EQ(send(79, 12, 255, 1, 0), AMBR_OK);
    EXPECT_EQ(reply[4], 0x65) << "the cooling on, the trigger output off";

    ASSERT_EQ(send(23, 12, 0, 0, 0), AMBR_OK);
    EXPECT_EQ(reply[4] | reply[5] << 8, 255) << "the scanning unit at rest";
    ASSERT_EQ(send(23, 5, 0, 0, 0x00140030), AMBR_OK);
    ASSERT_EQ(send(23, 12, 0, 0, 0), AMBR_OK);
    EXPECT_EQ(reply[4] | reply[5] << 8, 0x30);
    EXPECT_EQ(reply[6] | reply[7] << 8, 0x14);

    ASSERT_EQ(send(81, 1, 0, 0, 0x00300120), AMBR_OK);
    ASSERT_EQ(send(81, 2, 0, 0, 0x00070005), AMBR_OK);
    ASSERT_EQ(send(82, 1, 0, 0, 0), AMBR_OK);
    EXPECT_EQ(reply[4] | reply[5] << 8, 0x120);
    EXPECT_EQ(reply[6] | reply[7] << 8, 0x30);
    ASSERT_EQ(send(82, 2, 0, 0, 0), AMBR_OK);
    EXPECT_EQ(reply[4] | reply[5] << 8, 5);
    ASSERT_EQ(send(82, 3, 0, 0, 0), AMBR_OK);
    EXPECT_EQ(reply[1], 1) << "no register set 3";

    ASSERT_EQ(send(3, 17, 40, 0, 0), AMBR_OK);
    AmbrSimRegisters registers{};
    ASSERT_EQ(AmbrSim_GetRegisters(kDefaultLo, kDefaultHi, &registers), 0);
    EXPECT_EQ(registers.PeltierOn, 1);
    EXPECT_EQ(registers.PeltierValue, 40);
    EXPECT_EQ(registers.Gain[0].Code, 0x120);

    const std::vector<uint8_t> defects(300, 1);
    ASSERT_EQ(AmbrSim_SetMemory(kDefaultLo, kDefaultHi, 86, 0, defects.data(), uint32_t(defects.size())), 0);
    ASSERT_EQ(send('%', 0, 'V', 0, 0), AMBR_OK);
    EXPECT_EQ(reply[0], '%');
    EXPECT_EQ(reply[12] | reply[13] << 8, 300);

    ASSERT_EQ(AmbrSim_SetCommandFault(kDefaultLo, kDefaultHi, 79, AMBR_SIM_FAULT_DRIVER, 5), 0);
    EXPECT_EQ(send(79, 12, 255, 1, 0), 5) << "a fault of any command";
}

TEST_F(ConnectedCamera, FrameFeaturesAnswerQueriesAndKeepConfiguredSets)
{
    const AmbrSimFeature table[] = {{1, 0x1100, 0x4400, 0xFF00, 0x1100}, {44, 1, 0xFFFF, 0xFFFF, 100}};
    ASSERT_EQ(AmbrSim_SetFeatures(kDefaultLo, kDefaultHi, 2, table), 0);
    AmbrFeatureList list{};
    list.Count = 60;
    list.Selector = 0x0B000000;
    ASSERT_EQ(Ambr_QueryFrame(kDefaultLo, kDefaultHi, &list), AMBR_OK);
    ASSERT_EQ(list.Count, 2);
    EXPECT_EQ(list.Pairs[1].Id, 44);
    list.Selector = 0x02000000;
    ASSERT_EQ(Ambr_QueryFrame(kDefaultLo, kDefaultHi, &list), AMBR_OK);
    EXPECT_EQ(list.Pairs[0].Value, 0x4400);

    AmbrFeatureList change{};
    change.Count = 1;
    change.Selector = 7;
    change.Pairs[0] = {44, 250};
    ASSERT_EQ(Ambr_ConfigureFrameEx(kDefaultLo, kDefaultHi, &change, 1), AMBR_OK);
    list.Count = 2;
    list.Selector = 7;
    ASSERT_EQ(Ambr_QueryFrame(kDefaultLo, kDefaultHi, &list), AMBR_OK);
    EXPECT_EQ(list.Pairs[1].Value, 250);
    list.Selector = 6;
    ASSERT_EQ(Ambr_QueryFrame(kDefaultLo, kDefaultHi, &list), AMBR_OK);
    EXPECT_EQ(list.Pairs[1].Value, 100) << "other sets keep their values";
    change.Pairs[0] = {99, 1};
    EXPECT_EQ(Ambr_ConfigureFrameEx(kDefaultLo, kDefaultHi, &change, 1), AMBR_ILLEGAL_PARAMETER);
    change.Selector = 40;
    EXPECT_EQ(Ambr_ConfigureFrameEx(kDefaultLo, kDefaultHi, &change, 1), AMBR_ILLEGAL_PARAMETER);

    AmbrSimFramePiece piece{};
    ASSERT_EQ(AmbrSim_GetFramePiece(AmbrSim_FramePieceCount() - 1, &piece), 0);
    EXPECT_EQ(piece.Function, AMBR_FN_CONFIGURE_FRAME_EX);
    EXPECT_EQ(piece.Mode, 1);
    EXPECT_EQ(piece.List.Selector, 40);
}

std::atomic<uint64_t> g_completionThread{0};
std::atomic<int32_t> g_completionWord{0};

void onCompletion(int32_t, intptr_t, int32_t word)
{
    g_completionWord.store(word);
    g_completionThread.store(static_cast<uint64_t>(::pthread_self()));
}

TEST_F(ConnectedCamera, CommandListsCompleteOnTheSimulatorThread)
{
    ASSERT_EQ(Ambr_SendCommands(kDefaultLo, kDefaultHi, 3, 4, onCompletion, 0), AMBR_OK);
    ASSERT_EQ(AmbrSim_WaitIdle(5000), 0);
    EXPECT_EQ(g_completionWord.load(), 3);
    EXPECT_NE(g_completionThread.load(), static_cast<uint64_t>(::pthread_self()));
    EXPECT_EQ(Ambr_SendCommands(1, 2, 3, 4, onCompletion, 0), AMBR_NO_CAMERA);
    EXPECT_EQ(Ambr_InternConfig(kDefaultLo, kDefaultHi, 2, 5), AMBR_OK);
    EXPECT_EQ(Ambr_CloseFrameTransfer(kDefaultLo, kDefaultHi), AMBR_OK);
    ASSERT_EQ(AmbrSim_SetFrameTransferMode(kDefaultLo, kDefaultHi, 2), 0);
    EXPECT_EQ(Ambr_GetFrameTransferMode(kDefaultLo, kDefaultHi), 2);
    EXPECT_EQ(Ambr_CloseFrameTransfer(kDefaultLo, kDefaultHi), AMBR_OK);
    EXPECT_EQ(Ambr_GetFrameTransferMode(kDefaultLo, kDefaultHi), -1);
}

TEST_F(ConnectedCamera, FrameTransferOpenReportsTheFrameSizeOfEveryEntry)
{
    ASSERT_EQ(AmbrSim_SetFrameSize(kDefaultLo, kDefaultHi, 4000104u), 0);
    AmbrFrameTransferRequest request{};
    request.Count = 3;
    for (int32_t i = 0; i < request.Count; ++i) {
        request.Entries[i].SetIndex = i;
    }
    request.Entries[3].FrameSize = 7;  // beyond Count: left alone
    ASSERT_EQ(Ambr_OpenFrameTransfer(kDefaultLo, kDefaultHi, &request), AMBR_OK);
    for (int32_t i = 0; i < request.Count; ++i) {
        EXPECT_EQ(request.Entries[i].FrameSize, 4000104u) << i;
    }
    EXPECT_EQ(request.Entries[3].FrameSize, 7u);
    EXPECT_EQ(Ambr_GetFrameTransferMode(kDefaultLo, kDefaultHi), 0) << "open";

    AmbrSimCall call{};
    ASSERT_EQ(AmbrSim_GetCall(AmbrSim_CallCount() - 2, &call), 0);
    EXPECT_EQ(call.Function, AMBR_FN_OPEN_FRAME_TRANSFER);
    EXPECT_EQ(call.Args[0], reinterpret_cast<intptr_t>(&request));

    AmbrFrameTransferRequest bad = request;
    bad.Count = 0;
    EXPECT_EQ(Ambr_OpenFrameTransfer(kDefaultLo, kDefaultHi, &bad), AMBR_ILLEGAL_PARAMETER);
    bad.Count = AMBR_MAX_TRANSFER_ENTRIES + 1;
    EXPECT_EQ(Ambr_OpenFrameTransfer(kDefaultLo, kDefaultHi, &bad), AMBR_ILLEGAL_PARAMETER);
    bad = request;
    bad.Entries[1].SetIndex = 40;
    EXPECT_EQ(Ambr_OpenFrameTransfer(kDefaultLo, kDefaultHi, &bad), AMBR_ILLEGAL_PARAMETER);
    EXPECT_EQ(Ambr_OpenFrameTransfer(kDefaultLo, kDefaultHi, nullptr), AMBR_ILLEGAL_PARAMETER);
    EXPECT_EQ(Ambr_OpenFrameTransfer(1, 2, &request), AMBR_NO_CAMERA);
    EXPECT_EQ(AmbrSim_SetFrameSize(1, 2, 1u), AMBR_NO_CAMERA);
}

TEST_F(ConnectedCamera, AcquisitionStartKeepsItsRecordUntilAbortOrClose)
{
    AmbrFrameInfo frames[2] = {};
    AmbrFrameInfo* pointers[2] = {&frames[0], &frames[1]};
    AmbrAcquisition start{};
    start.BufferCount = 2;
    start.Frames = pointers;
    start.FrameCount = -1;
    start.User = 99;
    start.Sequence[1] = 1;
    AmbrAcquisition kept{};
    int32_t running = 0;
    EXPECT_EQ(AmbrSim_GetAcquisition(kDefaultLo, kDefaultHi, &kept, &running), AMBR_FAILED) << "none yet";
    EXPECT_EQ(Ambr_StartAcquisition(kDefaultLo, kDefaultHi, &start), AMBR_FAILED) << "no frame transfer open";

    AmbrFrameTransferRequest request{};
    request.Count = 1;
    ASSERT_EQ(Ambr_OpenFrameTransfer(kDefaultLo, kDefaultHi, &request), AMBR_OK);
    ASSERT_EQ(Ambr_StartAcquisition(kDefaultLo, kDefaultHi, &start), AMBR_OK);
    ASSERT_EQ(AmbrSim_GetAcquisition(kDefaultLo, kDefaultHi, &kept, &running), AMBR_OK);
    EXPECT_EQ(running, 1);
    EXPECT_EQ(kept.BufferCount, 2);
    EXPECT_EQ(kept.FrameCount, -1);
    AmbrFrameInfo** keptFrames = kept.Frames;
    EXPECT_EQ(keptFrames, pointers);
    EXPECT_EQ(kept.Sequence[1], 1);
    ASSERT_EQ(Ambr_AbortAcquisition(kDefaultLo, kDefaultHi), AMBR_OK);
    ASSERT_EQ(AmbrSim_GetAcquisition(kDefaultLo, kDefaultHi, &kept, &running), AMBR_OK);
    EXPECT_EQ(running, 0);
    ASSERT_EQ(Ambr_StartAcquisition(kDefaultLo, kDefaultHi, &start), AMBR_OK);
    ASSERT_EQ(Ambr_CloseFrameTransfer(kDefaultLo, kDefaultHi), AMBR_OK);
    ASSERT_EQ(AmbrSim_GetAcquisition(kDefaultLo, kDefaultHi, &kept, &running), AMBR_OK);
    EXPECT_EQ(running, 0) << "the close ends it";

    AmbrAcquisition bad = start;
    bad.BufferCount = 81;
    EXPECT_EQ(Ambr_StartAcquisition(kDefaultLo, kDefaultHi, &bad), AMBR_ILLEGAL_PARAMETER);
    bad = start;
    bad.Frames = nullptr;
    EXPECT_EQ(Ambr_StartAcquisition(kDefaultLo, kDefaultHi, &bad), AMBR_ILLEGAL_PARAMETER);
    EXPECT_EQ(Ambr_StartAcquisition(kDefaultLo, kDefaultHi, nullptr), AMBR_ILLEGAL_PARAMETER);
    EXPECT_EQ(Ambr_StartAcquisition(1, 2, &start), AMBR_NO_CAMERA);
    ASSERT_EQ(AmbrSim_SetResult(AMBR_FN_START_ACQUISITION, 0, 16), 0);
    EXPECT_EQ(Ambr_StartAcquisition(kDefaultLo, kDefaultHi, &start), 16) << "a scripted fault";
}

TEST_F(ConnectedCamera, AHeldStartDoesItsWorkAfterTheHold)
{
    AmbrFrameTransferRequest request{};
    request.Count = 1;
    ASSERT_EQ(Ambr_OpenFrameTransfer(kDefaultLo, kDefaultHi, &request), AMBR_OK);
    ASSERT_EQ(AmbrSim_SetStartHold(kDefaultLo, kDefaultHi, 1000), 0);
    AmbrFrameInfo frame{};
    AmbrFrameInfo* pointers[1] = {&frame};
    AmbrAcquisition start{};
    start.BufferCount = 1;
    start.Frames = pointers;
    auto held = std::async(std::launch::async, [&] { return Ambr_StartAcquisition(kDefaultLo, kDefaultHi, &start); });
    while (AmbrSim_CallCount() == 0 || [] {
        AmbrSimCall call{};
        AmbrSim_GetCall(AmbrSim_CallCount() - 1, &call);
        return call.Function != AMBR_FN_START_ACQUISITION;
    }()) {
        std::this_thread::yield();
    }
    AmbrAcquisition kept{};
    int32_t running = 0;
    EXPECT_EQ(AmbrSim_GetAcquisition(kDefaultLo, kDefaultHi, &kept, &running), AMBR_FAILED) << "still held";
    EXPECT_EQ(held.get(), AMBR_OK);
    EXPECT_EQ(AmbrSim_GetAcquisition(kDefaultLo, kDefaultHi, &kept, &running), AMBR_OK);
    EXPECT_EQ(AmbrSim_SetStartHold(1, 2, 100), AMBR_NO_CAMERA);
}

// What a frame callback saw, for the tests of the frame thread.
struct FrameLog {
    std::mutex mutex;
    std::vector<std::pair<int32_t, void*>> calls;  // status and the buffer reported
    bool abortInCallback = false;
    std::promise<int32_t> aborted;

    static void Record(int32_t status, intptr_t user, AmbrFrameInfo* frame)
    {
        auto* log = reinterpret_cast<FrameLog*>(user);
        {
            std::lock_guard lock(log->mutex);
            log->calls.emplace_back(status, frame ? frame->Buffer : nullptr);
        }
        if (log->abortInCallback) {
            log->abortInCallback = false;
            log->aborted.set_value(Ambr_AbortAcquisition(kDefaultLo, kDefaultHi));
        }
    }
    std::vector<std::pair<int32_t, void*>> Calls()
    {
        std::lock_guard lock(mutex);
        return calls;
    }
};

class FrameThread : public ConnectedCamera {
protected:
    void SetUp() override
    {
        ConnectedCamera::SetUp();
        AmbrFrameTransferRequest request{};
        request.Count = 1;
        ASSERT_EQ(Ambr_OpenFrameTransfer(kDefaultLo, kDefaultHi, &request), AMBR_OK);
        for (int i = 0; i < 2; ++i) {
            frames[i] = {buffers[i].data(), static_cast<uint32_t>(buffers[i].size())};
            pointers[i] = &frames[i];
        }
        start.BufferCount = 2;
        start.Frames = pointers;
        start.Callback = &FrameLog::Record;
        start.User = reinterpret_cast<intptr_t>(&log);
    }
    std::array<std::vector<uint8_t>, 2> buffers{std::vector<uint8_t>(8, 0), std::vector<uint8_t>(8, 0)};
    AmbrFrameInfo frames[2] = {};
    AmbrFrameInfo* pointers[2] = {};
    AmbrAcquisition start{};
    FrameLog log;
};

TEST_F(FrameThread, FillsTheBuffersInTurnAndReportsTheStatusesOfEachFrame)
{
    const uint8_t content[10] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    ASSERT_EQ(AmbrSim_SetFrameContent(kDefaultLo, kDefaultHi, content, sizeof(content)), 0);
    ASSERT_EQ(AmbrSim_SetFramePace(kDefaultLo, kDefaultHi, 0), 0);
    start.FrameCount = 3;
    ASSERT_EQ(Ambr_StartAcquisition(kDefaultLo, kDefaultHi, &start), AMBR_OK);
    ASSERT_EQ(AmbrSim_WaitFrames(kDefaultLo, kDefaultHi, 3, 10000), 0);
    ASSERT_EQ(Ambr_AbortAcquisition(kDefaultLo, kDefaultHi), AMBR_OK);
    const auto calls = log.Calls();
    ASSERT_EQ(calls.size(), 12u);
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].first, static_cast<int32_t>(2 + i % 4));
        EXPECT_EQ(calls[i].second, buffers[(i / 4) % 2].data());
    }
    EXPECT_EQ(buffers[1], std::vector<uint8_t>(content, content + 8)) << "as much as fits";
}

// Frames per request: requests made before the start count for it, and each later one lets
// one more frame go.
TEST_F(FrameThread, FramesPerRequestGoOnlyOnceRequested)
{
    ASSERT_EQ(AmbrSim_SetFramesPerRequest(kDefaultLo, kDefaultHi, 1), 0);
    ASSERT_EQ(AmbrSim_SetFramePace(kDefaultLo, kDefaultHi, 0), 0);
    ASSERT_EQ(AmbrSim_RequestFrame(kDefaultLo, kDefaultHi), 0);
    ASSERT_EQ(AmbrSim_RequestFrame(kDefaultLo, kDefaultHi), 0);
    start.FrameCount = -1;
    ASSERT_EQ(Ambr_StartAcquisition(kDefaultLo, kDefaultHi, &start), AMBR_OK);
    ASSERT_EQ(AmbrSim_WaitFrames(kDefaultLo, kDefaultHi, 2, 10000), 0);
    EXPECT_EQ(AmbrSim_WaitFrames(kDefaultLo, kDefaultHi, 3, 20), 1) << "no third frame without a request";
    ASSERT_EQ(AmbrSim_RequestFrame(kDefaultLo, kDefaultHi), 0);
    EXPECT_EQ(AmbrSim_WaitFrames(kDefaultLo, kDefaultHi, 3, 10000), 0);
    ASSERT_EQ(Ambr_AbortAcquisition(kDefaultLo, kDefaultHi), AMBR_OK) << "a frame waiting for its request stops";
    EXPECT_EQ(log.Calls().size(), 12u);
    EXPECT_EQ(AmbrSim_RequestFrame(0xDEAD, 0xBEEF), AMBR_NO_CAMERA);
}

TEST_F(FrameThread, NoCallbackAfterTheCloseHasReturned)
{
    const int32_t statuses[] = {52};
    ASSERT_EQ(AmbrSim_SetFrameStatuses(kDefaultLo, kDefaultHi, statuses, 1), 0);
    ASSERT_EQ(AmbrSim_SetFramePace(kDefaultLo, kDefaultHi, 1), 0);
    start.FrameCount = -1;
    ASSERT_EQ(Ambr_StartAcquisition(kDefaultLo, kDefaultHi, &start), AMBR_OK);
    ASSERT_EQ(AmbrSim_WaitFrames(kDefaultLo, kDefaultHi, 3, 10000), 0);
    ASSERT_EQ(Ambr_CloseFrameTransfer(kDefaultLo, kDefaultHi), AMBR_OK);
    const std::size_t seen = log.Calls().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(log.Calls().size(), seen);
    EXPECT_EQ(log.Calls().front().first, 52);
    EXPECT_EQ(AmbrSim_WaitFrames(kDefaultLo, kDefaultHi, 1, 0), 1) << "nothing runs";
}

// The frames of a camera that is unplugged end before its removal is announced: the client
// may free its buffers then.
TEST_F(FrameThread, NoCallbackAfterTheUnplugHasReturned)
{
    static std::atomic<bool> unplugged{false};
    static std::atomic<int> late{0};
    unplugged = false;
    late = 0;
    start.Callback = [](int32_t, intptr_t, AmbrFrameInfo*) { late += unplugged.load() ? 1 : 0; };
    start.FrameCount = -1;
    ASSERT_EQ(AmbrSim_SetFramePace(kDefaultLo, kDefaultHi, 0), 0);
    ASSERT_EQ(Ambr_StartAcquisition(kDefaultLo, kDefaultHi, &start), AMBR_OK);
    ASSERT_EQ(AmbrSim_WaitFrames(kDefaultLo, kDefaultHi, 3, 10000), 0);
    ASSERT_EQ(AmbrSim_UnplugCamera(kDefaultLo, kDefaultHi), AMBR_OK);
    unplugged = true;
    ASSERT_EQ(AmbrSim_WaitIdle(10000), 0);
    EXPECT_EQ(late.load(), 0);
    EXPECT_EQ(events().back().type, 3);
    EXPECT_EQ(Ambr_AbortAcquisition(kDefaultLo, kDefaultHi), AMBR_NO_CAMERA);
}

// While an unplug still ends the camera's frames (a frame callback runs), a client that
// closes the camera meanwhile is told "no camera" only once the frames have ended.
TEST_F(FrameThread, NoCameraIsAnsweredOnceTheUnpluggedCamerasFramesEnded)
{
    static std::promise<void> inCallback;
    static std::shared_future<void> release;
    inCallback = std::promise<void>();
    std::promise<void> releasing;
    release = releasing.get_future().share();
    static std::atomic<bool> first{true};
    first = true;
    start.Callback = [](int32_t, intptr_t, AmbrFrameInfo*) {
        if (first.exchange(false)) {
            inCallback.set_value();
            release.wait();
        }
    };
    start.FrameCount = -1;
    ASSERT_EQ(Ambr_StartAcquisition(kDefaultLo, kDefaultHi, &start), AMBR_OK);
    inCallback.get_future().wait();
    auto unplug = std::async(std::launch::async, [] { return AmbrSim_UnplugCamera(kDefaultLo, kDefaultHi); });
    // The camera is gone from the bus at once; its frame thread ends once the callback returns.
    for (int32_t count = 1; count != 0;) {
        uint64_t ids[4] = {};
        count = 4;
        if (Ambr_FindCameras(0, 0, &count, ids) != AMBR_OK) {
            ADD_FAILURE() << "the search failed";
            break;
        }
    }
    std::vector<std::future<int32_t>> closing;
    for (auto close : {&Ambr_AbortAcquisition, &Ambr_CloseFrameTransfer, &Ambr_DisconnectCamera}) {
        closing.push_back(std::async(std::launch::async, [close] { return close(kDefaultLo, kDefaultHi); }));
    }
    for (std::future<int32_t>& answer : closing) {
        EXPECT_EQ(answer.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout)
            << "answered while a frame callback still runs";
    }
    releasing.set_value();
    for (std::future<int32_t>& answer : closing) {
        EXPECT_EQ(answer.get(), AMBR_NO_CAMERA);
    }
    EXPECT_EQ(unplug.get(), AMBR_OK);
}

TEST_F(FrameThread, ACallbackThatAbortsEndsItsOwnThread)
{
    log.abortInCallback = true;
    start.FrameCount = -1;
    auto aborted = log.aborted.get_future();
    ASSERT_EQ(Ambr_StartAcquisition(kDefaultLo, kDefaultHi, &start), AMBR_OK);
    ASSERT_EQ(aborted.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(aborted.get(), AMBR_OK);
}

TEST_F(FrameThread, ADataTransferReportsItsDataRecord)
{
    const uint8_t content[4] = {1, 2, 3, 4};
    ASSERT_EQ(AmbrSim_SetFrameContent(kDefaultLo, kDefaultHi, content, sizeof(content)), 0);
    const int32_t statuses[] = {5};
    ASSERT_EQ(AmbrSim_SetFrameStatuses(kDefaultLo, kDefaultHi, statuses, 1), 0);
    static AmbrDataRecord seen{};
    start.Flags = 1;
    start.FrameCount = 1;
    start.Callback = [](int32_t, intptr_t, AmbrFrameInfo* frame) { seen = *reinterpret_cast<AmbrDataRecord*>(frame); };
    ASSERT_EQ(Ambr_StartAcquisition(kDefaultLo, kDefaultHi, &start), AMBR_OK);
    ASSERT_EQ(AmbrSim_WaitFrames(kDefaultLo, kDefaultHi, 1, 10000), 0);
    ASSERT_EQ(Ambr_AbortAcquisition(kDefaultLo, kDefaultHi), AMBR_OK);
    void* data = seen.Data;
    EXPECT_EQ(data, buffers[0].data());
    EXPECT_EQ(seen.Length, 4u);
    EXPECT_EQ(AmbrSim_SetFrameStatuses(kDefaultLo, kDefaultHi, nullptr, 2), AMBR_ILLEGAL_PARAMETER);
}

// A camera of a small sensor whose unscripted frames go one per request, read back as they come.
class SceneFrames : public ConnectedCamera {
protected:
    static constexpr int kWidth = 32;
    static constexpr int kHeight = 24;

    void SetUp() override
    {
        ConnectedCamera::SetUp();
        const AmbrSimFeature table[] = {{48, 1, 0xFFFF, 0xFFFF, 100}, {49, 0, 0xFFFF, 0xFFFF, 0},
                                        {66, 0, kWidth, 0xFFFF, kWidth}, {67, 0, kHeight, 0xFFFF, kHeight}};
        ASSERT_EQ(AmbrSim_SetFeatures(kDefaultLo, kDefaultHi, 4, table), 0);
    }
    void TearDown() override
    {
        EXPECT_EQ(Ambr_AbortAcquisition(kDefaultLo, kDefaultHi), AMBR_OK);
        ConnectedCamera::TearDown();
    }
    // Frames without end, frame n taken with set n modulo `sets`.
    void Start(int32_t sets)
    {
        AmbrFrameTransferRequest request{};
        request.Count = sets;
        AmbrAcquisition start{};
        for (int32_t i = 0; i < sets; ++i) {
            request.Entries[i].SetIndex = i;
            start.Sequence[i] = i;
        }
        ASSERT_EQ(Ambr_OpenFrameTransfer(kDefaultLo, kDefaultHi, &request), AMBR_OK);
        start.BufferCount = 1;
        start.Frames = frames;
        start.FrameCount = -1;
        ASSERT_EQ(AmbrSim_SetFramesPerRequest(kDefaultLo, kDefaultHi, 1), 0);
        ASSERT_EQ(Ambr_StartAcquisition(kDefaultLo, kDefaultHi, &start), AMBR_OK);
    }
    // The next frame; the frame thread waits for the next request while the buffer is read.
    void Take()
    {
        EXPECT_EQ(AmbrSim_RequestFrame(kDefaultLo, kDefaultHi), 0);
        EXPECT_EQ(AmbrSim_WaitFrames(kDefaultLo, kDefaultHi, ++taken_, 10000), 0);
    }
    uint32_t Ticks() const
    {
        uint32_t ticks = 0;
        for (int i = 0; i < 4; ++i) {
            ticks |= static_cast<uint32_t>(buffer[16 + static_cast<std::size_t>(i)]) << (8 * i);
        }
        return ticks;
    }
    std::vector<uint16_t> Samples() const { return {buffer.begin() + 20, buffer.end()}; }
    double Mean() const
    {
        double sum = 0;
        for (const uint16_t sample : Samples()) {
            sum += sample;
        }
        return sum / (kWidth * kHeight);
    }

    std::vector<uint16_t> buffer = std::vector<uint16_t>(20 + kWidth * kHeight);
    AmbrFrameInfo frame{buffer.data(), static_cast<uint32_t>(buffer.size() * 2)};
    AmbrFrameInfo* frames[1] = {&frame};

private:
    int32_t taken_ = 0;
};

// Unscripted frames show the exposure and gain they were taken with: the ticks of their set in
// the header and the scene scaled by them, also when a set or the gain register changes while
// the acquisition runs; the frames of a two-set sequence take their sets in turn.
TEST_F(SceneFrames, FollowTheirSetAndTheGainRegister)
{
    const auto configure = [](int32_t set, int32_t ticks) {
        AmbrFeatureList change{};
        change.Count = 1;
        change.Selector = set;
        change.Pairs[0] = {48, ticks};
        return Ambr_ConfigureFrameEx(kDefaultLo, kDefaultHi, &change, 1);
    };
    ASSERT_EQ(configure(1, 200), AMBR_OK);
    Start(2);
    struct Seen {
        uint32_t ticks;
        double mean;
    };
    const auto take = [&]() -> Seen {
        Take();
        return {Ticks(), Mean()};
    };
    const Seen first = take();
    const Seen second = take();
    ASSERT_EQ(configure(0, 50), AMBR_OK);
    const Seen shorter = take();
    AmbrSimRegisters registers{};
    ASSERT_EQ(AmbrSim_GetRegisters(kDefaultLo, kDefaultHi, &registers), 0);
    registers.Gain[0].Code = static_cast<uint16_t>(registers.Gain[1].Code + 170);  // 10^0.3: twice
    ASSERT_EQ(AmbrSim_SetRegisters(kDefaultLo, kDefaultHi, &registers), 0);
    take();
    const Seen amplified = take();

    EXPECT_EQ(first.ticks, 100u);
    EXPECT_EQ(second.ticks, 200u);
    EXPECT_EQ(shorter.ticks, 50u);
    EXPECT_EQ(amplified.ticks, 50u);
    ASSERT_GT(first.mean, 100.0);
    EXPECT_NEAR(second.mean / first.mean, 2.0, 0.2);
    EXPECT_NEAR(shorter.mean / first.mean, 0.5, 0.06);
    EXPECT_NEAR(amplified.mean / first.mean, 1.0, 0.1);
}

// A still scene gives the same samples in every frame of an exposure; a moving one fresh noise.
TEST_F(SceneFrames, AStillSceneRepeatsItsFrames)
{
    Start(1);
    Take();
    const std::vector<uint16_t> moving = Samples();
    ASSERT_EQ(AmbrSim_SetStillScene(kDefaultLo, kDefaultHi, 1), 0);
    Take();
    const std::vector<uint16_t> still = Samples();
    Take();
    EXPECT_EQ(Samples(), still);
    EXPECT_NE(still, moving);
    ASSERT_EQ(AmbrSim_SetStillScene(kDefaultLo, kDefaultHi, 0), 0);
    Take();
    EXPECT_NE(Samples(), still);
    EXPECT_EQ(AmbrSim_SetStillScene(0, 0, 1), 13) << "no such camera";
}

}  // namespace

namespace {

// A configured camera leaves the bus by itself some time after its first connection and comes
// back later, with the events the control interface gives.
TEST_F(AmbrelSimulator, AConfiguredCameraUnplugsAndReturnsByItself)
{
    vyk::test::TempFolder folder;
    const auto file = folder / "sim.ini";
    std::ofstream(file) << "[camera1]\nunplug_after_ms = 30\nreplug_after_ms = 60\n";
    ::setenv("VYK_SIM_CONFIG", file.c_str(), 1);
    AmbrSim_Reset();
    ASSERT_EQ(Ambr_Init(recordEvent, 42), AMBR_OK);
    ASSERT_EQ(Ambr_ConnectCamera(kDefaultLo, kDefaultHi, nullptr, 0), AMBR_OK);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (events().size() < 2 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(AmbrSim_WaitIdle(5000), 0);
    const auto got = events();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].type, 3) << "removal first";
    EXPECT_EQ(got[1].type, 2);
    EXPECT_EQ(got[1].lo, kDefaultLo);
    EXPECT_EQ(AmbrSim_IsConnected(kDefaultLo, kDefaultHi), 0) << "back on the bus, not connected";
    uint64_t ids[2] = {};
    int32_t count = 2;
    ASSERT_EQ(Ambr_FindCameras(0, 0, &count, ids), AMBR_OK);
    EXPECT_EQ(count, 1);
}

} // namespace

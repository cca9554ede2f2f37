#include "platform/ambrel/Ambrel.h"
#include "platform/ambrel/AmbrelControl.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <mutex>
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

TEST_F(AmbrelSimulator, ConfigurationFileSetsModeCamerasAndFaults)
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

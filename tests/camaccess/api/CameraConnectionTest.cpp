// Connection, camera information, commands and data against the simulator: the test calls
// the library's functions directly; the library loads the simulator beside the test program.

#include "camaccess/api/CKamera.h"
#include "camaccess/api/CKameraManager.h"
#include "camaccess/api/Lumbrix.h"
#include "platform/ambrel/AmbrelControl.h"
#include "tests/camaccess/api/SimulatedCameraRecords.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <future>
#include <ctime>
#include <string>
#include <vector>

namespace vyk::lumbrix {
namespace {

using testing::CallsOf;

struct Id {
    uint32_t lo;
    uint32_t hi;
};

Id makeId(uint32_t vendor, uint32_t model, uint32_t unit)
{
    return {((model & 0xFFFF) << 16) | (unit & 0xFFFF), (vendor << 8) | ((model >> 16) & 0xFF)};
}

std::vector<AmbrSimTransfer> writes()
{
    std::vector<AmbrSimTransfer> list;
    for (int i = 0; i < AmbrSim_TransferCount(); ++i) {
        AmbrSimTransfer t{};
        if (AmbrSim_GetTransfer(i, &t) == 0 && t.Write) {
            list.push_back(t);
        }
    }
    return list;
}

class CameraConnection : public ::testing::Test {
protected:
    void SetUp() override
    {
        AmbrSim_Reset();
        LUMX_SetUniversalMappingIndex(0);
        ASSERT_EQ(LUMX_Init(nullptr, 0), 0);
        ASSERT_EQ(AmbrSim_AddCamera(mono.lo, mono.hi, 0), 0);
        AmbrSim_ClearCalls();
    }
    void TearDown() override
    {
        LUMX_Exit();
        LUMX_SetUniversalMappingIndex(0);
        AmbrSim_Reset();
    }
    CKameraManager& manager = CKameraManager::Instance();
    const Id mono = makeId(1100, 24, 7);  // camera type 10, 1360 x 1024, 14 bits
};

TEST(CameraInformation, FromTheModelTableWithoutAConnection)
{
    struct Case {
        Id id;
        int32_t result;
        uint32_t width, height;
        uint16_t bits;
        uint32_t cameraClass;
    };
    const Case cases[] = {
        {makeId(4561, 1, 3), 0, 4008, 2672, 14, 1},  // the model override over the row's 4072 x 2718
        {makeId(1100, 1, 3), 0, 1300, 1030, 14, 1},
        {makeId(1100, 44, 3), 0, 3072, 2300, 12, 3},
        {makeId(3910, 4, 3), 0, 6496, 4872, 14, 2},
        {makeId(0x1234, 1, 3), 8, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        LumxCameraInfo info;
        std::memset(&info, 0xAB, sizeof(info));
        ASSERT_EQ(LUMX_GetCameraInfo(c.id.lo, c.id.hi, &info), c.result) << c.width;
        const auto* bytes = reinterpret_cast<const uint8_t*>(&info);
        if (c.result != 0) {
            for (std::size_t i = 0; i < sizeof(info); ++i) {
                ASSERT_EQ(bytes[i], 0xAB) << "untouched at " << i;
            }
            continue;
        }
        EXPECT_EQ(info.SensorWidth, c.width);
        EXPECT_EQ(info.SensorHeight, c.height);
        EXPECT_EQ(info.BitDepth, c.bits);
        EXPECT_EQ(info.CameraClass, c.cameraClass);
        EXPECT_LT(std::strlen(info.ModelName), 39u);
        EXPECT_LT(std::strlen(info.BitstreamName), 39u);
        for (int i : {39, 79, 88, 89, 90, 91, 92, 93, 94, 95, 98, 99}) {
            EXPECT_EQ(bytes[i], 0xAB) << "byte " << i << " is not written";
        }
    }
    EXPECT_EQ(LUMX_GetCameraInfo(0, 0, nullptr), LUMX_RES_ILLEGAL_PARAMETER);
}

TEST(CameraInformation, UniversalBoardAndItsTargets)
{
    const Id board = makeId(1100, 0x1fffff, 0xFFFF);
    ASSERT_EQ(board.hi, 0x00044C1Fu);
    ASSERT_EQ(board.lo, 0xFFFFFFFFu);
    int32_t flag = -1;
    EXPECT_EQ(LUMX_IsUniversalCamera(board.lo, board.hi, &flag), 0);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(LUMX_IsUniversalCamera(makeId(1100, 24, 1).lo, makeId(1100, 24, 1).hi, &flag), 0);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(LUMX_IsUniversalCamera(makeId(0x1234, 0x1fffff, 0xFFFF).lo, makeId(0x1234, 0x1fffff, 0xFFFF).hi, &flag),
              8);
    EXPECT_EQ(flag, 0);

    std::array<uint64_t, 12> ids{};
    std::array<std::array<char, 80>, 12> makers{};
    std::array<std::array<char, 80>, 12> models{};
    std::array<char*, 12> makerList{};
    std::array<char*, 12> modelList{};
    for (std::size_t i = 0; i < 12; ++i) {
        makerList[i] = makers[i].data();
        modelList[i] = models[i].data();
    }
    int32_t count = -1;
    ASSERT_EQ(LUMX_GetUniversalMappingCameras(board.lo, board.hi, &count, ids.data(), makerList.data(),
                                              modelList.data()),
              0);
    ASSERT_EQ(count, 8);
    EXPECT_EQ(ids[5], (uint64_t{0x00044C00} << 32) | 0x0018FFFF);
    EXPECT_GT(std::strlen(makers[5].data()), 0u);
    count = -1;
    EXPECT_EQ(LUMX_GetUniversalMappingCameras(makeId(1100, 24, 1).lo, makeId(1100, 24, 1).hi, &count, ids.data(),
                                              makerList.data(), modelList.data()),
              0);
    EXPECT_EQ(count, 0) << "not a board";

    for (auto [key, expected] : {std::pair{24, 1}, std::pair{20, 0}}) {
        std::array<int32_t, 12> flags{};
        flags.fill(-1);
        ASSERT_EQ(LUMX_GetUniversalMappingCamerasEx(board.lo, board.hi, key, &count, ids.data(), makerList.data(),
                                                    modelList.data(), flags.data()),
                  0);
        ASSERT_EQ(count, 8);
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(flags[static_cast<std::size_t>(i)], expected) << "key " << key << " target " << i;
        }
    }

    for (auto [index, cameraClass] : {std::pair{5, 2u}, std::pair{100, 2u}, std::pair{-1, 0u}}) {
        LUMX_SetUniversalMappingIndex(index);
        LumxCameraInfo info{};
        ASSERT_EQ(LUMX_GetCameraInfo(board.lo, board.hi, &info), 0);
        EXPECT_EQ(info.CameraClass, cameraClass) << index;
        int32_t dispatched = -1;
        EXPECT_EQ(LUMX_Dispatch(board.lo, board.hi, 9, &dispatched), 0);
        EXPECT_EQ(dispatched, static_cast<int32_t>(cameraClass));
    }
    LUMX_SetUniversalMappingIndex(0);
}

TEST(CameraInformation, ManagerCommandNineGivesTheClass)
{
    int32_t cameraClass = -1;
    EXPECT_EQ(LUMX_Dispatch(makeId(1100, 44, 1).lo, makeId(1100, 44, 1).hi, 9, &cameraClass), 0);
    EXPECT_EQ(cameraClass, 3);
    cameraClass = -1;
    EXPECT_EQ(LUMX_Dispatch(makeId(0x1234, 44, 1).lo, makeId(0x1234, 44, 1).hi, 9, &cameraClass), 8);
    EXPECT_EQ(cameraClass, -1);
}

TEST_F(CameraConnection, OpenLoadsTheFpgaOnlyFromAConsistentBitstream)
{
    std::vector<uint8_t> bitstream(125005, 0x5A);
    const uint32_t bits = 1000001;
    std::memcpy(bitstream.data(), &bits, sizeof(bits));

    ASSERT_EQ(AmbrSim_SetFpgaStatus(mono.lo, mono.hi, 0, 125001), 0);
    ASSERT_EQ(LUMX_OpenCamera(mono.lo, mono.hi, bitstream.data(), 125005, nullptr, 0), 0);
    std::vector<AmbrSimTransfer> written = writes();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].Size, 125001u);
    EXPECT_EQ(written[0].Area, 2);
    EXPECT_EQ(written[0].SubArea, 0);
    EXPECT_EQ(written[0].Position, 125001u);
    EXPECT_EQ(written[0].TimeoutMs, 62550);
    EXPECT_GT(AmbrSim_FramePieceCount(), 0) << "the feature queries follow";
    EXPECT_GT(manager.Kamera(mono.lo, mono.hi)->Features().FeatureCount(), 0);

    AmbrSim_ClearCalls();
    ASSERT_EQ(AmbrSim_SetFpgaStatus(mono.lo, mono.hi, 0, 125001), 0);
    EXPECT_EQ(LUMX_OpenCamera(mono.lo, mono.hi, bitstream.data(), 125004, nullptr, 0), LUMX_RES_NO_FPGA_DATA);
    EXPECT_TRUE(writes().empty());
    EXPECT_EQ(LUMX_IsConnected(mono.lo, mono.hi), 0) << "the camera stays connected";
    EXPECT_EQ(LUMX_OpenCamera(mono.lo, mono.hi, nullptr, 0, nullptr, 0), LUMX_RES_NO_FPGA_DATA);

    ASSERT_EQ(AmbrSim_SetFpgaStatus(mono.lo, mono.hi, 1, 0), 0);
    EXPECT_EQ(LUMX_OpenCamera(mono.lo, mono.hi, bitstream.data(), 125005, nullptr, 0), 24);
    ASSERT_EQ(AmbrSim_SetFpgaStatus(mono.lo, mono.hi, 2, 0), 0);
    EXPECT_EQ(LUMX_OpenCamera(mono.lo, mono.hi, bitstream.data(), 125005, nullptr, 0), 0);
    EXPECT_TRUE(writes().empty()) << "a loaded FPGA is not written again";
}

TEST_F(CameraConnection, ConnectCloseAndTheTableOfTen)
{
    ASSERT_EQ(LUMX_ConnectCamera(mono.lo, mono.hi, nullptr, 0), 0);
    CKamera* first = manager.Kamera(mono.lo, mono.hi);
    ASSERT_EQ(LUMX_ConnectCamera(mono.lo, mono.hi, nullptr, 0), 0);
    EXPECT_EQ(manager.KameraCount(), 1);
    ASSERT_EQ(CallsOf(AMBR_FN_CONNECT_CAMERA).size(), 2u);
    ASSERT_EQ(CallsOf(AMBR_FN_DISCONNECT_CAMERA).size(), 1u);
    EXPECT_LT(CallsOf(AMBR_FN_CONNECT_CAMERA)[0].Order, CallsOf(AMBR_FN_DISCONNECT_CAMERA)[0].Order);
    EXPECT_LT(CallsOf(AMBR_FN_DISCONNECT_CAMERA)[0].Order, CallsOf(AMBR_FN_CONNECT_CAMERA)[1].Order);
    (void)first;

    const CKamera::Geometry& g = manager.Kamera(mono.lo, mono.hi)->GetGeometry();
    EXPECT_EQ(g.cameraType, 10);
    EXPECT_EQ(g.width, 1360);
    EXPECT_EQ(g.cameraClass, 2);
    EXPECT_EQ(manager.Kamera(mono.lo, mono.hi)->Processing().MaxValue(), (1 << 14) - 1);

    for (uint32_t unit = 100; unit < 110; ++unit) {
        const Id id = makeId(1100, 24, unit);
        ASSERT_EQ(AmbrSim_AddCamera(id.lo, id.hi, 0), 0);
        const int32_t result = LUMX_ConnectCamera(id.lo, id.hi, nullptr, 0);
        EXPECT_EQ(result, unit < 109 ? 0 : LUMX_RES_CAMERA_DISCONNECTED) << unit;
    }
    EXPECT_EQ(manager.KameraCount(), 10);
    EXPECT_EQ(LUMX_IsConnected(mono.lo, mono.hi), 0);

    EXPECT_EQ(LUMX_CloseCamera(makeId(1100, 24, 555).lo, makeId(1100, 24, 555).hi), 0) << "unknown id";
    EXPECT_EQ(LUMX_CloseCamera(mono.lo, mono.hi), 0);
    EXPECT_EQ(LUMX_IsConnected(mono.lo, mono.hi), LUMX_RES_CAMERA_DISCONNECTED);
    EXPECT_EQ(manager.KameraCount(), 9);
}

TEST_F(CameraConnection, UnsupportedTypeStaysConnectedAndAFailedOpenLeavesNothing)
{
    const Id unsupported = makeId(1100, 1, 2);
    ASSERT_EQ(AmbrSim_AddCamera(unsupported.lo, unsupported.hi, 1), 0);
    EXPECT_EQ(LUMX_ConnectCamera(unsupported.lo, unsupported.hi, nullptr, 0), 8);
    EXPECT_EQ(LUMX_IsConnected(unsupported.lo, unsupported.hi), 0) << "stays until closed";
    EXPECT_EQ(LUMX_CloseCamera(unsupported.lo, unsupported.hi), 0);
    EXPECT_EQ(LUMX_IsConnected(unsupported.lo, unsupported.hi), LUMX_RES_CAMERA_DISCONNECTED);

    // A refused connect is tried once more; 13 (no camera) maps to 9.
    ASSERT_EQ(AmbrSim_SetResult(AMBR_FN_CONNECT_CAMERA, 0, 13), 0);
    AmbrSim_ClearCalls();
    EXPECT_EQ(LUMX_OpenCamera(mono.lo, mono.hi, nullptr, 0, nullptr, 0), LUMX_RES_CAMERA_DISCONNECTED);
    EXPECT_EQ(CallsOf(AMBR_FN_CONNECT_CAMERA).size(), 2u);
    EXPECT_EQ(LUMX_IsConnected(mono.lo, mono.hi), LUMX_RES_CAMERA_DISCONNECTED);
    EXPECT_EQ(manager.KameraCount(), 0);
    AmbrSim_ClearResults();

    // Already connected (12) counts as success.
    ASSERT_EQ(AmbrSim_SetResult(AMBR_FN_CONNECT_CAMERA, 0, 12), 0);
    EXPECT_EQ(LUMX_ConnectCamera(mono.lo, mono.hi, nullptr, 0), 0);
    AmbrSim_ClearResults();
}

TEST_F(CameraConnection, LoaderConnectionCreatesTheObject)
{
    EXPECT_EQ(LUMX_ConnectLoader(mono.lo, mono.hi), 0);
    EXPECT_EQ(LUMX_IsConnected(mono.lo, mono.hi), 0);
    EXPECT_EQ(LUMX_CloseCamera(mono.lo, mono.hi), 0);
    ASSERT_EQ(AmbrSim_SetResult(AMBR_FN_CONNECT_LOADER, 0, 13), 0);
    EXPECT_EQ(LUMX_ConnectLoader(mono.lo, mono.hi), LUMX_RES_CAMERA_DISCONNECTED);
    EXPECT_EQ(LUMX_IsConnected(mono.lo, mono.hi), LUMX_RES_CAMERA_DISCONNECTED);
}

std::atomic<int32_t> g_connectionEvent{0};
std::atomic<intptr_t> g_connectionUser{0};
std::atomic<uint64_t> g_connectionThread{0};

int32_t onConnection(int32_t event, intptr_t user, int32_t)
{
    g_connectionEvent.store(event);
    g_connectionUser.store(user);
    g_connectionThread.store(static_cast<uint64_t>(::pthread_self()));
    return 77;
}

TEST_F(CameraConnection, ConnectionEventsReachTheClientMapped)
{
    ASSERT_EQ(LUMX_ConnectCamera(mono.lo, mono.hi, &onConnection, 5), 0);
    ASSERT_EQ(AmbrSim_FireConnectionEvent(mono.lo, mono.hi, 5, 0), 0);
    ASSERT_EQ(AmbrSim_WaitIdle(5000), 0);
    EXPECT_EQ(g_connectionEvent.load(), 256);
    EXPECT_EQ(g_connectionUser.load(), 5);
    EXPECT_NE(g_connectionThread.load(), static_cast<uint64_t>(::pthread_self()));
    EXPECT_EQ(AmbrSim_LastConnectionResult(), 77);

    ASSERT_EQ(LUMX_ConnectCamera(mono.lo, mono.hi, nullptr, 0), 0);
    ASSERT_EQ(AmbrSim_FireConnectionEvent(mono.lo, mono.hi, 5, 0), 0);
    ASSERT_EQ(AmbrSim_WaitIdle(5000), 0);
    EXPECT_EQ(AmbrSim_LastConnectionResult(), 256);
    ASSERT_EQ(AmbrSim_FireConnectionEvent(mono.lo, mono.hi, 2, 0), 0);
    ASSERT_EQ(AmbrSim_WaitIdle(5000), 0);
    EXPECT_EQ(AmbrSim_LastConnectionResult(), 2);
}

TEST_F(CameraConnection, DataSizesOfTheSensorWindow)
{
    int32_t size = 0;
    EXPECT_EQ(LUMX_GetDataSize(mono.lo, mono.hi, 0, &size), LUMX_RES_CAMERA_DISCONNECTED);
    ASSERT_EQ(LUMX_ConnectCamera(mono.lo, mono.hi, nullptr, 0), 0);
    EXPECT_EQ(LUMX_GetDataSize(mono.lo, mono.hi, 0, &size), 0);
    EXPECT_EQ(size, 2785888);
    EXPECT_EQ(LUMX_GetDataSize(mono.lo, mono.hi, 1, &size), 0);
    EXPECT_EQ(size, 2788064);
    EXPECT_EQ(LUMX_GetDataSize(mono.lo, mono.hi, 2, &size), 2);
    EXPECT_EQ(LUMX_GetDataSizeOffline(1300, 1030, 14, 0, &size), 0);
    EXPECT_EQ(size, 2678608);
    EXPECT_EQ(LUMX_GetDataSizeOffline(1300, 1030, 14, 1, &size), 0);
    EXPECT_EQ(size, 2680664);
}

TEST_F(CameraConnection, DispatchSettingsAndTheMendedRanges)
{
    ASSERT_EQ(LUMX_ConnectCamera(mono.lo, mono.hi, nullptr, 0), 0);
    CKamera* camera = manager.Kamera(mono.lo, mono.hi);
    const auto dispatch = [&](int32_t command, std::array<int32_t, 4> d) {
        return LUMX_Dispatch(mono.lo, mono.hi, command, d.data());
    };
    const auto noiseLevel = [&] {
        std::array<int32_t, 4> d{};
        LUMX_Dispatch(mono.lo, mono.hi, 61, d.data());
        return d[0];
    };
    EXPECT_EQ(dispatch(60, {9}), 0);
    EXPECT_EQ(noiseLevel(), 3);
    EXPECT_EQ(dispatch(60, {-5}), 0);
    EXPECT_EQ(noiseLevel(), 0);

    EXPECT_EQ(dispatch(52, {3}), 2);
    std::array<int32_t, 4> rgb = {1, 0, 0};
    EXPECT_EQ(LUMX_Dispatch(mono.lo, mono.hi, 57, std::array<int32_t, 4>{1, 7, 8}.data()), 0);
    EXPECT_EQ(LUMX_Dispatch(mono.lo, mono.hi, 53, rgb.data()), 0);
    EXPECT_EQ(rgb, (std::array<int32_t, 4>{1, 7, 8, 0}));

    EXPECT_EQ(dispatch(1, {0, 0, 17, 0}), 2);
    EXPECT_EQ(dispatch(1, {40, 1, 2, 3}), 2);
    EXPECT_EQ(camera->WordTable(0), 0) << "nothing changed";
    EXPECT_EQ(dispatch(1, {39, 1, 2, 3}), 0);
    EXPECT_EQ(camera->WordTable(0), (3 << 6) | 2);
    EXPECT_EQ(camera->WordTable(39), 0x8000);

    EXPECT_EQ(dispatch(23, {0}), 2);
    EXPECT_EQ(dispatch(23, {6}), 2);
    EXPECT_EQ(camera->FramesPerImage(), 1);
    EXPECT_EQ(dispatch(23, {5}), 0);
    EXPECT_EQ(camera->FramesPerImage(), 5);
    EXPECT_EQ(camera->Processing().DeliveryInterval(), 5);
    EXPECT_EQ(LUMX_Dispatch(mono.lo, mono.hi, 23, nullptr), 0) << "null ignored";

    EXPECT_EQ(dispatch(5, {40, 1}), 2);
    EXPECT_EQ(dispatch(5, {3, 9}), 0);
    EXPECT_EQ(camera->FlagTable(1, 3), 1);
    EXPECT_EQ(dispatch(15, {3, 0x1FF}), 0);
    EXPECT_EQ(camera->FlagTable(3, 3), 0xFF);
    std::array<int32_t, 4> size{};
    EXPECT_EQ(LUMX_Dispatch(mono.lo, mono.hi, 4, size.data()), 0);
    EXPECT_EQ(size[0], 1360);
    EXPECT_EQ(size[1], 1024);
    EXPECT_EQ(LUMX_Dispatch(mono.lo, mono.hi, 4, nullptr), 2);
    EXPECT_EQ(dispatch(99, {}), 2);

    std::array<int32_t, 8> noise{};
    EXPECT_EQ(LUMX_Dispatch(mono.lo, mono.hi, 43, std::array<int32_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}.data()), 0);
    EXPECT_EQ(LUMX_Dispatch(mono.lo, mono.hi, 35, noise.data()), 0);
    EXPECT_EQ(noise, (std::array<int32_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));

    std::array<int32_t, 99> state{};
    std::strcpy(reinterpret_cast<char*>(state.data()) + 268, "dump_0042.raw");
    EXPECT_EQ(LUMX_Dispatch(mono.lo, mono.hi, 51, state.data()), 0);
    EXPECT_EQ(camera->PipelineState(), 42);
    EXPECT_EQ(LUMX_Dispatch(mono.lo, mono.hi, 51, nullptr), 0);
    EXPECT_EQ(camera->PipelineState(), 0);

    AmbrSim_ClearCalls();
    EXPECT_EQ(dispatch(20, {2, 5}), 0);
    ASSERT_EQ(CallsOf(AMBR_FN_INTERN_CONFIG).size(), 1u);
    EXPECT_EQ(CallsOf(AMBR_FN_INTERN_CONFIG)[0].Args[0], 2);
}

TEST_F(CameraConnection, GainAndExposureGoThroughTheFeatureSet)
{
    ASSERT_EQ(LUMX_OpenCamera(mono.lo, mono.hi, nullptr, 0, nullptr, 0), 0);
    const auto dispatch = [&](int32_t command, std::array<int32_t, 4> d) {
        const int32_t result = LUMX_Dispatch(mono.lo, mono.hi, command, d.data());
        return std::pair{result, d};
    };
    EXPECT_EQ(dispatch(10, {40, 300}).first, 2) << "the set index is refused before the set object";
    EXPECT_EQ(dispatch(10, {3, 300}).first, 0);
    int32_t value = 0;
    ASSERT_EQ(AmbrSim_GetFeatureValue(mono.lo, mono.hi, 3, 5, &value), 0);
    EXPECT_EQ(value, 300);
    EXPECT_EQ(dispatch(21, {3}).second[1], 300);

    EXPECT_EQ(dispatch(8, {0x00020005}).first, 0);
    ASSERT_EQ(AmbrSim_GetFeatureValue(mono.lo, mono.hi, 0, 44, &value), 0);
    EXPECT_EQ(value, 5);
    ASSERT_EQ(AmbrSim_GetFeatureValue(mono.lo, mono.hi, 0, 45, &value), 0);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(dispatch(7, {}).second[0], 0x00020005);
}

TEST_F(CameraConnection, TransferModeClosesAnOpenTransfer)
{
    ASSERT_EQ(LUMX_ConnectCamera(mono.lo, mono.hi, nullptr, 0), 0);
    ASSERT_EQ(AmbrSim_SetFrameTransferMode(mono.lo, mono.hi, 0), 0);
    AmbrSim_ClearCalls();
    EXPECT_EQ(LUMX_SetTransferMode(mono.lo, mono.hi, 3), 0);
    const std::vector<AmbrSimCall> closes = CallsOf(AMBR_FN_CLOSE_FRAME_TRANSFER);
    const std::vector<AmbrSimCall> configs = CallsOf(AMBR_FN_INTERN_CONFIG);
    ASSERT_EQ(closes.size(), 1u);
    ASSERT_EQ(configs.size(), 1u);
    EXPECT_LT(closes[0].Order, configs[0].Order);
    EXPECT_EQ(configs[0].Args[0], 2);
    EXPECT_EQ(configs[0].Args[1], 5);
    EXPECT_TRUE(manager.Kamera(mono.lo, mono.hi)->PackedTransfer());

    ASSERT_EQ(AmbrSim_SetFrameTransferMode(mono.lo, mono.hi, 0), 0);
    ASSERT_EQ(AmbrSim_SetResult(AMBR_FN_CLOSE_FRAME_TRANSFER, 0, 16), 0);
    EXPECT_EQ(LUMX_SetTransferMode(mono.lo, mono.hi, 3), 11) << "unmapped";
    AmbrSim_ClearResults();
    AmbrSim_ClearCalls();
    EXPECT_EQ(LUMX_SetTransferMode(mono.lo, mono.hi, 0), 0);
    EXPECT_EQ(CallsOf(AMBR_FN_CLOSE_FRAME_TRANSFER).size(), 1u);
    EXPECT_EQ(CallsOf(AMBR_FN_INTERN_CONFIG)[0].Args[0], 1);
    EXPECT_EQ(LUMX_SetTransferMode(makeId(1100, 24, 999).lo, makeId(1100, 24, 999).hi, 0), 9);
}

class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone)
    {
        const char* old = std::getenv("TZ");
        if (old) {
            saved_ = old;
            hadOld_ = true;
        }
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ScopedTimeZone()
    {
        if (hadOld_) {
            ::setenv("TZ", saved_.c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

private:
    std::string saved_;
    bool hadOld_ = false;
};

void putLe32(std::vector<uint8_t>& block, std::size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        block[offset + static_cast<std::size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
    }
}

TEST_F(CameraConnection, CameraVersionsFromRepliesAndMemory)
{
    LumxVersion version{};
    EXPECT_EQ(LUMX_GetCameraVersion(mono.lo, mono.hi, 0, &version), LUMX_RES_CAMERA_DISCONNECTED);
    ASSERT_EQ(LUMX_ConnectCamera(mono.lo, mono.hi, nullptr, 0), 0);

    ASSERT_EQ(LUMX_GetCameraVersion(mono.lo, mono.hi, 0, &version), 0);
    EXPECT_EQ(version.Major, 3) << "the camera's own firmware";
    EXPECT_EQ(version.Minor, 1);
    EXPECT_EQ(version.Year, 2024);
    EXPECT_EQ(version.Month, 3);
    EXPECT_EQ(version.Day, 5);
    EXPECT_STREQ(version.Text, "Simulated part 0");
    ASSERT_EQ(LUMX_GetCameraVersion(mono.lo, mono.hi, 6, &version), 0);
    EXPECT_EQ(version.Minor, 4) << "selector 4";
    EXPECT_STREQ(version.Text, "");
    ASSERT_EQ(LUMX_GetCameraVersion(mono.lo, mono.hi, 1, &version), 0);
    EXPECT_EQ(LUMX_GetCameraVersion(mono.lo, mono.hi, 5, &version), 2);

    {
        ScopedTimeZone zone("CET-1");
        std::tm noon{};
        noon.tm_year = 115;
        noon.tm_mon = 2;
        noon.tm_mday = 1;
        noon.tm_hour = 12;
        noon.tm_isdst = -1;
        std::vector<uint8_t> white(1024, 0);
        putLe32(white, 4, 0x57485445);
        putLe32(white, 88, static_cast<uint32_t>(std::mktime(&noon)));
        ASSERT_EQ(AmbrSim_SetMemory(mono.lo, mono.hi, 6, 0, white.data(), static_cast<uint32_t>(white.size())), 0);
        ASSERT_EQ(LUMX_GetCameraVersion(mono.lo, mono.hi, 10, &version), 0);
        EXPECT_EQ(version.Major, 0);
        EXPECT_EQ(version.Minor, 1);
        EXPECT_EQ(version.Year, 2015);
        EXPECT_EQ(version.Month, 3);
        EXPECT_EQ(version.Day, 1);

        std::vector<uint8_t> area(32, 0);
        area[0] = 0x45;
        area[1] = 0x23;
        area[9] = 7;   // major from byte 9 while byte 8 is 0
        area[10] = 3;
        putLe32(area, 12, static_cast<uint32_t>(std::mktime(&noon)));
        ASSERT_EQ(AmbrSim_SetMemory(mono.lo, mono.hi, 86, 0, area.data(), static_cast<uint32_t>(area.size())), 0);
        ASSERT_EQ(LUMX_GetCameraVersion(mono.lo, mono.hi, 12, &version), 0);
        EXPECT_EQ(version.Major, 7);
        EXPECT_EQ(version.Minor, 3);
        EXPECT_EQ(version.Year, 2015);
    }
    ASSERT_EQ(AmbrSim_SetMemory(mono.lo, mono.hi, 86, 0, nullptr, 0), 0);
    EXPECT_EQ(LUMX_GetCameraVersion(mono.lo, mono.hi, 12, &version), 7) << "an empty version area";
    std::vector<uint8_t> other(64, 0);
    ASSERT_EQ(AmbrSim_SetMemory(mono.lo, mono.hi, 6, 0, other.data(), 64), 0);
    EXPECT_EQ(LUMX_GetCameraVersion(mono.lo, mono.hi, 10, &version), 1) << "an unknown tag";

    // An area size beyond the cap is refused before anything is allocated.
    std::array<uint8_t, 16> huge{37, 0};
    huge[15] = 0x40;
    ASSERT_EQ(AmbrSim_SetReply(mono.lo, mono.hi, 37, -1, huge.data(), 16), 0);
    AmbrSim_ClearCalls();
    EXPECT_EQ(LUMX_GetCameraVersion(mono.lo, mono.hi, 12, &version), 7);
    EXPECT_EQ(AmbrSim_TransferCount(), 0);

    const uint8_t capability[] = {10, 0, 4, 0, 1 << 3};
    ASSERT_EQ(AmbrSim_SetReply(mono.lo, mono.hi, 10, -1, capability, sizeof(capability)), 0);
    EXPECT_EQ(LUMX_GetCameraVersion(mono.lo, mono.hi, 3, &version), 35);
    EXPECT_EQ(LUMX_GetCameraVersion(mono.lo, mono.hi, 1, &version), 0);
    const uint8_t badEcho[] = {11, 1};
    ASSERT_EQ(AmbrSim_SetReply(mono.lo, mono.hi, 11, 2, badEcho, sizeof(badEcho)), 0);
    EXPECT_EQ(LUMX_GetCameraVersion(mono.lo, mono.hi, 2, &version), 1);
}

std::atomic<int32_t> g_done{-1};
std::atomic<intptr_t> g_doneUser{0};

void onCommandsSent(int32_t done, intptr_t user, int32_t)
{
    g_doneUser.store(user);
    g_done.store(done);
}

TEST_F(CameraConnection, CommandsAndMemory)
{
    AmbrCommandBlock block{};
    std::array<uint8_t, AMBR_REPLY_BYTES> reply{};
    block.Code = 11;
    block.Reply = reply.data();
    EXPECT_EQ(LUMX_OperateCommand(mono.lo, mono.hi, &block), 0) << "no camera object is needed";
    EXPECT_EQ(reply[0], 11);
    EXPECT_EQ(LUMX_OperateCommand(mono.lo, mono.hi, nullptr), 2);
    EXPECT_EQ(LUMX_SendCommands(mono.lo, mono.hi, 1, 2, &onCommandsSent, 9), LUMX_RES_CAMERA_DISCONNECTED);

    ASSERT_EQ(LUMX_ConnectCamera(mono.lo, mono.hi, nullptr, 0), 0);
    ASSERT_EQ(LUMX_SendCommands(mono.lo, mono.hi, 1, 2, &onCommandsSent, 9), 0);
    ASSERT_EQ(AmbrSim_WaitIdle(5000), 0);
    EXPECT_EQ(g_done.load(), 1);
    EXPECT_EQ(g_doneUser.load(), 9);

    // Writing a mono letter into the information area makes the camera report class 0.
    CKamera* camera = manager.Kamera(mono.lo, mono.hi);
    EXPECT_EQ(camera->CameraClass(0), 2);
    char letters[4] = {'M', 'o', 'n', 'o'};
    uint64_t position = 26;
    ASSERT_EQ(LUMX_WriteDataToCamera(mono.lo, mono.hi, 4, letters, 85, 0, &position, 1000), 0);
    for (int copy = 0; copy < 3; ++copy) {
        EXPECT_EQ(camera->CameraClass(copy), 0);
    }
    char back[4] = {};
    ASSERT_EQ(LUMX_ReadDataFromCamera(mono.lo, mono.hi, 4, back, 85, 0, &position, 1000), 0);
    EXPECT_EQ(std::memcmp(back, letters, 4), 0);
    LumxCameraInfo info{};
    ASSERT_EQ(LUMX_GetCameraInfo(mono.lo, mono.hi, &info), 0);
    EXPECT_EQ(info.CameraClass, 0u);
    EXPECT_EQ(LUMX_ReadDataFromCamera(makeId(1, 1, 1).lo, makeId(1, 1, 1).hi, 4, back, 85, 0, &position, 1000),
              LUMX_RES_CAMERA_DISCONNECTED);
}

TEST_F(CameraConnection, CamerasThatReportTheirClassThemselves)
{
    // Model code 16 keeps a tagged information block; key 5 'M' marks the mono variant.
    const Id cooled = makeId(1100, 16, 4);
    ASSERT_EQ(AmbrSim_AddCamera(cooled.lo, cooled.hi, 1), 0);
    std::vector<uint8_t> block(256, 0);
    putLe32(block, 0, 0x01020304);
    putLe32(block, 12, 1);
    putLe32(block, 16, 5);
    putLe32(block, 20, 1);
    block[24] = 'M';
    ASSERT_EQ(AmbrSim_SetMemory(cooled.lo, cooled.hi, 85, 0, block.data(), 256), 0);
    ASSERT_EQ(LUMX_ConnectCamera(cooled.lo, cooled.hi, nullptr, 0), 0);
    EXPECT_EQ(manager.Kamera(cooled.lo, cooled.hi)->CameraClass(0), 0);
    EXPECT_EQ(manager.Kamera(cooled.lo, cooled.hi)->GetGeometry().bitsPerSample, 14);
    block[24] = 'C';
    ASSERT_EQ(AmbrSim_SetMemory(cooled.lo, cooled.hi, 85, 0, block.data(), 256), 0);
    LumxCameraInfo info{};
    ASSERT_EQ(LUMX_GetCameraInfo(cooled.lo, cooled.hi, &info), 0);
    EXPECT_EQ(info.CameraClass, 1u);
    block[0] = 0;
    ASSERT_EQ(AmbrSim_SetMemory(cooled.lo, cooled.hi, 85, 0, block.data(), 256), 0);
    ASSERT_EQ(LUMX_GetCameraInfo(cooled.lo, cooled.hi, &info), 0);
    EXPECT_EQ(info.CameraClass, 1u) << "an unreadable block leaves the row's class";
}

TEST_F(CameraConnection, TypeTwentyReadsItsGainsAtConnection)
{
    const Id colour = makeId(1100, 44, 4);
    ASSERT_EQ(AmbrSim_AddCamera(colour.lo, colour.hi, 1), 0);
    std::array<uint8_t, 12> sensor{82, 0};
    sensor[4] = 0x34;
    sensor[5] = 0x12;  // first word 0x1234: gain 0x234
    sensor[8] = 0x78;
    sensor[9] = 0x56;  // second word 0x5678
    ASSERT_EQ(AmbrSim_SetReply(colour.lo, colour.hi, 82, 2, sensor.data(), 12), 0);
    ASSERT_EQ(LUMX_ConnectCamera(colour.lo, colour.hi, nullptr, 0), 0);
    CKamera* camera = manager.Kamera(colour.lo, colour.hi);
    EXPECT_EQ(camera->GainPair(19), 0x02340234u);
    EXPECT_EQ(camera->GainWord(0), 0x56785678);
    const CKamera::Geometry& g = camera->GetGeometry();
    EXPECT_EQ(g.cameraType, 20);
    EXPECT_EQ(g.secondClass, 2);
    EXPECT_EQ(g.colourVariant, 5);
    int32_t size = 0;
    ASSERT_EQ(LUMX_GetDataSize(colour.lo, colour.hi, 0, &size), 0);
    EXPECT_EQ(size, (2 * 3120 * 2330 + 611) / 4 * 4) << "the full frame of the second geometry";
    std::vector<AmbrSimCommand> gains;
    for (int i = 0; i < AmbrSim_CommandCount(); ++i) {
        AmbrSimCommand command{};
        if (AmbrSim_GetCommand(i, &command) == 0 && command.Code == 83) {
            gains.push_back(command);
        }
    }
    ASSERT_EQ(gains.size(), 2u);
    EXPECT_EQ(gains[0].SubCode, 12);
    EXPECT_EQ(gains[0].Selector, 13);
    EXPECT_EQ(gains[1].Selector, 14);
}

TEST_F(CameraConnection, AbortReleasesWaitersAndMapsTheDriverResult)
{
    EXPECT_EQ(LUMX_AbortAcquisition(mono.lo, mono.hi), LUMX_RES_CAMERA_DISCONNECTED);
    ASSERT_EQ(LUMX_ConnectCamera(mono.lo, mono.hi, nullptr, 0), 0);
    CKamera* camera = manager.Kamera(mono.lo, mono.hi);
    camera->ArmReferenceWait();
    auto waited = std::async(std::launch::async, [camera] { return camera->WaitReferenceFrame(); });
    EXPECT_EQ(LUMX_AbortAcquisition(mono.lo, mono.hi), 0);
    ASSERT_EQ(waited.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(waited.get(), 2) << "woken as aborted";
    EXPECT_EQ(camera->DeliveryCredit(), 1u);
    EXPECT_EQ(CallsOf(AMBR_FN_ABORT_ACQUISITION).size(), 1u);
    ASSERT_EQ(AmbrSim_SetResult(AMBR_FN_ABORT_ACQUISITION, 0, 13), 0);
    EXPECT_EQ(LUMX_AbortAcquisition(mono.lo, mono.hi), LUMX_RES_CAMERA_DISCONNECTED);
}

TEST_F(CameraConnection, FrameTransferCloseTriesThreeTimes)
{
    EXPECT_EQ(LUMX_CloseFrameTransfer(mono.lo, mono.hi), LUMX_RES_CAMERA_DISCONNECTED);
    ASSERT_EQ(LUMX_ConnectCamera(mono.lo, mono.hi, nullptr, 0), 0);
    ASSERT_EQ(AmbrSim_SetFrameTransferMode(mono.lo, mono.hi, 0), 0);
    EXPECT_EQ(LUMX_CloseFrameTransfer(mono.lo, mono.hi), 0);
    EXPECT_EQ(CallsOf(AMBR_FN_CLOSE_FRAME_TRANSFER).size(), 1u);
    EXPECT_TRUE(CallsOf(AMBR_FN_ABORT_ACQUISITION).empty());

    AmbrSim_ClearCalls();
    ASSERT_EQ(AmbrSim_SetResult(AMBR_FN_CLOSE_FRAME_TRANSFER, 0, 16), 0);
    EXPECT_EQ(LUMX_CloseFrameTransfer(mono.lo, mono.hi), 11) << "driver 16 through the driver map";
    const std::vector<AmbrSimCall> closes = CallsOf(AMBR_FN_CLOSE_FRAME_TRANSFER);
    const std::vector<AmbrSimCall> aborts = CallsOf(AMBR_FN_ABORT_ACQUISITION);
    ASSERT_EQ(closes.size(), 3u);
    ASSERT_EQ(aborts.size(), 3u) << "the stop after every failed attempt";
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_LT(closes[i].Order, aborts[i].Order);
    }

    AmbrSim_ClearCalls();
    ASSERT_EQ(AmbrSim_SetResult(AMBR_FN_CLOSE_FRAME_TRANSFER, 2, 0), 0);
    EXPECT_EQ(LUMX_CloseFrameTransfer(mono.lo, mono.hi), 0) << "the second attempt succeeds";
    EXPECT_EQ(CallsOf(AMBR_FN_CLOSE_FRAME_TRANSFER).size(), 2u);
}

// A camera whose frame worker calls the exports that would delete it.
class SelfClosingCamera : public CKamera {
public:
    ~SelfClosingCamera() override
    {
        Release();
        JoinWorkers();
    }
    void Post() { PostToFrameWorker(1); }
    void OnWorkerMessage(std::int32_t) override
    {
        const uint32_t lo = IdLo();
        const uint32_t hi = IdHi();
        results.set_value({LUMX_CloseCamera(lo, hi), LUMX_ConnectCamera(lo, hi, nullptr, 0),
                           LUMX_OpenCamera(lo, hi, nullptr, 0, nullptr, 0), LUMX_ConnectLoader(lo, hi), LUMX_Exit()});
    }
    std::promise<std::array<int32_t, 5>> results;
};

TEST_F(CameraConnection, ExportsThatWouldDeleteTheirOwnCameraRefuseOnItsWorker)
{
    auto owned = std::make_unique<SelfClosingCamera>();
    SelfClosingCamera* camera = owned.get();
    camera->Attach(mono.lo, mono.hi);
    ASSERT_TRUE(manager.AddKamera(std::move(owned)));
    auto results = camera->results.get_future();
    camera->Post();
    ASSERT_EQ(results.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(results.get(), (std::array<int32_t, 5>{2, 2, 2, 2, 2}));
    EXPECT_EQ(manager.KameraCount(), 1) << "nothing changed";
    // The driver never connected this object: its disconnect answers 13, mapped to 9.
    EXPECT_EQ(LUMX_CloseCamera(mono.lo, mono.hi), LUMX_RES_CAMERA_DISCONNECTED);
    EXPECT_EQ(manager.KameraCount(), 0);
}

}  // namespace
}  // namespace vyk::lumbrix

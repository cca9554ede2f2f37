#include "camaccess/api/CKamera.h"
#include "camaccess/api/CKameraManager.h"
#include "camaccess/api/Lumbrix.h"
#include "platform/ambrel/AmbrelControl.h"
#include "tests/camaccess/api/ManagerFixture.h"

#include <gtest/gtest.h>

#include <array>

namespace vyk::lumbrix {
namespace {

class ManagerDispatch : public testing::ManagerFixture {};

TEST_F(ManagerDispatch, NullDataOfTheManagersCommands)
{
    for (int command : {6, 9, 11, 14, 34}) {
        EXPECT_EQ(LUMX_Dispatch(0, 0, command, nullptr), 2) << command;
    }
    EXPECT_EQ(LUMX_Dispatch(0, 0, 13, nullptr), 0);
    EXPECT_EQ(LUMX_Dispatch(0, 0, 3, nullptr), 0) << "every list command answers 0; without a record it does nothing";
    EXPECT_EQ(LUMX_Dispatch(0, 0, 18, nullptr), 1);
    EXPECT_EQ(LUMX_Dispatch(0, 0, 50, nullptr), 9) << "other commands need a camera object";
}

TEST_F(ManagerDispatch, OutputOptionWithIdZeroReachesContextsCreatedLater)
{
    std::int32_t word = 0;
    ASSERT_EQ(LUMX_Dispatch(0, 0, 11, &word), 0);
    EXPECT_EQ(manager.OutputOption(), 0);
    EXPECT_EQ(manager.GetBildverarbeitung()->OutputOption(), 0);
    LUMX_Exit();  // deletes the manager's context
    ASSERT_FALSE(manager.HasBildverarbeitung());
    EXPECT_EQ(manager.GetBildverarbeitung()->OutputOption(), 0);

    auto camera = std::make_unique<CKamera>();
    CKamera* raw = camera.get();
    ASSERT_TRUE(manager.AddKamera(std::move(camera)));
    word = 0x101;
    EXPECT_EQ(LUMX_Dispatch(0, 0, 11, &word), 0);
    EXPECT_EQ(raw->Processing().OutputOption(), 0x101);
    manager.CloseKameraAt(0);
    EXPECT_EQ(manager.KameraCount(), 0);
}

TEST_F(ManagerDispatch, ChannelTablesLinearityAndWhiteBalanceResult)
{
    std::array<std::intptr_t, 4> tables = {11, 22, 33, 44};
    ASSERT_EQ(LUMX_Dispatch(0, 0, 14, tables.data()), 0);
    EXPECT_EQ(manager.GetBildverarbeitung()->ChannelTables(), tables);

    LumxLinearity linearity{3, 4, &tables};
    ASSERT_EQ(LUMX_Dispatch(0, 0, 6, &linearity), 0);
    EXPECT_EQ(manager.Linearity().Count2, 4u);
    EXPECT_EQ(manager.Linearity().Table, &tables);

    std::int32_t percent = -1;
    ASSERT_EQ(LUMX_Dispatch(0, 0, 34, &percent), 0);
    EXPECT_EQ(percent, 0);
}

TEST_F(ManagerDispatch, CloseMovesLaterEntriesDown)
{
    for (int i = 0; i < CKameraManager::kMaxCameras; ++i) {
        ASSERT_TRUE(manager.AddKamera(std::make_unique<CKamera>()));
    }
    EXPECT_FALSE(manager.AddKamera(std::make_unique<CKamera>())) << "an eleventh camera";
    manager.CloseKameraAt(3);
    EXPECT_EQ(manager.KameraCount(), 9);
    EXPECT_EQ(LUMX_Exit(), 0);
    EXPECT_EQ(manager.KameraCount(), 0);
}

TEST_F(ManagerDispatch, DataSizeOffline)
{
    std::int32_t size = 0;
    ASSERT_EQ(LUMX_GetDataSizeOffline(1300, 1030, 14, 0, &size), 0);
    EXPECT_EQ(size, 2678608);
    ASSERT_EQ(LUMX_GetDataSizeOffline(1300, 1030, 14, 1, &size), 0);
    EXPECT_EQ(size, 2680664);
    ASSERT_EQ(LUMX_GetDataSizeOffline(1536, 232, 8, 0, &size), 0);
    EXPECT_EQ(size, 359424 + 608);
    EXPECT_EQ(LUMX_GetDataSizeOffline(10, 10, 8, 2, &size), 2);
}

}  // namespace
}  // namespace vyk::lumbrix

namespace vyk::lumbrix {
namespace {

TEST_F(ManagerDispatch, ExportFrameWithAConnectedCamera)
{
    auto camera = std::make_unique<CKamera>();
    camera->Attach(0x140001, 0x44C00);
    ASSERT_TRUE(manager.AddKamera(std::move(camera)));
    ASSERT_EQ(LUMX_IsConnected(0x140001, 0x44C00), 0);
    EXPECT_EQ(LUMX_IsConnected(0x140002, 0x44C00), LUMX_RES_CAMERA_DISCONNECTED);

    LumxAcquisitionParameters acq{};
    LumxProcessingParameters proc{};
    LumxShadingParameters shading{};
    LumxImageInfo info{};
    EXPECT_EQ(LUMX_GetCameraImageInfo(0x140001, 0x44C00, nullptr, &proc, &info), LUMX_RES_ILLEGAL_PARAMETER);
    EXPECT_EQ(LUMX_AcquireWhiteShading(0x140001, 0x44C00, nullptr, nullptr, nullptr), LUMX_RES_ILLEGAL_PARAMETER);
    // With its records the frame reaches the camera: no live acquisition runs; a white
    // reference without its blocks is refused there.
    EXPECT_EQ(LUMX_SetOnlineParameter(0x140001, 0x44C00, &acq, &proc), 16);
    EXPECT_EQ(LUMX_AcquireWhiteShading(0x140001, 0x44C00, &shading, nullptr, nullptr), LUMX_RES_ILLEGAL_PARAMETER);
    EXPECT_EQ(LUMX_Dispatch(0x140001, 0x44C00, 99, nullptr), 2) << "the camera's command handler";

    // Without a driver library the disconnect answers the missing library's result.
    EXPECT_EQ(LUMX_CloseCamera(0x140001, 0x44C00), LUMX_RES_FAILED);
    EXPECT_EQ(LUMX_IsConnected(0x140001, 0x44C00), LUMX_RES_CAMERA_DISCONNECTED);
    EXPECT_EQ(LUMX_CloseCamera(0x140001, 0x44C00), 0) << "closing an unknown id";
}

}  // namespace
}  // namespace vyk::lumbrix

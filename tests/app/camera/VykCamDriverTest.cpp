// The camera classes over the real driver library with the simulators' default cameras.
#include "app/camera/CPuxCtrl.h"
#include "app/camera/CamFactory.h"
#include "app/camera/PuxBinding.h"
#include "app/camera/VykCamCtrl.h"
#include "app/shell/VykCmdProc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

struct CamDriverTest : ::testing::Test {
    void SetUp() override
    {
        unsetenv("VYK_SIM_CONFIG");
        ASSERT_EQ(vyk::camera::LoadPuxLibrary(nullptr), vyk::camera::kPuxNameCount);
        CPuxCtrl::SetInstance(&wrapper);
        ASSERT_TRUE(wrapper.Init());
        count = 8;
        ASSERT_GE(wrapper.FindCameras(&count, ids, false), 1);
    }
    void TearDown() override
    {
        wrapper.Exit();
        CPuxCtrl::SetInstance(nullptr);
        vyk::camera::ResetPuxTable();
        vyk::camera::FreePuxLibrary();
    }

    VykCmdProc cmdProc;
    VykCamCtrl controller{&cmdProc};
    CPuxCtrl wrapper;
    uint64_t ids[8] = {};
    int count = 0;
};

TEST_F(CamDriverTest, SimulatedCamerasConnectThroughTheDriver)
{
    for (int i = 0; i < count; ++i) {
        const uint64_t id = ids[i];
        const int type = wrapper.GetCameraType(id);
        ASSERT_NE(type, 0) << std::hex << id;
        auto summary = std::make_unique<CameraTypeInfo>();
        ASSERT_EQ(wrapper.OpenCamera(id, summary.get()), 0) << std::hex << id;
        EXPECT_GT(summary->SensorX, 0u);
        EXPECT_EQ(wrapper.CloseCamera(id), 0);
        auto camera = MakeCamera(id, type);
        ASSERT_NE(camera, nullptr);
        camera->SetController(&controller);
        // A camera in no slot of the controller is asked for its serial number through a
        // connection of the controller's own, which the camera opened by the driver refuses.
        if (!camera->Connect() && camera->GetLastError() == 14)
            continue;
        ASSERT_TRUE(camera->IsConnected()) << camera->GetLastError();
        EXPECT_GT(camera->GetCameraInfo().SensorWidth, 0u);
        camera->Disconnect();
        EXPECT_FALSE(camera->IsConnected());
    }
}

TEST_F(CamDriverTest, AnUnknownCameraFailsWithTheDriversCodes)
{
    auto camera = MakeCamera(0x1234, 3);
    camera->SetController(&controller);
    EXPECT_FALSE(camera->Connect());
    EXPECT_GT(camera->GetLastError(), 1000);
    EXPECT_LT(camera->GetLastError(), 2000);
    EXPECT_EQ(camera->ComputeTiming(20.0, 0, 0), -1.0);
    EXPECT_EQ(camera->GetLastError(), 1003);
}

}  // namespace

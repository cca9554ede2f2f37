// The controller's busy lock, its reference operations on the active camera and its buffer texts.
#include "app/camera/RefFileName.h"
#include "platform/debug/DebugOutput.h"
#include "tests/app/camera/CamFixture.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace {

const bool debugOutputOn = [] {
    setenv("VYK_DEBUG_OUTPUT", "1", 1);
    return true;
}();

TEST(CamCtrlLockTest, ASetBusyFlagFailsAfterItsTriesWithTheDebuggerLine)
{
    ASSERT_TRUE(debugOutputOn);
    VykCamCtrl controller(nullptr);
    vyk::platform::DebugOutputCapture capture;
    ASSERT_TRUE(controller.Lock());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(controller.Lock());
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(40));
    controller.Unlock();
    controller.Unlock();
    EXPECT_TRUE(controller.Lock());
    EXPECT_EQ(capture.text(), "-- VykCamCtrl::Lock():                            lock...\n"
                              "-- VykCamCtrl::Lock():                            ## lock failed ##\n"
                              "-- VykCamCtrl::Lock():                            ...unlock\n"
                              "-- VykCamCtrl::Lock():                            lock...\n");
}

TEST(CamCtrlLockTest, TwoThreadsNeverBothTakeIt)
{
    VykCamCtrl controller(nullptr);
    for (int round = 0; round < 8; ++round) {
        std::atomic<bool> go{false};
        std::atomic<int> taken{0};
        auto take = [&] {
            while (!go.load())
                std::this_thread::yield();
            if (controller.Lock())
                ++taken;
        };
        std::thread a(take), b(take);
        go = true;
        a.join();
        b.join();
        EXPECT_EQ(taken.load(), 1) << round;
        controller.Unlock();
    }
}

TEST(CamCtrlTextTest, BufferStatesAndBitRanges)
{
    const VykCamCtrl controller(nullptr);
    const char* names[] = {"FREE", "ACQ", "CAM", "PROC", "INV.", "INV."};
    for (int state = 0; state < 6; ++state)
        EXPECT_EQ(controller.GetBufferStateName(state == 5 ? -1 : state), names[state]);
    EXPECT_EQ(controller.GetBufferStateName(7), "INV.");
    struct Case {
        uint32_t mask;
        int bits, highest;
    };
    for (const Case c : {Case{0x0FFF, 12, 11}, {0xFF, 8, 7}, {0x3FF0, 14, 13}, {0, 0, -1}}) {
        puxImg image{};
        image.bitmask = c.mask;
        int highest = 99;
        EXPECT_EQ(controller.GetBitRange(image, &highest), c.bits) << c.mask;
        EXPECT_EQ(highest, c.highest) << c.mask;
    }
}

TEST(RefFileNameTest, ANewLabelReplacesWhatFollowsTheThirdUnderscore)
{
    struct Case {
        const char* current;
        const char* label;
        const char* renamed;  // null: refused
    };
    const Case cases[] = {
        {"/s/blk_Cam_1234_ref.shr", "day2", "/s/blk_Cam_1234_day2.shr"},
        {"/s/wht_C9_77_a_b.shr", "day2", "/s/wht_C9_77_day2.shr"},
        {"/s/blk_ref.shr", "day2", nullptr},
        {"/s/blk_Cam_1234.shr", "day2", nullptr},
        {"/s/_a_b_c.shr", "day2", nullptr},
        {"/s/blk_Cam_1234_ref.shr", "../x", nullptr},
        {"/s/blk_Cam_1234_ref.shr", "a/b", nullptr},
        {"/s/blk_Cam_1234_ref.shr", "..", nullptr},
        {"/s/blk_Cam_1234_ref.shr", "", nullptr},
        {"/s/blk_Cam_1234_ref.shr", "c:d", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.current) + " + " + c.label);
        FilePath current;
        current.SetPath(c.current);
        FilePath renamed;
        ASSERT_EQ(vyk::camera::RenameRefPath(current, c.label, renamed), c.renamed != nullptr);
        if (c.renamed) {
            EXPECT_EQ(renamed.GetFullPath(), c.renamed);
        }
    }
}

class CamCtrlRefTest : public CamFixture {
protected:
    void SetUp() override
    {
        CamFixture::SetUp();
        wrapper.reference = {1, 2, 3, 4, 5};
        camera = Camera(3);
        ASSERT_TRUE(camera->Connect());
        cmdProc.SetRefFileName1("ref");
        ASSERT_TRUE(camera->PrepareAcquisitionMode(1));
    }
    std::filesystem::path Shared(const char* name) const { return temp / "shared" / name; }

    std::unique_ptr<VykCam> camera;
};

// A camera whose reference was never chosen (the program's first start) still takes a new one.
TEST_F(CamCtrlRefTest, TheFirstReferenceIsWrittenBeforeAnyWasChosen)
{
    cmdProc.SetRefFileName1("");
    ASSERT_TRUE(camera->PrepareAcquisitionMode(1));
    controller.activeCam = camera.get();
    ASSERT_EQ(controller.CreateRefImg(0), 0);
    ASSERT_TRUE(controller.WriteRefImg(0, "default"));
    EXPECT_TRUE(std::filesystem::exists(Shared("blk_C16p_0815_default.shr")));
}

TEST_F(CamCtrlRefTest, WritesTheReferenceUnderTheNewLabelBesideTheCurrentOne)
{
    EXPECT_FALSE(controller.WriteRefImg(0, "day2")) << "no active camera";
    EXPECT_EQ(controller.CreateRefImg(0), 20);
    controller.activeCam = camera.get();
    EXPECT_EQ(controller.CreateRefImg(0), 0);
    EXPECT_EQ(controller.CreateRefImg(2), 20);
    ASSERT_TRUE(controller.WriteRefImg(0, "day2"));
    EXPECT_EQ(std::filesystem::file_size(Shared("blk_C16p_0815_day2.shr")), 4u + 5u);
    EXPECT_FALSE(controller.WriteRefImg(0, "../x"));
    EXPECT_FALSE(std::filesystem::exists(temp / "x.shr"));
    EXPECT_FALSE(controller.WriteRefImg(2, "day2"));
    EXPECT_FALSE(controller.WriteRefImg(1, "day2")) << "no white reference path yet";
    const std::string log = LogText();
    EXPECT_NE(log.find("WriteRefImg():  ## invalid black reference image path name ##"), std::string::npos);
    EXPECT_NE(log.find("WriteRefImg():  ## invalid white shading reference image path name ##"), std::string::npos);
    EXPECT_NE(log.find("WriteRefImg():                ## internal error (CamCtrl-1) ##"), std::string::npos);
}

}  // namespace

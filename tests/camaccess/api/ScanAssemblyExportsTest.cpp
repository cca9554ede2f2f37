// Scan assemblies of shots the client holds, in the manager's twelve slots keyed by the target.

#include "camaccess/api/ApiVersion.h"
#include "camaccess/api/CKameraManager.h"
#include "camaccess/api/Lumbrix.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace vyk::lumbrix {
namespace {

constexpr std::uint32_t kShotWidth = 8;
constexpr std::uint32_t kShotHeight = 6;

// 2 × 2 monochrome shots of 12 bits, shot i holding 100 · (i + 1), into a 16 × 12 target.
class ScanAssembly : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (std::size_t i = 0; i < shots.size(); ++i) {
            planes[i].assign(kShotWidth * kShotHeight, static_cast<std::uint16_t>(100 * (i + 1)));
            shots[i].Plane = planes[i].data();
            shots[i].Channels = 1;
            shots[i].Width = kShotWidth;
            shots[i].Height = kShotHeight;
            shots[i].BitsPerSample = 12;
            shots[i].Attribute1 = 11;
            shots[i].Attribute2 = 12;
            shots[i].Ticks = 500 + static_cast<std::uint32_t>(i);
            list[i] = &shots[i];
        }
        parameters.ScanMode = 1;
        parameters.StartIndex = 1;
        parameters.BayerLayout = 0;
        parameters.EqualizerLimit = 1.0;  // equalizer off: each shot keeps its level
        parameters.WindowWidth = kShotWidth;
        parameters.WindowHeight = kShotHeight;
        parameters.Shots = list.data();
        parameters.ShotCount = 4;
    }
    void TearDown() override
    {
        for (LUMX_IMAGE& target : targets) {
            LUMX_ScanAssembleEnd(&target);
        }
        LUMX_Exit();
    }
    LUMX_IMAGE& target(std::size_t i, std::uint32_t bits = 12)
    {
        outputs[i].assign(4 * kShotWidth * kShotHeight, 0);
        targets[i] = {};
        targets[i].Plane = outputs[i].data();
        targets[i].Channels = 1;
        targets[i].Width = 2 * kShotWidth;
        targets[i].Height = 2 * kShotHeight;
        targets[i].BitsPerSample = bits;
        return targets[i];
    }
    std::int32_t step(LUMX_IMAGE& into, std::size_t shot, bool setUp)
    {
        LumxScanAssembleParameters p = parameters;
        p.Shot = &shots[shot];
        p.AlreadySetUp = setUp ? 1 : 0;
        return LUMX_ScanAssembleStep(&p, &into);
    }

    std::array<std::vector<std::uint16_t>, 4> planes;
    std::array<LUMX_IMAGE, 4> shots{};
    std::array<LUMX_IMAGE*, 4> list{};
    std::array<std::vector<std::uint16_t>, 13> outputs;
    std::array<LUMX_IMAGE, 13> targets{};
    LumxScanAssembleParameters parameters{};
};

TEST_F(ScanAssembly, ImageInfoRefusesModesAndWindowsThatDoNotFit)
{
    LumxScanAssembleParameters p = parameters;
    p.Shot = &shots[0];
    LumxImageInfo info{};
    ASSERT_EQ(LUMX_GetImageInfoScanAssemble(&p, &info), 0);
    EXPECT_EQ(info.Width, 16);
    EXPECT_EQ(info.Height, 12);
    EXPECT_EQ(info.Channels, 1);
    EXPECT_EQ(info.BitsPerSample, 12);
    EXPECT_EQ(info.BytesPerSample, 2);

    struct Case {
        const char* what;
        void (*change)(LumxScanAssembleParameters&);
    };
    const Case cases[] = {
        {"mode 0", [](LumxScanAssembleParameters& q) { q.ScanMode = 0; }},
        {"mode 5", [](LumxScanAssembleParameters& q) { q.ScanMode = 5; }},
        {"width 1", [](LumxScanAssembleParameters& q) { q.WindowWidth = 1; }},
        {"beyond the shot", [](LumxScanAssembleParameters& q) { q.WindowX = 1; }},
        {"no shot", [](LumxScanAssembleParameters& q) { q.Shot = nullptr; }},
    };
    for (const Case& c : cases) {
        LumxScanAssembleParameters q = p;
        c.change(q);
        EXPECT_EQ(LUMX_GetImageInfoScanAssemble(&q, &info), 2) << c.what;
    }
    LUMX_IMAGE colourShot = shots[0];
    colourShot.Channels = 3;
    p.Shot = &colourShot;
    EXPECT_EQ(LUMX_GetImageInfoScanAssemble(&p, &info), 2);
    EXPECT_EQ(LUMX_GetImageInfoScanAssemble(nullptr, &info), 2);
    EXPECT_EQ(LUMX_GetImageInfoScanAssemble(&p, nullptr), 2);
}

TEST_F(ScanAssembly, FourShotsFillTheTargetAndFreeTheSlot)
{
    LUMX_IMAGE& into = target(0);
    EXPECT_EQ(step(into, 0, false), 0);
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(step(into, i, true), 0);
    }
    for (std::uint16_t level : {100, 200, 300, 400}) {
        EXPECT_NE(std::find(outputs[0].begin(), outputs[0].end(), level), outputs[0].end()) << level;
    }
    EXPECT_EQ(std::count(outputs[0].begin(), outputs[0].end(), 0), 0) << "every sample placed";
    EXPECT_EQ(into.CameraClass, 0u);
    EXPECT_EQ(into.Attribute1, 11u);
    EXPECT_EQ(into.Ticks, 503u) << "from the last shot";
    EXPECT_EQ(into.ColourFlag, 0u);
    const auto& slots = CKameraManager::Instance().ScanAssemblySlots();
    EXPECT_TRUE(std::all_of(slots.begin(), slots.end(), [](const ScanAssemblySlot& s) { return s.key == 0; }));
    // A fifth call with the same target starts anew: only as a set-up call.
    EXPECT_EQ(step(into, 0, true), 2) << "nothing set up to add to";
    EXPECT_EQ(LUMX_ScanAssembleEnd(&into), 0);
    EXPECT_EQ(step(into, 0, false), 0);
}

TEST_F(ScanAssembly, AThirteenthTargetFindsNoSlot)
{
    for (std::size_t t = 0; t < 12; ++t) {
        ASSERT_EQ(step(target(t), 0, false), 0) << t;
    }
    EXPECT_EQ(step(target(12), 0, false), 1);
    // The others go on undisturbed.
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(step(targets[5], i, true), 0);
    }
    EXPECT_EQ(std::count(outputs[5].begin(), outputs[5].end(), 0), 0);
    EXPECT_EQ(step(target(12), 0, false), 0) << "the finished one's slot";
}

TEST_F(ScanAssembly, UnsuitableTargetsShotsAndLists)
{
    EXPECT_EQ(step(target(0, 8), 0, false), 2) << "8-bit target";
    EXPECT_EQ(LUMX_ScanAssembleEnd(&targets[0]), 0);
    LUMX_IMAGE& small = target(1);
    small.Width = 2 * kShotWidth - 1;
    EXPECT_EQ(step(small, 0, false), 2);
    LUMX_IMAGE& colour = target(2);
    colour.Channels = 3;
    EXPECT_EQ(step(colour, 0, false), 2);
    parameters.ShotCount = 3;
    EXPECT_EQ(step(target(3), 0, false), 2) << "a list of fewer than n² shots";
    parameters.ShotCount = 4;
    // A shot of another size than the set-up's.
    LUMX_IMAGE& into = target(4);
    ASSERT_EQ(step(into, 0, false), 0);
    shots[1].Width = kShotWidth - 2;
    EXPECT_EQ(step(into, 1, true), 2);
    // 8-bit shots would be read as 16-bit samples beyond their plane.
    shots[2].BitsPerSample = 8;
    EXPECT_EQ(step(target(5), 2, false), 2);
    EXPECT_EQ(LUMX_ScanAssembleStep(nullptr, &into), 2);
    EXPECT_EQ(LUMX_ScanAssembleEnd(nullptr), 2);
    LUMX_IMAGE unknown{};
    EXPECT_EQ(LUMX_ScanAssembleEnd(&unknown), 0);
}

// Clients of interface version 0 get the words of their own shot records cleared.
TEST_F(ScanAssembly, VersionZeroClearsTheShotsNewerWords)
{
    for (LUMX_IMAGE& shot : shots) {
        shot.AdditionalTicks = 7;
        shot.BitMask = 0xFFF;
    }
    SetApiVersion(1);
    ASSERT_EQ(step(target(0), 0, false), 0);
    EXPECT_EQ(shots[3].BitMask, 0xFFFu);
    SetApiVersion(0);
    ASSERT_EQ(step(targets[0], 1, true), 0);
    for (const LUMX_IMAGE& shot : shots) {
        EXPECT_EQ(shot.AdditionalTicks, 0u);
        EXPECT_EQ(shot.BitMask, 0u);
    }
}

}  // namespace
}  // namespace vyk::lumbrix

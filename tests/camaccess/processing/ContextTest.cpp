#include "camaccess/api/CKamera.h"
#include "camaccess/api/CKameraManager.h"
#include "camaccess/api/Lumbrix.h"
#include "camaccess/processing/CBildverarbeitung.h"
#include "camaccess/processing/Colorinterpolation.h"
#include "camaccess/processing/ParallelAbstraction.h"
#include "camaccess/processing/ParallelJobTables.h"
#include "camaccess/processing/ThreadCount.h"
#include "camaccess/processing/TiledImage.h"
#include "camaccess/processing/WorkerPool.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/colour/ZaleqAWBInterface.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"
#include "platform/ambrel/AmbrelControl.h"
#include "tests/camaccess/api/ManagerFixture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vyk::lumbrix {
namespace {

std::vector<int> facadeInts(ZaleqInterpolationsInterface& facade, int id)
{
    int n = 0, m = 0;
    facade.GetParameterLen(id, &n, &m);
    std::vector<int> ints(static_cast<std::size_t>(std::max(n, 1)));
    std::vector<double> doubles(static_cast<std::size_t>(std::max(m, 1)));
    facade.GetParameter(id, ints.data(), doubles.data());
    return ints;
}

// A temporary current folder, with or without "cpucount.txt", and a processor count of 5.
class CpuCountFolder {
public:
    explicit CpuCountFolder(const std::optional<std::string>& text, std::uint32_t processors = 5)
        : m_previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(m_folder.path());
        if (text) {
            std::ofstream(m_folder / "cpucount.txt", std::ios::binary) << *text;
        }
        SetProcessorCountOverride(processors);
    }
    ~CpuCountFolder()
    {
        SetProcessorCountOverride(0);
        std::filesystem::current_path(m_previous);
    }

private:
    test::TempFolder m_folder;
    std::filesystem::path m_previous;
};

TEST(ContextThreadCount, FromTheFileOrTheProcessorCount)
{
    struct Case {
        std::optional<std::string> text;
        std::uint32_t processors;
        std::uint8_t count;
        bool tiled;
    };
    const Case cases[] = {
        {"3", 5, 3, true},      {"0", 5, 5, true},  {"x", 5, 5, true},    {"", 5, 5, true},
        {std::nullopt, 5, 5, true}, {"9", 5, 8, true}, {"1", 5, 1, false}, {"12", 5, 1, false},
        {std::nullopt, 256, 8, true},  // the low byte of 256 would be 0: no tiling
        {std::nullopt, 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.value_or("(no file)") + " with " + std::to_string(c.processors) + " processors");
        CpuCountFolder folder(c.text, c.processors);
        CBildverarbeitung context;
        EXPECT_EQ(context.ThreadCount(), c.count);
        EXPECT_EQ(context.Pool().Count(), c.tiled ? c.count : 0);
        for (int i = 0; i < CBildverarbeitung::kStageCount; ++i) {
            EXPECT_EQ(context.Stage(i).Parallel(), c.tiled) << context.Stage(i).Name();
        }
        if (c.tiled) {
            EXPECT_EQ(ParallelJobTables::Instance().threads, c.count) << "the stages' shared count";
        }
    }
}

// Two cameras' contexts, the second made with the first's thread count, run a tiled stage on
// their own frames at once.
TEST(CBildverarbeitung, TwoContextsRunTiledStagesAtOnce)
{
    CpuCountFolder folder(std::string("4"));
    CBildverarbeitung first, second;
    auto run = [](CBildverarbeitung& context, std::uint16_t seed) {
        std::vector<std::uint16_t> in(64 * 480), out(in.size());
        for (std::size_t i = 0; i < in.size(); ++i) {
            in[i] = static_cast<std::uint16_t>((i * seed) & 0x3FFF);
        }
        LUMX_IMAGE source{}, target{};
        source.Plane = in.data();
        target.Plane = out.data();
        for (LUMX_IMAGE* r : {&source, &target}) {
            r->Channels = 1;
            r->Width = 64;
            r->Height = 480;
            r->BitsPerSample = 14;
        }
        TiledImage inView, outView;
        int wrong = 0;
        for (int frame = 0; frame < 200; ++frame) {
            std::fill(out.begin(), out.end(), 0);
            inView.attach(&source);
            outView.attach(&target);
            StepRecord steps{};
            steps.Binning = 1;
            steps.WindowWidth = 64;
            steps.WindowHeight = 480;
            std::fill_n(steps.BayerFactors, 4, 1.0);
            wrong += context.Stage(1).Run(&inView, &outView, 1, &steps, false) != 0 || out != in;
        }
        return wrong;
    };
    auto a = std::async(std::launch::async, run, std::ref(first), 3);
    auto b = std::async(std::launch::async, run, std::ref(second), 7);
    const auto bound = std::chrono::minutes(2);
    ASSERT_EQ(a.wait_for(bound), std::future_status::ready);
    ASSERT_EQ(b.wait_for(bound), std::future_status::ready);
    EXPECT_EQ(a.get(), 0);
    EXPECT_EQ(b.get(), 0);
    EXPECT_EQ(second.Pool().Count(), 4);
}

TEST(CBildverarbeitung, StagesInTheirOrder)
{
    CBildverarbeitung context;
    const char* names[] = {"Colorinterpolation", "RawFactors",  "Shading",  "DibFilters",
                           "WhiteCorrection",    "RawMatrix",   "Linearity"};
    for (int i = 0; i < CBildverarbeitung::kStageCount; ++i) {
        EXPECT_STREQ(context.Stage(i).Name(), names[i]);
    }
    EXPECT_EQ(context.Stage(1).BorderLines(), 16);
    EXPECT_EQ(context.Stage(0).BorderLines(), 32) << "set with the option word";
    EXPECT_EQ(context.OutputOption(), 0x101);
    ASSERT_NE(context.RawFacade(), nullptr);
    ASSERT_NE(context.AwbFacade(), nullptr);
    ASSERT_NE(context.AlgorithmFacade(), nullptr);
    ASSERT_NE(context.BlemishStep(), nullptr);
    EXPECT_EQ(context.ScanParameters(), (std::array<std::int32_t, 5>{0, 1, 1, 0, 0}));
}

TEST(CBildverarbeitung, WhiteBalanceFacadeEstimatesTheWhiteOfAFrame)
{
    CBildverarbeitung context;
    ZaleqAWBInterface* awb = context.AwbFacade();
    ASSERT_NE(awb, nullptr);
    // The client's calibration: 12-bit samples, a camera matrix, a warm and a cold white.
    awb->SetGwMax(4095);
    const double matrix[9] = {0.49, 0.31, 0.20, 0.177, 0.812, 0.011, 0.0, 0.01, 0.99};
    awb->SetFarbMatrix(matrix);
    const double warm[3] = {1, 0.75, 0.45}, cold[3] = {0.6, 0.8, 1};
    awb->SetFarbTripelA(cold);
    awb->SetFarbTripelB(warm);
    // A colour frame of grey objects under a light between the two, brightest at 3600.
    constexpr int kWidth = 64, kHeight = 48;
    std::vector<std::uint16_t> planes[3];
    const double light[3] = {0.8, 0.78, 0.72};
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < kWidth * kHeight; ++i) {
            const double reflectance = 0.2 + 0.8 * (i % kWidth) / (kWidth - 1);
            planes[c].push_back(static_cast<std::uint16_t>(3600 * light[c] / 0.8 * reflectance));
        }
    CI2Matrix red, green, blue;
    red.Init(kHeight, kWidth, planes[0].data());
    green.Init(kHeight, kWidth, planes[1].data());
    blue.Init(kHeight, kWidth, planes[2].data());
    double rgb[3] = {};
    int quality1 = -1, quality2 = -1;
    EXPECT_EQ(awb->AWBBerechnung(0, &red, &green, &blue, rgb, quality1, quality2), 0);
    EXPECT_EQ(std::max({rgb[0], rgb[1], rgb[2]}), 1.0);
    EXPECT_LT(rgb[2], 1.0);
    EXPECT_GE(quality1, 0);
    EXPECT_GE(quality2, 0);
}

TEST(CBildverarbeitung, MaximumReachesTheFacadeAndTheColourStage)
{
    CBildverarbeitung context;
    context.SetMaxValue(4095);
    EXPECT_EQ(facadeInts(*context.RawFacade(), 1999)[0], 4095);
    EXPECT_EQ(context.ColourStage().MaxValue(), 4095);
    EXPECT_EQ(context.MaxValue(), 4095);
}

TEST(CBildverarbeitung, OptionWordAfterTheFacadesAreReleased)
{
    CBildverarbeitung context;
    context.ReleaseInterfaces();
    context.ReleaseInterfaces();
    EXPECT_EQ(context.RawFacade(), nullptr);
    context.SetOutputOption(0x100);
    EXPECT_EQ(context.ColourStage().Options(), 0x100);
    EXPECT_EQ(context.OutputOption(), 0x101) << "only the stage's copy changes";
    context.SetMaxValue(255);
    EXPECT_EQ(context.ColourStage().MaxValue(), 255);
}

TEST(CBildverarbeitung, ColourStageTakesTheWordBetweenRuns)
{
    CBildverarbeitung context;
    context.SetOutputOption(0x201);
    EXPECT_EQ(context.ColourStage().Options(), 0x201);
    std::vector<std::uint16_t> in(4, 9), out(4, 0);
    LUMX_IMAGE source{}, target{};
    source.Plane = in.data();
    target.Plane = out.data();
    for (LUMX_IMAGE* r : {&source, &target}) {
        r->Channels = 1;
        r->Width = r->Height = 2;
        r->BitsPerSample = 12;
    }
    TiledImage inView, outView;
    inView.attach(&source);
    outView.attach(&target);
    StepRecord steps{};
    EXPECT_EQ(context.Stage(0).Run(&inView, &outView, 7, &steps, false), 2) << "interpolation needs three planes";
    target.Width = 3;
    outView.attach(&target);
    EXPECT_EQ(context.Stage(2).Run(&inView, &outView, 3, nullptr, false), 3) << "geometries differ";
}

class ContextDispatch : public testing::ManagerFixture {};

TEST_F(ContextDispatch, OutputOptionWordsReachTheFacade)
{
    struct Case {
        std::int32_t word;
        int highFrame, bayerBit;
    };
    for (Case c : {Case{0x100, 1, 0}, Case{0x201, 0, 1}, Case{0x101, 1, 1}}) {
        ASSERT_EQ(LUMX_Dispatch(0, 0, 11, &c.word), 0);
        ZaleqInterpolationsInterface& facade = *manager.GetBildverarbeitung()->RawFacade();
        EXPECT_EQ(facadeInts(facade, 3001)[0], c.highFrame) << c.word;
        EXPECT_EQ(facadeInts(facade, 2000)[8], c.bayerBit) << c.word;
    }
    EXPECT_EQ(LUMX_Dispatch(0, 0, 11, nullptr), 2);
    std::int32_t other = 0x100;
    EXPECT_EQ(LUMX_Dispatch(0x1234, 0x5678, 11, &other), 0) << "an unknown camera";
    EXPECT_EQ(manager.GetBildverarbeitung()->OutputOption(), 0x101);
    EXPECT_EQ(manager.OutputOption(), 0x101);
}

TEST_F(ContextDispatch, ALaterOfflineContextGetsTheStoredWord)
{
    LUMX_Exit();
    ASSERT_FALSE(manager.HasBildverarbeitung());
    std::int32_t word = 0x100;
    ASSERT_EQ(LUMX_Dispatch(0, 0, 11, &word), 0);
    EXPECT_FALSE(manager.HasBildverarbeitung()) << "the word is stored, no context is made";
    CBildverarbeitung* context = manager.GetBildverarbeitung();
    EXPECT_EQ(context->OutputOption(), 0x100);
    EXPECT_EQ(facadeInts(*context->RawFacade(), 3001)[0], 1);
}

TEST_F(ContextDispatch, ExitMakesTheNextOfflineCallBuildFreshFacades)
{
    manager.GetBildverarbeitung()->SetMaxValue(1234);
    EXPECT_EQ(facadeInts(*manager.GetBildverarbeitung()->RawFacade(), 1999)[0], 1234);
    ASSERT_EQ(LUMX_Exit(), 0);
    EXPECT_FALSE(manager.HasBildverarbeitung());
    std::int32_t size = 0;
    ASSERT_EQ(LUMX_GetDataSizeOffline(4, 4, 8, 0, &size), 0);
    ASSERT_TRUE(manager.HasBildverarbeitung());
    EXPECT_EQ(facadeInts(*manager.GetBildverarbeitung()->RawFacade(), 1999)[0], 16383) << "a new facade";
}

TEST_F(ContextDispatch, ChannelTablesAndDisplayTables)
{
    const std::intptr_t tables[4] = {1, 2, 3, 4};
    ASSERT_EQ(LUMX_Dispatch(0, 0, 14, const_cast<std::intptr_t*>(tables)), 0);
    EXPECT_EQ(manager.GetBildverarbeitung()->ChannelTables()[3], 4);

    std::vector<std::uint8_t> lut(256, 7);
    EXPECT_EQ(LUMX_Set_DIBLuts(0, 0, lut.data(), nullptr, lut.data(), nullptr, 256), 0);
    const DibLuts& luts = manager.GetBildverarbeitung()->Luts();
    EXPECT_EQ(luts.Table(-1)[200], 7);
    EXPECT_EQ(luts.Table(0)[200], 200) << "a null red table is the ramp";
    std::vector<std::uint8_t> longer(4096, 1);
    EXPECT_EQ(LUMX_Set_DIBLuts(0, 0, longer.data(), longer.data(), longer.data(), longer.data(), 4096), 2);
    EXPECT_EQ(luts.Length(), 256);
    EXPECT_EQ(LUMX_Set_DIBLuts(0x1234, 0x5678, nullptr, nullptr, nullptr, nullptr, 256), 9);
}

TEST_F(ContextDispatch, CameraCommandsReachTheCamerasContext)
{
    auto owned = std::make_unique<CKamera>();
    CKamera& camera = *owned;
    ASSERT_TRUE(manager.AddKamera(std::move(owned)));
    std::int32_t word = 3;
    EXPECT_EQ(camera.Dispatch(23, &word), 0);
    EXPECT_EQ(camera.Processing().DeliveryInterval(), 3);
    word = 0;
    EXPECT_EQ(camera.Dispatch(24, &word), 0);
    EXPECT_FALSE(camera.Processing().InterleaveFlag());
    EXPECT_EQ(camera.Dispatch(27, &word), 0);
    EXPECT_FALSE(camera.Processing().PhaseEqualizeFlag());
    word = 0x201;
    EXPECT_EQ(LUMX_Dispatch(0, 0, 11, &word), 0);
    EXPECT_EQ(facadeInts(*camera.Processing().RawFacade(), 2000)[8], 1);
    manager.CloseKameraAt(0);
}

TEST(WorkerPool, GrowsButNeverShrinks)
{
    WorkerPool pool;
    EXPECT_EQ(pool.Capacity(), 0);
    pool.Resize(8);
    pool.Resize(4);
    EXPECT_EQ(pool.Capacity(), 8);
    EXPECT_EQ(pool.Count(), 4);
    pool.Post(8, 1);  // beyond the capacity: nothing
    pool.Post(-1, 1);
    pool.Clear();
    EXPECT_EQ(pool.Capacity(), 0);
}

TEST(WorkerPool, WorkersRunTheirHandler)
{
    struct Counter {
        std::atomic<int> calls{0};
        std::atomic<std::uint32_t> sum{0};
    } counter;
    const auto handler = [](std::int32_t message, void* user) -> std::int32_t {
        auto* c = static_cast<Counter*>(user);
        if (message > 0 && message < 100) {
            c->sum += static_cast<std::uint32_t>(message);
            ++c->calls;
        }
        return 0;
    };
    WorkerPool pool;
    pool.Resize(4);
    pool.StartAll(handler, &counter);
    for (int round = 0; round < 10; ++round) {
        for (int w = 0; w < 4; ++w) {
            pool.Post(w, static_cast<std::uint32_t>(w + 1));
        }
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (counter.calls < 40 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(counter.calls, 40);
    EXPECT_EQ(counter.sum, 100u);
    pool.Resize(8);  // a larger pool replaces the workers
    EXPECT_EQ(pool.Capacity(), 8);
}

TEST(CBildverarbeitung, SettersFromTwoThreadsTakeTheLock)
{
    CpuCountFolder folder(std::string("4"));
    CBildverarbeitung context;
    std::thread other([&] {
        for (int i = 0; i < 200; ++i) {
            context.SetOutputOption(i % 2 ? 0x100 : 0x201);
        }
    });
    for (int i = 0; i < 200; ++i) {
        context.SetMaxValue(i);
        context.TrackMinimumSize(640, 480);
    }
    other.join();
    EXPECT_EQ(context.OutputOption(), 0x100);
    EXPECT_EQ(context.MaxValue(), 199);
}

}  // namespace
}  // namespace vyk::lumbrix

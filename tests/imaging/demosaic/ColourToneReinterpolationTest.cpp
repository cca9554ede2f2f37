// The members of the colour-tone line that re-interpolate the tone instead of smoothing it, and
// the green-only run: steps and names, the repeat, the threshold's lack of effect, the scratch
// planes and what the green-only run writes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "imaging/demosaic/BMFarbinterpolationD018.h"
#include "imaging/demosaic/BMFarbinterpolationD019.h"
#include "imaging/demosaic/WorkPlaneAllocation.h"
#include "tests/imaging/demosaic/MosaicFixture.h"

namespace {

using namespace demosaic_test;

std::unique_ptr<BMFarbinterpolationD013> Make(bool integerForm, int smoothing, int passes, int threshold = 100)
{
    std::unique_ptr<BMFarbinterpolationD013> algorithm;
    if (integerForm)
        algorithm = std::make_unique<BMFarbinterpolationD019>();
    else
        algorithm = std::make_unique<BMFarbinterpolationD018>();
    int ints[8] = {0, 0, 0, 0, smoothing, 1, threshold, passes};
    algorithm->SetParameter(ints, nullptr);
    return algorithm;
}

RgbPlanes RunOn(BMFarbinterpolationD000& algorithm, const RgbScene& scene)
{
    int result = -1;
    RgbPlanes planes = DemosaicScene(algorithm, scene, result);
    EXPECT_EQ(result, 0);
    return planes;
}

std::string EntryOfStep(const BMFarbinterpolationD000& algorithm, int entry)
{
    const std::string name = algorithm.timeTable->names[entry];
    return name.substr(0, name.find(" : "));
}

class Reinterpolation : public testing::TestWithParam<bool> {};
INSTANTIATE_TEST_SUITE_P(ColourTone, Reinterpolation, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "D019" : "D018"; });

TEST_P(Reinterpolation, StepsFollowTheSmoothingPassesAndTheForm)
{
    const RgbScene scene = ZonePlate(80, 88, 16383);
    const std::string toneName = GetParam() ? "FarbtonInterpolationInt..." : "FarbtonInterpolation...";
    for (int passes : {1, 2}) {
        for (int smoothing : {0, 2}) {
            auto algorithm = Make(GetParam(), smoothing, passes);
            EXPECT_EQ(algorithm->GetMaxRand(), 18);
            RunOn(*algorithm, scene);
            const int steps = passes + 8 + (smoothing > 0 ? 1 : 0);
            EXPECT_EQ(algorithm->step, steps);
            ASSERT_EQ(algorithm->timeTable->count, steps + 1);
            std::vector<std::string> expected = {"RotWertAnpassungAnGruenRichtung...",
                                                 "FarbtonAufRotBerechnung... KntAnz 0 ExtAnz 0", toneName, toneName};
            if (smoothing > 0)
                expected.push_back(toneName);
            expected.push_back("FarbBerechnung...");
            for (size_t i = 0; i < expected.size(); ++i)
                EXPECT_EQ(EntryOfStep(*algorithm, 4 + passes + static_cast<int>(i)), expected[i]) << passes << smoothing;
        }
    }
    if (GetParam()) {
        auto single = Make(true, 2, 1);
        single->maximum = 16384;
        RunOn(*single, scene);
        for (int entry : {7, 8, 9})
            EXPECT_EQ(EntryOfStep(*single, entry), "FarbtonInterpolationFloat...");
    }
}

TEST_P(Reinterpolation, TheThresholdHasNoEffectAndTheRepeatChangesTheTones)
{
    const RgbScene scene = ZonePlate(80, 88, 16383);
    const RgbPlanes reference = RunOn(*Make(GetParam(), 2, 1), scene);
    const RgbPlanes anyThreshold = RunOn(*Make(GetParam(), 2, 1, 0), scene);
    EXPECT_EQ(anyThreshold.red.samples(), reference.red.samples());
    EXPECT_EQ(anyThreshold.blue.samples(), reference.blue.samples());
    // Any number of smoothing passes above 0 is the one repeat.
    const RgbPlanes tenPasses = RunOn(*Make(GetParam(), 10, 1), scene);
    EXPECT_EQ(tenPasses.red.samples(), reference.red.samples());
    const RgbPlanes noRepeat = RunOn(*Make(GetParam(), 0, 1), scene);
    EXPECT_EQ(noRepeat.green.samples(), reference.green.samples());
    EXPECT_NE(noRepeat.red.samples(), reference.red.samples());
}

// The green-only run on an object that ran before: the planes of that run are not touched.
class GreenOnly : public testing::Test {
protected:
    GreenOnly()
        : scene(ZonePlate(64, 72, 16383)), mosaic(Mosaic(scene, 0)), region(Region(0, 0, 63, 71, 0)),
          earlier(region, 5), green(64, 72, 7)
    {}

    RgbScene scene;
    Plane mosaic;
    CBereich_Offset region;
    RgbPlanes earlier;
    Plane green;
    BMFarbinterpolationD018 algorithm;
};

TEST_F(GreenOnly, WritesTheGreenOfTheFullRunInsideTheLastPassOnly)
{
    for (int passes : {1, 2}) {
        int ints[8] = {0, 0, 0, 0, 2, 1, 100, passes};
        algorithm.SetParameter(ints, nullptr);
        ASSERT_EQ(Demosaic(algorithm, region, mosaic, earlier), 0);
        const std::vector<uint16_t> red = earlier.red.samples(), blue = earlier.blue.samples();
        Plane greenOnly(64, 72, 7);
        ASSERT_EQ(algorithm.InterpolateGruen(&region, &mosaic.matrix, &greenOnly.matrix), 0);
        EXPECT_EQ(earlier.red.samples(), red);
        EXPECT_EQ(earlier.blue.samples(), blue);
        EXPECT_EQ(algorithm.red, nullptr);
        EXPECT_EQ(algorithm.blue, nullptr);
        EXPECT_EQ(algorithm.step, passes + 3);
        EXPECT_EQ(algorithm.timeTable->count, passes + 4);
        EXPECT_EQ(EntryOfStep(algorithm, passes + 3), "GruenAufBlauInterpolation1...");
        // The last pass works 2 × (3 + passes) inside, moved one column per pass. Its last column
        // reads the estimate before it two columns beyond the area that estimate filled, where
        // the red plane holds what the caller left (the green-only run: zeros).
        const int inset = 2 * (3 + passes);
        for (int r = 0; r < 64; ++r) {
            for (int c = 0; c < 72; ++c) {
                const bool inside = r >= inset && r < 64 - inset && c >= inset + passes && c < 72 - inset + passes;
                if (!inside) {
                    ASSERT_EQ(greenOnly.at(r, c), 7) << passes << ": " << r << " " << c;
                } else if (c < 72 - inset + passes - 1) {
                    ASSERT_EQ(greenOnly.at(r, c), earlier.green.at(r, c)) << passes << ": " << r << " " << c;
                }
            }
        }
        CBereich_Offset r = region;
        algorithm.GetMaxSendCountGruen(&r, &mosaic.matrix);
        EXPECT_EQ(algorithm.stepCount, passes + 4);
        ints[4] = 0;
        algorithm.SetParameter(ints, nullptr);
        algorithm.GetMaxSendCountGruen(&r, &mosaic.matrix);
        EXPECT_EQ(algorithm.stepCount, passes + 3);
    }
}

TEST_F(GreenOnly, FailedScratchPlanesRaiseTwoAndLeakNothing)
{
    for (int successes : {0, 1}) {
        gravimund::demosaic::FailWorkPlaneAllocationsAfter(successes);
        int code = 0;
        try {
            algorithm.InterpolateGruen(&region, &mosaic.matrix, &green.matrix);
        } catch (int raised) {
            code = raised;
        }
        gravimund::demosaic::FailWorkPlaneAllocationsAfter(-1);
        EXPECT_EQ(code, 2) << successes;
    }
    // A work plane failing is the initialisation's result, not an exception.
    gravimund::demosaic::FailWorkPlaneAllocationsAfter(2);
    EXPECT_EQ(algorithm.InterpolateGruen(&region, &mosaic.matrix, &green.matrix), 2);
    gravimund::demosaic::FailWorkPlaneAllocationsAfter(-1);
    for (uint16_t s : green.samples())
        ASSERT_EQ(s, 7);
    EXPECT_EQ(algorithm.workA.data, nullptr);
    EXPECT_EQ(algorithm.red, nullptr);
    // A green plane smaller than the region is refused.
    Plane small(63, 72, 7);
    EXPECT_EQ(algorithm.InterpolateGruen(&region, &mosaic.matrix, &small.matrix), 1);
    EXPECT_EQ(algorithm.InterpolateGruen(&region, &mosaic.matrix, nullptr), 1);
}

TEST_F(GreenOnly, AbortPassesTheMonitorsCodeOn)
{
    Plane large = Mosaic(ZonePlate(160, 160, 16383), 0);
    CBereich_Offset whole = Region(0, 0, 159, 159, 0);
    Plane largeGreen(160, 160);
    AblaufUeberwachung monitor(5);
    monitor.callbackInterval = 1;
    monitor.SetCountMsg([](int count, int) { return count >= 2 ? 1 : 0; });
    algorithm.SetAblaufUeberwachung(&monitor);
    int code = 0;
    try {
        algorithm.InterpolateGruen(&whole, &large.matrix, &largeGreen.matrix);
    } catch (int raised) {
        code = raised;
    }
    EXPECT_EQ(code, 5);
    EXPECT_EQ(algorithm.workA.data, nullptr);
    EXPECT_EQ(algorithm.red, nullptr);
    EXPECT_EQ(algorithm.blue, nullptr);
}

} // namespace

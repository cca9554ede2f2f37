// The colour interpolation entries: the default code, the monitor and its aborts, the
// sieve-moire stage, and the raw form.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <thread>

#include "InterpolationFixture.h"

namespace {

using namespace facade_test;

using InterpolateTest = InterpolationTest;

int Abort(int, int)
{
    return 1;
}

void SetCallback(ZaleqInterpolationsInterface1& facade, AblaufUeberwachung::CountMsg callback)
{
    std::array<void*, 1> values = {reinterpret_cast<void*>(callback)};
    facade.SetZeigerParameter(1002, values.data());
    int interval[1] = {1};
    facade.SetParameter(1003, interval, nullptr);
}

TEST_F(InterpolateTest, ANegativeCodeRunsTheLiveDefault2133)
{
    Frame byDefault = RampFrame(64, 72);
    Frame byCode = RampFrame(64, 72);
    ASSERT_EQ(Interpolate(-1, byDefault), 0);
    EXPECT_EQ(facade.numberD, 32);
    ASSERT_EQ(Interpolate(2133, byCode), 0);
    EXPECT_EQ(Samples(byDefault.out), Samples(byCode.out));
}

TEST_F(InterpolateTest, ANegativeCodeTakesTheDefaultOfSet18001)
{
    int ints[20] = {};
    double doubles[20] = {};
    facade.GetParameter(18001, ints, doubles);
    ints[0] = 2018;
    facade.SetParameter(18001, ints, doubles);

    Frame byDefault = RampFrame(64, 72);
    Frame byCode = RampFrame(64, 72);
    ASSERT_EQ(Interpolate(-1, byDefault), 0);
    ASSERT_EQ(Interpolate(2018, byCode), 0);
    EXPECT_EQ(Samples(byDefault.out), Samples(byCode.out));
}

TEST_F(InterpolateTest, ARunStartsTheStepTableWithTheRegionsSize)
{
    Frame frame = RampFrame(50, 70);
    ASSERT_EQ(Interpolate(2018, frame), 0);
    ASSERT_GE(facade.stepTable->count, 1);
    EXPECT_EQ(Steps(*facade.stepTable)[0], (StepEntry{0, "Start : 50 70 0 0"}));
    EXPECT_FALSE(facade.interpolationRunning);
}

TEST_F(InterpolateTest, MissingPlanesAreNotServed)
{
    Frame frame = RampFrame(16, 16);
    EXPECT_EQ(facade.Interpolate(2018, &frame.region, &frame.mosaic.matrix, nullptr, &frame.out.green.matrix,
                                 &frame.out.blue.matrix),
              gravimund::kNotServed);
    EXPECT_EQ(facade.InterpolateMitZaehler(2018, nullptr, &frame.mosaic.matrix, &frame.out.green.matrix),
              gravimund::kNotServed);
}

// The colour-tone line aborts through the facade's monitor (5); a 000-line object calls the
// callback itself and raises 3.
TEST_F(InterpolateTest, ACallbackAnsweringNonZeroAbortsAndTheFacadeStaysUsable)
{
    SetCallback(facade, &Abort);
    for (const auto& [code, result] : std::vector<std::pair<int, int>>{{2133, 5}, {2114, 5}, {2018, 3}}) {
        Frame frame = RampFrame(256, 256);
        EXPECT_EQ(Interpolate(code, frame), result) << code;
        EXPECT_FALSE(facade.interpolationRunning);
    }
    SetCallback(facade, nullptr);
    for (const int code : {2133, 2018}) {
        Frame frame = RampFrame(256, 256);
        EXPECT_EQ(Interpolate(code, frame), 0) << code;
    }
}

TEST_F(InterpolateTest, TheSieveMoireStageLeavesTheBayerMaskAndColourToneCodesAlone)
{
    for (const int code : {2018, 2133}) {
        Frame plain = RampFrame(64, 64);
        ASSERT_EQ(Interpolate(code, plain), 0);
        int on[2] = {1, 0};
        facade.SetParameter(1001, on, nullptr);
        Frame sieve = RampFrame(64, 64);
        ASSERT_EQ(Interpolate(code, sieve), 0) << code;
        EXPECT_EQ(Samples(plain.out), Samples(sieve.out)) << code;
        int off[2] = {0, 0};
        facade.SetParameter(1001, off, nullptr);
    }
}

// The stage runs the sieve-moire filter of its mode into the caller's planes and releases its
// work planes.
TEST_F(InterpolateTest, ACurvatureCodeEntersTheSieveMoireStageAndReleasesItsPlanes)
{
    for (const int code : {2015, 2032, 2035, 2037})
        for (const int relative : {0, 1}) {
            int on[2] = {1, relative};
            facade.SetParameter(1001, on, nullptr);
            // Wide enough for the tiles of the widest border, 40.
            Frame frame = RampFrame(128, 128);
            RGBMoireFilter006& stage = relative == 0 ? facade.moireFilter006 : facade.moireFilter007;
            stage.GetZeitTabelle()->Reset();
            EXPECT_EQ(Interpolate(code, frame), 0) << code;
            EXPECT_GT(stage.GetZeitTabelle()->count, 0) << code;
            EXPECT_EQ(facade.workPlane2.data, nullptr);
            EXPECT_EQ(facade.workPlane3.data, nullptr);
            EXPECT_EQ(facade.workPlane4.data, nullptr);
            EXPECT_FALSE(facade.satz2000.changed);
        }
}

TEST_F(InterpolateTest, TheRawFormWritesTheCallersPlanesForEveryServedCode)
{
    for (const int code : {2018, 2042, 2043, 2044, 2114, 2133, 2015, 2027, 2032, 2034, 2035, 2036, 2037, 2038, 2041}) {
        Frame raw = RampFrame(80, 80);
        Frame plain = RampFrame(80, 80);
        EXPECT_EQ(facade.InterpolateRoh(code, &raw.region, &raw.mosaic.matrix, &raw.out.red.matrix,
                                        &raw.out.green.matrix, &raw.out.blue.matrix, nullptr, nullptr, nullptr),
                  0)
            << code;
        ASSERT_EQ(Einfach(code, plain), 0);
        EXPECT_EQ(Samples(raw.out), Samples(plain.out)) << code;
        EXPECT_EQ(facade.workPlane2.data, nullptr) << code;
    }
}

TEST_F(InterpolateTest, TheRawFormRunsTheCurvatureObjectForOtherCodes)
{
    Frame raw = RampFrame(48, 48);
    Frame curvature = RampFrame(48, 48);
    ASSERT_EQ(facade.InterpolateRoh(2202, &raw.region, &raw.mosaic.matrix, &raw.out.red.matrix,
                                    &raw.out.green.matrix, &raw.out.blue.matrix, nullptr, nullptr, nullptr),
              0);
    ASSERT_EQ(Einfach(2015, curvature), 0);
    EXPECT_EQ(Samples(raw.out), Samples(curvature.out));
}

// 1015 runs the facade's region-mapped curvature object with the caller's work planes and passes
// its result on; work planes of another size are refused with nothing written.
TEST_F(InterpolateTest, TheRawFormOf1015RunsTheRegionMappedCurvatureObject)
{
    int maximum[1] = {9000};
    facade.SetParameter(2001, maximum, nullptr);
    Frame raw = RampFrame(40, 44, 1);
    Frame direct = RampFrame(40, 44, 1);
    demosaic_test::Plane a(40, 44), b(40, 44), directA(40, 44), directB(40, 44);
    CBereichsAbbildung map, directMap;
    EXPECT_EQ(facade.InterpolateRoh(1015, &raw.region, &raw.mosaic.matrix, &raw.out.red.matrix, &raw.out.green.matrix,
                                    &raw.out.blue.matrix, &a.matrix, &b.matrix, &map),
              1);
    BMFarbinterpolation14 object;
    object.maximum = 9000;
    ASSERT_EQ(object.Interpolate(&direct.region, &direct.mosaic.matrix, &direct.out.red.matrix,
                                 &direct.out.green.matrix, &direct.out.blue.matrix, &directA.matrix, &directB.matrix,
                                 &directMap),
              1);
    EXPECT_EQ(Samples(raw.out), Samples(direct.out));
    EXPECT_EQ(std::vector<int>(map.values, map.values + 14), std::vector<int>(directMap.values, directMap.values + 14));

    Frame refused = FlatFrame(40, 44, 3);
    const std::vector<uint16_t> before = Samples(refused.out);
    demosaic_test::Plane small(39, 44);
    EXPECT_EQ(facade.InterpolateRoh(1015, &refused.region, &refused.mosaic.matrix, &refused.out.red.matrix,
                                    &refused.out.green.matrix, &refused.out.blue.matrix, &small.matrix, &b.matrix,
                                    nullptr),
              -1);
    EXPECT_EQ(Samples(refused.out), before);
}

TEST_F(InterpolateTest, TheRawFormOf2027IgnoresTheSieveMoireSwitch)
{
    int on[2] = {1, 0};
    facade.SetParameter(1001, on, nullptr);
    Frame raw = RampFrame(48, 48);
    Frame plain = RampFrame(48, 48);
    ASSERT_EQ(facade.InterpolateRoh(2027, &raw.region, &raw.mosaic.matrix, &raw.out.red.matrix,
                                    &raw.out.green.matrix, &raw.out.blue.matrix, nullptr, nullptr, nullptr),
              0);
    ASSERT_EQ(Einfach(2027, plain), 0);
    EXPECT_EQ(Samples(raw.out), Samples(plain.out));
    EXPECT_EQ(facade.workPlane2.data, nullptr);
}

// With the switch on the chromaticity and ratio codes run their object into the work planes and
// the third moire filter into the caller's planes, then release the work planes.
TEST_F(InterpolateTest, TheRawFormsSieveMoirePathFiltersIntoTheCallersPlanesAndReleasesItsOwn)
{
    int on[2] = {1, 0};
    facade.SetParameter(1001, on, nullptr);
    Frame raw = RampFrame(48, 48);
    facade.moireFilter003.GetZeitTabelle()->Reset();
    EXPECT_EQ(facade.InterpolateRoh(2035, &raw.region, &raw.mosaic.matrix, &raw.out.red.matrix,
                                    &raw.out.green.matrix, &raw.out.blue.matrix, nullptr, nullptr, nullptr),
              0);
    EXPECT_GT(facade.moireFilter003.GetZeitTabelle()->count, 0);
    EXPECT_EQ(facade.workPlane2.data, nullptr);
    EXPECT_EQ(facade.workPlane3.data, nullptr);
    EXPECT_EQ(facade.workPlane4.data, nullptr);
}


// One facade per thread: two facades interpolating at once share only the reciprocal table.
TEST(InterpolateThreads, TwoFacadesInterpolateAtOnceAndAgreeWithOneAlone)
{
    const auto run = [](std::vector<uint16_t>& samples) {
        std::unique_ptr<ZaleqInterpolationsInterface> facade(CreateZaleqInterpolationsInterface(16383));
        for (int i = 0; i < 2; ++i) {
            Frame frame = RampFrame(128, 96);
            EXPECT_EQ(facade->Interpolate(-1, &frame.region, &frame.mosaic.matrix, &frame.out.red.matrix,
                                          &frame.out.green.matrix, &frame.out.blue.matrix),
                      0);
            samples = Samples(frame.out);
        }
    };
    std::vector<uint16_t> alone;
    run(alone);
    std::vector<std::vector<uint16_t>> together(2);
    std::vector<std::thread> threads;
    for (std::vector<uint16_t>& samples : together)
        threads.emplace_back(run, std::ref(samples));
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(together[0], alone);
    EXPECT_EQ(together[1], alone);
}

}  // namespace

// The members of the colour-tone line with single-precision curvature and integer tones and the
// ones that repeat the green refinement: each against its base and one pass count against another.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "imaging/demosaic/BMFarbinterpolationD013.h"
#include "imaging/demosaic/BMFarbinterpolationD015.h"
#include "imaging/demosaic/BMFarbinterpolationD016.h"
#include "imaging/demosaic/BMFarbinterpolationD017.h"
#include "tests/imaging/demosaic/MosaicFixture.h"

namespace {

using namespace demosaic_test;

// Runs members of the colour-tone line on synthetic scenes, or calls their curvature methods on
// small patches, and compares planes, step counters and time-table entries. The parameterised
// tests take a bool that pairs D016 with its base D013, or D017 with D015. The counters stay in
// the algorithm object, so step and timeTable are read after RunOn has returned.
RgbPlanes RunOn(BMFarbinterpolationD000& algorithm, const RgbScene& scene)
{
    // Starts at a failing value, so a run that leaves it unset is caught by the check for 0.
    int result = -1;
    RgbPlanes planes = DemosaicScene(algorithm, scene, result);
    EXPECT_EQ(result, 0);
    return planes;
}

void ExpectSamePlanes(const RgbPlanes& a, const RgbPlanes& b, const std::string& what)
{
    EXPECT_EQ(a.red.samples(), b.red.samples()) << what;
    EXPECT_EQ(a.green.samples(), b.green.samples()) << what;
    EXPECT_EQ(a.blue.samples(), b.blue.samples()) << what;
}

std::string EntryOfStep(const BMFarbinterpolationD000& algorithm, int entry)
{
    const std::string name = algorithm.timeTable->names[entry];
    // An entry without the separator comes back whole, since find then gives npos.
    return name.substr(0, name.find(" : "));
}

TEST(SinglePrecisionVariant, ToneFormFollowsTheMaximum)
{
    const RgbScene scene = ZonePlate(72, 80, 16383);
    BMFarbinterpolationD015 integer;
    const RgbPlanes a = RunOn(integer, scene);
    EXPECT_EQ(EntryOfStep(integer, 11), "FarbtonInterpolationInt...");
    BMFarbinterpolationD015 single;
    // The maximum is the one setting that differs between the two runs, so it alone must switch
    // entry 11 to the float form.
    single.maximum = 16384;
    const RgbPlanes b = RunOn(single, scene);
    EXPECT_EQ(EntryOfStep(single, 11), "FarbtonInterpolationFloat...");
    EXPECT_EQ(single.timeTable->count, 13);
    // Only the truncation of the tone at the green positions differs.
    int largest = 0;
    for (auto [x, y] : {std::pair{&a.red, &b.red}, {&a.green, &b.green}, {&a.blue, &b.blue}})
        for (size_t i = 0; i < x->samples().size(); ++i)
            largest = std::max(largest, std::abs(x->samples()[i] - y->samples()[i]));
    // Green must match exactly, so the bound of 8 is in effect one on red and blue.
    EXPECT_EQ(a.green.samples(), b.green.samples());
    EXPECT_LE(largest, 8);
    RecordProperty("LargestDifference", largest);
}

TEST(SinglePrecisionVariant, CurvatureAgreesWithTheExtendedForm)
{
    BMFarbinterpolationD015 single;
    BMFarbinterpolationD013 extended;
    // No run sets the row stride here. With 5 columns p + 12 is row 2, column 2, which leaves two
    // samples on every side of the centre.
    single.mosaicCols = extended.mosaicCols = 5;
    std::srand(3);
    int largest = 0;
    for (int k = 0; k < 2000; ++k) {
        uint16_t p[25];
        for (uint16_t& s : p)
            s = static_cast<uint16_t>(std::rand() % 16384);
        for (auto form : {&BMFarbinterpolationD001::KruemmungsInterpolationW,
                          &BMFarbinterpolationD001::KruemmungsInterpolationS}) {
            largest = std::max(largest, std::abs((single.*form)(p + 12) - (extended.*form)(p + 12)));
        }
        EXPECT_EQ(single.KruemmungsInterpolation1W(p + 12), single.KruemmungsInterpolationW(p + 12));
        EXPECT_EQ(extended.KruemmungsInterpolation1W(p + 12), extended.KruemmungsInterpolationW(p + 12));
    }
    EXPECT_LE(largest, 1);
    // A flat neighbourhood: the product c × numerator rounded to single precision before the
    // division can truncate one below, and the reliability sees that.
    uint16_t flat[25];
    std::fill(flat, flat + 25, uint16_t{777});
    EXPECT_EQ(extended.KruemmungsInterpolationS(flat + 12), 777);
    EXPECT_EQ(single.KruemmungsInterpolationS(flat + 12), 776);
    EXPECT_EQ(single.KruemmungsInterpolation1S(flat + 12), 776);
    // The neighbours are equal, so the reliability is just the distance of the estimate from the
    // measured value: |777 - 776| = 1.
    EXPECT_EQ(single.curvatureReliability, 1);
}

std::unique_ptr<BMFarbinterpolationD013> Iterated(bool fromSinglePrecision, int passes)
{
    std::unique_ptr<BMFarbinterpolationD013> algorithm;
    if (fromSinglePrecision)
        algorithm = std::make_unique<BMFarbinterpolationD017>();
    else
        algorithm = std::make_unique<BMFarbinterpolationD016>();
    // Element 6 is the threshold of the tone smoothing, element 7 the number of refinement passes.
    int ints[8] = {0, 0, 0, 0, 2, 1, 100, passes};
    algorithm->SetParameter(ints, nullptr);
    return algorithm;
}

class IteratedRefinement : public testing::TestWithParam<bool> {};
INSTANTIATE_TEST_SUITE_P(ColourTone, IteratedRefinement, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "D017" : "D016"; });

TEST_P(IteratedRefinement, OnePassIsTheBaseAndCountsOutsideTheRangeAreCapped)
{
    const RgbScene scene = ZonePlate(84, 90, 16383);
    std::unique_ptr<BMFarbinterpolationD013> base;
    if (GetParam())
        base = std::make_unique<BMFarbinterpolationD015>();
    else
        base = std::make_unique<BMFarbinterpolationD013>();
    const RgbPlanes reference = RunOn(*base, scene);
    // 0 and -3 count as one pass, so all three runs must equal the base and end on step 7 + 1 + 4
    // = 12.
    for (int passes : {1, 0, -3}) {
        auto algorithm = Iterated(GetParam(), passes);
        ExpectSamePlanes(RunOn(*algorithm, scene), reference, std::to_string(passes));
        EXPECT_EQ(algorithm->step, 12);
        EXPECT_EQ(algorithm->GetMaxRand(), 18);
    }

    auto six = Iterated(GetParam(), 6);
    auto seven = Iterated(GetParam(), 7);
    int read[8] = {};
    // Read before any run: the cap of 6 already shows in element 7, while the threshold keeps its
    // 100.
    seven->GetParameter(read, nullptr);
    EXPECT_EQ(read[7], 6);
    EXPECT_EQ(read[6], 100);
    const RgbPlanes sixPlanes = RunOn(*six, scene);
    ExpectSamePlanes(RunOn(*seven, scene), sixPlanes, "7");
    // Each further pass adds one step. Six passes end on step 17, and since entries count from 0
    // the table holds 18.
    EXPECT_EQ(seven->step, 7 + 6 + 4);
    EXPECT_EQ(seven->timeTable->count, 18);
    for (int entry = 4; entry < 10; ++entry)
        EXPECT_EQ(EntryOfStep(*seven, entry), "GruenAufBlauInterpolation1...");
}

TEST_P(IteratedRefinement, PredictionCountsOneStepMore)
{
    const RgbScene scene = ColourBars(96, 112, 16383);
    Plane mosaic = Mosaic(scene, 0);
    CBereich_Offset region = Region(0, 0, 95, 111, 0);
    auto algorithm = Iterated(GetParam(), 3);
    // This call alone must yield the predicted stepCount, 15 for three passes; the run afterwards
    // ends on step 14.
    EXPECT_GT(algorithm->GetMaxSendCount(&region, &mosaic.matrix), 1);
    EXPECT_EQ(algorithm->stepCount, 3 + 4 + 8);
    RunOn(*algorithm, scene);
    EXPECT_EQ(algorithm->step, 3 + 4 + 7);
}

// Records the green plane when the refinement passes have finished.
template <class Base> class RefinedGreenSpy : public Base {
public:
    // The copy is taken before the base method runs, so it holds what the passes left, whatever
    // later steps do to the plane.
    int ChangeTopologieBMtoGruenBack() override
    {
        refined.assign(this->green->data, this->green->data + static_cast<size_t>(this->green->rows) * this->green->cols);
        return Base::ChangeTopologieBMtoGruenBack();
    }
    std::vector<uint16_t> refined;
};

TEST_P(IteratedRefinement, SecondPassReestimatesTheRedAndBluePositions)
{
    const RgbScene scene = ZonePlate(72, 72, 16383);
    auto spy = [&](int passes) {
        std::unique_ptr<BMFarbinterpolationD013> algorithm;
        std::vector<uint16_t>* refined = nullptr;
        if (GetParam()) {
            auto s = std::make_unique<RefinedGreenSpy<BMFarbinterpolationD017>>();
            // Taken while s still has its concrete type. Moving the unique_ptr leaves the object
            // in place, so the pointer stays valid.
            refined = &s->refined;
            algorithm = std::move(s);
        } else {
            auto s = std::make_unique<RefinedGreenSpy<BMFarbinterpolationD016>>();
            refined = &s->refined;
            algorithm = std::move(s);
        }
        int ints[8] = {0, 0, 0, 0, 2, 1, 100, passes};
        algorithm->SetParameter(ints, nullptr);
        RunOn(*algorithm, scene);
        // Returned as a copy, because the algorithm that owns the vector is destroyed on leaving
        // the lambda.
        return *refined;
    };
    const std::vector<uint16_t> one = spy(1), two = spy(2);
    int reestimated = 0;
    // The margin of 12 leaves 48 × 48 = 2304 positions, half of them red or blue, so 1152 can
    // differ and more than 100 must.
    for (int r = 12; r < 60; ++r) {
        for (int c = 12; c < 60; ++c) {
            const size_t i = static_cast<size_t>(r) * 72 + c;
            // A second pass must leave the green positions as the first made them; one difference
            // there ends the test.
            if (FilterColour(0, r, c) == Colour::Green)
                ASSERT_EQ(two[i], one[i]) << r << " " << c;
            else if (two[i] != one[i])
                ++reestimated;
        }
    }
    EXPECT_GT(reestimated, 100);
}

} // namespace

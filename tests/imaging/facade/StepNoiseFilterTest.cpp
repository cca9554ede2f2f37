/*
 * Checks the noise filter step: which positions of set 6001 its members fill, how colour factors
 * change the written values, and which operation each form of the filter reaches. Apart from the
 * vector test, the tests use a recording facade whose sets are seeded with recognisable values and
 * read back after the call. The Bayer mask form gets a test of its own, because it can be followed
 * by two more operations with parameter sets of their own.
 */
#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "imaging/base/CTimeTable.h"
#include "imaging/facade/CCAP_NoiseFilter.h"
#include "tests/imaging/facade/StepBuffers.h"
#include "tests/imaging/facade/StepRecordingFacade.h"

namespace {

// The lengths are minimums: 41 and 7 pass where 39 or 5 are refused, with -1 for too few integers
// and -2 for too few doubles. The length check has to come before any copying, so that a refusal
// leaves both sides as they were.
TEST(CCAP_NoiseFilter, VectorOperationsNeedFortyIntegersAndSixDoubles)
{
    CCAP_NoiseFilter step;
    std::vector<int> ints(41, 3);
    std::vector<double> doubles(7, 0.5);
    EXPECT_EQ(step.UpdateParameterFromVektoren(39, 7, ints.data(), doubles.data()), -1);
    EXPECT_EQ(step.UpdateParameterFromVektoren(41, 5, ints.data(), doubles.data()), -2);
    EXPECT_EQ(step.UpdateParameterToVektoren(39, 7, ints.data(), doubles.data()), -1);
    EXPECT_EQ(step.UpdateParameterToVektoren(41, 5, ints.data(), doubles.data()), -2);
    EXPECT_EQ(step.NoisePrm0To18[0], 5) << "a refused read changes nothing";
    EXPECT_EQ(ints[0], 3) << "a refused write changes nothing";
    EXPECT_EQ(step.UpdateParameterFromVektoren(40, 6, ints.data(), doubles.data()), 0);
    EXPECT_EQ(step.NoisePrm31To34[3], 3);
    int n = 0, m = 0;
    EXPECT_EQ(step.GetParameterLenFromInterface(n, m), 0);
    EXPECT_EQ(n, 40);
    EXPECT_EQ(m, 6);
}

// Three colour factors and the integers 16 to 18 expected in set 6001 after a write with them.
struct FactorCase {
    double factors[3];
    int int16;
    int int17;
    int int18;
};

// In the scaled rows integer 16 is 128 × third / second factor and integer 17 is 128 × third /
// first, so the first two factors act in swapped order; integer 18 stays 128. For 1, 2, 4 this
// gives 128 × 4 / 2 = 256 and 128 × 4 / 1 = 512. One factor of 0 or less turns the scaling off for
// all three integers.
TEST(CCAP_NoiseFilter, ColourFactorsScaleIntegers16To18)
{
    const FactorCase cases[] = {
        {{1.0, 0.0, 2.0}, 128, 128, 128},  // a factor not above 0: unscaled
        {{2.0, 2.0, 2.0}, 128, 128, 128},
        {{1.0, 3.0, 7.0}, 298, 896, 128},  // 128 × 7 / 3 truncated
        {{1.0, 2.0, 4.0}, 256, 512, 128},
        {{-1.0, 2.0, 4.0}, 128, 128, 128},
    };
    for (const FactorCase& c : cases) {
        StepRecordingFacade facade;
        CCAP_NoiseFilter step(&facade);
        double factors[3] = {c.factors[0], c.factors[1], c.factors[2]};
        ASSERT_EQ(step.UpdateParameterToInterface(factors), 0);
        const std::vector<int> ints = facade.Ints(6001);
        EXPECT_EQ(ints[16], c.int16) << c.factors[0] << " " << c.factors[1] << " " << c.factors[2];
        EXPECT_EQ(ints[17], c.int17) << c.factors[0] << " " << c.factors[1] << " " << c.factors[2];
        EXPECT_EQ(ints[18], c.int18) << c.factors[0] << " " << c.factors[1] << " " << c.factors[2];
        // Scaling the members themselves would make repeated writes multiply up.
        EXPECT_EQ(step.NoisePrm0To18[17], 128) << "the step's own values are not scaled";
    }
}

TEST(CCAP_NoiseFilter, WritesItsPositionsAndLeavesTheGeneralSetAndTheOthersAlone)
{
    StepRecordingFacade facade;
    std::vector<int> before(40);
    // Values from 1000 to 1039 give each position its own number, so a value that slipped to a
    // neighbouring position is noticed too.
    std::iota(before.begin(), before.end(), 1000);
    facade.SetInts(6001, before);
    facade.SetDoubles(6001, {9, 9, 9, 9, 9, 9});
    facade.SetInts(1999, {4095, 77});
    CCAP_NoiseFilter step(&facade);
    ASSERT_EQ(step.UpdateParameterToInterface(), 0);
    const std::vector<int> ints = facade.Ints(6001);
    // A second step, left as constructed, supplies the expected defaults.
    const CCAP_NoiseFilter defaults;
    for (int i = 0; i < 40; ++i) {
        // These three blocks are the positions the step has members for; the other eleven, 19, 20,
        // 27 to 30 and 35 to 39, belong to the facade.
        const bool mirrored = i <= 18 || (i >= 21 && i <= 26) || (i >= 31 && i <= 34);
        if (!mirrored) {
            EXPECT_EQ(ints[i], before[i]) << "integer " << i << " keeps the facade's value";
        }
    }
    EXPECT_EQ(std::vector<int>(ints.begin(), ints.begin() + 19),
              std::vector<int>(std::begin(defaults.NoisePrm0To18), std::end(defaults.NoisePrm0To18)));
    EXPECT_EQ(std::vector<int>(ints.begin() + 21, ints.begin() + 27), (std::vector<int>{8, 1, 2, 1, 0, 0}));
    EXPECT_EQ(std::vector<int>(ints.begin() + 31, ints.begin() + 35), (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(facade.Doubles(6001), (std::vector<double>{0.02, 0.05, 350.0, 0.22, 12.0, 2.0}));
    EXPECT_EQ(facade.Ints(1999), (std::vector<int>{4095, 77})) << "set 1999 is put back unchanged";

    // The general values are never read: the base's general-set write keeps 16383.
    facade.SetInts(6001, before);
    ASSERT_EQ(step.UpdateParameterFromInterface(), 0);
    EXPECT_EQ(step.NoisePrm0To18[0], 1000);
    int general[3] = {};
    double generalDoubles[4] = {};
    // The qualified call reaches the base class's version, which hands out the general values
    // instead of the noise values. The facade holds 4095 there, so 16383 proves that the read
    // passed the general set by.
    step.CCAP_Interface::UpdateParameterToVektoren(3, 4, general, generalDoubles);
    EXPECT_EQ(general[0], 16383);
    EXPECT_EQ(general[1], 50);
}

// Three forms, three operations, one filter code taken from the member.
TEST(CCAP_NoiseFilter, EachFormReachesItsOperationWithTheFilterCode)
{
    StepRecordingFacade facade;
    facade.answer = 4;
    StepBuffers b;
    CCAP_NoiseFilter step(&facade);
    step.FilterCode = 6004;
    double factors[3] = {1.0, 2.0, 4.0};
    EXPECT_EQ(step.NoiseFilter(b.w, b.h, b.In(0), b.In(1), b.In(2), &b.region, b.Out(0), b.Out(1), b.Out(2), factors), 4);
    // The factors apply to their own call: 128 × 4 / 1 = 512 here, and the next form, which takes
    // none, writes the plain 128 again.
    EXPECT_EQ(facade.Ints(6001)[17], 512);
    EXPECT_EQ(step.NoiseFilter(b.w, b.h, b.In(0), &b.region, b.Out(0), nullptr), 4);
    EXPECT_EQ(facade.Ints(6001)[17], 128);
    EXPECT_EQ(step.NoiseFilterBayerMask(b.w, b.h, b.In(0), &b.region, b.Out(0), nullptr), 4);
    ASSERT_EQ(facade.Operations(),
              (std::vector<std::string>{"RauschFilter", "RauschFilter2", "RauschFilterBayermask"}));
    for (const FacadeCall& call : facade.calls) {
        EXPECT_EQ(call.code, 6004) << call.operation;
        EXPECT_EQ(call.first.data, b.In(0)) << call.operation;
        EXPECT_EQ(call.first.cols, b.w) << call.operation;
        EXPECT_EQ(call.last.data, b.Out(0)) << call.operation;
        EXPECT_EQ(call.last.cols, b.regionCols) << call.operation;
        EXPECT_EQ(call.last.rows, b.regionRows) << call.operation;
    }
    EXPECT_NE(facade.calls[0].region, &b.region);
    EXPECT_FALSE(facade.calls[0].regionFlag);
    EXPECT_EQ(facade.calls[1].region, &b.region) << "the one-plane form hands on the caller's region";
    EXPECT_NE(facade.calls[2].region, &b.region);
}

// The last field tells whether the search and the correction are expected after the filter.
struct FlickerCase {
    int code;
    int correction;
    int filterResult;
    bool corrected;
};

// The correction needs three things at once: code 6006, the switch on and a filter result of 0.
// Each of the other rows breaks one of them, and the last also shows that the filter's error is
// what the caller gets.
TEST(CCAP_NoiseFilter, TheBayerMaskFilter6006IsFollowedByAFlickeringPixelCorrection)
{
    const FlickerCase cases[] = {
        {6006, 1, 0, true},
        {6003, 1, 0, false},
        {6006, 0, 0, false},
        {6006, 1, 2, false},
    };
    for (const FlickerCase& c : cases) {
        StepRecordingFacade facade;
        facade.answer = c.filterResult;
        // The nines reveal which integers the follow-up writes: 9 to 14 and 18 to 20 in set 251, 0
        // and 1 in set 501. Without a correction set 251 must stay untouched.
        facade.SetInts(251, std::vector<int>(25, 9));
        facade.SetInts(501, {9, 9, 9, 9});
        StepBuffers b;
        CCAP_NoiseFilter step(&facade);
        step.FilterCode = c.code;
        step.FlickerCorrection = c.correction;
        EXPECT_EQ(step.NoiseFilterBayerMask(b.w, b.h, b.In(0), &b.region, b.Out(0), nullptr), c.filterResult);
        const std::vector<int> search = facade.Ints(251);
        const std::vector<int> correction = facade.Ints(501);
        if (c.corrected) {
            ASSERT_EQ(facade.Operations(),
                      (std::vector<std::string>{"RauschFilterBayermask", "BlinkerSucheBereich", "BlemishKorrektur"}));
            // The search works on the filter's output, not its input, and so at the region's size.
            EXPECT_EQ(facade.calls[1].first.data, b.Out(0));
            EXPECT_EQ(facade.calls[1].first.cols, b.regionCols);
            EXPECT_EQ(facade.calls[1].first.rows, b.regionRows);
            EXPECT_EQ(std::vector<int>(search.begin() + 9, search.begin() + 15), (std::vector<int>{256, 500, 1, 1, 5, 5}));
            EXPECT_EQ(std::vector<int>(search.begin() + 18, search.begin() + 21), (std::vector<int>{20, 4, 2}));
            EXPECT_EQ(std::vector<int>(correction.begin(), correction.begin() + 2), (std::vector<int>{0, 0}));
        } else {
            EXPECT_EQ(facade.Operations(), std::vector<std::string>{"RauschFilterBayermask"}) << c.code;
            EXPECT_EQ(search, std::vector<int>(25, 9));
        }
    }
}

TEST(CCAP_NoiseFilter, TimeTableAppendsTheFacadesTableOfTheFilterCode)
{
    StepRecordingFacade facade;
    CCAP_NoiseFilter step(&facade);
    CTimeTable* filterTimes = facade.GetTimeTable3(step.FilterCode);
    ASSERT_NE(filterTimes, nullptr);
    // The table belongs to the facade and is filled in place; the reset leaves one known entry in
    // it, so the caller's table must end with exactly two.
    filterTimes->Reset();
    filterTimes->AddEintrag(3, "filter step");
    auto table = std::make_unique<CTimeTable>();
    table->AddEintrag(1, "caller's step");
    EXPECT_EQ(step.GetTimeTable(table.get()), 0);
    ASSERT_EQ(table->count, 2);
    EXPECT_STREQ(table->names[1], "filter step");
    // A null table is accepted and reported as success.
    EXPECT_EQ(step.GetTimeTable(nullptr), 0);
}

}  // namespace

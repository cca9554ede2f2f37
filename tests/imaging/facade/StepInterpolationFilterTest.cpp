/*
 * Runs the interpolation step and the filter steps on small frames and checks what arrives at the
 * facade: the operation, its code, the matrices, the region and the parameter sets. Most tests
 * seed the sets of a recording facade, call a work method and then read the recorded calls and the
 * sets back; the preset answer shows that the facade's result is returned unchanged. Seeding has
 * to come before the call, because the steps write their own positions into sets that already hold
 * other values. The comparison with a direct run and the ownership checks use facades from the
 * library's factory instead.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "imaging/facade/CCAP_AntiSieveMoire.h"
#include "imaging/facade/CCAP_BandpassAntiMoire.h"
#include "imaging/facade/CCAP_ColorInterpolation.h"
#include "imaging/facade/CCAP_ColorNoiseDeepValueFilter.h"
#include "imaging/facade/CCAP_ColorSmoothing.h"
#include "imaging/facade/CCAP_Destitch.h"
#include "imaging/facade/CCAP_NoiseFilter.h"
#include "imaging/facade/CCAP_RGBDynamicAdaption.h"
#include "imaging/facade/CCAP_SharpeningFilter.h"
#include "imaging/facade/CCAP_SigmaMoire.h"
#include "tests/imaging/facade/StepBuffers.h"
#include "tests/imaging/facade/StepRecordingFacade.h"

namespace {

using Interpolation = int (CCAP_ColorInterpolation::*)(int, int, unsigned short*, CBereich_Offset*, unsigned short*,
                                                       unsigned short*, unsigned short*);

// One row of the table below; the method is a pointer to member, so a single loop can call forms
// that share a signature.
struct NamedForm {
    const char* name;
    Interpolation method;
    int code;
    int sieveMoire;  // the switch in set 2000 integer 0 during the run; 7 is the value it had
};

// Every row gets a fresh facade and step, so no switch or set carries over. The switch starts at
// 7, which no form sets, so a form that writes 0 or 1 can be told from one that leaves it alone,
// as the Fast row expects.
TEST(CCAP_ColorInterpolation, NamedFormsReachInterpolateWithTheirCodeAndSwitch)
{
    // Pur and AntiSieve share code 2133 and differ by the switch alone, as PurLast and
    // AntiSieveLast do with 2119. The Mac forms have the same code as their plain partner except
    // for the Last pair, 2119 against 2120.
    const NamedForm forms[] = {
        {"Pur", &CCAP_ColorInterpolation::InterpolatePur, 2133, 0},
        {"PurMac", &CCAP_ColorInterpolation::InterpolatePurMac, 2133, 0},
        {"PurTest", &CCAP_ColorInterpolation::InterpolatePurTest, 2041, 0},
        {"PurMacTest", &CCAP_ColorInterpolation::InterpolatePurMacTest, 2041, 0},
        {"PurLast", &CCAP_ColorInterpolation::InterpolatePurLast, 2119, 0},
        {"PurMacLast", &CCAP_ColorInterpolation::InterpolatePurMacLast, 2120, 0},
        {"AntiSieve", &CCAP_ColorInterpolation::InterpolateWithAntiSieveMoire, 2133, 1},
        {"AntiSieveLast", &CCAP_ColorInterpolation::InterpolateWithAntiSieveMoireLast, 2119, 1},
        {"Fast", &CCAP_ColorInterpolation::InterpolateFast, 2018, 7},
    };
    for (const NamedForm& form : forms) {
        StepRecordingFacade facade;
        facade.answer = 5;
        StepBuffers b;
        CCAP_ColorInterpolation step(&facade);
        step.SieveMoireSwitch = 7;
        EXPECT_EQ((step.*form.method)(b.w, b.h, b.In(0), &b.region, b.Out(0), b.Out(1), b.Out(2)), 5) << form.name;
        // Stops the test unless exactly one call was recorded, since the checks below index the
        // first one.
        ASSERT_EQ(facade.Operations(), std::vector<std::string>{"Interpolate"}) << form.name;
        const FacadeCall& call = facade.calls[0];
        EXPECT_EQ(call.code, form.code) << form.name;
        EXPECT_EQ(facade.Ints(2000)[0], form.sieveMoire) << form.name;
        EXPECT_EQ(step.SieveMoireSwitch, form.sieveMoire) << form.name << ": the switch is kept";
        // StepBuffers sets the region's flag to 1, so a cleared flag at the facade shows that the
        // step prepared its copy before the call.
        EXPECT_NE(call.region, &b.region) << "the step's own copy goes to the facade";
        EXPECT_FALSE(call.regionFlag);
        EXPECT_EQ(call.first.rows, b.h);
        EXPECT_EQ(call.first.cols, b.w);
        EXPECT_EQ(call.first.data, b.In(0));
        // The region spans columns 2 to 9 and rows 1 to 6, both ends included, so the output
        // matrix is 6 rows by 8 columns while the input keeps the frame's 10 by 12. The matrix
        // recorded as last is the one over the first output plane.
        EXPECT_EQ(call.last.rows, b.regionRows);
        EXPECT_EQ(call.last.cols, b.regionCols);
        EXPECT_EQ(call.last.data, b.Out(0));
    }
}

// The fast form writes whatever the switch member holds, so its result depends on the call before
// it: 0 after the pure form, 1 after the anti-sieve form.
TEST(CCAP_ColorInterpolation, FastKeepsTheSwitchTheLastNamedFormSet)
{
    StepRecordingFacade facade;
    facade.answer = 0;
    StepBuffers b;
    CCAP_ColorInterpolation step(&facade);
    step.InterpolatePur(b.w, b.h, b.In(0), &b.region, b.Out(0), b.Out(1), b.Out(2));
    step.InterpolateFast(b.w, b.h, b.In(0), &b.region, b.Out(0), b.Out(1), b.Out(2));
    EXPECT_EQ(facade.Ints(2000)[0], 0);
    step.InterpolateWithAntiSieveMoire(b.w, b.h, b.In(0), &b.region, b.Out(0), b.Out(1), b.Out(2));
    step.InterpolateFast(b.w, b.h, b.In(0), &b.region, b.Out(0), b.Out(1), b.Out(2));
    EXPECT_EQ(facade.Ints(2000)[0], 1);
    EXPECT_EQ(facade.calls.back().code, 2018);
}

// A null region is replaced by one over the frame. Its last column and row are inclusive, so 12 ×
// 10 gives 11 and 9, and the outputs take the frame's size.
TEST(CCAP_ColorInterpolation, WithoutARegionTheWholeFrameIsInterpolated)
{
    StepRecordingFacade facade;
    facade.answer = 0;
    StepBuffers b;
    CCAP_ColorInterpolation step(&facade);
    step.InterpolateFast(b.w, b.h, b.In(0), nullptr, b.Out(0), b.Out(1), b.Out(2));
    ASSERT_EQ(facade.calls.size(), 1u);
    // The recorded pointer is followed after the call has returned, so the region the step passes
    // must outlive that call and cannot be a local of the work method.
    const auto* region = dynamic_cast<const CBereich_Offset*>(facade.calls[0].region);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->lastCol, b.w - 1);
    EXPECT_EQ(region->lastRow, b.h - 1);
    EXPECT_EQ(region->bayerOffset, 0);
    EXPECT_EQ(facade.calls[0].last.cols, b.w);
    EXPECT_EQ(facade.calls[0].last.rows, b.h);
}

TEST(CCAP_ColorInterpolation, BorderWidthsAreTheFacadesAfterAParameterWrite)
{
    StepRecordingFacade facade;
    CCAP_ColorInterpolation step(&facade);
    step.DemosaicValue = 3;
    const int pure = step.GetMaxRandInterpolatePur();
    // The qualified name calls the base class's answer directly and bypasses the recording
    // override, so the expected values add nothing to the recorded calls and the count below stays
    // at 2. It is asked after the step's own query, when the step's parameters are already in the
    // sets.
    EXPECT_EQ(pure, facade.ZaleqInterpolationsInterface1::GetMaxRand(2133));
    const int fast = step.GetMaxRandInterpolateFast();
    EXPECT_EQ(fast, facade.ZaleqInterpolationsInterface1::GetMaxRand(2018));
    // The value given to the member arrives in integer 7 although no write was called here: asking
    // for the border width writes the parameters first.
    EXPECT_EQ(facade.Ints(2000)[7], 3);
    ASSERT_EQ(facade.calls.size(), 2u);
    EXPECT_EQ(facade.calls[0].code, 2133);
    EXPECT_EQ(facade.calls[1].code, 2018);
}

// Each pair of integers in set 4001 is a lower and an upper bound. Reading gives the centre (4000
// + 5000) / 2 = 4500 and the width 5000 - 4000 = 1000; writing takes the centre minus and plus
// half the width.
TEST(CCAP_ColorInterpolation, RangesAreReadAsCentreAndWidthAndWrittenBackAsBounds)
{
    StepRecordingFacade facade;
    const std::vector<int> bounds = {0, 20, 4000, 5000, 0, 2, -50, 950};
    facade.SetInts(4001, bounds);
    // Integers 2 and 3 have no member in the step, so 91 and 92 are markers that must survive the
    // write further down.
    facade.SetInts(2000, {0, 2, 91, 92, 3, 4, 5, 6, 0});
    CCAP_ColorInterpolation step(&facade);
    ASSERT_EQ(step.UpdateParameterFromInterface(), 0);
    const CCAP_Range expected[4] = {{10, 20}, {4500, 1000}, {1, 2}, {450, 1000}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(step.Ranges[i].centre, expected[i].centre) << i;
        EXPECT_EQ(step.Ranges[i].width, expected[i].width) << i;
    }
    EXPECT_EQ(step.SieveMoireSwitch, 0);
    EXPECT_EQ(step.RelativeMode, 2);
    EXPECT_EQ(step.DemosaicValues[2], 5);
    EXPECT_EQ(step.DemosaicValue, 6);
    EXPECT_EQ(step.BorderMode, 0);
    // The nines wipe the bounds, so the values found after the write can only come from the step's
    // members.
    facade.SetInts(4001, {9, 9, 9, 9, 9, 9, 9, 9});
    // Half of 21 is 10 in integers, so centre 10 gives the bounds 0 and 20, and the next read
    // returns width 20.
    step.Ranges[0].width = 21;  // an odd width loses one
    step.BorderMode = 4;
    ASSERT_EQ(step.UpdateParameterToInterface(), 0);
    EXPECT_EQ(facade.Ints(4001), (std::vector<int>{0, 20, 4000, 5000, 0, 2, -50, 950}));
    EXPECT_EQ(facade.Ints(2000), (std::vector<int>{0, 2, 91, 92, 3, 4, 5, 6, 4})) << "integers 2 and 3 kept";
    step.UpdateParameterFromInterface();
    EXPECT_EQ(step.Ranges[0].width, 20);
}

// The step's result has to match, sample for sample, a direct call on a second facade that was
// given the same parameters. Separate facades keep one run from influencing the other.
TEST(CCAP_ColorInterpolation, PureInterpolationEqualsTheFacadesOwnRun)
{
    constexpr int w = 64, h = 64;
    std::vector<unsigned short> mosaic(w * h);
    // The integer division i / w is the row number, so rows are shifted against each other and the
    // mosaic has no flat areas. Sample 65, in row 1, is 65 × 37 + 101 = 2506; the remainder keeps
    // values below 4000.
    for (int i = 0; i < w * h; ++i)
        mosaic[i] = static_cast<unsigned short>((i * 37 + i / w * 101) % 4000);
    CBereich_Offset region;
    region.Init2(0, 0, w - 1, h - 1, 1);
    std::vector<unsigned short> planes[3], direct[3];
    for (int i = 0; i < 3; ++i) {
        planes[i].assign(w * h, 0);
        direct[i].assign(w * h, 0);
    }
    std::unique_ptr<ZaleqInterpolationsInterface> facade(CreateZaleqInterpolationsInterface(16383));
    CCAP_ColorInterpolation step(facade.get());
    ASSERT_EQ(step.InterpolatePur(w, h, mosaic.data(), &region, planes[0].data(), planes[1].data(), planes[2].data()), 0);

    std::unique_ptr<ZaleqInterpolationsInterface> other(CreateZaleqInterpolationsInterface(16383));
    CCAP_ColorInterpolation writer(other.get());
    // The pure form sets the switch to 0 before it runs, so the direct run needs the same value in
    // its facade; otherwise the two could be computing different things.
    writer.SieveMoireSwitch = 0;
    writer.UpdateParameterToInterface();
    CI2Matrix m, p[3];
    // Init takes the rows before the columns, the reverse of the step methods, which take the
    // width first.
    m.Init(h, w, mosaic.data());
    for (int i = 0; i < 3; ++i)
        p[i].Init(h, w, direct[i].data());
    ASSERT_EQ(other->Interpolate(2133, &region, &m, &p[0], &p[1], &p[2]), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(planes[i], direct[i]) << i;
}

// --- the filter steps that write their own sets inside the work method ---

struct FilterRow {
    const char* name;
    // Builds the step on the given facade and returns what its work method returned. The step is
    // gone when this ends, so later checks can look only at the facade and the buffers.
    std::function<int(StepRecordingFacade&, StepBuffers&)> run;
    const char* operation;
    int code;
    int set;
    // Contents of the set before the run and expected after it; the length of the second also
    // decides how many integers are read back.
    std::vector<int> before;
    std::vector<int> after;
    bool regionSized;  // outputs of the region's size (else of the frame's)
};

// A 9 in an expected set marks a position the step must leave as it found it. The table thereby
// fixes which integers belong to a step as well as their values.
TEST(FilterSteps, EachWritesItsPositionsAndReachesItsOperation)
{
    const std::vector<int> nines8(8, 9);
    const FilterRow rows[] = {
        {"FilterAbsolut",
         [](StepRecordingFacade& f, StepBuffers& b) {
             CCAP_AntiSieveMoire step(&f);
             // Half of the odd width 1001 is 500, so the bounds become 4000 and 5000. This form
             // writes the first four integers of set 4001.
             step.AbsoluteRanges[1] = {4500, 1001};
             return step.FilterAbsolut(b.w, b.h, b.In(0), b.In(1), b.In(2), &b.region, b.Out(0), b.Out(1), b.Out(2));
         },
         "SiebMoireFilter", 4007, 4001, nines8, {0, 20, 4000, 5000, 9, 9, 9, 9}, true},
        {"FilterRelativ",
         [](StepRecordingFacade& f, StepBuffers& b) {
             // The relative form writes the other half of set 4001, integers 4 to 7, from the
             // step's default ranges.
             CCAP_AntiSieveMoire step(&f);
             return step.FilterRelativ(b.w, b.h, b.In(0), b.In(1), b.In(2), &b.region, b.Out(0), b.Out(1), b.Out(2));
         },
         "SiebMoireFilter", 4008, 4001, nines8, {9, 9, 9, 9, 0, 2, -50, 950}, true},
        {"Bandpass",
         [](StepRecordingFacade& f, StepBuffers& b) {
             CCAP_BandpassAntiMoire step(&f);
             return step.Filter(b.w, b.h, b.In(0), b.In(1), b.In(2), &b.region, b.Out(0), b.Out(1), b.Out(2));
         },
         "BPMoireFilter", 7003, 7001, {9, 9, 9, 9}, {1, 20, 50, 400}, true},
        {"Sigma",
         [](StepRecordingFacade& f, StepBuffers& b) {
             // This form takes no region, so its outputs are expected at the frame's size.
             CCAP_SigmaMoire step(&f);
             return step.Filter(b.w, b.h, b.In(0), b.In(1), b.In(2), b.Out(0), b.Out(1), b.Out(2));
         },
         "SigmaMoireFilter", 8005, 8001, {9, 9}, {10, 50}, false},
        {"Smoothing",
         [](StepRecordingFacade& f, StepBuffers& b) {
             // Smoothing writes into set 2000, which the interpolation step uses too, so it may
             // change only its own integers 4 and 6. The Mac form below differs just in its code.
             CCAP_ColorSmoothing step(&f);
             return step.Smoothing(b.w, b.h, b.In(0), b.In(1), b.In(2), b.Out(0), b.Out(1), b.Out(2));
         },
         "FarbGlaettung", 9002, 2000, {9, 9, 9, 9, 9, 9, 9, 9, 9}, {9, 9, 9, 9, 10, 9, 100, 9, 9}, false},
        {"SmoothingMac",
         [](StepRecordingFacade& f, StepBuffers& b) {
             CCAP_ColorSmoothing step(&f);
             return step.SmoothingMac(b.w, b.h, b.In(0), b.In(1), b.In(2), b.Out(0), b.Out(1), b.Out(2));
         },
         "FarbGlaettung", 9003, 2000, {9, 9, 9, 9, 9, 9, 9, 9, 9}, {9, 9, 9, 9, 10, 9, 100, 9, 9}, false},
    };
    for (const FilterRow& row : rows) {
        StepRecordingFacade facade;
        facade.answer = 6;
        facade.SetInts(row.set, row.before);
        // The value 4095 differs from the 16383 that these steps write into the general set, which
        // makes the write visible; 77 and the doubles must come through untouched.
        facade.SetInts(1999, {4095, 77});
        const std::vector<double> generalDoubles = {1.5, 2.5, 3.5};
        facade.SetDoubles(1999, generalDoubles);
        StepBuffers b;
        EXPECT_EQ(row.run(facade, b), 6) << row.name;
        EXPECT_EQ(facade.Ints(row.set, static_cast<int>(row.after.size())), row.after) << row.name;
        EXPECT_EQ(facade.Ints(1999), (std::vector<int>{16383, 77})) << row.name << ": set 1999 integer 0 only";
        EXPECT_EQ(facade.Doubles(1999), generalDoubles) << row.name;
        ASSERT_EQ(facade.Operations(), std::vector<std::string>{row.operation}) << row.name;
        const FacadeCall& call = facade.calls[0];
        EXPECT_EQ(call.code, row.code) << row.name;
        EXPECT_EQ(call.first.data, b.In(0));
        EXPECT_EQ(call.first.cols, b.w);
        EXPECT_EQ(call.last.data, b.Out(0));
        EXPECT_EQ(call.last.cols, row.regionSized ? b.regionCols : b.w) << row.name;
        EXPECT_EQ(call.last.rows, row.regionSized ? b.regionRows : b.h) << row.name;
        if (row.regionSized) {
            EXPECT_NE(call.region, &b.region);
            EXPECT_FALSE(call.regionFlag);
        }
    }
}

// The overload with a leading code uses it for that call alone. The step is called with the
// member's 11013 first and with 11020 second, and the member must still be 11013 afterwards.
TEST(FilterSteps, TheSharpeningCodeGivenToOneCallLeavesTheMemberAlone)
{
    StepRecordingFacade facade;
    facade.answer = 0;
    // The step owns the first ten integers of this set; the last four nines show that a write
    // stops there.
    facade.SetInts(11001, std::vector<int>(14, 9));
    StepBuffers b;
    CCAP_SharpeningFilter step(&facade);
    step.SharpeningFilter(b.w, b.h, b.In(0), b.In(1), b.In(2), &b.region, b.Out(0), b.Out(1), b.Out(2));
    step.SharpeningFilter(11020, b.w, b.h, b.In(0), b.In(1), b.In(2), &b.region, b.Out(0), b.Out(1), b.Out(2));
    ASSERT_EQ(facade.Operations(), (std::vector<std::string>{"SchaerfeFilter", "SchaerfeFilter"}));
    EXPECT_EQ(facade.calls[0].code, 11013);
    EXPECT_EQ(facade.calls[1].code, 11020);
    EXPECT_EQ(step.FilterCode, 11013);
    EXPECT_EQ(facade.calls[1].last.cols, b.regionCols);
    EXPECT_EQ(facade.Ints(11001), (std::vector<int>{1, 1, 0, 1, 1, 0, 0, 1, 1, 1, 9, 9, 9, 9}));
    facade.SetInts(11001, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    step.UpdateParameterFromInterface();
    EXPECT_EQ(step.SharpeningPrm[9], 11);
}

// Reading divides double 8 by double 4 to get the ratio, and writing multiplies the ratio by the
// current double 4 to get double 8 back. A change to DeepValuePrm4 therefore moves both doubles:
// 10 / 4 = 2.5, and with 2.0 the write gives 2.5 × 2.0 = 5.0.
TEST(FilterSteps, TheDeepValueRatioStandsForDouble8OverDouble4)
{
    StepRecordingFacade facade;
    facade.answer = 3;
    CCAP_ColorNoiseDeepValueFilter step(&facade);
    // Double 4 is 0 here, a divisor the read must not use; it falls back to a ratio of 1.0, so the
    // write with 3.0 puts 3 into double 8.
    facade.SetDoubles(12001, {1, 2, 3, 4.5, 0, 6, 7, 8, 9});
    step.UpdateParameterFromInterface();
    EXPECT_EQ(step.DeepValueRatio, 1.0) << "double 4 of 0";
    EXPECT_EQ(step.DeepValuePrm[1], 2.0);
    step.DeepValuePrm4 = 3.0;
    step.UpdateParameterToInterface();
    EXPECT_EQ(facade.Doubles(12001), (std::vector<double>{1, 2, 3, 4.5, 3, 6, 7, 8, 3}));
    facade.SetDoubles(12001, {1, 2, 3, 4.5, 4, 6, 7, 8, 10});
    step.UpdateParameterFromInterface();
    EXPECT_EQ(step.DeepValueRatio, 2.5);
    step.DeepValuePrm4 = 2.0;
    StepBuffers b;
    EXPECT_EQ(step.ColorNoiseDeepValueFilter(b.w, b.h, b.Out(0), b.Out(1), b.Out(2), &b.region), 3);
    EXPECT_EQ(facade.Doubles(12001)[8], 5.0);
    ASSERT_EQ(facade.Operations(), std::vector<std::string>{"FarbRauschTiefwertFilter"});
    EXPECT_EQ(facade.calls[0].code, 12009);
    EXPECT_EQ(facade.calls[0].first.cols, b.w) << "the planes are filtered in place at the frame's size";
    EXPECT_FALSE(facade.calls[0].regionFlag);
}

TEST(FilterSteps, DynamicAdaptionWritesItsDoublesExceptInTheOPForm)
{
    StepRecordingFacade facade;
    facade.answer = 0;
    const std::vector<double> before = {9, 9, 9, 9, 9};
    facade.SetDoubles(14001, before);
    StepBuffers b;
    CCAP_RGBDynamicAdaption step(&facade);
    // The OP form has to run first: the nines are still in the set then, and the plain form would
    // overwrite them.
    step.RGBDynamicAdaptionOP(b.w, b.h, 3, b.Out(0), b.Out(1), b.Out(2));
    EXPECT_EQ(facade.Doubles(14001), before);
    step.RGBDynamicAdaption(b.w, b.h, 3, b.Out(0), b.Out(1), b.Out(2));
    EXPECT_EQ(facade.Doubles(14001), (std::vector<double>{0.125, 0.5, 0.2989, 0.5866, 0.1145}));
    EXPECT_EQ(facade.Operations(), (std::vector<std::string>{"RGBDynamikanpassung", "RGBDynamikanpassung"}));
    EXPECT_EQ(facade.calls[0].code, 14003);
    EXPECT_EQ(facade.calls[0].first.data, b.Out(0));
}

TEST(FilterSteps, DestitchWritesItsSetInMemberOrder)
{
    StepRecordingFacade facade;
    facade.answer = 0;
    // One plane serves as input and output, as the method takes a single image pointer.
    std::vector<unsigned short> image(12 * 10);
    CCAP_Destitch step(&facade);
    EXPECT_EQ(step.Destitch(12, 10, image.data()), 0);
    EXPECT_EQ(facade.Ints(16001, 3), (std::vector<int>{576, 40, 3}));
    EXPECT_EQ(facade.Doubles(16001, 1), std::vector<double>{2.6});
    ASSERT_EQ(facade.Operations(), std::vector<std::string>{"Destitch"});
    EXPECT_EQ(facade.calls[0].code, 16003);
    EXPECT_EQ(facade.calls[0].first.data, image.data());
    // New values for the opposite direction: the third integer and the only double seeded must
    // arrive in their members.
    facade.SetInts(16001, {1, 2, 4});
    facade.SetDoubles(16001, {3.0});
    step.UpdateParameterFromInterface();
    EXPECT_EQ(step.DestitchPrm2, 4);
    EXPECT_EQ(step.DestitchFactor, 3.0);
}

// --- ownership ---

template <class Step>
void CheckOwnership()
{
    std::unique_ptr<ZaleqInterpolationsInterface> given(CreateZaleqInterpolationsInterface(16383));
    { Step borrowing(given.get()); }
    // The borrowing step is already destroyed here, so this call works only if its destructor left
    // the given facade alone.
    EXPECT_EQ(given->GetLastError(), 0) << "a given facade outlives the step";
    auto owner = std::make_unique<Step>();
    ASSERT_NE(owner->Facade(), nullptr);
    {
        Step copy(*owner);
        EXPECT_EQ(copy.Facade(), owner->Facade());
        // This step starts on the given facade and is then assigned the owner's. Assignment must
        // drop the first without deleting it, and the destructors of both copies must leave the
        // second to its creator.
        Step assigned(given.get());
        assigned = *owner;
        EXPECT_EQ(assigned.Facade(), owner->Facade());
    }
    EXPECT_EQ(owner->UpdateParameterToInterface(), 0) << "the copies left the facade alive";
}

// A facade is deleted by the step that made it and by no copy, assignee or borrower. A second
// delete would hit the owner, or the unique_ptr that holds the given facade.
TEST(FilterSteps, OnlyTheCreatorDeletesTheFacade)
{
    CheckOwnership<CCAP_ColorInterpolation>();
    CheckOwnership<CCAP_AntiSieveMoire>();
    CheckOwnership<CCAP_BandpassAntiMoire>();
    CheckOwnership<CCAP_SigmaMoire>();
    CheckOwnership<CCAP_ColorSmoothing>();
    CheckOwnership<CCAP_NoiseFilter>();
    CheckOwnership<CCAP_SharpeningFilter>();
    CheckOwnership<CCAP_ColorNoiseDeepValueFilter>();
    CheckOwnership<CCAP_RGBDynamicAdaption>();
    CheckOwnership<CCAP_Destitch>();
}

}  // namespace

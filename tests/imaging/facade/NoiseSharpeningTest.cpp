// The noise, sharpening and edge-smoothing operations: which filter a code runs in each form,
// the filters' results against bare runs of the same classes, region copies, the step entries and
// the monitor.
#include <gtest/gtest.h>

#include <typeindex>
#include <typeinfo>

#include "InterpolationFixture.h"
#include "imaging/base/FarbDifferenzen.h"
#include "imaging/facade/ZaleqFilterChoice.h"
#include "imaging/filters/ADProcessing001.h"
#include "imaging/filters/KantenGlaettungVarianten.h"
#include "imaging/filters/RauschfilterLM001.h"
#include "imaging/filters/RauschfilterLM002.h"
#include "imaging/filters/RauschfilterLM003.h"
#include "imaging/filters/RauschfilterLM010.h"
#include "imaging/filters/RauschfilterLM013.h"
#include "imaging/filters/SchaerfeFilterVarianten.h"

namespace {

using namespace facade_test;
using gravimund::NoiseForm;
using gravimund::NoiseRoute;

// 14-bit structure (a ramp and bars) with pseudo-random noise, different per seed.
Plane NoisyPlane(int rows, int cols, unsigned seed)
{
    Plane plane(rows, cols);
    // Unsigned arithmetic wraps by definition, so a seed gives the same plane on every run, and
    // the facade and the bare filter can be fed equal input.
    unsigned state = seed * 2654435761u + 1;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            state = state * 1664525u + 1013904223u;
            // The upper half of the state is used because the low bits of such a generator repeat
            // after short periods. The remainder 0 to 600 becomes noise of -300 to 300.
            const int noise = static_cast<int>((state >> 16) % 601) - 300;
            // Bars five rows high alternate: at column 0 the base is 8000 in rows 0 to 4 and 2000
            // in rows 5 to 9.
            const int base = 2000 + 40 * c + ((r / 5) % 2 == 0 ? 6000 : 0);
            plane.at(r, c) = static_cast<uint16_t>(std::clamp(base + noise, 0, 16383));
        }
    }
    return plane;
}

// Gives a plane with samples of its own, since many operations here write in place and the tests
// still need the untouched input afterwards.
Plane Copy(const Plane& plane)
{
    Plane copy(plane.rows(), plane.cols());
    for (int r = 0; r < plane.rows(); ++r)
        for (int c = 0; c < plane.cols(); ++c)
            copy.at(r, c) = plane.at(r, c);
    return copy;
}

// The limits are inclusive, hence the + 1: rows 6 to 29 and columns 9 to 40 give a part of 24 x 32
// whose sample (0, 0) is (6, 9) of the source. The region must lie inside the plane.
Plane RegionOf(const Plane& plane, const CBereich& region)
{
    Plane part(region.lastRow - region.firstRow + 1, region.lastCol - region.firstCol + 1);
    for (int r = 0; r < part.rows(); ++r)
        for (int c = 0; c < part.cols(); ++c)
            part.at(r, c) = plane.at(region.firstRow + r, region.firstCol + c);
    return part;
}

// A colour image for these tests. The seeded form gives its planes consecutive seeds, so the green
// plane of seed 7 equals NoisyPlane with seed 8.
struct Three {
    Three(int rows, int cols, unsigned seed)
        : red(NoisyPlane(rows, cols, seed)), green(NoisyPlane(rows, cols, seed + 1)),
          blue(NoisyPlane(rows, cols, seed + 2))
    {
    }
    Three(Plane r, Plane g, Plane b) : red(std::move(r)), green(std::move(g)), blue(std::move(b)) {}
    static Three Zeros(int rows, int cols) { return Three(Plane(rows, cols), Plane(rows, cols), Plane(rows, cols)); }
    // The leading :: is needed, because inside the struct the plain name finds this member instead
    // of the free function.
    Three Copy() const { return Three(::Copy(red), ::Copy(green), ::Copy(blue)); }
    Three Region(const CBereich& region) const
    {
        return Three(RegionOf(red, region), RegionOf(green, region), RegionOf(blue, region));
    }
    // Compares the sample sequences only; rows and columns are not compared separately.
    bool operator==(const Three& other) const
    {
        return red.samples() == other.red.samples() && green.samples() == other.green.samples() &&
               blue.samples() == other.blue.samples();
    }

    Plane red;
    Plane green;
    Plane blue;
};

class NoiseSharpeningTest : public FacadeTest {
protected:
    // The whole-plane forms work in place, so the planes passed in hold the result afterwards.
    // Tests therefore compute their expected planes before calling.
    int Rgb(int code, Three& planes)
    {
        return facade.RauschFilterRGB(code, &planes.red.matrix, &planes.green.matrix, &planes.blue.matrix);
    }
    int Sharpen(int code, Three& planes)
    {
        return facade.SchaerfeFilterRGB(code, &planes.red.matrix, &planes.green.matrix, &planes.blue.matrix);
    }
    // The region form reads from one set of planes and writes to another of the region's size.
    int Region(int code, CBereich_Offset& region, Three& in, Three& out)
    {
        return facade.RauschFilter(code, &region, &in.red.matrix, &in.green.matrix, &in.blue.matrix, &out.red.matrix,
                                   &out.green.matrix, &out.blue.matrix);
    }

    // A bare edge-weighted or curvature filter set up from the facade's sets as the facade does.
    template <class Filter>
    void Configure(Filter& filter, bool generalSet)
    {
        filter.SetParameter(facade.satz6001.ints, facade.satz6001.doubles);
        // The general set 1999 goes only to filters derived from RauschfilterLM000. Because the
        // test is made at compile time, a class outside that family need not have
        // SetParameterZQIA, and generalSet has no effect on it.
        if constexpr (std::is_base_of_v<RauschfilterLM000, Filter>) {
            if (generalSet)
                filter.SetParameterZQIA(facade.satz1999.ints, facade.satz1999.doubles);
        }
    }
    template <class Filter>
    Three BareThree(const Three& input, bool generalSet = true)
    {
        // Filterung takes non-const planes, so it gets a copy and the caller's input stays const.
        Three in = input.Copy();
        Three out = Three::Zeros(input.red.rows(), input.red.cols());
        Filter filter;
        Configure(filter, generalSet);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
        // be used in a function that has a result.
        EXPECT_EQ(filter.Filterung(&in.red.matrix, &in.green.matrix, &in.blue.matrix, &out.red.matrix,
                                   &out.green.matrix, &out.blue.matrix),
                  0);
        return out;
    }
};

TEST(NoiseFilterChoice, RoutesByCodeAndForm)
{
    struct Case {
        int code;
        NoiseForm form;
        NoiseRoute route;
    };
    const NoiseForm three = NoiseForm::ThreePlanes, one = NoiseForm::OnePlane, mosaic = NoiseForm::Mosaic;
    // The form matters as much as the code: 6004 uses colour differences only with three planes,
    // 6006 has no diffusion for a single plane, and 6022 gets its own filter class only with three
    // planes. Unlisted codes such as 6023 and -1 fall back to the held SUSAN filter.
    const Case cases[] = {
        {6002, three, NoiseRoute::HeldZaleq},
        {6002, mosaic, NoiseRoute::HeldZaleq},
        {6003, one, NoiseRoute::HeldSusan},
        {6004, three, NoiseRoute::SusanColourDifferences},
        {6004, one, NoiseRoute::HeldSusan},
        {6004, mosaic, NoiseRoute::HeldSusan},
        {6006, three, NoiseRoute::Diffusion},
        {6006, mosaic, NoiseRoute::Diffusion},
        {6006, one, NoiseRoute::HeldSusan},
        {6022, three, NoiseRoute::FilterClass},
        {6022, one, NoiseRoute::HeldSusan},
        {6022, mosaic, NoiseRoute::HeldSusan},
        {6005, one, NoiseRoute::FilterClass},
        {6016, mosaic, NoiseRoute::FilterClass},
        {6021, three, NoiseRoute::FilterClass},
        {6012, three, NoiseRoute::HeldSusan},
        {6015, mosaic, NoiseRoute::HeldSusan},
        {6001, three, NoiseRoute::HeldSusan},
        {6023, one, NoiseRoute::HeldSusan},
        {-1, mosaic, NoiseRoute::HeldSusan},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gravimund::NoiseRouteOf(c.code, c.form), c.route) << c.code << " " << static_cast<int>(c.form);
}

TEST(NoiseFilterChoice, MakesTheClassOfEachCode)
{
    // The codes left out of this run, 6006 and 6012 to 6015, have no class to make; the routes
    // above send them to diffusion or SUSAN.
    const std::pair<int, std::type_index> noise[] = {
        {6005, typeid(RauschfilterLM000)},     {6007, typeid(RauschfilterLM001)},
        {6008, typeid(RauschfilterLM002)},     {6009, typeid(RauschfilterLM003)},
        {6010, typeid(RauschfilterLM010)},     {6011, typeid(RauschfilterLM013)},
        {6016, typeid(RauschfilterKrmGlt000)}, {6017, typeid(RauschfilterKrmGlt001)},
        {6018, typeid(RauschfilterKrmGlt002)}, {6019, typeid(RauschfilterLM003A)},
        {6020, typeid(RauschfilterLM003B)},    {6021, typeid(RauschfilterLM003C)},
        {6022, typeid(RauschfilterLM003D)},
    };
    for (const auto& entry : noise) {
        // Plain locals serve the lambda below; C++17 does not let a lambda capture structured
        // bindings.
        const int code = entry.first;
        const std::type_index type = entry.second;
        const gravimund::NoiseFilter filter = gravimund::MakeNoiseFilter(code);
        // The result is a variant of pointers. typeid is applied to the object pointed to and
        // compared exactly, so a derived class in place of the listed one fails.
        std::visit([&](const auto& made) { EXPECT_EQ(std::type_index(typeid(*made)), type) << code; }, filter);
    }
    // Codes outside 11002 to 11013 give SchaerfeFilter000 here, -1 included. The facade differs:
    // its -1 runs as 11013, as the camera sequence test shows.
    const std::pair<int, std::type_index> sharpening[] = {
        {11002, typeid(SchaerfeFilter000)},  {11003, typeid(SchaerfeFilter001)},  {11004, typeid(SchaerfeFilter002)},
        {11005, typeid(SchaerfeFilter003)},  {11006, typeid(KantenGlaettung000)}, {11007, typeid(KantenGlaettung001)},
        {11008, typeid(KantenGlaettung002)}, {11009, typeid(KantenGlaettung003)}, {11010, typeid(KantenGlaettung004)},
        {11011, typeid(KantenGlaettung005)}, {11012, typeid(SchaerfeFilter004)},  {11013, typeid(SchaerfeFilter005)},
        {11001, typeid(SchaerfeFilter000)},  {11014, typeid(SchaerfeFilter000)},  {-1, typeid(SchaerfeFilter000)},
    };
    for (const auto& entry : sharpening) {
        const int code = entry.first;
        const std::type_index type = entry.second;
        const gravimund::SharpeningFilter filter = gravimund::MakeSharpeningFilter(code);
        std::visit([&](const auto& made) { EXPECT_EQ(std::type_index(typeid(*made)), type) << code; }, filter);
    }
}

// The camera library's stage: its two sharpening settings, the default sharpening code, then the
// curvature filter with its pass counts and strength.
TEST_F(NoiseSharpeningTest, TheCameraLibrarySequenceSharpensAndDenoisesAsTheBareFilters)
{
    Three frame(48, 64, 7);
    int ints[40] = {};
    double doubles[30] = {};
    // Reading the whole set first and writing it back changes only the two entries set here and
    // keeps the others.
    ASSERT_EQ(facade.GetParameter(11001, ints, doubles), 0);
    ints[0] = 2;
    ints[1] = 3;
    ASSERT_EQ(facade.SetParameter(11001, ints, doubles), 0);

    Three expected = frame.Copy();
    {
        Three in = frame.Copy();
        SchaerfeFilter005 sharpening;
        // Local tables keep the bare run from touching the ones the facade lends to its own
        // filter.
        DaempfungsLut000 damping;
        WurzelLuts000 roots;
        sharpening.SetParameter(facade.satz11001.ints, facade.satz11001.doubles);
        sharpening.SetParameterZQIA(facade.satz1999.ints, facade.satz1999.doubles);
        sharpening.SetDaempfungsLut(&damping);
        sharpening.SetWurzelLuts(&roots);
        ASSERT_EQ(sharpening.Schaerfung(&in.red.matrix, &in.green.matrix, &in.blue.matrix, &expected.red.matrix,
                                        &expected.green.matrix, &expected.blue.matrix),
                  0);
    }
    ASSERT_EQ(Sharpen(-1, frame), 0);
    ASSERT_EQ(frame, expected);
    // Entry 2 follows the start and copy entries. It shows that -1 was replaced by 11013 before
    // the entry was written.
    EXPECT_EQ(facade.stepTable->names[2], std::string("SchaerfeFilter 11013 : 48 64 0 0"));

    ASSERT_EQ(facade.GetParameter(6001, ints, doubles), 0);
    ints[31] = 2;
    ints[32] = 1;
    ints[33] = 1;
    ints[34] = 128;
    ASSERT_EQ(facade.SetParameter(6001, ints, doubles), 0);
    // The input is the frame as sharpened above, and the bare filter reads set 6001 from the
    // facade, so this must come after SetParameter and before the facade overwrites the frame.
    expected = BareThree<RauschfilterKrmGlt001>(frame, false);
    ASSERT_EQ(Rgb(6017, frame), 0);
    EXPECT_EQ(frame, expected);
    // Guards against a sequence that does nothing: seed 8 recreates the original green plane of
    // the frame.
    EXPECT_NE(frame.green.samples(), NoisyPlane(48, 64, 8).samples());
}

// The run's entries and the monitor's maximum, by form: the filter's three-plane count, its
// one-plane count, four of those for a mosaic.
TEST_F(NoiseSharpeningTest, TheWholePlaneFormsWriteTheirStepsAndSizeTheMonitor)
{
    Three frame(20, 30, 1);
    ASSERT_EQ(Rgb(6007, frame), 0);
    // The two notations differ within one run: start, copy and filter entries give 20 rows and 30
    // columns, while the end entry gives last minus first, 19 and 29.
    EXPECT_EQ(Steps(*facade.stepTable), (std::vector<StepEntry>{{0, "Start : 20 30 0 0"},
                                                                {1, "CopyMatrix : 20 30 0 0"},
                                                                {0, "Ende : 19 29 0 0"},
                                                                {2, "RauschFilter 6007 : 20 30 0 0"}}));
    EXPECT_EQ(facade.monitor.maxCount, 18);
    // The count ends exactly at its maximum, so a progress display reaches its full length.
    EXPECT_EQ(facade.monitor.count, 18);
    EXPECT_FALSE(facade.operationRunning);

    Plane plane = NoisyPlane(20, 30, 4);
    ASSERT_EQ(facade.RauschFilterEinzel(6007, &plane.matrix), 0);
    EXPECT_EQ(facade.monitor.maxCount, 5);
    // The one-plane form has no copy entry, unlike the three-plane form.
    EXPECT_EQ(StepNames(*facade.stepTable), (std::vector<std::string>{"Start", "Ende", "RauschFilter 6007"}));

    Plane mosaic = NoisyPlane(20, 30, 5);
    Plane out(20, 30);
    CBereich_Offset region = demosaic_test::Region(0, 0, 19, 29, 0);
    ASSERT_EQ(facade.RauschFilterBayermask(6007, &region, &mosaic.matrix, &out.matrix), 0);
    // Four times the one-plane count: 4 * 5 = 20.
    EXPECT_EQ(facade.monitor.maxCount, 20);
    EXPECT_EQ(Steps(*facade.stepTable),
              (std::vector<StepEntry>{{0, "Start : 19 29 0 0"}, {1, "Ende : 19 29 0 0"}}));
}

// Any non-zero answer ends the running operation.
int AbortEveryCount(int, int)
{
    return 1;
}

TEST_F(NoiseSharpeningTest, AnAbortingCallbackGivesFiveAndTheNextCallRunsNormally)
{
    facade.monitor.SetCountMsg(AbortEveryCount);
    // With an interval of 1 the callback is asked at every count, so the stop comes at the first
    // report.
    facade.monitor.callbackInterval = 1;
    Three frame(24, 32, 3);
    EXPECT_EQ(Rgb(6017, frame), gravimund::kAborted);
    // After an abort the count still stands at its maximum and the running flag is cleared. Were
    // the flag left set, the next call would count as nested and write no start entry.
    EXPECT_EQ(facade.monitor.count, facade.monitor.maxCount);
    EXPECT_FALSE(facade.operationRunning);
    EXPECT_EQ(Sharpen(11002, frame), gravimund::kAborted);
    // The filter entry is written even though the sharpening was aborted.
    EXPECT_EQ(StepNames(*facade.stepTable).back(), "SchaerfeFilter 11002");

    facade.monitor.SetCountMsg(nullptr);
    // The aborted frame is not reused; fresh planes from the same seed give both runs a defined
    // input.
    Three again(24, 32, 3);
    const Three expected = BareThree<RauschfilterKrmGlt001>(again, false);
    ASSERT_EQ(Rgb(6017, again), 0);
    EXPECT_EQ(again, expected);
    EXPECT_EQ(StepNames(*facade.stepTable),
              (std::vector<std::string>{"Start", "CopyMatrix", "Ende", "RauschFilter 6017"}));
}

// The SUSAN codes filter each plane with the facade's SUSAN configured from set 6001; a negative
// code stays negative in the region forms and selects it too.
TEST_F(NoiseSharpeningTest, SusanCodesFilterWithTheFacadesSusan)
{
    const Plane input = NoisyPlane(30, 36, 11);
    CBereich_Offset region = demosaic_test::Region(0, 0, 29, 35, 0);
    CNoisefilterSUSAN bare;
    // Set up by hand as the facade does: the maximum grey value from set 1999, the rest from set
    // 6001.
    bare.SetParameter(facade.satz1999.ints[0], facade.satz6001.ints[2], facade.satz6001.doubles[2],
                      facade.satz6001.ints[3]);
    Plane plain(30, 36), sites(30, 36);
    Plane in = Copy(input);
    // WorkCI is the reference for the one-plane form and WorkBM for the mosaic form.
    ASSERT_EQ(bare.WorkCI(&region, &in.matrix, &plain.matrix), 0);
    ASSERT_EQ(bare.WorkBM(&region, &in.matrix, &sites.matrix), 0);
    // Ensures that the filter changes this input; otherwise an operation that merely copied it
    // would pass as well.
    ASSERT_NE(plain.samples(), input.samples());

    // 6099 and -1 stand for codes without a filter of their own.
    for (const int code : {6003, 6012, 6013, 6014, 6015, 6099, -1}) {
        Plane out(30, 36);
        ASSERT_EQ(facade.RauschFilter2(code, &region, &in.matrix, &out.matrix), 0) << code;
        EXPECT_EQ(out.samples(), plain.samples()) << code;
        Plane siteOut(30, 36);
        ASSERT_EQ(facade.RauschFilterBayermask(code, &region, &in.matrix, &siteOut.matrix), 0) << code;
        EXPECT_EQ(siteOut.samples(), sites.samples()) << code;
        EXPECT_EQ(facade.monitor.maxCount, 4) << code;
    }
}

// A failing filter: region copies of 10 × 12 into outputs of another size.
TEST_F(NoiseSharpeningTest, OnlyTheMosaicFormPassesTheFiltersFailureOn)
{
    Plane input = NoisyPlane(30, 36, 2);
    // The region has 10 rows and 12 columns, but the output has 11 rows, so the filter itself
    // refuses the pair.
    Plane out(11, 12);
    CBereich_Offset region = demosaic_test::Region(4, 6, 13, 17, 0);
    // The one-plane region form answers 0 even though its filter failed, so its result alone does
    // not tell a caller that the output was filled.
    EXPECT_EQ(facade.RauschFilter2(6005, &region, &input.matrix, &out.matrix), 0);
    EXPECT_EQ(facade.RauschFilterBayermask(6005, &region, &input.matrix, &out.matrix), gravimund::kPlanesDiffer);
    // The work plane is emptied on the failure path as well.
    EXPECT_EQ(facade.workPlane3.data, nullptr);
}

// Outputs of the region's size: the filter runs on copies of the region, the work planes are
// emptied afterwards; the entries carry last minus first and the region's origin.
TEST_F(NoiseSharpeningTest, ARegionSmallerThanThePlanesIsFilteredFromCopies)
{
    const Three input(40, 50, 21);
    CBereich_Offset region = demosaic_test::Region(6, 9, 29, 40, 0);
    // The reference is computed from the cut-out region alone, so a match shows that no sample
    // outside the region influences the result, not even at its borders.
    const Three regionInput = input.Region(region);
    for (const int code : {6005, 6009}) {
        Three in = input.Copy();
        Three out = Three::Zeros(24, 32);
        ASSERT_EQ(Region(code, region, in, out), 0) << code;
        const Three expected =
            code == 6005 ? BareThree<RauschfilterLM000>(regionInput) : BareThree<RauschfilterLM003>(regionInput);
        EXPECT_EQ(out, expected) << code;
        EXPECT_EQ(in, input) << "the caller's inputs stay as they were";
        EXPECT_EQ(facade.workPlane2.data, nullptr);
        EXPECT_EQ(facade.workPlane3.data, nullptr);
        // Rows 6 to 29 and columns 9 to 40 give 23 and 31, followed by the origin 6 9.
        EXPECT_EQ(Steps(*facade.stepTable),
                  (std::vector<StepEntry>{{0, "Start : 23 31 6 9"}, {1, "Ende : 23 31 6 9"}}));
    }

    // The one-plane form and its count plane: the plane's own one-plane count.
    Plane plane = Copy(input.green);
    Plane out(24, 32);
    ASSERT_EQ(facade.RauschFilter2(6007, &region, &plane.matrix, &out.matrix), 0);
    Plane regionPlane = RegionOf(input.green, region);
    Plane expected(24, 32);
    RauschfilterLM001 bare;
    Configure(bare, true);
    ASSERT_EQ(bare.Filterung(&regionPlane.matrix, &expected.matrix), 0);
    EXPECT_EQ(out.samples(), expected.samples());
    EXPECT_EQ(facade.workPlane3.data, nullptr);
}

// 6020 borrows the facade's square-root tables; a bare 003B without them refuses to run.
TEST_F(NoiseSharpeningTest, TheRootTableFiltersRunOnTheFacadesTables)
{
    const Three input(24, 28, 31);
    Three in = input.Copy();
    RauschfilterLM003B bare;
    Configure(bare, true);
    // Here the bare filter borrows the facade's tables instead of its own, so both runs work from
    // the same tables.
    bare.SetWurzelLuts(&facade.wurzelLuts);
    Three expected = Three::Zeros(24, 28);
    ASSERT_EQ(bare.Filterung(&in.red.matrix, &in.green.matrix, &in.blue.matrix, &expected.red.matrix,
                             &expected.green.matrix, &expected.blue.matrix),
              0);
    Three frame = input.Copy();
    ASSERT_EQ(Rgb(6020, frame), 0);
    EXPECT_EQ(frame, expected);
}

// Only green goes through SUSAN; red and blue are rebuilt on it and clamped to 0 … maximum.
TEST_F(NoiseSharpeningTest, ColourDifferenceSusanFiltersOnlyGreen)
{
    Three frame(26, 30, 41);
    // Two planted extremes force the clamping: red minus green is 16383 at (3, 3), blue minus
    // green is -16383 at (5, 5). If SUSAN raised that green from 0 to 5000, red would become 21383
    // and is cut to 16383; if it lowered the other from 16383 to 9000, blue would become -7383 and
    // is cut to 0.
    frame.red.at(3, 3) = 16383;
    frame.green.at(3, 3) = 0;
    frame.blue.at(5, 5) = 0;
    frame.green.at(5, 5) = 16383;
    const Three input = frame.Copy();

    Three expected = input.Copy();
    CBereich_Offset whole = demosaic_test::Region(0, 0, 25, 29, 0);
    Plane green = Copy(input.green);
    // The colour-difference helpers report success with 1, while the filters use 0.
    ASSERT_EQ(FarbDifferenzen(&whole, &expected.red.matrix, &green.matrix, &expected.blue.matrix, 16383), 1);
    CNoisefilterSUSAN susan;
    susan.SetParameter(16383, facade.satz6001.ints[2], facade.satz6001.doubles[2], facade.satz6001.ints[3]);
    // SUSAN reads the separate green copy and writes into the expected planes, so its source stays
    // unchanged while it runs.
    ASSERT_EQ(susan.WorkCI(&whole, &green.matrix, &expected.green.matrix), 0);
    ASSERT_EQ(FarbSummenMitGrenze(&whole, &expected.red.matrix, &expected.green.matrix, &expected.blue.matrix, 16383),
              1);

    ASSERT_EQ(Rgb(6004, frame), 0);
    EXPECT_EQ(frame, expected);
    EXPECT_NE(frame.green.samples(), input.green.samples());
    EXPECT_EQ(facade.workPlane3.data, nullptr);
}

// Shared by both listeners and not emptied by them, so it has to be cleared before each run that
// is examined.
std::vector<std::pair<int, int>> heard;

int Listen(int count, int total)
{
    heard.emplace_back(count, total);
    // A result of 0 lets the operation continue.
    return 0;
}

// The variant with a client value as third argument, which is ignored here, so both variants leave
// comparable entries.
int ListenWithUser(int count, int total, intptr_t)
{
    heard.emplace_back(count, total);
    return 0;
}

// The diffusion denoiser processes copies of the inputs in place and reports to the client's
// (count, total) callback itself, which it hears first with (0, total).
TEST_F(NoiseSharpeningTest, DiffusionRunsTheDenoiserWithTheClientsCallback)
{
    const Three input(22, 26, 51);
    Three expected = input.Copy();
    ADProcessing001 bare;
    bare.SetParameter(facade.satz6001.ints, facade.satz6001.doubles);
    CBereich_Offset whole = demosaic_test::Region(0, 0, 21, 25, 0);
    // The mode set here also serves the mosaic run of the same object at the end of the test.
    bare.SetBayerMode(&whole, 16383);
    ASSERT_EQ(bare.ProcessRGB(&expected.red.matrix, &expected.green.matrix, &expected.blue.matrix, nullptr), 0);

    heard.clear();
    facade.monitor.SetCountMsg(Listen);
    Three frame = input.Copy();
    ASSERT_EQ(Rgb(6006, frame), 0);
    EXPECT_EQ(frame, expected);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front(), std::make_pair(0, bare.GetMaxSendCount(0, nullptr)));

    heard.clear();
    // This callback takes the place of the first one. Had Listen stayed active, the list would
    // again begin with a count of 0.
    facade.monitor.SetCountMsgmC(ListenWithUser);
    facade.monitor.callbackInterval = 1;
    Three again = input.Copy();
    ASSERT_EQ(Rgb(6006, again), 0);
    EXPECT_EQ(again, expected);
    // Exactly one report arrives, with the count already at its maximum, because the denoiser
    // itself has no callback to call.
    EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{{facade.monitor.maxCount, facade.monitor.maxCount}}))
        << "without a (count, total) callback only the monitor reports";

    Plane mosaic = NoisyPlane(22, 26, 52);
    Plane bareMosaic = Copy(mosaic);
    // ProcessBayer works in place on the copy, while the facade reads the mosaic and writes to a
    // separate output.
    ASSERT_EQ(bare.ProcessBayer(&bareMosaic.matrix, nullptr), 0);
    Plane out(22, 26);
    ASSERT_EQ(facade.RauschFilterBayermask(6006, &whole, &mosaic.matrix, &out.matrix), 0);
    EXPECT_EQ(out.samples(), bareMosaic.samples());
}

// 11012 lends the damping table, 11013 also the square-root tables; both are rebuilt for the
// set's values when lent.
TEST_F(NoiseSharpeningTest, TheDampedSharpeningCodesBorrowTheFacadesTables)
{
    int ints[40] = {};
    double doubles[30] = {};
    ASSERT_EQ(facade.GetParameter(11001, ints, doubles), 0);
    // Distinct values make each table entry traceable: 100 becomes the count of the damping table,
    // 300 the knee, 5 the root shift and 7 the weight shift.
    ints[10] = 100;
    ints[11] = 300;
    ints[12] = 5;
    ints[13] = 7;
    ASSERT_EQ(facade.SetParameter(11001, ints, doubles), 0);
    const int kneeBefore = facade.wurzelLuts.knee;
    Three frame(16, 20, 61);
    // The runs go from no table to one to both, and each check shows which tables are still
    // untouched. In another order an earlier run would already have rebuilt them. The picture
    // itself is not examined, so the frame may be sharpened repeatedly.
    ASSERT_EQ(Sharpen(11011, frame), 0);
    EXPECT_NE(facade.daempfungsLut.count, 100);
    ASSERT_EQ(Sharpen(11012, frame), 0);
    EXPECT_EQ(facade.daempfungsLut.count, 100);
    // Lending only the damping table must leave the square-root tables as they were.
    EXPECT_EQ(facade.wurzelLuts.knee, kneeBefore);
    ASSERT_EQ(Sharpen(11013, frame), 0);
    EXPECT_EQ(facade.wurzelLuts.knee, 300);
    EXPECT_EQ(facade.wurzelLuts.rootShift, 5);
    EXPECT_EQ(facade.wurzelLuts.weightShift, 7);
}

// The region form: copies of the region, the entries with its rows, columns and origin, the
// work planes emptied; a nested whole-plane call writes no start entry of its own.
TEST_F(NoiseSharpeningTest, SharpeningARegionFiltersItsCopiesAndLogsTheRegion)
{
    const Three input(30, 40, 71);
    // Rows 5 to 20 and columns 7 to 30 make 16 x 24, the size the outputs must have.
    CBereich_Offset region = demosaic_test::Region(5, 7, 20, 30, 0);
    Three in = input.Copy();
    Three out = Three::Zeros(16, 24);
    ASSERT_EQ(facade.SchaerfeFilter(11007, &region, &in.red.matrix, &in.green.matrix, &in.blue.matrix,
                                    &out.red.matrix, &out.green.matrix, &out.blue.matrix),
              0);
    Three regionInput = input.Region(region);
    Three expected = Three::Zeros(16, 24);
    KantenGlaettung001 bare;
    bare.SetParameter(facade.satz11001.ints, facade.satz11001.doubles);
    bare.SetParameterZQIA(facade.satz1999.ints, facade.satz1999.doubles);
    ASSERT_EQ(bare.Glaettung(&regionInput.red.matrix, &regionInput.green.matrix, &regionInput.blue.matrix,
                             &expected.red.matrix, &expected.green.matrix, &expected.blue.matrix),
              0);
    EXPECT_EQ(out, expected);
    // Unlike the noise region form, these entries carry the real size, 16 24 instead of 15 23,
    // before the origin 5 7.
    EXPECT_EQ(Steps(*facade.stepTable), (std::vector<StepEntry>{{0, "Start : 16 24 5 7"},
                                                                {1, "CopyMatrix : 16 24 5 7"},
                                                                {2, "SchaerfeFilter 11007 : 16 24 5 7"}}));
    EXPECT_EQ(facade.workPlane2.data, nullptr);
    EXPECT_EQ(facade.monitor.maxCount, 8);

    facade.stepTable->Reset();
    // Set by hand to imitate a call from inside another operation. The table is emptied first
    // because a nested call does not do so itself.
    facade.operationRunning = true;
    Three frame = input.Copy();
    ASSERT_EQ(Sharpen(11002, frame), 0);
    EXPECT_EQ(Steps(*facade.stepTable),
              (std::vector<StepEntry>{{0, "CopyMatrix : 30 40 0 0"}, {1, "SchaerfeFilter 11002 : 30 40 0 0"}}));
    // The nested call clears the flag as well, although it did not set it.
    EXPECT_FALSE(facade.operationRunning);
}

TEST_F(NoiseSharpeningTest, PlanesThatDoNotFitAreRefusedWithoutWriting)
{
    Three frame(16, 20, 81);
    // Ten rows against the sixteen of the frame: first as the green plane, then as the blue one.
    Plane small = NoisyPlane(10, 20, 82);
    const std::vector<uint16_t> red = frame.red.samples();
    EXPECT_EQ(facade.RauschFilterRGB(6005, &frame.red.matrix, &small.matrix, &frame.blue.matrix),
              gravimund::kPlanesDiffer);
    EXPECT_EQ(facade.SchaerfeFilterRGB(11002, &frame.red.matrix, &frame.green.matrix, &small.matrix),
              gravimund::kPlanesDiffer);
    // The size check comes before any writing, so the in-place red plane still has its original
    // samples.
    EXPECT_EQ(frame.red.samples(), red);
    // Rows 8 to 17 reach past the last row, 15. The output fits the region with 10 x 20, so the
    // refusal is due to the input alone.
    CBereich_Offset outside = demosaic_test::Region(8, 0, 17, 19, 0);
    Plane out(10, 20);
    EXPECT_EQ(facade.RauschFilterBayermask(6007, &outside, &frame.red.matrix, &out.matrix), gravimund::kPlanesDiffer);
    // A missing plane has its own result, distinct from planes of unequal size.
    EXPECT_EQ(facade.RauschFilterRGB(6005, nullptr, &frame.green.matrix, &frame.blue.matrix), gravimund::kNotServed);
    // None of the refusals may leave the running flag set, or the next call would be treated as
    // nested.
    EXPECT_FALSE(facade.operationRunning);
}

}  // namespace

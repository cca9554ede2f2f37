/*
 * Checks a family of four noise filters by rebuilding their runs from simple parts and comparing
 * the planes sample by sample. The reference side goes from StageRef, which gives a smoothed plane
 * and a structure map, through MixedA or MixedB to ThreePlaneRef, which adds the colour
 * differences before and the sums after. The filters use input and output planes as work planes,
 * so the three-plane reference works on copies with the same contents. ForEachFamily puts one test
 * body through the four classes; other tests cover hand-worked numbers, return codes, progress
 * counts and copying.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "imaging/base/AblaufUeberwachung.h"
#include "imaging/base/BayerEbenen.h"
#include "imaging/base/CTimeTable.h"
#include "imaging/base/FarbDifferenzen.h"
#include "imaging/filters/FilterSteps.h"
#include "imaging/filters/RauschfilterLM001.h"
#include "imaging/filters/RauschfilterLM010.h"
#include "imaging/filters/RauschfilterLM100.h"
#include "tests/imaging/filters/EdgeFilterFixtures.h"

namespace {

using namespace gravimund::test;

constexpr int kMax = 4095;

// Low-passes (type, size) of TP1, TP2 (green), TP3, TP4 (red), TP3, TP4 (blue) and the
// thresholds green, red, blue.
struct Settings {
    // Four numbers per plane: entries 0 to 3 serve green, 4 to 7 red, 8 to 11 blue. ThreePlaneRef
    // picks the group by adding 4 or 8 to the pointer.
    int lowPass[12];
    int green;
    // A three-plane run first combines red and blue with the green threshold; a Bayer run uses
    // them as they stand.
    int red;
    int blue;
};

// Red 75 with green 100 combines to exactly 125, blue 150 with green 100 to 180 after cutting
// 180.27. The low-pass groups differ, so that a mixed-up group changes the result.
constexpr Settings kMixed = {{1, 2, 0, 1, 0, 2, 1, 1, 7, 1, 0, 0}, 100, 75, 150};

// A template because RauschfilterLM100 does not share the base class of the others. The low-passes
// go to entries 4 to 15 and the thresholds to 16 to 18; the other entries stay 0.
template <class Filter>
void Configure(Filter& filter, const Settings& s, int maxGrey = kMax)
{
    int ints[40] = {};
    for (int i = 0; i < 12; ++i)
        ints[4 + i] = s.lowPass[i];
    ints[16] = s.green;
    ints[17] = s.red;
    ints[18] = s.blue;
    int general[1] = {maxGrey};
    EXPECT_EQ(filter.SetParameter(ints, nullptr), 1);
    EXPECT_EQ(filter.SetParameterZQIA(general, nullptr), 1);
}

// A plane of one sample turns a plane function into a function of plain numbers.
FilterImage Plane1x1(int v)
{
    FilterImage p(1, 1);
    p.samples[0] = static_cast<uint16_t>(v);
    return p;
}

// Rule A gives the original the share d / t and the smoothed value the rest: 500 and 800 with d 25
// and t 100 make (500 * 25 + 800 * 75) / 100 = 725. The result is written over the smoothed plane.
TEST(NoiseMixing, RulesByHand)
{
    struct A {
        int o, s, d, t, expected;
    };
    // The edges of rule A: 5002 / 3 is cut to 1667, a map value equal to the threshold gives the
    // original, and so does a threshold of 0 or below even where the map is 0. In the last case
    // 65535 * 39999 is about 2.6 billion, more than a signed 32-bit number holds.
    const A casesA[] = {{500, 800, 25, 100, 725}, {1000, 2001, 1, 3, 1667}, {700, 100, 50, 50, 700},
                        {700, 100, 0, 0, 700},    {700, 100, 0, -4, 700},   {65535, 0, 39999, 40000, 65533}};
    RauschfilterLM000 filter;
    for (const A& c : casesA) {
        FilterImage o = Plane1x1(c.o), s = Plane1x1(c.s), d = Plane1x1(c.d);
        EXPECT_EQ(filter.WichtungsFilterA(o.get(), s.get(), d.get(), c.t), 0);
        EXPECT_EQ(s.samples[0], c.expected) << c.o << " " << c.s << " " << c.d << " " << c.t;
    }
    struct B {
        int o, s, da, ta, db, tb, expected;
    };
    // In rule B the smaller of da / ta and db / tb is the share of the original: 30 / 60 and 5 /
    // 20 give 1000 - 400 * 0.25 = 900, and swapping the pairs changes nothing. One map above its
    // threshold is enough to get the original back.
    const B casesB[] = {{600, 1000, 30, 60, 5, 20, 900},   {600, 1000, 30, 60, 21, 20, 600},
                        {600, 1000, 61, 60, 5, 20, 600},   {600, 1000, 60, 60, 20, 20, 600},
                        {600, 1000, 0, 0, 0, 0, 600},      {600, 1000, 5, 20, 30, 60, 900},
                        {0, 65535, 1, 40000, 39999, 40000, 65533}};
    for (const B& c : casesB) {
        FilterImage o = Plane1x1(c.o), s = Plane1x1(c.s), da = Plane1x1(c.da), db = Plane1x1(c.db);
        EXPECT_EQ(filter.WichtungsFilterB(o.get(), s.get(), da.get(), c.ta, db.get(), c.tb), 0);
        EXPECT_EQ(s.samples[0], c.expected) << c.da << "/" << c.ta << " " << c.db << "/" << c.tb;
    }
    struct T {
        int colour, green, expected;
    };
    // The combined threshold is the root of the sum of the squares, cut to a whole number: 100 and
    // 100 give 141.42 and so 141. For 40000 twice the sum is 3.2 billion, again beyond a signed
    // 32-bit number.
    for (const T& c : {T{60, 80, 100}, T{100, 100, 141}, T{0, 80, 80}, T{75, 100, 125}, T{40000, 40000, 56568}})
        EXPECT_EQ(gravimund::filters::CombinedThreshold(c.colour, c.green), c.expected);
}

// The thresholds lie below 0, around 32768 and at the largest int, where a wrong number width or
// sign in the plane code would show against the per-pixel references.
TEST(NoiseMixing, PlanesEqualThePerPixelRulesAndRefuseOtherSizes)
{
    const FilterImage o = FilterImage::Random(19, 23, 1, 65535);
    const FilterImage s = FilterImage::Random(19, 23, 2, 65535);
    const FilterImage da = FilterImage::Random(19, 23, 3, 300);
    const FilterImage db = FilterImage::Random(19, 23, 4, 60000);
    RauschfilterLM000 filter;
    for (int t : {-3, 0, 1, 150, 32767, 32768, 32769, 40000, 2147483647}) {
        // Both functions write into the smoothed plane, so the copies are made anew for each
        // threshold and the comparison reads the untouched originals.
        FilterImage a(s), b(s), oo(o), dda(da), ddb(db);
        filter.WichtungsFilterA(oo.get(), a.get(), dda.get(), t);
        filter.WichtungsFilterB(oo.get(), b.get(), dda.get(), 200, ddb.get(), t);
        for (std::size_t i = 0; i < s.samples.size(); ++i) {
            ASSERT_EQ(a.samples[i], MixARef(o.samples[i], s.samples[i], da.samples[i], t)) << t;
            ASSERT_EQ(b.samples[i], MixBRef(o.samples[i], s.samples[i], da.samples[i], 200, db.samples[i], t)) << t;
        }
    }
    // One column less is enough for a refusal: 1 stands for the smoothed plane, 2 for a map. A
    // refused call must leave the smoothed plane as it was.
    FilterImage wrong(19, 22), smooth(s), oo(o), dd(da);
    EXPECT_EQ(filter.WichtungsFilterA(oo.get(), wrong.get(), dd.get(), 100), 1);
    EXPECT_EQ(filter.WichtungsFilterA(oo.get(), smooth.get(), wrong.get(), 100), 2);
    EXPECT_EQ(filter.WichtungsFilterB(oo.get(), smooth.get(), dd.get(), 100, wrong.get(), 100), 2);
    EXPECT_EQ(smooth.samples, s.samples);
}

// The stages of the family composed from the library's means and the plain mixing rules, on
// the planes the runs use as work planes (so that their previous contents count as they do).
enum class Family { LM000, LM001, LM010, LM100 };

// Takes the previous plane by value and overwrites its inner part, so the two outer rows and
// columns on each side keep what they held. The halving applies to the vertical difference alone:
// 7 down the column and 4 along the row give 7 / 2 + 4 = 7.
FilterImage GradientBMRef(const FilterImage& src, FilterImage previous)
{
    const int rows = src.matrix.rows, cols = src.matrix.cols;
    for (int y = 2; y + 2 < rows; ++y) {
        for (int x = 2; x + 2 < cols; ++x)
            previous.at(y, x) = static_cast<uint16_t>(std::abs(src.at(y + 2, x) - src.at(y - 2, x)) / 2 +
                                                      std::abs(src.at(y, x + 2) - src.at(y, x - 2)));
    }
    return previous;
}

// The smoothed plane and the structure map of one stage; work holds the work plane's content.
struct Stage {
    FilterImage smooth;
    // High values make the mixing keep the original; 0 lets the smoothed value through as long as
    // the threshold is above 0.
    FilterImage structure;
};

// LM000 smooths twice and maps the difference of the two results; LM001 also runs the second
// low-pass over that map. LM100 returns the first result and uses the second for the map alone.
// LM010 applies both low-passes to the original and takes a gradient of the first. The gradient is
// the one map that needs work, because it leaves a border unwritten.
Stage StageRef(Family family, const FilterImage& orig, const FilterImage& work, const int* lp)
{
    const FilterImage first = LowPassRef(lp[0], lp[1], orig);
    switch (family) {
    case Family::LM010:
        return {LowPassRef(lp[2], lp[3], orig), GradientBMRef(first, work)};
    case Family::LM100:
        return {first, AbsDiff(first, LowPassRef(lp[2], lp[3], first))};
    case Family::LM001: {
        const FilterImage second = LowPassRef(lp[2], lp[3], first);
        return {second, LowPassRef(lp[2], lp[3], AbsDiff(second, first))};
    }
    default: {
        const FilterImage second = LowPassRef(lp[2], lp[3], first);
        return {second, AbsDiff(second, first)};
    }
    }
}

// Rule A over a whole plane; the copy of the smoothed plane supplies the size, and its samples are
// then replaced.
FilterImage MixedA(const FilterImage& orig, const Stage& stage, int t)
{
    FilterImage out(stage.smooth);
    for (std::size_t i = 0; i < out.samples.size(); ++i)
        out.samples[i] = static_cast<uint16_t>(MixARef(orig.samples[i], stage.smooth.samples[i], stage.structure.samples[i], t));
    return out;
}

// Rule B for red or blue: green's map with threshold ta and the plane's own map with tb, so
// structure found in either one keeps the original sample.
FilterImage MixedB(const FilterImage& orig, const Stage& stage, const FilterImage& green, int ta, int tb)
{
    FilterImage out(stage.smooth);
    for (std::size_t i = 0; i < out.samples.size(); ++i)
        out.samples[i] = static_cast<uint16_t>(MixBRef(orig.samples[i], stage.smooth.samples[i], green.samples[i], ta,
                                                       stage.structure.samples[i], tb));
    return out;
}

// in: the input planes; out: the output planes before the run.
std::vector<FilterImage> ThreePlaneRef(Family family, ColourPlanes in, ColourPlanes out, const Settings& s)
{
    // in and out came by value, so working in place here leaves the caller's planes as they are
    // for the run itself. The region's corners are inclusive, hence the - 1.
    CBereich region;
    region.Init(0, 0, in.red.matrix.cols - 1, in.red.matrix.rows - 1);
    FarbDifferenzen(&region, in.red.get(), in.green.get(), in.blue.get(), kMax);
    // Which plane serves as work plane decides the border of a gradient map: output red for green,
    // output blue for red, and input red for blue. Input red holds red's colour difference by
    // then.
    const Stage green = StageRef(family, in.green, out.red, s.lowPass);
    FilterImage r = MixedB(in.red, StageRef(family, in.red, out.blue, s.lowPass + 4), green.structure, s.green,
                           gravimund::filters::CombinedThreshold(s.red, s.green));
    FilterImage b = MixedB(in.blue, StageRef(family, in.blue, in.red, s.lowPass + 8), green.structure, s.green,
                           gravimund::filters::CombinedThreshold(s.blue, s.green));
    FilterImage g = MixedA(in.green, green, s.green);
    // Adds green back to red and blue, and takes the filtered green for it, so this has to follow
    // the mixing of all three planes.
    FarbSummenMitGrenze(&region, r.get(), g.get(), b.get(), kMax);
    return {r, g, b};
}

// LM100 would fall into the default and come back as an LM000, so it must not be asked for here;
// ForEachFamily builds it directly.
std::unique_ptr<RauschfilterLM000> Make(Family family)
{
    switch (family) {
    case Family::LM001:
        return std::make_unique<RauschfilterLM001>();
    case Family::LM010:
        return std::make_unique<RauschfilterLM010>();
    default:
        return std::make_unique<RauschfilterLM000>();
    }
}

// LM100 has no base class: one call shape for both.
template <class Run>
void ForEachFamily(Run run)
{
    // run gets a base class reference three times and LM100's own type once, so a lambda passed in
    // needs an auto& parameter. A failed ASSERT in it ends that one call, and the next family
    // still runs.
    for (Family family : {Family::LM000, Family::LM001, Family::LM010}) {
        std::unique_ptr<RauschfilterLM000> filter = Make(family);
        run(family, *filter);
    }
    RauschfilterLM100 lm100;
    run(Family::LM100, lm100);
}

TEST(Rauschfilter, ThreePlaneRunsEqualTheirComposedStages)
{
    ForEachFamily([](Family family, auto& filter) {
        Configure(filter, kMixed);
        ColourPlanes in(37, 53, 11, kMax);
        // Random output contents up to 65535 make the leftovers in the work planes part of the
        // comparison.
        ColourPlanes out(37, 53, 21, 65535);
        // Computed before the run, because Filterung changes its input planes.
        const std::vector<FilterImage> expected = ThreePlaneRef(family, in, out, kMixed);
        ASSERT_EQ(filter.Filterung(in.red.get(), in.green.get(), in.blue.get(), out.red.get(), out.green.get(),
                                   out.blue.get()),
                  0);
        EXPECT_EQ(out.red.samples, expected[0].samples) << static_cast<int>(family);
        EXPECT_EQ(out.green.samples, expected[1].samples) << static_cast<int>(family);
        EXPECT_EQ(out.blue.samples, expected[2].samples) << static_cast<int>(family);
    });
}

// Both runs use rule A and the first low-pass group for whatever plane they get, without colour
// differences or combined thresholds.
TEST(Rauschfilter, OnePlaneAndBayerRunsUseTheGreenStage)
{
    ForEachFamily([](Family family, auto& filter) {
        Configure(filter, kMixed);
        FilterImage in = FilterImage::Random(37, 53, 5, kMax);
        FilterImage out(37, 53, 9);
        ASSERT_EQ(filter.Filterung(in.get(), out.get()), 0);
        // Without spare planes from the caller the expected gradient border is 0.
        const FilterImage zeroWork(37, 53);
        EXPECT_EQ(out.samples, MixedA(in, StageRef(family, in, zeroWork, kMixed.lowPass), kMixed.green).samples);

        // Each site through the green stage with its own threshold; the odd last row and column
        // of the output keep what they held.
        FilterImage mosaic = FilterImage::Random(15, 21, 6, kMax);
        FilterImage result(15, 21, 4444);
        ASSERT_EQ(filter.FilterungBayermask(mosaic.get(), result.get()), 0);
        FilterImage expected(15, 21, 4444);
        // By site number: 0 red, 1 and 2 green, 3 blue. The low-passes are the green ones at all
        // four sites.
        const int thresholds[4] = {kMixed.red, kMixed.green, kMixed.green, kMixed.blue};
        // The sites share one work plane: a map's unwritten border keeps the last site's map.
        FilterImage siteWork(7, 10);
        for (int site = 0; site < 4; ++site) {
            // 15 x 21 samples hold 7 x 10 whole cells of 2 x 2, so row 14 and column 20 belong to
            // no site.
            FilterImage plane(7, 10);
            ExtractFarbeAusBayermatrix(site, mosaic.get(), plane.get());
            const Stage stage = StageRef(family, plane, siteWork, kMixed.lowPass);
            FilterImage mixed = MixedA(plane, stage, thresholds[site]);
            CopyFarbeInBayermatrix(site, mixed.get(), expected.get());
            // Handed on after the stage is built: site 0 starts from zeros, site 1 from the map of
            // site 0.
            siteWork.samples = stage.structure.samples;
        }
        EXPECT_EQ(result.samples, expected.samples) << static_cast<int>(family);
        for (int c = 0; c < 21; ++c)
            EXPECT_EQ(result.at(14, c), 4444);
        for (int r = 0; r < 15; ++r)
            EXPECT_EQ(result.at(r, 20), 4444);
    });
}

// Low-pass sizes of 0 or below make the smoothed plane equal to the original, and thresholds of 0
// make the mixing choose the original. In the three-plane run the colour differences and sums must
// then cancel out exactly as well.
TEST(Rauschfilter, NoSmoothingOrNoThresholdGivesTheInputBack)
{
    const Settings noSmoothing = {{1, 0, 0, -2, 1, 0, 0, 0, 1, 0, 0, 0}, 100, 75, 150};
    const Settings noThreshold = {{1, 2, 0, 1, 0, 2, 1, 1, 0, 1, 0, 1}, 0, 0, 0};
    for (const Settings& s : {noSmoothing, noThreshold}) {
        ForEachFamily([&s](Family family, auto& filter) {
            Configure(filter, s);
            const ColourPlanes original(17, 23, 3, kMax);
            ColourPlanes in(original);
            ColourPlanes out(17, 23, 8, kMax);
            ASSERT_EQ(filter.Filterung(in.red.get(), in.green.get(), in.blue.get(), out.red.get(), out.green.get(),
                                       out.blue.get()),
                      0);
            EXPECT_EQ(out.red.samples, original.red.samples) << static_cast<int>(family);
            EXPECT_EQ(out.green.samples, original.green.samples) << static_cast<int>(family);
            EXPECT_EQ(out.blue.samples, original.blue.samples) << static_cast<int>(family);
            FilterImage one(original.green), oneOut(17, 23);
            ASSERT_EQ(filter.Filterung(one.get(), oneOut.get()), 0);
            EXPECT_EQ(oneOut.samples, original.green.samples);
            FilterImage mosaic(original.red), mosaicOut(17, 23);
            ASSERT_EQ(filter.FilterungBayermask(mosaic.get(), mosaicOut.get()), 0);
            // Of the 17 x 23 samples the odd last row and column are left out, as the Bayer run
            // does not write them.
            for (int r = 0; r < 16; ++r) {
                for (int c = 0; c < 22; ++c)
                    ASSERT_EQ(mosaicOut.at(r, c), original.red.at(r, c));
            }
        });
    }
}

// Progress callback whose answer other than 0 asks the run to stop.
int Aborting(int, int) { return 1; }

// Three kinds of failure: 7 for a low-pass too wide for the planes, 5 for an abort by the
// callback, 8 for a missing plane or unequal sizes.
TEST(Rauschfilter, FailuresEndTheRunWithTheirCodeAndReleaseTheWorkPlanes)
{
    RauschfilterLM001 filter;
    Settings tooWide = kMixed;
    tooWide.lowPass[0] = 0;
    tooWide.lowPass[1] = 30;
    Configure(filter, tooWide);
    FilterImage in = FilterImage::Random(15, 21, 1, kMax), out(15, 21);
    EXPECT_EQ(filter.FilterungBayermask(in.get(), out.get()), 7);
    EXPECT_EQ(filter.Filterung(in.get(), out.get()), 7);
    for (const CI2Matrix* plane : {&filter.work1, &filter.work2, &filter.work3, &filter.own})
        EXPECT_EQ(plane->data, nullptr);

    // Valid settings again, so that the callback alone can end the next run.
    Configure(filter, kMixed);
    AblaufUeberwachung monitor(5);
    monitor.callbackInterval = 1;
    monitor.SetCountMsg(Aborting);
    filter.SetAblaufUeberwachung(&monitor);
    EXPECT_EQ(filter.Filterung(in.get(), out.get()), 5);
    EXPECT_EQ(filter.own.data, nullptr);

    // The aborting monitor is still attached, so 8 in place of 5 shows that the planes are checked
    // before an abort can end the run. In the six-plane call the last plane alone has the wrong
    // size.
    FilterImage narrow(15, 20);
    EXPECT_EQ(filter.Filterung(in.get(), narrow.get()), 8);
    EXPECT_EQ(filter.Filterung(in.get(), nullptr), 8);
    EXPECT_EQ(filter.Filterung(in.get(), in.get(), in.get(), out.get(), out.get(), narrow.get()), 8);
}

// A step makes one count and one table entry, and the start text adds an entry: 18 counts, 19
// texts. The 5 counts of a one-plane run are the steps from TP1 to the first WichtungsFilterA.
TEST(Rauschfilter, ProgressAndTimeTableOfAThreePlaneRun)
{
    RauschfilterLM001 filter;
    Settings s = kMixed;
    s.green = 100;
    s.red = 75;
    Configure(filter, s);
    CTimeTable table;
    AblaufUeberwachung monitor(5);
    monitor.maxCount = 18;
    filter.SetAblaufUeberwachung(&monitor);
    filter.SetZeitTabelle(&table);
    EXPECT_EQ(filter.GetMaxSendCount(nullptr, nullptr), 18);
    EXPECT_EQ(filter.GetMaxSendCount0(nullptr, nullptr), 5);
    ColourPlanes in(200, 300, 1, kMax), out(200, 300, 2, kMax);
    // A first run sets the region that the start entry of the next one prints.
    ASSERT_EQ(filter.Filterung(in.red.get(), in.green.get(), in.blue.get(), out.red.get(), out.green.get(),
                               out.blue.get()),
              0);
    // Drops the texts and counts of the first run, which would otherwise add to those compared
    // below.
    table.Reset();
    monitor.ResetCounter();
    ASSERT_EQ(filter.Filterung(in.red.get(), in.green.get(), in.blue.get(), out.red.get(), out.green.get(),
                               out.blue.get()),
              0);
    // The WichtungsFilterB lines show green's threshold and the combined one, 125 for red and 180
    // for blue.
    const std::vector<std::string> expected = {
        "Start Filterung : 200 200 0 0 ",
        "FarbDifferenzenPur 4095 0  : 200 200 0 0 ",
        "TP1 1 2  : 200 200 0 0 ",
        "TP2 0 1  : 200 200 0 0 ",
        "BildDifferenzAbsolut 0 0  : 200 200 0 0 ",
        "TP2W 0 1  : 200 200 0 0 ",
        "WichtungsFilterA 100 0  : 200 200 0 0 ",
        "SchnelleBildCopy 0 0  : 200 200 0 0 ",
        "TP3 0 2  : 200 200 0 0 ",
        "TP4 1 1  : 200 200 0 0 ",
        "BildDifferenzAbsolut 0 0  : 200 200 0 0 ",
        "TP4W 1 1  : 200 200 0 0 ",
        "WichtungsFilterB 100 125  : 200 200 0 0 ",
        "TP3 7 1  : 200 200 0 0 ",
        "TP4 0 0  : 200 200 0 0 ",
        "BildDifferenzAbsolut 0 0  : 200 200 0 0 ",
        "TP4W 0 0  : 200 200 0 0 ",
        "WichtungsFilterB 100 180  : 200 200 0 0 ",
        "FarbSummenPur 4095 0  : 200 200 0 0 ",
    };
    EXPECT_EQ(Entries(table), expected);
    for (int i = 0; i < table.count; ++i)
        EXPECT_EQ(table.stepNumbers[i], i);
    EXPECT_EQ(monitor.count, 18);

    // The step counts of the other classes match their runs; the Bayer run makes four times the
    // one-plane count.
    ForEachFamily([&](Family, auto& other) {
        Configure(other, kMixed);
        AblaufUeberwachung counter(5);
        // Far above the expected numbers, so that this limit cannot be what makes the counts
        // agree.
        counter.maxCount = 1000;
        other.SetAblaufUeberwachung(&counter);
        ColourPlanes a(20, 24, 1, kMax), b(20, 24, 2, kMax);
        other.Filterung(a.red.get(), a.green.get(), a.blue.get(), b.red.get(), b.green.get(), b.blue.get());
        EXPECT_EQ(counter.count, other.GetMaxSendCount(nullptr, nullptr));
        counter.ResetCounter();
        other.FilterungBayermask(a.red.get(), b.red.get());
        EXPECT_EQ(counter.count, 4 * other.GetMaxSendCount0(nullptr, nullptr));
    });
}

// Output red is green's work plane, and its content ends up in input green. The gradient leaves
// two rows and columns on each side unwritten, so the 777 put into output red must come back
// there: for 20 x 24 samples in rows 0, 1, 18, 19 and columns 0, 1, 22, 23.
TEST(Rauschfilter, TheGradientMapKeepsTheWorkPlanesBorder)
{
    RauschfilterLM010 filter;
    Configure(filter, kMixed);
    ColourPlanes in(20, 24, 1, kMax);
    ColourPlanes out(20, 24, 2, kMax);
    std::fill(out.red.samples.begin(), out.red.samples.end(), 777);
    ASSERT_EQ(filter.Filterung(in.red.get(), in.green.get(), in.blue.get(), out.red.get(), out.green.get(),
                               out.blue.get()),
              0);
    // Input green holds the green map after the run.
    for (int r = 0; r < 20; ++r) {
        for (int c = 0; c < 24; ++c) {
            if (r < 2 || c < 2 || r > 17 || c > 21) {
                EXPECT_EQ(in.green.at(r, c), 777) << r << " " << c;
            }
        }
    }
}

// Copying takes the settings and shares the pointers to planes and time table, so these objects
// must outlive the use of the copy.
TEST(Rauschfilter, CopiesTakeSettingsAndReferencesButNoWorkPlanes)
{
    RauschfilterLM000 filter;
    Configure(filter, kMixed);
    CTimeTable table;
    filter.SetZeitTabelle(&table);
    FilterImage in(12, 12), out(12, 12);
    filter.inRed = in.get();
    // Gives the source a filled work plane; otherwise a null pointer in the copies would prove
    // nothing.
    filter.work1.Make(4, 4);
    RauschfilterLM000 copy(filter);
    EXPECT_EQ(copy.work1.data, nullptr);
    EXPECT_EQ(copy.timeTable, &table);
    EXPECT_EQ(copy.inRed, in.get());
    EXPECT_EQ(copy.thresholdRed, 75);
    EXPECT_EQ(copy.lowPass[1], 2);
    RauschfilterLM000 assigned;
    assigned = filter;
    EXPECT_EQ(assigned.maxGrey, kMax);
    EXPECT_EQ(assigned.work1.data, nullptr);
    // Reads back from the places Configure wrote to. Entries 3 and 19 lie just outside the range 4
    // to 18 and have to stay 0.
    int ints[40] = {};
    copy.GetParameter(ints, nullptr);
    EXPECT_EQ(ints[17], 75);
    EXPECT_EQ(ints[3], 0);
    EXPECT_EQ(ints[19], 0);
}

}  // namespace

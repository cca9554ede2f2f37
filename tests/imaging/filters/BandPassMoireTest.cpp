/*
 * Runs the band pass filters on small planes and compares the outputs, mostly sample by sample,
 * with a second calculation written here in plain steps. That calculation splits red and blue into
 * shares of the colour sum, marks pixels from green, lowers the shares at marked pixels and
 * multiplies them by the sum again, while green passes through unchanged. The means it needs come
 * either from the fast functions or from the filter objects, to match the filter under test.
 * Progress reports land in static members, which have to be reset before a monitored run. Further
 * tests feed single pixels to the rules and check that refused or aborted runs release their share
 * planes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "imaging/algorithms/KastenFilter000.h"
#include "imaging/base/AblaufUeberwachung.h"
#include "imaging/base/CBereich.h"
#include "imaging/base/CTimeTable.h"
#include "imaging/base/GaussFilter000.h"
#include "imaging/base/SchnelleMittelung.h"
#include "imaging/filters/BPMoireFilterVarianten.h"
#include "tests/imaging/filters/EdgeFilterFixtures.h"

namespace {

using namespace gravimund::test;

// The region of rows × cols at (row, col), with outputs of its size.
struct RegionRun {
    // The outputs start at 7, so a sample the filter never wrote can be told from a written 0.
    // Init2 takes columns first and includes the last index: position (3, 2) with 5 rows and 6
    // columns covers rows 3 to 7 and columns 2 to 7.
    RegionRun(ColourPlanes& in, int row, int col, int rows, int cols)
        : planes(in), redOut(rows, cols, 7), greenOut(rows, cols, 7), blueOut(rows, cols, 7)
    {
        region.Init2(col, row, col + cols - 1, row + rows - 1, 0);
    }
    template <class Filter>
    int Korrektur(Filter& filter)
    {
        return filter.Korrektur(&region, planes.red.get(), planes.green.get(), planes.blue.get(), redOut.get(),
                                greenOut.get(), blueOut.get());
    }
    // Held by reference, so the input planes must outlive the run; runs built on the same planes
    // share them.
    ColourPlanes& planes;
    CBereich_Offset region;
    FilterImage redOut;
    FilterImage greenOut;
    FilterImage blueOut;
};

// The split and the rebuild as plain formulas; the corrected share comes from correct.
struct Shares {
    // Both divisions cut off the fraction, so a rebuilt value can fall below its input. With gwMax
    // 16383 and r = 1, g = 1, b = 0 the sum is 2, the share 16383 / 2 = 8191, and the rebuilt red
    // 2 * 8191 / 16383 = 0. The expected values must keep this order of multiplying and dividing
    // to match the filter exactly.
    Shares(const ColourPlanes& in, int gwMax) : red(Rows(in), Cols(in)), blue(Rows(in), Cols(in)), gwMax(gwMax)
    {
        for (size_t i = 0; i < in.red.samples.size(); ++i) {
            // 64 bits are needed because 65535 * 65535 already exceeds a signed 32-bit number, and
            // the later product of sum and share can be three times as large.
            const int64_t r = in.red.samples[i], g = in.green.samples[i], b = in.blue.samples[i];
            const int64_t s = r + g + b;
            sums.push_back(s);
            // A black pixel has the sum 0 and would divide by zero; its share is set to 0 and it
            // rebuilds to 0.
            red.samples[i] = static_cast<uint16_t>(s == 0 ? 0 : r * gwMax / s);
            blue.samples[i] = static_cast<uint16_t>(s == 0 ? 0 : b * gwMax / s);
        }
    }
    static int Rows(const ColourPlanes& in) { return in.red.matrix.rows; }
    static int Cols(const ColourPlanes& in) { return in.red.matrix.cols; }
    uint16_t Rebuilt(size_t i, int share) const
    {
        // The limit matters when samples lie above gwMax. Three colours of 40000 with gwMax 30000
        // have the sum 120000 and the share 10000, which gives 40000 again and is cut to 30000.
        return static_cast<uint16_t>(std::min<int64_t>(gwMax, sums[i] * share / gwMax));
    }
    FilterImage red;
    FilterImage blue;
    std::vector<int64_t> sums;
    int gwMax;
};

// Sums and outputs are matched by the same index, so the run must cover the whole input plane from
// (0, 0); a smaller region would pair the wrong pixels. A failed ASSERT leaves only this helper,
// and the calling test goes on.
void ExpectRebuiltFrom(const RegionRun& run, const Shares& shares, const FilterImage& redShare,
                       const FilterImage& blueShare)
{
    for (size_t i = 0; i < run.redOut.samples.size(); ++i) {
        ASSERT_EQ(run.redOut.samples[i], shares.Rebuilt(i, redShare.samples[i])) << i;
        ASSERT_EQ(run.blueOut.samples[i], shares.Rebuilt(i, blueShare.samples[i])) << i;
    }
    EXPECT_EQ(run.greenOut.samples, run.planes.green.samples);
}

// Counts the monitor reports, the largest count and its maximum.
struct Reports {
    // The monitor takes a plain function pointer, which can carry no object, hence the static
    // members. A stopAt of 0 never stops; with 10 the counts 1 to 9 answer 0 and count 10 answers
    // 1.
    static int Record(int count, int maxCount)
    {
        calls.push_back(count);
        seenMax = maxCount;
        return stopAt != 0 && count >= stopAt ? 1 : 0;
    }
    // This also sets stopAt back to 0, so a test that wants to stop a run has to set it after
    // constructing Monitored.
    static void Reset()
    {
        calls.clear();
        seenMax = 0;
        stopAt = 0;
    }
    static inline std::vector<int> calls;
    static inline int seenMax = 0;
    static inline int stopAt = 0;
};

// The filter is given the address of the monitor member, so this object must stay alive and in
// place until the run has ended. The maximum is asked of the filter itself for the same region,
// and Record later sees it as maxCount.
struct Monitored {
    template <class Filter>
    Monitored(Filter& filter, CBereich_Offset& region, CI2Matrix* redIn) : monitor(5)
    {
        Reports::Reset();
        monitor.callbackInterval = 1;
        monitor.SetCountMsg(&Reports::Record);
        filter.SetAblaufUeberwachung(&monitor);
        monitor.maxCount = filter.GetMaxSendCount(&region, redIn);
    }
    AblaufUeberwachung monitor;
};

TEST(BandPassMoireBase, SplitAndRebuildFollowTheFormulasAndKeepGreen)
{
    // 14-bit data, and data whose sums leave 16 bits: the sums must stay exact.
    const struct {
        // In the last case the samples may exceed the largest grey value, which brings the upper
        // limit of the rebuild into play.
        int gwMax;
        int maxValue;
    } cases[] = {{16383, 16383}, {4095, 4095}, {65535, 65535}, {30000, 40000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gwMax);
        ColourPlanes in(9, 11, 3, c.maxValue);
        // One black pixel exercises the zero sum, and one with all colours at the maximum
        // exercises the largest sum the case can have.
        in.red.at(4, 5) = in.green.at(4, 5) = in.blue.at(4, 5) = 0;
        in.red.at(1, 1) = in.green.at(1, 1) = in.blue.at(1, 1) = static_cast<uint16_t>(c.maxValue);
        RegionRun whole(in, 0, 0, 9, 11);
        BPMoireFilter000 filter;
        int general[2] = {c.gwMax, 0};
        filter.SetParameterZQIA(general, nullptr);
        ASSERT_EQ(whole.Korrektur(filter), 0);
        const Shares shares(in, c.gwMax);
        ExpectRebuiltFrom(whole, shares, shares.red, shares.blue);
        EXPECT_EQ(whole.redOut.at(4, 5), 0);
        EXPECT_EQ(whole.blueOut.at(4, 5), 0);
    }
}

// Three times 30000 is 90000, which would wrap to 24464 in 16 bits. Kept whole, the share is 30000
// * 65535 / 90000 = 21845, and 90000 * 21845 / 65535 gives exactly 30000 again.
TEST(BandPassMoireBase, EqualColoursAboveSixteenBitSumsRebuildUnwrapped)
{
    ColourPlanes in(3, 3, 1, 0);
    std::fill(in.red.samples.begin(), in.red.samples.end(), 30000);
    std::fill(in.green.samples.begin(), in.green.samples.end(), 30000);
    std::fill(in.blue.samples.begin(), in.blue.samples.end(), 30000);
    RegionRun run(in, 0, 0, 3, 3);
    BPMoireFilter000 filter;
    int general[1] = {65535};
    filter.SetParameterZQIA(general, nullptr);
    ASSERT_EQ(run.Korrektur(filter), 0);
    EXPECT_EQ(run.redOut.samples, std::vector<uint16_t>(9, 30000));
    EXPECT_EQ(run.blueOut.samples, std::vector<uint16_t>(9, 30000));
}

TEST(BandPassMoireBase, RegionIsReadFromItsOwnPositionAndLoggedWithTheLastSize)
{
    ColourPlanes in(12, 14, 9, 16383);
    RegionRun run(in, 3, 2, 5, 6);
    CTimeTable table;
    BPMoireFilter000 filter;
    filter.SetZeitTabelle(&table);
    ASSERT_EQ(run.Korrektur(filter), 0);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 6; ++c) {
            // The output counts from 0 while the input is read from (3, 2), so a filter that read
            // from the plane's corner would fail here.
            ASSERT_EQ(run.greenOut.at(r, c), in.green.at(r + 3, c + 2));
            const int64_t sum = int64_t{in.red.at(r + 3, c + 2)} + in.green.at(r + 3, c + 2) + in.blue.at(r + 3, c + 2);
            const int64_t share = in.red.at(r + 3, c + 2) * int64_t{16383} / sum;
            ASSERT_EQ(run.redOut.at(r, c), std::min<int64_t>(16383, sum * share / 16383));
        }
    // The start entry carries the size left by the run before, which is 0 by 0 for a new filter;
    // the two later entries already carry the 5 by 6 of this run.
    EXPECT_EQ(Entries(table), (std::vector<std::string>{"Start BP : 0 0 0 0 ", "FarbtonErzeugung : 5 6 0 0 ",
                                                         "FarbErzeugung : 5 6 0 0 "}));
    ASSERT_EQ(run.Korrektur(filter), 0);
    // The first entry now shows 5 6, so the second run's entries are not appended behind those of
    // the first.
    EXPECT_EQ(Entries(table).front(), "Start BP : 5 6 0 0 ");
}

// A plane or region that does not fit answers 8, an unusable largest grey value answers -1. The
// first case ends at column 4 + 5 - 1 = 8, one past the last index 7 of the 8 by 8 plane. In all
// cases the outputs must keep their 7s and no share plane may stay allocated.
TEST(BandPassMoireBase, PlanesThatDoNotFitTheRegionAreRefusedUntouched)
{
    ColourPlanes in(8, 8, 2, 16383);
    const struct {
        const char* what;
        int row, col, rows, cols;
        int outRows, outCols;
        int gwMax;
        int code;
    } cases[] = {
        {"region past the last column", 0, 4, 4, 5, 4, 5, 16383, 8},
        {"region before the first row", -1, 0, 3, 3, 3, 3, 16383, 8},
        {"output of another size", 0, 0, 4, 4, 4, 5, 16383, 8},
        {"largest grey value 0", 0, 0, 4, 4, 4, 4, 0, -1},
        {"largest grey value beyond 16 bits", 0, 0, 4, 4, 4, 4, 65536, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CBereich_Offset region;
        region.Init2(c.col, c.row, c.col + c.cols - 1, c.row + c.rows - 1, 0);
        FilterImage red(c.outRows, c.outCols, 7), green(c.outRows, c.outCols, 7), blue(c.outRows, c.outCols, 7);
        BPMoireFilter011 filter;
        int general[1] = {c.gwMax};
        filter.SetParameterZQIA(general, nullptr);
        EXPECT_EQ(filter.Korrektur(&region, in.red.get(), in.green.get(), in.blue.get(), red.get(), green.get(),
                                   blue.get()),
                  c.code);
        for (const FilterImage* out : {&red, &green, &blue})
            EXPECT_EQ(out->samples, std::vector<uint16_t>(out->samples.size(), 7));
        EXPECT_EQ(filter.redShare.data, nullptr);
    }
}

// In the first case green's band is 1100 - 1000 = 100, a tenth of its coarse mean. The share's
// band is 300, and a tenth of its own coarse mean is 100, so the result is 2000 - 300 + 100 =
// 1800. In the third case green has no band at all: 50 - 1000 is negative and ends at 1.
TEST(BandPassMoireBase, ReductionScalesTheShareBandDownToGreensStrength)
{
    const struct {
        int gf, gc, x, xf, xc;
        int expected;
    } cases[] = {
        {1100, 1000, 2000, 1300, 1000, 1800},  // the band part 300 scaled to green's tenth
        {1100, 1000, 500, 1010, 1000, 500},    // weaker than green: unchanged
        {1000, 1000, 50, 2000, 1000, 1},       // never below 1
        {65535, 0, 100, 65535, 0, 100},        // products beyond 32 bits: m and t both huge
    };
    BPMoireFilter001 filter;
    for (const auto& c : cases) {
        FilterImage g(1, 1), gf(1, 1, static_cast<uint16_t>(c.gf)), gc(1, 1, static_cast<uint16_t>(c.gc));
        FilterImage x(1, 1, static_cast<uint16_t>(c.x)), xf(1, 1, static_cast<uint16_t>(c.xf));
        FilterImage xc(1, 1, static_cast<uint16_t>(c.xc));
        // The sixth plane is both the coarse mean going in and the result coming out, which is why
        // the planes are built anew for each case.
        EXPECT_EQ(filter.BandPassReduktion(g.get(), gf.get(), gc.get(), x.get(), xf.get(), xc.get()), 1);
        EXPECT_EQ(xc.samples[0], c.expected) << c.gf << " " << c.x << " " << c.xf;
    }
    FilterImage g(2, 2), narrow(2, 3), same(2, 2), target(2, 2, 9);
    // A second plane of the wrong size answers -1 and a third one -2, and the target keeps its 9s
    // in both cases.
    EXPECT_EQ(filter.BandPassReduktion(g.get(), narrow.get(), same.get(), same.get(), same.get(), target.get()), -1);
    EXPECT_EQ(filter.BandPassReduktion(g.get(), same.get(), narrow.get(), same.get(), same.get(), target.get()), -2);
    EXPECT_EQ(target.samples, std::vector<uint16_t>(4, 9));
}

// The base counts fit the region's pixels divided by 3000, cut off, plus 1: 10000 pixels give 3 +
// 1 = 4 and 60000 give 21. The two other filters answer 25 for all three regions.
TEST(BandPassMoireBase, SendCountCarriesOnePassOfPixelsPerWeight)
{
    FilterImage plane(300, 400);
    const struct {
        int rows, cols, base, production;
    } cases[] = {{150, 200, 11, 25}, {100, 100, 4, 25}, {200, 300, 21, 25}};
    for (const auto& c : cases) {
        CBereich_Offset region;
        region.Init2(0, 0, c.cols - 1, c.rows - 1, 0);
        BPMoireFilter000 base;
        BPMoireFilter011 production;
        BPMoireFilter013 objects;
        EXPECT_EQ(base.GetMaxSendCount(&region, plane.get()), c.base);
        EXPECT_EQ(production.GetMaxSendCount(&region, plane.get()), c.production);
        EXPECT_EQ(objects.GetMaxSendCount(&region, plane.get()), c.production);
    }
}

int StopOwnCount(int count, int)
{
    return count >= 2 ? 1 : 0;
}

TEST(BandPassMoireBase, OwnCounterMovesThePassAndStopsOnTheCallbacksAnswer)
{
    BPMoireFilter000 filter;
    // A border of 2 is taken off on both sides, so 10 by 12 becomes 6 by 8 and the first row moves
    // to 2. The pending pixels are rescaled with the new weight: 500 * 2967 / 1000 is 1483 after
    // the cut.
    filter.border[0] = 2;
    filter.workRows = 10;
    filter.workCols = 12;
    filter.pendingPixels = 500;
    filter.UpdateArbeitsbereich();
    EXPECT_EQ(filter.pass, 1);
    EXPECT_EQ(filter.workFirstRow, 2);
    EXPECT_EQ(filter.workRows, 6);
    EXPECT_EQ(filter.workCols, 8);
    EXPECT_EQ(filter.currentWeight, 2967);
    EXPECT_EQ(filter.pendingPixels, 500 * 2967 / 1000);

    filter.outputCols = 2967;
    filter.pendingPixels = 0;
    filter.ownCallback = &StopOwnCount;
    // The share plane gets a buffer beforehand, so that the null pointer checked at the end proves
    // the stop released it.
    filter.redShare.Make(2, 2);
    EXPECT_EQ(filter.UpdatePixelCounter(), 1);
    EXPECT_EQ(filter.ownCount, 1);
    try {
        // The first call left the count at 1, which the callback lets pass. This one reaches 2,
        // the callback answers 1 and the filter throws 3.
        filter.UpdatePixelCounter();
        FAIL() << "the callback asked to stop";
    } catch (int code) {
        EXPECT_EQ(code, 3);
    }
    EXPECT_EQ(filter.redShare.data, nullptr);
}

// The production run composed from the library's means and plain per-pixel formulas.
using Mean = std::function<void(int, CI2Matrix*, CI2Matrix*)>;

struct Composition {
    Mean gauss;
    Mean box;
    // The mean writes to a new plane, so the source stays usable for the next step, and one
    // smoothed plane can feed several means.
    FilterImage Of(const Mean& mean, int n, FilterImage& src) const
    {
        FilterImage dst(src.matrix.rows, src.matrix.cols);
        mean(n, src.get(), dst.get());
        return dst;
    }
    // The marks from green (Tm + 1 where the finest band beats the next one and Tm).
    FilterImage Marks(FilterImage& green, int s, int tm) const
    {
        // The second box mean is taken from p1, not from t, so the coarser band compares p1 with a
        // further smoothed copy of itself. Both bands are averaged with length 1 before they are
        // compared, which keeps a single noisy pixel from deciding alone.
        FilterImage t = Of(gauss, s, green);
        FilterImage p1 = Of(box, s, t);
        FilterImage p2 = AbsDiff(p1, Of(box, 2 * s, p1));
        FilterImage fine = AbsDiff(p1, t);
        FilterImage a = Of(box, 1, fine);
        FilterImage b = Of(box, 1, p2);
        FilterImage mark(green.matrix.rows, green.matrix.cols);
        // Both comparisons are strict. With Tm 50, averages of 60 and 40 give the mark 51, while
        // 60 against 70 gives 0. Tm + 1 is the smallest value that passes the test for a mark
        // above Tm in Reduced.
        for (size_t i = 0; i < mark.samples.size(); ++i)
            mark.samples[i] = a.samples[i] > b.samples[i] && a.samples[i] > tm ? static_cast<uint16_t>(tm + 1) : 0;
        return mark;
    }
    FilterImage Reduced(FilterImage& x, const FilterImage& mark, int s, int l, int tm, int te) const
    {
        // The middle length lies halfway between S and L: 1 and 20 give 1 + 20 / 2 = 11, 2 and 9
        // give 2 + 8 / 2 = 6.
        const int m = s + (l - s + 1) / 2;
        FilterImage t = Of(gauss, s, x);
        FilterImage f = Of(box, s, t), mid = Of(box, m, t), c = Of(box, l, t);
        FilterImage dfm = AbsDiff(f, mid), dmc = AbsDiff(mid, c);
        FilterImage out(x.matrix.rows, x.matrix.cols);
        for (size_t i = 0; i < out.samples.size(); ++i) {
            // A share is lowered only where green is marked, the finer band is stronger than the
            // coarser one, and the coarser one stays below Te. A strong coarse band counts as an
            // edge and is left alone.
            const bool reduce = mark.samples[i] > tm && dfm.samples[i] > dmc.samples[i] && dmc.samples[i] < te;
            // What lies between the short and the long mean is removed from the pixel. The sum is
            // formed in int, so 100 + 300 - 900 = -500 stays negative until it is raised to 0; in
            // 16 unsigned bits it would wrap.
            const int value = reduce ? x.samples[i] + c.samples[i] - f.samples[i] : x.samples[i];
            out.samples[i] = static_cast<uint16_t>(std::max(value, 0));
        }
        return out;
    }
};

const Composition kFast{[](int n, CI2Matrix* s, CI2Matrix* d) { SchnelleGaussMittelung(n, s, d); },
                        [](int n, CI2Matrix* s, CI2Matrix* d) { SchnelleKastenMittelung(n, s, d); }};
// The filter objects are built anew for each mean, so no settings or buffers carry over from one
// step to the next.
const Composition kObjects{[](int n, CI2Matrix* s, CI2Matrix* d) { GaussFilter000().GaussMittelung(n, s, d); },
                           [](int n, CI2Matrix* s, CI2Matrix* d) { KastenFilter000().KastenMittelung(n, s, d); }};

// The results are compared for equality, so the means must be the ones the filter type uses: kFast
// goes with 011 and kObjects with 013.
template <class Filter>
void ExpectProductionRun(const Composition& means, int s, int l, int tm, int te)
{
    SCOPED_TRACE(testing::Message() << "S " << s << " L " << l);
    // Fine noise in green marks moire almost everywhere; a smooth left part marks nothing.
    ColourPlanes in(48, 50, 11, 12000);
    for (int r = 0; r < 48; ++r)
        for (int c = 0; c < 12; ++c)
            in.green.at(r, c) = 6000;
    RegionRun run(in, 0, 0, 48, 50);
    Filter filter;
    int set[4] = {s, l, tm, te};
    filter.SetParameter(set, nullptr);
    CTimeTable table;
    filter.SetZeitTabelle(&table);
    Monitored monitored(filter, run.region, in.red.get());
    ASSERT_EQ(run.Korrektur(filter), 0);

    // The filter is given no largest grey value here, so the shares are calculated with 16383, the
    // value it starts with.
    Shares shares(in, 16383);
    const FilterImage mark = means.Marks(in.green, s, tm);
    const FilterImage red = means.Reduced(shares.red, mark, s, l, tm, te);
    const FilterImage blue = means.Reduced(shares.blue, mark, s, l, tm, te);
    ExpectRebuiltFrom(run, shares, red, blue);
    // Without this check the comparison above would also pass if no pixel met the conditions, and
    // the reduction would go untested.
    EXPECT_NE(red.samples, shares.red.samples) << "no pixel was reduced";
    EXPECT_EQ(filter.middleLength, s + (l - s + 1) / 2);

    // The announced maximum is 25, one more than the 24 counts that arrive.
    EXPECT_EQ(Reports::calls.size(), 24u);
    EXPECT_EQ(Reports::calls.back(), 24);
    EXPECT_EQ(Reports::seenMax, 25);
    const std::vector<std::string> entries = Entries(table);
    ASSERT_EQ(entries.size(), 27u);
    EXPECT_EQ(entries[2], "Speicherallokierungen : 48 50 0 0 ");
    EXPECT_EQ(entries[3], "Gauss Len = " + std::to_string(s) + "  : 48 50 0 0 ");
    EXPECT_EQ(entries[10], "MoireMarkierung  : 48 50 0 0 ");
    EXPECT_EQ(entries[13], "Rot Kasten Len = " + std::to_string(filter.middleLength) + "  : 48 50 0 0 ");
    EXPECT_EQ(entries[19], "Differenz Betrag  : 48 50 0 0 ");
    EXPECT_EQ(entries[21], "BandPassReduktion  : 48 50 0 0 ");
    EXPECT_EQ(entries[25], "BandpassFilter : 48 50 0 0 ");
}

TEST(BandPassMoireProduction, RunsEqualTheComposedStepsAndCountTwentyFourTimes)
{
    ExpectProductionRun<BPMoireFilter011>(kFast, 1, 20, 50, 400);
    // Other lengths move the middle one from 11 to 6, so a filter that kept a fixed middle length
    // would fail.
    ExpectProductionRun<BPMoireFilter011>(kFast, 2, 9, 30, 200);
    ExpectProductionRun<BPMoireFilter013>(kObjects, 1, 20, 50, 400);
}

TEST(BandPassMoireProduction, WithoutMarksTheSharesComeBackAsTheBaseGivesThem)
{
    ColourPlanes in(30, 44, 5, 14000);
    // In a flat green plane the means equal the plane, the bands are 0 and no mark can exceed Tm.
    // The reduction then leaves the shares as they are, and all three filters must agree.
    std::fill(in.green.samples.begin(), in.green.samples.end(), 8000);
    RegionRun base(in, 0, 0, 30, 44), production(in, 0, 0, 30, 44), objects(in, 0, 0, 30, 44);
    BPMoireFilter000 frame;
    BPMoireFilter011 f011;
    BPMoireFilter013 f013;
    int set[4] = {1, 10, 50, 400};
    f011.SetParameter(set, nullptr);
    f013.SetParameter(set, nullptr);
    ASSERT_EQ(base.Korrektur(frame), 0);
    ASSERT_EQ(production.Korrektur(f011), 0);
    ASSERT_EQ(objects.Korrektur(f013), 0);
    EXPECT_EQ(production.redOut.samples, base.redOut.samples);
    EXPECT_EQ(production.blueOut.samples, base.blueOut.samples);
    EXPECT_EQ(objects.redOut.samples, base.redOut.samples);
    EXPECT_EQ(objects.blueOut.samples, base.blueOut.samples);
}

// With the same 1 and 20, variant 009 keeps 10, where the production runs above get 11. The array
// read starts at 0, so the values compared at the end must have been written by GetParameter.
TEST(BandPassMoireProduction, MiddleLengthFollowsEachVariantsRule)
{
    EXPECT_EQ(BPMoireFilter009().middleLength, 10);
    EXPECT_EQ(BPMoireFilter010().middleLength, 10);
    int set[4] = {1, 20, 50, 400};
    BPMoireFilter009 f009;
    f009.SetParameter(set, nullptr);
    EXPECT_EQ(f009.middleLength, 10);
    int read[4] = {};
    BPMoireFilter013 f013;
    f013.GetParameter(read, nullptr);
    EXPECT_EQ(std::vector<int>(read, read + 4), (std::vector<int>{1, 20, 50, 400}));
}

// No parameters are set, so the long length is 20 and the box filter objects refuse planes of 30
// by 30. The filter turns this into an exception with code 7 and has to release both share planes
// on the way out.
TEST(BandPassMoireProduction, ObjectFiltersEndARunTooSmallForTheirWindow)
{
    ColourPlanes in(30, 30, 4, 16383);
    RegionRun run(in, 0, 0, 30, 30);
    BPMoireFilter013 filter;
    try {
        run.Korrektur(filter);
        FAIL() << "the box window does not fit";
    } catch (int code) {
        EXPECT_EQ(code, 7);
    }
    EXPECT_EQ(filter.redShare.data, nullptr);
    EXPECT_EQ(filter.blueShare.data, nullptr);
}

// Freed blocks of the run's plane size, filled with one pattern, for the next run to get.
void LeaveFreedMemory(uint8_t pattern, size_t bytes)
{
    // The blocks are held together and freed in a second loop; freeing each one at once would let
    // malloc return the same block again and again. That later allocations of this size get these
    // blocks depends on the allocator.
    std::vector<void*> blocks;
    for (int i = 0; i < 40; ++i) {
        void* block = std::malloc(bytes);
        std::memset(block, pattern, bytes);
        blocks.push_back(block);
    }
    for (void* block : blocks)
        std::free(block);
}

// Here the refused means do not end the run: it still answers 0. The size 30 * 30 * 2 is that of
// one 16-bit plane. If a result plane were left unwritten, the first run would find zeros and the
// second 0xA5 bytes, and the outputs could differ.
TEST(BandPassMoireProduction, RefusedFastMeansLeaveZeroedPlanesNotOldMemory)
{
    ColourPlanes in(30, 30, 4, 16383);
    RegionRun first(in, 0, 0, 30, 30), second(in, 0, 0, 30, 30);
    BPMoireFilter011 filter;
    LeaveFreedMemory(0x00, 30 * 30 * 2);
    ASSERT_EQ(first.Korrektur(filter), 0);
    LeaveFreedMemory(0xA5, 30 * 30 * 2);
    ASSERT_EQ(second.Korrektur(filter), 0);
    EXPECT_EQ(first.redOut.samples, second.redOut.samples);
    EXPECT_EQ(first.blueOut.samples, second.blueOut.samples);
}

TEST(BandPassMoireProduction, AbortLeavesTheRunWithItsPlanesReleased)
{
    ColourPlanes in(48, 48, 8, 16383);
    RegionRun run(in, 0, 0, 48, 48);
    BPMoireFilter011 filter;
    Monitored monitored(filter, run.region, in.red.get());
    // Set after Monitored, whose constructor puts it back to 0.
    Reports::stopAt = 10;
    try {
        run.Korrektur(filter);
        FAIL() << "the callback asked to stop";
    } catch (int code) {
        EXPECT_EQ(code, 5);
    }
    // Count 10 is the last one recorded, so nothing was reported after the callback had asked to
    // stop.
    EXPECT_EQ(Reports::calls.back(), 10);
    EXPECT_EQ(filter.redShare.data, nullptr);
}

// Mode 1 puts the bands in place of the colours: red receives the difference of short and middle
// mean, blue that of middle and long mean, and green the mark. The lengths are the filter's own 1,
// 11 and 20. Only 15 counts arrive, compared with 24 in a production run.
TEST(BandPassMoireDiagnostics, ModeOneShowsTheRedBandsAndTheMark)
{
    ColourPlanes in(48, 50, 21, 12000);
    RegionRun run(in, 0, 0, 48, 50);
    BPMoireFilter011 filter;
    filter.bandPassMode = 1;
    Monitored monitored(filter, run.region, in.red.get());
    monitored.monitor.SetSendCountIntervall(100);
    ASSERT_EQ(filter.Bandpass(&run.region, in.red.get(), in.green.get(), in.blue.get(), run.redOut.get(),
                              run.greenOut.get(), run.blueOut.get()),
              0);
    EXPECT_EQ(Reports::calls.size(), 15u);

    Shares shares(in, 16383);
    FilterImage t = kFast.Of(kFast.gauss, 1, shares.red);
    FilterImage f = kFast.Of(kFast.box, 1, t), mid = kFast.Of(kFast.box, 11, t), c = kFast.Of(kFast.box, 20, t);
    EXPECT_EQ(run.redOut.samples, AbsDiff(f, mid).samples);
    EXPECT_EQ(run.blueOut.samples, AbsDiff(mid, c).samples);
    EXPECT_EQ(run.greenOut.samples, kFast.Marks(in.green, 1, 50).samples);
}

// The outputs were filled with 7, so the zeros show that red and blue were really written, while
// green is still copied.
TEST(BandPassMoireDiagnostics, UnknownModeGivesZeroedShares)
{
    ColourPlanes in(6, 6, 2, 16383);
    RegionRun run(in, 0, 0, 6, 6);
    BPMoireFilter001 filter;
    filter.bandPassMode = 9;
    ASSERT_EQ(filter.Bandpass(&run.region, in.red.get(), in.green.get(), in.blue.get(), run.redOut.get(),
                              run.greenOut.get(), run.blueOut.get()),
              0);
    EXPECT_EQ(run.redOut.samples, std::vector<uint16_t>(36, 0));
    EXPECT_EQ(run.blueOut.samples, std::vector<uint16_t>(36, 0));
    EXPECT_EQ(run.greenOut.samples, in.green.samples);
}

// The pixel rules on single pixels: Tm 50, Te 400.
TEST(BandPassMoirePixelRules, MarksEdgesAndReductions)
{
    BPMoireFilter011 f;
    auto p = [](int v) { return FilterImage(1, 1, static_cast<uint16_t>(v)); };
    // The output starts at 9999, which none of the rules below is expected to give, so a rule that
    // wrote nothing would be noticed.
    auto one = [&](std::function<int(CI2Matrix*)> rule) {
        FilterImage out = p(9999);
        EXPECT_EQ(rule(out.get()), 1);
        return static_cast<int>(out.samples[0]);
    };
    // 011's mark: stronger than the next band and than Tm.
    const struct {
        // A first band of exactly 50 is not above Tm, and equal bands of 51 give no mark either. A
        // band of 400 gives 51 as well: the mark does not carry the strength.
        int a, b, mark;
    } marks[] = {{50, 0, 0}, {51, 50, 51}, {51, 51, 0}, {400, 60, 51}};
    for (const auto& m : marks) {
        FilterImage a = p(m.a), b = p(m.b);
        EXPECT_EQ(one([&](CI2Matrix* o) { return f.MoireMarkierung(a.get(), b.get(), o); }), m.mark) << m.a;
    }
    // 009's mark: opposite deviations from the fine means, both beyond Tm.
    const struct {
        // In the first case the deviations are 100 - 200 = -100 and 200 - 100 = +100, opposite and
        // both beyond 50. In the last two, one deviation is exactly 50 and the mark stays 0.
        int a, af, c, cf, mark;
    } opposite[] = {{100, 200, 200, 100, 100}, {200, 100, 100, 200, 100}, {100, 200, 200, 150, 0},
                    {100, 150, 200, 100, 0}};
    for (const auto& m : opposite) {
        FilterImage a = p(m.a), af = p(m.af), c = p(m.c), cf = p(m.cf);
        // The qualified name picks the rule of 009 although the object is an 011, which has a rule
        // of the same name with other arguments.
        EXPECT_EQ(one([&](CI2Matrix* o) { return f.BPMoireFilter009::MoireMarkierung(a.get(), af.get(), c.get(), cf.get(), o); }),
                  m.mark);
    }
    FilterImage e1 = p(1000), e2 = p(500), e3 = p(100), e4 = p(400);
    // The pairs differ by 500 and 300 here, and by 300 twice in the next call; only the 500 is
    // beyond Te.
    EXPECT_EQ(one([&](CI2Matrix* o) { return f.KantenMarkierung(e1.get(), e2.get(), e3.get(), e4.get(), o); }), 500);
    EXPECT_EQ(one([&](CI2Matrix* o) { return f.KantenMarkierung(e3.get(), e4.get(), e4.get(), e3.get(), o); }), 0);
    // 010's reduction clamps to 0, 009's to 1; 011's own one reads the mark only.
    FilterImage x = p(100), xf = p(900), xc = p(300), big = p(200), small = p(100), mark = p(51);
    // 100 + 300 - 900 = -500 ends at 0. The next call swaps the two bands, so the finer one is no
    // longer stronger and the pixel keeps its 100.
    EXPECT_EQ(one([&](CI2Matrix* o) { return f.BPMoireFilter010::BandPassReduktion(x.get(), xf.get(), xc.get(), big.get(), small.get(), mark.get(), o); }),
              0);
    EXPECT_EQ(one([&](CI2Matrix* o) { return f.BPMoireFilter010::BandPassReduktion(x.get(), xf.get(), xc.get(), small.get(), big.get(), mark.get(), o); }),
              100);
    FilterImage strong = p(500);
    // A coarser band of 500 is not below Te, so the pixel stays at 100 although it is marked and
    // the finer band is stronger.
    EXPECT_EQ(one([&](CI2Matrix* o) { return f.BPMoireFilter010::BandPassReduktion(x.get(), xf.get(), xc.get(), p(900).get(), strong.get(), mark.get(), o); }),
              100);
    // With an edge mark of 0 the same -500 ends at 1; with the edge mark set, in the call after
    // it, the pixel stays unchanged.
    EXPECT_EQ(one([&](CI2Matrix* o) { return f.BPMoireFilter009::BandPassReduktion(x.get(), xf.get(), xc.get(), mark.get(), p(0).get(), o); }),
              1);
    EXPECT_EQ(one([&](CI2Matrix* o) { return f.BPMoireFilter009::BandPassReduktion(x.get(), xf.get(), xc.get(), mark.get(), mark.get(), o); }),
              100);
    FilterImage xf2 = p(150);
    // No bands are passed here: the mark of 51 alone leads to 100 + 300 - 150 = 250.
    EXPECT_EQ(one([&](CI2Matrix* o) { return f.BandPassReduktion(x.get(), xf2.get(), xc.get(), mark.get(), o); }), 250);
    FilterImage wide(1, 2), target = p(7);
    // The first plane is one column wider than the others; the rule answers -2 and leaves the
    // target at 7.
    EXPECT_EQ(f.MoireMarkierung(wide.get(), x.get(), target.get()), -2);
    EXPECT_EQ(target.samples[0], 7);
}

}  // namespace

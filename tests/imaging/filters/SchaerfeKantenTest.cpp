/*
 * Checks the sharpening and edge smoothing filters against hand-worked numbers, against each other
 * and against the tables they use. Pixel steps are called directly on tiny planes, set through Row
 * or passed as arguments; complete runs take three input and three output planes. MakeSharpening
 * and MakeEdge turn a number into a variant, so that one loop can cover several classes.
 * Sharpening variants 004 and 005 need their tables attached before a run and answer 7 without
 * them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "imaging/base/AblaufUeberwachung.h"
#include "imaging/base/CTimeTable.h"
#include "imaging/base/DaempfungsLut000.h"
#include "imaging/base/WurzelLuts000.h"
#include "imaging/filters/KantenGlaettungVarianten.h"
#include "imaging/filters/SchaerfeFilterVarianten.h"
#include "tests/imaging/filters/EdgeFilterFixtures.h"

namespace {

using namespace gravimund::test;

// The grey limit and also the neutral point of the colour differences: the pixel steps move red
// and blue towards this value.
constexpr int kMax = 4095;

template <class Filter>
void Configure(Filter& filter, std::vector<int> ints, int maxGrey = kMax)
{
    // Shorter lists are filled with zeros up to 14 entries, so a test names the leading settings
    // and the rest are 0.
    ints.resize(14, 0);
    int general[1] = {maxGrey};
    filter.SetParameter(ints.data(), nullptr);
    filter.SetParameterZQIA(general, nullptr);
}

// Six 1 x n planes: input red, green, blue and output red, green, blue.
struct Row {
    explicit Row(int n) : planes(6, FilterImage(1, n)) {}
    template <class Filter>
    void Attach(Filter& f)
    {
        // The filter keeps pointers into planes, so the Row must stay alive, and its vector must
        // not grow, while the filter uses them.
        f.inRed = planes[0].get();
        f.inGreen = planes[1].get();
        f.inBlue = planes[2].get();
        f.outRed = planes[3].get();
        f.outGreen = planes[4].get();
        f.outBlue = planes[5].get();
    }
    std::vector<FilterImage> planes;
};

// The mask comes in through output green and is overwritten by the result. For 2000 and mask 1900
// green gains 100 * 3 >> 1 = 150, while red and blue move 100 * 2 >> 2 = 50 towards kMax without
// crossing it: 4396 becomes 4346, and 4076 stops at 4095.
TEST(Schaerfung, PixelStepByHand)
{
    // S 3, kS 1, E 2, kE 2.
    SchaerfeFilter000 filter;
    Configure(filter, {1, 3, 1, 2, 2});
    struct Case {
        int g, mask, r, b;
        int green, red, blue;
    };
    // In the last row the difference is -3900: green would fall by 5850 and stops at 0, and the
    // colours move by 1950 from the two ends of the 16-bit range, 65535 to 63585.
    const Case cases[] = {
        {2000, 1900, kMax + 1 + 300, kMax + 1 - 20, 2150, 4346, 4095},
        {1899, 2000, kMax + 1, kMax, 1747, kMax, kMax},     // the shift takes -303 to -152
        {4000, 100, kMax + 1 + 10, kMax - 10, kMax, kMax, kMax},  // sharpened above M; moved onto M
        {100, 4000, 0, 65535, 0, 1950, 63585},               // below 0
    };
    Row row(4);
    for (int i = 0; i < 4; ++i) {
        row.planes[1].samples[i] = static_cast<uint16_t>(cases[i].g);
        row.planes[4].samples[i] = static_cast<uint16_t>(cases[i].mask);
        row.planes[0].samples[i] = static_cast<uint16_t>(cases[i].r);
        row.planes[2].samples[i] = static_cast<uint16_t>(cases[i].b);
    }
    row.Attach(filter);
    ASSERT_EQ(filter.SchaerfungPlusEntsaettigung(), 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(row.planes[4].samples[i], cases[i].green) << i;
        EXPECT_EQ(row.planes[3].samples[i], cases[i].red) << i;
        EXPECT_EQ(row.planes[5].samples[i], cases[i].blue) << i;
    }
}

// With gains of 0 the colour differences and sums have to cancel out, which leaves the limit as
// the one visible effect. The input goes up to 6000 so that the limit is reached.
TEST(Schaerfung, NoGainsGiveTheInputLimitedToTheLargestGreyValue)
{
    SchaerfeFilter000 filter;
    Configure(filter, {2, 0, 0, 0, 0});
    const ColourPlanes original(21, 27, 4, 6000);
    ColourPlanes in(original), out(21, 27, 5, 100);
    ASSERT_EQ(filter.Schaerfung(in.red.get(), in.green.get(), in.blue.get(), out.red.get(), out.green.get(),
                                out.blue.get()),
              0);
    const auto limited = [](const FilterImage& p) {
        std::vector<uint16_t> v(p.samples);
        for (uint16_t& s : v)
            s = std::min<uint16_t>(s, kMax);
        return v;
    };
    EXPECT_EQ(out.green.samples, limited(original.green));
    for (std::size_t i = 0; i < out.red.samples.size(); ++i) {
        // Red and blue are rebuilt from their differences to green. Where green was cut to kMax
        // the sum need not match the limited input, so those samples are left out.
        if (original.green.samples[i] <= kMax) {
            ASSERT_EQ(out.red.samples[i], limited(original.red)[i]);
            ASSERT_EQ(out.blue.samples[i], limited(original.blue)[i]);
        }
    }
}

// Numbers outside 1 to 5 give the base variant 000.
std::unique_ptr<SchaerfeFilter000> MakeSharpening(int variant)
{
    switch (variant) {
    case 1:
        return std::make_unique<SchaerfeFilter001>();
    case 2:
        return std::make_unique<SchaerfeFilter002>();
    case 3:
        return std::make_unique<SchaerfeFilter003>();
    case 4:
        return std::make_unique<SchaerfeFilter004>();
    case 5:
        return std::make_unique<SchaerfeFilter005>();
    default:
        return std::make_unique<SchaerfeFilter000>();
    }
}

// Built once, as the facade holds them.
struct Tables {
    Tables() { damping.Berechne(256); }
    DaempfungsLut000 damping;
    WurzelLuts000 roots;
    // Two separate casts without an else, because a 005 is also a 004 and needs both tables. The
    // filter receives addresses, so the Tables object has to live through the sharpening calls.
    void Attach(SchaerfeFilter000& f)
    {
        if (auto* d = dynamic_cast<SchaerfeFilter004*>(&f))
            d->SetDaempfungsLut(&damping);
        if (auto* w = dynamic_cast<SchaerfeFilter005*>(&f))
            w->SetWurzelLuts(&roots);
    }
};

// Works on copies, so one original can serve several filters. The check is an EXPECT because
// ASSERT needs a function that returns nothing.
std::vector<FilterImage> Sharpen(SchaerfeFilter000& filter, const ColourPlanes& original)
{
    ColourPlanes in(original), out(original.red.matrix.rows, original.red.matrix.cols, 9, kMax);
    EXPECT_EQ(filter.Schaerfung(in.red.get(), in.green.get(), in.blue.get(), out.red.get(), out.green.get(),
                                out.blue.get()),
              0);
    return {out.red, out.green, out.blue};
}

// Entry 10 of the settings is the damping length. At 0, 5 and 16 variant 004 must give the same
// planes as variant 003, which has no damping, even with the table attached.
TEST(Schaerfung, SmallDampingLengthsChangeNothing)
{
    const ColourPlanes original(31, 37, 7, kMax);
    const std::vector<int> settings = {2, 5, 1, 3, 1, 1, 2, 1, 0, 1};
    SchaerfeFilter003 plain;
    Configure(plain, settings);
    const std::vector<FilterImage> expected = Sharpen(plain, original);
    for (int n : {0, 5, 16}) {
        std::vector<int> damped = settings;
        damped.resize(11);
        damped[10] = n;
        SchaerfeFilter004 filter;
        Configure(filter, damped);
        Tables tables;
        tables.Attach(filter);
        const std::vector<FilterImage> got = Sharpen(filter, original);
        for (int p = 0; p < 3; ++p)
            EXPECT_EQ(got[p].samples, expected[p].samples) << n << " " << p;
    }
}

// Recomputes the damped difference from the tables: d is scaled by the weight for brightness m,
// looked up in the damping table, scaled back by the root and given its sign again. Differences
// too large for the table pass unchanged.
TEST(Schaerfung, DampingWeakensSmallDifferencesOnly)
{
    SchaerfeFilter005 filter;
    Configure(filter, {1, 1, 0, 1, 0, 1, 1, 1, 1, 1, 256, 256, 6, 6});
    Tables tables;
    tables.Attach(filter);
    ASSERT_EQ(tables.roots.count, kMax);
    ASSERT_EQ(tables.damping.count, 256);
    for (int m : {0, 100, 256, 2000, kMax, 60000}) {
        // Brightness above the grey range reads the last entry used: 60000 takes that of 4095.
        const int at = std::min(m, kMax);
        for (int d : {-300, -40, -1, 0, 1, 3, 40, 5000}) {
            // Multiplied in 64 bits, then shifted. The shift rounds down, so the signs are not
            // mirror images: a product of 32 gives 0, but -32 gives -1.
            const int64_t n = (static_cast<int64_t>(d) * tables.roots.weightTable[at]) >> 6;
            int expected = d;
            // The damping table has 256 entries, so this test also keeps the index within 0 to
            // 255.
            if (std::llabs(n) < 256) {
                const int size = (tables.damping.table[std::llabs(n)] * tables.roots.rootTable[at]) >> 6;
                expected = n < 0 ? -size : size;
            }
            EXPECT_EQ(filter.GedaempfteDifferenz(d, m), expected) << d << " " << m;
        }
    }
    // Small differences of the flat ramp: damped towards 0.
    EXPECT_LT(std::abs(filter.GedaempfteDifferenz(-3, 256)), 3);
    EXPECT_EQ(filter.GedaempfteDifferenz(5000, 256), 5000);
}

// A variant without its tables must refuse before it writes: the answer is 7 and output red keeps
// its random content.
TEST(Schaerfung, MissingTablesAnswerSevenWithoutWriting)
{
    for (int variant : {4, 5}) {
        std::unique_ptr<SchaerfeFilter000> filter = MakeSharpening(variant);
        Configure(*filter, {1, 1, 0, 1, 0});
        // Variant 005 is also asked at the pixel step itself, with no root table set. All six
        // planes, the inputs included, hold 1234 and must still do so afterwards.
        if (variant == 5) {
            DaempfungsLut000 damping;
            static_cast<SchaerfeFilter004&>(*filter).SetDaempfungsLut(&damping);
            Row row(3);
            row.Attach(*filter);
            for (FilterImage& p : row.planes)
                std::fill(p.samples.begin(), p.samples.end(), 1234);
            EXPECT_EQ(filter->SchaerfungPlusEntsaettigung(), 7);
            for (FilterImage& p : row.planes)
                EXPECT_EQ(p.samples, std::vector<uint16_t>(3, 1234));
        }
        const ColourPlanes original(9, 11, 1, kMax);
        ColourPlanes in(original), out(9, 11, 2, kMax);
        const std::vector<uint16_t> redBefore = out.red.samples;
        EXPECT_EQ(filter->Schaerfung(in.red.get(), in.green.get(), in.blue.get(), out.red.get(), out.green.get(),
                                     out.blue.get()),
                  7);
        EXPECT_EQ(out.red.samples, redBefore);
    }
}

// Three numbers have to agree per case: the count the filter announces, the steps the monitor
// counts, and the table entries less one for the start text.
TEST(Schaerfung, ProgressCountsAndTexts)
{
    struct Case {
        int variant, pc, pg, count;
    };
    // Variant 003 starts from 4 steps: pg alone adds 2, pc alone adds 3, and both together add 4,
    // not 5. A pg of 5 counts like a pg of 1, while variant 002 makes 6 steps with or without
    // them.
    const Case cases[] = {{0, 1, 1, 4}, {1, 1, 1, 4}, {2, 1, 1, 6}, {2, 0, 0, 6}, {3, 1, 1, 8}, {3, 1, 0, 7},
                          {3, 0, 1, 6}, {3, 0, 0, 4}, {3, 1, 5, 8}, {4, 1, 1, 8}, {5, 0, -1, 4}};
    for (const Case& c : cases) {
        std::unique_ptr<SchaerfeFilter000> filter = MakeSharpening(c.variant);
        // pg stands before pc in the settings, the reverse of their order in Case.
        Configure(*filter, {2, 3, 1, 2, 1, c.pg, c.pc, 0, 1, c.pg == 5 ? 7 : 0, 100, 256, 6, 6});
        Tables tables;
        tables.Attach(*filter);
        AblaufUeberwachung monitor(5);
        CTimeTable table;
        filter->SetAblaufUeberwachungUndZeitTabelle(&monitor, &table);
        EXPECT_EQ(filter->GetMaxSendCount(nullptr, nullptr), c.count) << c.variant << c.pc << c.pg;
        Sharpen(*filter, ColourPlanes(12, 14, 3, kMax));
        EXPECT_EQ(monitor.count, c.count) << c.variant << c.pc << c.pg;
        EXPECT_EQ(table.count, c.count + 1);
    }

    SchaerfeFilter002 filter;
    Configure(filter, {2, 3, 1, 2, 1, 1, 0, 0, 1});
    CTimeTable table;
    filter.SetZeitTabelle(&table);
    Sharpen(filter, ColourPlanes(12, 14, 3, kMax));
    // The table is not reset between the runs and the expected list holds the texts of one run, so
    // a run has to begin the table anew.
    Sharpen(filter, ColourPlanes(12, 14, 3, kMax));
    // The gains print as fractions over a power of two: S 3 with kS 1 reads 3/2, E 2 with kE 1
    // reads 2/2.
    const std::vector<std::string> expected = {
        "Start Schaerfung : 12 12 0 0 ",
        "FarbDifferenzen = 4095  : 12 12 0 0 ",
        "KastenMittelung FilterLen = 2  : 12 12 0 0 ",
        "SchnelleBildCopy Gruen : 12 12 0 0 ",
        "KastenMittelung FilterLen = 2  : 12 12 0 0 ",
        "SchaerfungPlusEntsaettigung S 3/2 E 2/2  : 12 12 0 0 ",
        "FarbSummenMitGrenze GwMax= 4095  : 12 12 0 0 ",
    };
    EXPECT_EQ(Entries(table), expected);
}

// Numbers outside 1 to 5 give variant 000, as in MakeSharpening.
std::unique_ptr<KantenGlaettung000> MakeEdge(int variant)
{
    switch (variant) {
    case 1:
        return std::make_unique<KantenGlaettung001>();
    case 2:
        return std::make_unique<KantenGlaettung002>();
    case 3:
        return std::make_unique<KantenGlaettung003>();
    case 4:
        return std::make_unique<KantenGlaettung004>();
    case 5:
        return std::make_unique<KantenGlaettung005>();
    default:
        return std::make_unique<KantenGlaettung000>();
    }
}

// Flat planes hold no detail, so they must come out unchanged at their three different levels,
// with entry 7 of the settings at 0 and at 1. The announced count must equal the number listed for
// the variant, and the run must reach it.
TEST(KantenGlaettung, FlatImagesPassAndTheCountsStopAtTheirMaximum)
{
    const int maxima[6] = {8, 8, 8, 6, 6, 10};
    for (int variant = 0; variant < 6; ++variant) {
        for (int type : {0, 1}) {
            std::unique_ptr<KantenGlaettung000> filter = MakeEdge(variant);
            Configure(*filter, {2, 0, 0, 0, 0, 0, 0, type});
            AblaufUeberwachung monitor(5);
            monitor.maxCount = filter->GetMaxSendCount(nullptr, nullptr);
            filter->SetAblaufUeberwachung(&monitor);
            EXPECT_EQ(monitor.maxCount, maxima[variant]);
            // Outputs of 0: the gradients' unwritten rows then hold no detail either.
            FilterImage r(13, 17, 1000), g(13, 17, 3000), b(13, 17, 4095), ro(13, 17), go(13, 17), bo(13, 17);
            ASSERT_EQ(filter->Glaettung(r.get(), g.get(), b.get(), ro.get(), go.get(), bo.get()), 0);
            EXPECT_EQ(ro.samples, std::vector<uint16_t>(13 * 17, 1000)) << variant;
            EXPECT_EQ(go.samples, std::vector<uint16_t>(13 * 17, 3000)) << variant;
            EXPECT_EQ(bo.samples, std::vector<uint16_t>(13 * 17, 4095)) << variant;
            EXPECT_EQ(monitor.count, maxima[variant]);
        }
    }
}

// With detail D = |G - Gs|, variant 000 mixes X and Xs by the weights |X - Xs| and D. Variant 001
// shrinks the distance d of X from kMax to d * d / (d + D). Variant 002 mixes first and then
// shrinks the distance of the mix. The result replaces Xs.
TEST(KantenGlaettung, PixelRulesByHand)
{
    // X, G, Xs, Gs and the result of variants 000, 001, 002, 004.
    struct Case {
        int x, g, xs, gs;
        int mix, shrunk, both, detail;
    };
    // Third row: D is 300 and |X - Xs| is 200, so the mix is (3795 * 200 + 3995 * 300) / 500 =
    // 3915. The distance 300 of X shrinks to 90000 / 600 = 150, giving 3945; the distance 180 of
    // the mix shrinks to 32400 / 480 = 67, giving 4028. With D 0, as in the first row, these three
    // variants keep X.
    const Case cases[] = {
        {kMax + 1 + 200, 1000, kMax + 1 + 100, 1000, kMax + 1 + 200, kMax + 1 + 200, kMax + 1 + 200, kMax},
        {kMax + 1 + 200, 1100, kMax + 1 + 100, 1000, kMax + 1 + 150, kMax + 1 + 133, kMax + 90, kMax},
        {kMax - 300, 1300, kMax - 100, 1000, 3915, kMax - 150, 4028, kMax},
        {kMax + 1, 1000, kMax + 1, 1000, kMax + 1, kMax + 1, kMax + 1, kMax},
        {5, 10, 3, 400, 3, 362, 360, 0},
    };
    for (int variant : {0, 1, 2, 4}) {
        std::unique_ptr<KantenGlaettung000> filter = MakeEdge(variant);
        Configure(*filter, {1});
        for (const Case& c : cases) {
            FilterImage x = FilterImage(1, 1, static_cast<uint16_t>(c.x)), g(1, 1, static_cast<uint16_t>(c.g)),
                        xs(1, 1, static_cast<uint16_t>(c.xs)), gs(1, 1, static_cast<uint16_t>(c.gs));
            ASSERT_EQ(filter->Glaettung0(x.get(), g.get(), xs.get(), gs.get()), 0);
            const int expected = variant == 0 ? c.mix : variant == 1 ? c.shrunk : variant == 2 ? c.both : c.detail;
            EXPECT_EQ(xs.samples[0], expected) << variant << " " << c.x << " " << c.g;
        }
    }
}

TEST(KantenGlaettung, TheGradientsFirstAndLastRowsKeepTheTargetsContent)
{
    // A green ramp down the columns has a gradient inside; the target's first and last rows
    // stay as the output green held them, and the colour mixing there follows that content.
    for (const uint16_t before : {0, 60000}) {
        KantenGlaettung003 filter;
        Configure(filter, {1});
        FilterImage r(6, 8, kMax + 1 - kMax / 2), g(6, 8), b(6, 8, 100), ro(6, 8), go(6, 8, before), bo(6, 8);
        for (int row = 0; row < 6; ++row) {
            for (int c = 0; c < 8; ++c) {
                // Red lies 500 above green in each row, so a change of red in row 0 comes from the
                // gradient value found there and not from the image.
                g.at(row, c) = static_cast<uint16_t>(2000 + 10 * row);
                r.at(row, c) = static_cast<uint16_t>(g.at(row, c) + 500);
            }
        }
        ASSERT_EQ(filter.Glaettung(r.get(), g.get(), b.get(), ro.get(), go.get(), bo.get()), 0);
        // Inside the gradient is 10; in the first row 0 leaves red as it was.
        const int firstRow = ro.at(0, 3);
        if (before == 0) {
            EXPECT_EQ(firstRow, 2500);
        } else {
            EXPECT_LT(firstRow, 2010) << "a large kept gradient pulls red towards green";
        }
        // Output green served as the gradient's target during the run and must still end with the
        // input green, whatever it held before.
        EXPECT_EQ(go.samples, g.samples);
    }
}

}  // namespace

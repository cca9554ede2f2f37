/*
 * Checks two groups of noise filters against references put together from simpler parts. The
 * separable filters come from one factory that fills a shared parameter layout; they run on three
 * planes, one plane and a Bayer mosaic, and the results are compared with the input, with another
 * run or with stages composed here from row filters and a transposition. The curvature filters go
 * through one generic call that is told where their pass counts start. Parameters are set before
 * the maximum and the colour factors, because the factors scale the thresholds already stored.
 * Inputs are random planes from fixed seeds, so equal arguments give equal samples.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "imaging/algorithms/ZeilenFilter001.h"
#include "imaging/algorithms/ZeilenFilter005.h"
#include "imaging/base/AblaufUeberwachung.h"
#include "imaging/base/BayerEbenen.h"
#include "imaging/base/BildArithmetik.h"
#include "imaging/base/CTimeTable.h"
#include "imaging/base/FarbDifferenzen.h"
#include "imaging/base/GaussZeilenFilter000.h"
#include "imaging/base/WurzelLuts000.h"
#include "imaging/filters/FilterSteps.h"
#include "imaging/filters/RauschFilterA000.h"
#include "imaging/filters/RauschfilterKrmGlt.h"
#include "imaging/filters/RauschfilterLM013.h"
#include "imaging/filters/RauschfilterLM200.h"
#include "tests/imaging/filters/EdgeFilterFixtures.h"

namespace {

using namespace gravimund::test;

constexpr int kMax = 4095;
// Rows and columns differ, so a plane left in its turned shape of 53 x 37 cannot pass for one of
// 37 x 53.
constexpr int kRows = 37;
constexpr int kCols = 53;

enum class Kind { LM002, LM003, LM003A, LM003B, LM003C, LM003D, LM013 };
constexpr Kind kKinds[] = {Kind::LM002, Kind::LM003, Kind::LM003A, Kind::LM003B,
                           Kind::LM003C, Kind::LM003D, Kind::LM013};

// A filter of the kind with the low-passes, thresholds (green, red, blue) and iteration
// counts (ints 19, 20) given, attached to its own square-root tables.
struct Made {
    std::unique_ptr<RauschfilterLM000> filter;
    // Held on the heap so that the address given to the filter stays valid when the struct is
    // moved out of the factory.
    std::unique_ptr<WurzelLuts000> roots = std::make_unique<WurzelLuts000>();
};

// The low-pass list is repeated over the twelve ints from index 4: four each for green, red and
// blue, as first type, first size, second type, second size. {1, 2, 0, 3} thus gives every colour
// the same pair of filters. The list must not be empty, since its size is the divisor of the
// index.
Made Make(Kind kind, std::vector<int> lowPass, int green = 300, int red = 200, int blue = 250, int colourIterations = 1,
          int greenIterations = 1)
{
    Made made;
    switch (kind) {
    case Kind::LM002:
        made.filter = std::make_unique<RauschfilterLM002>();
        break;
    case Kind::LM003:
        made.filter = std::make_unique<RauschfilterLM003>();
        break;
    case Kind::LM003A:
        made.filter = std::make_unique<RauschfilterLM003A>();
        break;
    case Kind::LM003B:
        made.filter = std::make_unique<RauschfilterLM003B>();
        break;
    case Kind::LM003C:
        made.filter = std::make_unique<RauschfilterLM003C>();
        break;
    case Kind::LM003D:
        made.filter = std::make_unique<RauschfilterLM003D>();
        break;
    case Kind::LM013:
        made.filter = std::make_unique<RauschfilterLM013>();
        break;
    }
    int ints[40] = {};
    for (int i = 0; i < 12; ++i)
        ints[4 + i] = lowPass[i % lowPass.size()];
    ints[16] = green;
    ints[17] = red;
    ints[18] = blue;
    ints[19] = colourIterations;
    ints[20] = greenIterations;
    ints[35] = 256;
    ints[36] = 6;
    ints[37] = 6;
    // The thresholds have to be stored before the next call, which multiplies them by the colour
    // factors. Three factors of 1.0 leave them as given, so tests can reason with the plain
    // numbers.
    made.filter->SetParameter(ints, nullptr);
    int general[1] = {kMax};
    double factors[3] = {1.0, 1.0, 1.0};
    made.filter->SetParameterZQIA(general, factors);
    // The cast also finds classes derived from LM003B, such as LM003D, so both get their tables
    // here; a kind that is not derived from it yields null and is left alone. The maximum is
    // already set at this point, which matters because the attached tables are expected to cover
    // it.
    if (auto* weighted = dynamic_cast<RauschfilterLM003B*>(made.filter.get()))
        weighted->SetWurzelLuts(made.roots.get());
    return made;
}

// The outputs start with fill or random values unlike the expected result, so samples that a run
// leaves untouched can be told from written ones.
struct Outputs {
    ColourPlanes three;
    FilterImage one;
    FilterImage mosaic;
};

// The three forms on copies of the fixed inputs (the mosaic 31 x 43).
Outputs RunForms(RauschfilterLM000& filter, const std::vector<int>& codes = {0, 0, 0})
{
    // The same arguments are used again by the tests to rebuild the input they compare with. The
    // list of codes must hold three values, in the order three planes, one plane, mosaic.
    const ColourPlanes input(kRows, kCols, 3, kMax);
    ColourPlanes in(input);
    Outputs out{ColourPlanes(kRows, kCols, 9, kMax), FilterImage(kRows, kCols, 5), FilterImage(31, 43, 77)};
    EXPECT_EQ(filter.Filterung(in.red.get(), in.green.get(), in.blue.get(), out.three.red.get(), out.three.green.get(),
                               out.three.blue.get()),
              codes[0]);
    FilterImage one(input.green);
    EXPECT_EQ(filter.Filterung(one.get(), out.one.get()), codes[1]);
    FilterImage mosaic = FilterImage::Random(31, 43, 4, kMax);
    EXPECT_EQ(filter.FilterungBayermask(mosaic.get(), out.mosaic.get()), codes[2]);
    // The filters turn their planes while working, so inputs as well as outputs are checked for
    // having their rows and columns back in the original order.
    for (FilterImage* p : {&in.red, &in.green, &in.blue, &one, &out.three.red, &out.three.green, &out.three.blue,
                           &out.one}) {
        EXPECT_EQ(p->matrix.rows, kRows);
        EXPECT_EQ(p->matrix.cols, kCols);
    }
    return out;
}

TEST(SeparableNoise, EveryFormKeepsTheShapeAndNoSmoothingGivesTheInputBack)
{
    const ColourPlanes input(kRows, kCols, 3, kMax);
    for (Kind kind : kKinds) {
        Made smoothing = Make(kind, {1, 2, 0, 3});
        // The result is dropped on purpose: for real smoothing the checks inside the helper,
        // return code 0 and unchanged shapes, are what counts here.
        RunForms(*smoothing.filter);
        // Sizes 0 and -1 both mean no low-pass. The mean then equals the original and the
        // structure is 0, so mixing gives the original, and taking colour differences and adding
        // them back must cancel without rounding loss.
        Made none = Make(kind, {1, 0, 0, -1});
        const Outputs out = RunForms(*none.filter);
        EXPECT_EQ(out.three.red.samples, input.red.samples) << static_cast<int>(kind);
        EXPECT_EQ(out.three.green.samples, input.green.samples) << static_cast<int>(kind);
        EXPECT_EQ(out.three.blue.samples, input.blue.samples) << static_cast<int>(kind);
        EXPECT_EQ(out.one.samples, input.green.samples) << static_cast<int>(kind);
        const FilterImage mosaic = FilterImage::Random(31, 43, 4, kMax);
        for (int r = 0; r < 31; ++r) {
            for (int c = 0; c < 43; ++c) {
                // A 31 x 43 mosaic splits into four quarter planes of 15 x 21, which cover 30 x 42
                // samples. The odd last row and column belong to no full Bayer cell and keep the
                // fill of 77.
                const int expected = r < 30 && c < 42 ? mosaic.at(r, c) : 77;
                ASSERT_EQ(out.mosaic.at(r, c), expected) << static_cast<int>(kind) << " " << r << " " << c;
            }
        }
    }
}

TEST(SeparableNoise, IterationCountsBelowOneCountAsOne)
{
    for (Kind kind : {Kind::LM003A, Kind::LM003D}) {
        // One iteration is the yardstick; counts of 0 and -3 must give the same samples in each of
        // the three forms.
        Made once = Make(kind, {1, 2, 0, 3}, 300, 200, 250, 1, 1);
        const Outputs expected = RunForms(*once.filter);
        for (int count : {0, -3}) {
            Made made = Make(kind, {1, 2, 0, 3}, 300, 200, 250, count, count);
            const Outputs out = RunForms(*made.filter);
            EXPECT_EQ(out.three.red.samples, expected.three.red.samples) << count;
            EXPECT_EQ(out.three.green.samples, expected.three.green.samples) << count;
            EXPECT_EQ(out.one.samples, expected.one.samples) << count;
            EXPECT_EQ(out.mosaic.samples, expected.mosaic.samples) << count;
        }
        // More iterations change the result.
        Made three = Make(kind, {1, 2, 0, 3}, 300, 200, 250, 3, 3);
        EXPECT_NE(RunForms(*three.filter).three.red.samples, expected.three.red.samples);
    }
}

// The stages composed from the library's row filters and a hand-made transposition.
FilterImage RowLowPass(int type, int size, FilterImage src)
{
    FilterImage dst(src.matrix.rows, src.matrix.cols);
    // A size below one copies the plane, as the filters do. Types other than 1 and 2 fall through
    // to the plain row filter, so a type of 7 acts like 0. The source is taken by value because
    // the row filters want a pointer to a mutable matrix.
    if (size < 1) {
        dst.samples = src.samples;
    } else if (type == 1) {
        GaussZeilenFilter000().ZeilenMittelung(size, src.get(), dst.get());
    } else if (type == 2) {
        ZeilenFilter001().ZeilenMittelung(size, src.get(), dst.get());
    } else {
        ZeilenFilter000().ZeilenMittelung(size, src.get(), dst.get());
    }
    return dst;
}

FilterImage Turned(const FilterImage& p)
{
    // Sample (r, c) moves to (c, r), and the result has rows and columns swapped. Applying it
    // twice restores the plane, which is what lets a filter that works along rows also handle
    // columns.
    FilterImage t(p.matrix.cols, p.matrix.rows);
    for (int r = 0; r < p.matrix.rows; ++r) {
        for (int c = 0; c < p.matrix.cols; ++c)
            t.at(c, r) = p.at(r, c);
    }
    return t;
}

// The filtered plane comes back turned, while the structure map keeps the orientation of the
// stage's input. Red and blue of the same pass can therefore use the green map sample by sample.
struct StageResult {
    FilterImage turned;
    FilterImage structure;
};

// One LM003 stage: green (mixing A with t) or colour (mixing B with the green map, t and tb).
StageResult Lm003Stage(const FilterImage& orig, const int* lp, int t, const FilterImage* greenMap, int tb)
{
    // Two low-passes run one after the other; the absolute difference between them, smoothed once
    // more by the second low-pass, measures local structure. That map first sets the weights of
    // the mean and later decides, against the threshold, how far the original is mixed back in.
    const FilterImage l = RowLowPass(lp[0], lp[1], orig);
    const FilterImage out = RowLowPass(lp[2], lp[3], l);
    const FilterImage d = RowLowPass(lp[2], lp[3], AbsDiff(l, out));
    FilterImage w(d);
    // Structure becomes weight by the complement to a threshold: the combined one for a colour
    // stage, the plane's own one for green.
    GrauwertKomplement(greenMap != nullptr ? tb : t, w.get());
    // The weights are averaged with type 2 whatever type the second low-pass has, over the same
    // length as the weighted mean that takes this plane as its input.
    FilterImage n = RowLowPass(2, lp[3], w);
    FilterImage mean(orig.matrix.rows, orig.matrix.cols);
    FilterImage lc(l);
    // Without a second low-pass there is no window to weight, so the first low-pass stands as the
    // mean. The blue set in the test below, {7, 2, 0, 0}, takes this branch.
    if (lp[3] < 1)
        mean.samples = l.samples;
    else
        ZeilenFilter005().Filterung(lp[3], lc.get(), mean.get(), n.get(), w.get());
    FilterImage mixed(mean);
    for (std::size_t i = 0; i < mixed.samples.size(); ++i) {
        // A colour sample is mixed by two maps, the green structure against t and its own against
        // tb, so an edge in green also counts for red and blue.
        mixed.samples[i] = static_cast<uint16_t>(
            greenMap != nullptr ? MixBRef(orig.samples[i], mean.samples[i], greenMap->samples[i], t, d.samples[i], tb)
                                : MixARef(orig.samples[i], mean.samples[i], d.samples[i], t));
    }
    return {Turned(mixed), d};
}

TEST(SeparableNoise, Lm003RunsEqualTheirComposedStagesOnANonSquareImage)
{
    // Each colour gets another combination: green type 1 size 2 then type 0 size 3, red type 0
    // size 1 then type 1 size 2, blue an unlisted type 7 with size 2 and then no second low-pass.
    // Mixed-up parameter groups would change the result.
    const int lp[12] = {1, 2, 0, 3, 0, 1, 1, 2, 7, 2, 0, 0};
    RauschfilterLM003 filter;
    int ints[40] = {};
    std::copy(std::begin(lp), std::end(lp), ints + 4);
    ints[16] = 300;
    ints[17] = 200;
    ints[18] = 250;
    filter.SetParameter(ints, nullptr);
    int general[1] = {kMax};
    filter.SetParameterZQIA(general, nullptr);

    ColourPlanes in(kRows, kCols, 3, kMax);
    ColourPlanes expected(in);
    CBereich region;
    // The corners are inclusive and given column first, so the region ends at column 52 and row
    // 36.
    region.Init(0, 0, kCols - 1, kRows - 1);
    // Red and blue become differences to green, stored around kMax so that negative ones fit an
    // unsigned sample. Green stays as it is, and its stage therefore works on plain brightness.
    FarbDifferenzen(&region, expected.red.get(), expected.green.get(), expected.blue.get(), kMax);
    // A difference plane carries the noise of two colours, so its threshold is combined from the
    // colour's own and the green one.
    const int tbRed = gravimund::filters::CombinedThreshold(200, 300);
    const int tbBlue = gravimund::filters::CombinedThreshold(250, 300);
    // The first pass filters along rows and turns the planes, the second does the same on the
    // turned planes and turns them back. Green goes first in each pass because red and blue need
    // its structure map.
    for (int pass = 0; pass < 2; ++pass) {
        StageResult g = Lm003Stage(expected.green, lp, 300, nullptr, 0);
        StageResult r = Lm003Stage(expected.red, lp + 4, 300, &g.structure, tbRed);
        StageResult b = Lm003Stage(expected.blue, lp + 8, 300, &g.structure, tbBlue);
        for (auto [plane, result] : {std::pair{&expected.red, &r.turned}, std::pair{&expected.green, &g.turned},
                                     std::pair{&expected.blue, &b.turned}}) {
            plane->samples = result->samples;
            // The matrix is set up anew because the stage swapped the dimensions: 37 x 53 after
            // the first pass becomes 53 x 37, and returns after the second.
            plane->matrix.Init(result->matrix.rows, result->matrix.cols, plane->samples.data());
        }
    }
    FarbSummenMitGrenze(&region, expected.red.get(), expected.green.get(), expected.blue.get(), kMax);

    ColourPlanes out(kRows, kCols, 9, kMax);
    ASSERT_EQ(filter.Filterung(in.red.get(), in.green.get(), in.blue.get(), out.red.get(), out.green.get(),
                               out.blue.get()),
              0);
    EXPECT_EQ(out.red.samples, expected.red.samples);
    EXPECT_EQ(out.green.samples, expected.green.samples);
    EXPECT_EQ(out.blue.samples, expected.blue.samples);

    // One plane: the green stage twice; a Bayer site: the same on its quarter plane.
    const FilterImage plane = FilterImage::Random(kRows, kCols, 8, kMax);
    FilterImage one(plane), oneOut(kRows, kCols);
    ASSERT_EQ(filter.Filterung(one.get(), oneOut.get()), 0);
    EXPECT_EQ(oneOut.samples, Lm003Stage(Lm003Stage(plane, lp, 300, nullptr, 0).turned, lp, 300, nullptr, 0).turned.samples);

    FilterImage mosaic = FilterImage::Random(31, 43, 6, kMax), mosaicOut(31, 43);
    ASSERT_EQ(filter.FilterungBayermask(mosaic.get(), mosaicOut.get()), 0);
    FilterImage expectedMosaic(31, 43);
    // The sites hold red, green, green and blue in this order. They are filtered as plain samples
    // without colour differences, so each uses its own threshold and not a combined one, and all
    // four use the green low-passes.
    const int thresholds[4] = {200, 300, 300, 250};
    for (int site = 0; site < 4; ++site) {
        FilterImage sitePlane(15, 21);
        ExtractFarbeAusBayermatrix(site, mosaic.get(), sitePlane.get());
        FilterImage result =
            Lm003Stage(Lm003Stage(sitePlane, lp, thresholds[site], nullptr, 0).turned, lp, thresholds[site], nullptr, 0).turned;
        CopyFarbeInBayermatrix(site, result.get(), expectedMosaic.get());
    }
    for (int r = 0; r < 30; ++r) {
        for (int c = 0; c < 42; ++c)
            ASSERT_EQ(mosaicOut.at(r, c), expectedMosaic.at(r, c)) << r << " " << c;
    }
}

TEST(SeparableNoise, ProgressCounts)
{
    struct Case {
        Kind kind;
        int iterations;
        int reported, reported0, made, made0;
    };
    // Two more colour iterations raise LM003A from 65 steps to 145, so each adds 40, while the
    // one-plane count stays 21 because the green iterations remain 1. A count of -2 acts as 1 and
    // gives 65 again. For LM013 the announced maximum is larger than the steps made, 65 against
    // 53.
    const Case cases[] = {{Kind::LM002, 1, 47, 15, 47, 15},  {Kind::LM003, 1, 65, 21, 65, 21},
                          {Kind::LM013, 1, 65, 21, 53, 17},  {Kind::LM003A, 3, 145, 21, 145, 21},
                          {Kind::LM003A, -2, 65, 21, 65, 21}, {Kind::LM003B, 1, 65, 21, 65, 21},
                          {Kind::LM003C, 1, 65, 21, 65, 21}, {Kind::LM003D, 1, 65, 21, 65, 21}};
    for (const Case& c : cases) {
        Made made = Make(c.kind, {1, 2, 0, 3}, 300, 200, 250, c.iterations);
        EXPECT_EQ(made.filter->GetMaxSendCount(nullptr, nullptr), c.reported) << static_cast<int>(c.kind);
        EXPECT_EQ(made.filter->GetMaxSendCount0(nullptr, nullptr), c.reported0);
        AblaufUeberwachung monitor(5);
        // Set above the largest expected count, 145, so that the limit plays no part in what is
        // counted.
        monitor.maxCount = 1000;
        made.filter->SetAblaufUeberwachung(&monitor);
        ColourPlanes in(20, 24, 1, kMax), out(20, 24, 2, kMax);
        made.filter->Filterung(in.red.get(), in.green.get(), in.blue.get(), out.red.get(), out.green.get(),
                               out.blue.get());
        EXPECT_EQ(monitor.count, c.made) << static_cast<int>(c.kind);
        monitor.ResetCounter();
        made.filter->Filterung(in.red.get(), out.red.get());
        EXPECT_EQ(monitor.count, c.made0) << static_cast<int>(c.kind);
    }
    Made lm013 = Make(Kind::LM013, {1, 2, 0, 3});
    AblaufUeberwachung monitor(5);
    // With the limit equal to the announced maximum the counter still ends at the 53 steps made;
    // the filter does not raise it to 65.
    monitor.maxCount = 65;
    lm013.filter->SetAblaufUeberwachung(&monitor);
    ColourPlanes in(20, 24, 1, kMax), out(20, 24, 2, kMax);
    lm013.filter->Filterung(in.red.get(), in.green.get(), in.blue.get(), out.red.get(), out.green.get(), out.blue.get());
    EXPECT_EQ(monitor.count, 53);
}

TEST(SeparableNoise, ColourFactorsScaleTheThresholdsAsTheyStand)
{
    struct Case {
        double factors[3];
        int red, green, blue;
    };
    // The factors are in the order red, green, blue, and each expected threshold is the stored one
    // times the largest factor divided by the colour's own. With {2, 1, 1} red stays 200, green
    // doubles to 600 and blue to 500. A factor of zero or below leaves its threshold alone: in {2,
    // 0, 4} red grows by 4 / 2 to 400 and green stays 300.
    const Case cases[] = {{{2.0, 1.0, 1.0}, 200, 600, 500}, {{1.0, 1.0, 1.0}, 200, 300, 250},
                          {{2.0, 0.0, 4.0}, 400, 300, 250}, {{0.0, -1.0, 0.0}, 200, 300, 250}};
    for (const Case& c : cases) {
        RauschfilterLM003C filter;
        int ints[40] = {};
        ints[16] = 300;
        ints[17] = 200;
        ints[18] = 250;
        filter.SetParameter(ints, nullptr);
        int general[1] = {kMax};
        double factors[3] = {c.factors[0], c.factors[1], c.factors[2]};
        EXPECT_EQ(filter.SetParameterZQIA(general, factors), 0);
        EXPECT_EQ(filter.thresholdRed, c.red);
        EXPECT_EQ(filter.thresholdGreen, c.green);
        EXPECT_EQ(filter.thresholdBlue, c.blue);
    }
    RauschfilterLM003C twice;
    int ints[40] = {};
    ints[16] = 300;
    twice.SetParameter(ints, nullptr);
    int general[1] = {kMax};
    double factors[3] = {2.0, 1.0, 1.0};
    twice.SetParameterZQIA(general, factors);
    // The scaling starts from the stored value, not from the one first set: 300 becomes 600 and
    // then 1200. Setting the parameters again is what brings back a plain threshold.
    twice.SetParameterZQIA(general, factors);
    EXPECT_EQ(twice.thresholdGreen, 1200) << "a second call scales again";
    double back[3] = {};
    EXPECT_EQ(twice.GetParameterZQIA(general, back), 0);
    EXPECT_EQ(back[0], 2.0);
}

TEST(SeparableNoise, TableWeightingAndAMissingTableSet)
{
    RauschfilterLM003B filter;
    WurzelLuts000 roots;
    int general[1] = {kMax};
    filter.SetParameterZQIA(general, nullptr);
    // The maximum must be set first, since the tables are expected to have its count once
    // attached.
    filter.SetWurzelLuts(&roots);
    ASSERT_EQ(roots.count, kMax);
    ASSERT_EQ(roots.knee, 256);
    // |l − out| · Q[index] >> 6: A by the brightness, B by the size of the colour difference.
    FilterImage l(1, 4), out(1, 4);
    const int ls[4] = {1000, 4096, 5000, 100};
    const int outs[4] = {900, kMax + 1, 6000, 0};
    for (int i = 0; i < 4; ++i) {
        l.samples[i] = static_cast<uint16_t>(ls[i]);
        out.samples[i] = static_cast<uint16_t>(outs[i]);
    }
    // The second argument is read as the low-passed plane and then overwritten with the weights,
    // so each variant needs its own copy.
    FilterImage a(out), b(out);
    filter.WichtungsBerechnungA(l.get(), a.get());
    filter.WichtungsBerechnungB(l.get(), b.get());
    // Brightness above the maximum is held at the last table entry, so 4096 and 6000 both use
    // index 4095. Variant B takes the distance from kMax instead: 900 gives 3195, 4096 gives 1,
    // 6000 gives 1905 and 0 gives 4095.
    const int indexA[4] = {900, kMax, kMax, 0};
    const int indexB[4] = {kMax - 900, 1, 6000 - kMax, kMax};
    for (int i = 0; i < 4; ++i) {
        const int d = std::abs(ls[i] - outs[i]);
        EXPECT_EQ(a.samples[i], (d * roots.weightTable[indexA[i]]) >> 6) << i;
        EXPECT_EQ(b.samples[i], (d * roots.weightTable[indexB[i]]) >> 6) << i;
    }

    // Without a table set: 7, and nothing written.
    for (Kind kind : {Kind::LM003B, Kind::LM003D}) {
        Made made = Make(kind, {1, 2, 0, 3});
        auto* weighted = static_cast<RauschfilterLM003B*>(made.filter.get());
        weighted->roots = nullptr;
        weighted->inverseTable = nullptr;
        const ColourPlanes input(kRows, kCols, 3, kMax);
        ColourPlanes in(input), out(kRows, kCols, 9, kMax);
        const ColourPlanes before(out);
        EXPECT_EQ(weighted->Filterung(in.red.get(), in.green.get(), in.blue.get(), out.red.get(), out.green.get(),
                                      out.blue.get()),
                  7);
        // The unchanged input shows that the refusal comes before the colour differences are
        // written into the planes.
        EXPECT_EQ(in.red.samples, input.red.samples);
        EXPECT_EQ(out.green.samples, before.green.samples);
        EXPECT_EQ(weighted->work5.data, nullptr);
    }
}

// The curvature classes through one call shape.
template <class Run>
void ForEachCurvature(Run run)
{
    // The number handed on is the parameter index of the green pass count. In the first three
    // classes red and blue follow at 32 and 33, in the last one at 9 and 13.
    RauschfilterKrmGlt000 k0;
    RauschfilterKrmGlt001 k1;
    RauschfilterKrmGlt002 k2;
    RauschfilterLM200 lm200;
    run(k0, 31);
    run(k1, 31);
    run(k2, 31);
    run(lm200, 5);
}

TEST(CurvatureNoise, PassSequencesCountsAndTexts)
{
    ForEachCurvature([](auto& filter, int firstIndex) {
        const int step = firstIndex == 31 ? 1 : 4;
        int ints[40] = {};
        ints[firstIndex] = 2;
        ints[firstIndex + step] = 3;
        ints[firstIndex + 2 * step] = 0;
        filter.SetParameter(ints, nullptr);
        EXPECT_EQ(filter.GetMaxSendCount(nullptr, nullptr), 8);
        EXPECT_EQ(filter.GetMaxSendCount0(nullptr, nullptr), 3);
        CTimeTable table;
        filter.SetZeitTabelle(&table);
        ColourPlanes in(12, 16, 1, kMax), out(12, 16, 2, kMax);
        ASSERT_EQ(filter.Filterung(in.red.get(), in.green.get(), in.blue.get(), out.red.get(), out.green.get(),
                                   out.blue.get()),
                  0);
        std::vector<std::string> names;
        for (const std::string& e : Entries(table))
            names.push_back(e.substr(0, e.find(' ')));
        // An even number of passes is followed by a copy and an odd one is not: two green passes
        // need one, three red passes none, and zero blue passes consist of the copy alone.
        const std::vector<std::string> expected = {
            "Start",          "FarbDifferenzenPur", "KrmGltFilter_Gruen", "KrmGltFilter_Gruen", "SchnelleBildCopy",
            "KrmGltFilter_Rot", "KrmGltFilter_Rot", "KrmGltFilter_Rot",  "SchnelleBildCopy_Blau",
            "FarbSummenPurMitGrenze"};
        EXPECT_EQ(names, expected);

        // One plane and the Bayer sites with the red count only.
        table.Reset();
        FilterImage one = FilterImage::Random(12, 16, 3, kMax), oneOut(12, 16);
        ASSERT_EQ(filter.Filterung(one.get(), oneOut.get()), 0);
        EXPECT_EQ(table.count, 4);
        table.Reset();
        FilterImage mosaic = FilterImage::Random(15, 21, 3, kMax), mosaicOut(15, 21, 9);
        ASSERT_EQ(filter.FilterungBayermask(mosaic.get(), mosaicOut.get()), 0);
        // One start entry and three passes for each of four sites make 13; the single plane above
        // has one start entry and three passes, so 4.
        EXPECT_EQ(table.count, 13);
        EXPECT_NE(mosaicOut.at(5, 5), 9);
        // Of 15 x 21 samples the quarter planes cover 14 x 20, so row 14 keeps its fill.
        EXPECT_EQ(mosaicOut.at(14, 3), 9);
    });
}

TEST(CurvatureNoise, PassesFollowTheirCurvatureFilter)
{
    // Count 1: one pass of the class's filter; LM200 passes like KrmGlt000.
    const FilterImage plane = FilterImage::Random(12, 16, 5, kMax);
    std::vector<std::vector<uint16_t>> results;
    ForEachCurvature([&](auto& filter, int firstIndex) {
        int ints[40] = {};
        // This is the red count, the one that the one-plane form uses.
        ints[firstIndex + (firstIndex == 31 ? 1 : 4)] = 1;
        ints[34] = 3;
        filter.SetParameter(ints, nullptr);
        FilterImage in(plane), out(12, 16);
        filter.Filterung(in.get(), out.get());
        results.push_back(out.samples);
    });
    EXPECT_NE(results[0], plane.samples);
    EXPECT_NE(results[0], results[1]);
    EXPECT_NE(results[1], results[2]);
    EXPECT_EQ(results[0], results[3]);
}

TEST(CurvatureNoise, ThePlainWeightingFilterMixesOnlyInFilterA)
{
    RauschFilterA000 filter;
    filter.firstSize = 1;
    filter.secondType = 0;
    filter.secondSize = 2;
    filter.thresholdA = 150;
    const FilterImage orig = FilterImage::Random(14, 18, 2, kMax);
    FilterImage o(orig), out(14, 18), work(14, 18);
    // Filter B yields the second low-pass and leaves its difference to the first in the work
    // plane. Filter A starts the same way and then mixes the original back in with threshold 150.
    EXPECT_EQ(filter.FilterB(o.get(), out.get(), work.get()), 0);
    const FilterImage first = LowPassRef(1, 1, orig);
    const FilterImage second = LowPassRef(0, 2, first);
    EXPECT_EQ(out.samples, second.samples);
    EXPECT_EQ(work.samples, AbsDiff(second, first).samples);
    EXPECT_EQ(filter.FilterA(o.get(), out.get(), work.get()), 0);
    // The filter keeps a pointer to the caller's plane and no copy, so the map is valid just as
    // long as that plane is.
    EXPECT_EQ(filter.structure, work.get());
    for (std::size_t i = 0; i < out.samples.size(); ++i)
        ASSERT_EQ(out.samples[i], MixARef(orig.samples[i], second.samples[i], work.samples[i], 150));
    FilterImage narrow(14, 17);
    // The two codes tell which plane has the wrong size: 2 for the later plane argument, 1 for the
    // output.
    EXPECT_EQ(filter.WichtungsFilterB(o.get(), out.get(), work.get(), 1, narrow.get(), 1), 2);
    EXPECT_EQ(filter.WichtungsFilterB(o.get(), narrow.get(), work.get(), 1, work.get(), 1), 1);
    filter.firstType = 0;
    filter.firstSize = 0;
    // The thrown value is a plain int, so a handler for std::exception would not catch it.
    EXPECT_THROW(filter.FilterB(o.get(), out.get(), work.get()), int);
}

}  // namespace

// The statistics functions against brute-force references on small images: histograms and
// percentile levels, the 2-D colour and chromaticity histograms, the white estimates, and the
// statistics and moments of rectangles, Bayer colours, discs and labels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "AlgorithmImage.h"
#include "imaging/algorithms/BereichsStatistik.h"
#include "imaging/algorithms/Histogramme.h"
#include "imaging/base/C3I2Matrizen.h"
#include "imaging/base/CBereich.h"
#include "imaging/base/CBildInfo.h"
#include "imaging/base/CBildInfo2.h"

namespace gravimund::test {
namespace {

// Three planes over owned samples.
struct Rgb {
    // The matrix is set up on the buffers of the three vectors, so they must keep their size as
    // long as m is used.
    Rgb(int rows, int cols, uint16_t fill = 0)
        : a(static_cast<std::size_t>(rows) * cols, fill), b(a), c(a)
    {
        m.Init(rows, cols, a.data(), b.data(), c.data());
    }
    // The index i runs row by row, that is row × cols + col. Writing to the vectors is enough, as
    // m refers to the same samples.
    void Set(std::size_t i, int va, int vb, int vc)
    {
        a[i] = static_cast<uint16_t>(va);
        b[i] = static_cast<uint16_t>(vb);
        c[i] = static_cast<uint16_t>(vc);
    }
    // The order of declaration matters: b and c are initialised as copies of a, which therefore
    // has to be constructed first.
    Samples a, b, c;
    C3I2Matrizen m;
};

// The column comes before the row in both corners, the reverse of image.at(row, col). For the disc
// functions the first pair is the centre and the second a point on the rim.
CBereich Region(int firstCol, int firstRow, int lastCol, int lastRow)
{
    CBereich r;
    r.Init(firstCol, firstRow, lastCol, lastRow);
    return r;
}

// The level the percentile walk stops at, counted over the given samples.
int ReferencePercentile(const std::vector<int>& samples, int top, double percent)
{
    const auto n = static_cast<long long>(samples.size());
    // Cut towards zero: 10 % of 63 samples is 6.3 and gives 6. A negative percentage gives a
    // negative limit that no count can reach, so the walk then ends at level 0.
    const double t = std::trunc(static_cast<double>(n) * percent / 100.0);
    int level = top;
    long long below = n;
    // At each check, below is the number of samples not above level, with samples over top counted
    // as top. For {5, 9, 7, 6}, top 10 and 50 % the limit is 2; the counts are 4, 4, 3, 3 at the
    // levels 10 to 7 and 2 at level 6, which is returned.
    while (level > 0 && static_cast<double>(below) > t) {
        below -= std::count_if(samples.begin(), samples.end(), [&](int v) { return std::min(v, top) == level; });
        --level;
    }
    return level;
}

TEST(Histogramme, FewerBinsPileTheHigherSamplesIntoTheLast)
{
    FilterImage image = Image(1, 6, {0, 1, 2, 3, 9, 2});
    // The -1 marks bins that the function must not touch; bins it uses are expected to be set from
    // zero, not added to.
    std::vector<int> histogram(6, -1);
    Histogramm(image.get(), 9, 3, histogram.data());
    EXPECT_EQ(histogram, (std::vector<int>{1, 1, 4, -1, -1, -1}));
    // More bins than top + 1: only top + 1 are written, the top bin takes the samples above.
    std::fill(histogram.begin(), histogram.end(), -1);
    Histogramm(image.get(), 2, 6, histogram.data());
    EXPECT_EQ(histogram, (std::vector<int>{1, 1, 4, -1, -1, -1}));
}

TEST(Histogramme, PercentileLevelsFollowTheWalkFromTheTop)
{
    FilterImage image = FilterImage::Random(7, 9, 21, 40);
    const std::vector<int> samples(image.samples.begin(), image.samples.end());
    // The tops lie below, at and above the samples' upper limit, and the percentages include
    // values beyond both ends, 150 and -5.
    for (int top : {0, 25, 40, 100})
        for (double percent : {0.0, 10.0, 50.0, 99.0, 100.0, 150.0, -5.0}) {
            int level = -1;
            HistogrammPerzentil(image.get(), top, percent, &level);
            EXPECT_EQ(level, ReferencePercentile(samples, top, percent)) << top << " " << percent;
        }
    int level = -1;
    // A top beyond the range of 16-bit samples is allowed. At 100 % the limit equals the number of
    // samples, so the walk ends before its first step and gives top itself.
    HistogrammPerzentil(image.get(), 70000, 100.0, &level);
    EXPECT_EQ(level, 70000);
    HistogrammPerzentil(image.get(), 70000, 50.0, &level);
    EXPECT_EQ(level, ReferencePercentile(samples, 70000, 50.0));
    // Without zero samples, 0 % gives the level just below the smallest sample.
    FilterImage bright = Image(1, 4, {5, 9, 7, 6});
    HistogrammPerzentil(bright.get(), 10, 0.0, &level);
    EXPECT_EQ(level, 4);
    level = -1;
    // A negative top is refused without writing, so the preset -1 stays.
    HistogrammPerzentil(bright.get(), -1, 50.0, &level);
    EXPECT_EQ(level, -1);
}

TEST(Histogramme, BayerPercentilesPerChannel)
{
    // Five rows: the last is left out.
    FilterImage image = FilterImage::Random(5, 6, 8, 60);
    std::vector<int> channels[4];
    // Channel 0 is even row and even column, 1 even row and odd column, 2 and 3 the same for odd
    // rows. Only the four rows that form complete 2 × 2 cells are collected.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 6; ++c)
            channels[(r % 2) * 2 + c % 2].push_back(image.at(r, c));
    int levels[4] = {};
    BayerHistogrammPerzentil(image.get(), 60, 50.0, levels);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(levels[i], ReferencePercentile(channels[i], 60, 50.0)) << i;
    // An odd number of columns is refused as a whole, while an odd number of rows merely loses its
    // last row. The four presets of -1 must all survive.
    FilterImage odd = FilterImage::Random(4, 5, 8, 60);
    int unchanged[4] = {-1, -1, -1, -1};
    BayerHistogrammPerzentil(odd.get(), 60, 50.0, unchanged);
    EXPECT_EQ(std::count(unchanged, unchanged + 4, -1), 4);
}

TEST(Histogramme, ColourHistogram2DCountsPairs)
{
    // d = 4 columns and top 16: shift 2.
    Rgb rgb(1, 3);
    rgb.Set(0, 4, 8, 12);
    rgb.Set(1, 4, 8, 12);
    rgb.Set(2, 15, 0, 3);
    // Filled with 9, so the zeros expected below also show that the function clears its output
    // before counting.
    Rgb out(4, 4, 9);
    FarbHistogramm2D(16, &rgb.m, &out.m);
    Samples first(16, 0), second(16, 0), third(16, 0);
    first[2 * 4 + 1] = 2;   // row b >> 2, column a >> 2
    first[0 * 4 + 3] = 1;
    second[3 * 4 + 1] = 2;  // row c >> 2, column a >> 2
    second[0 * 4 + 3] = 1;
    third[3 * 4 + 2] = 2;   // row c >> 2, column b >> 2
    third[0 * 4 + 0] = 1;
    EXPECT_EQ(out.a, first);
    EXPECT_EQ(out.b, second);
    EXPECT_EQ(out.c, third);
}

// Neither call may write: the fill of 9 has to remain, checked in plane c for the missing row and
// in plane a for the column index 16 >> 2 = 4, where 3 is the last.
TEST(Histogramme, ColourHistogram2DRefusesAnOutputTooSmall)
{
    Rgb rgb(1, 1);
    rgb.Set(0, 4, 8, 12);
    // Row index 12 >> 2 = 3 needs four rows.
    Rgb shortOutput(3, 4, 9);
    FarbHistogramm2D(16, &rgb.m, &shortOutput.m);
    EXPECT_EQ(shortOutput.c, Samples(12, 9));
    // A sample at or above top whose column would lie one past the last.
    rgb.Set(0, 16, 8, 12);
    Rgb out(4, 4, 9);
    FarbHistogramm2D(16, &rgb.m, &out.m);
    EXPECT_EQ(out.a, Samples(16, 9));
}

// All 256 × 257 = 65792 pixels fall into the single bin. A 16-bit counter left to run would wrap
// to 256; the expected stop is at 65534.
TEST(Histogramme, ColourHistogram2DCountersStopAt65534)
{
    Rgb rgb(256, 257);
    Rgb out(1, 1);
    FarbHistogramm2D(1, &rgb.m, &out.m);
    EXPECT_EQ(out.a[0], 65534);
}

TEST(Histogramme, ChromaticityOfGreyPixelsIsTheCentre)
{
    // w = 16, h = 8, top 64: shift 3; a grey pixel lands at (h, h).
    Rgb rgb(1, 4);
    // The two grey pixels differ in brightness, 40 >> 3 = 5 and 60 >> 3 = 7, and still share a
    // bin, because equal channels cancel in the chromaticity.
    rgb.Set(0, 40, 40, 40);
    rgb.Set(1, 60, 60, 60);
    rgb.Set(2, 64, 40, 40);  // a value at top: left out
    rgb.Set(3, 7, 40, 40);   // 7 >> 3 = 0: left out
    FilterImage out(16, 16, 9);
    ChromatizitaetsHistogramm(64, 0, &rgb.m, out.get());
    Samples expected(256, 0);
    expected[8 * 16 + 8] = 2;
    EXPECT_EQ(out.samples, expected);
    // An output that is not square is refused and keeps its fill.
    FilterImage shortOutput(8, 16, 9);
    ChromatizitaetsHistogramm(64, 0, &rgb.m, shortOutput.get());
    EXPECT_EQ(shortOutput.samples, Samples(128, 9));
}

// The geometric mean of 100 and 400 is sqrt(100 × 400) = 200, where the arithmetic mean would be
// 250, so the tolerance of 1 separates the two. One channel at or above top takes the whole pixel
// out, which is why the third pixel must not raise any of the three results.
TEST(Histogramme, WhiteEstimates)
{
    using Estimate = int (*)(int, const C3I2Matrizen*, double*);
    const Estimate estimates[] = {WeissSchaetzungLogMittel, WeissSchaetzungGruenGewichtet, WeissSchaetzungLogDifferenz};
    // Grey pixels of 100 and 400: the geometric mean 200 through the tables (one level of table
    // rounding allowed); the green-weighted form leans to the brighter.
    Rgb grey(1, 3);
    grey.Set(0, 100, 100, 100);
    grey.Set(1, 400, 400, 400);
    grey.Set(2, 5000, 400, 400);  // a value at or above top: left out
    double out[3] = {};
    for (Estimate e : {WeissSchaetzungLogMittel, WeissSchaetzungLogDifferenz}) {
        e(1000, &grey.m, out);
        for (double v : out)
            EXPECT_NEAR(v, 200.0, 1.0);
    }
    WeissSchaetzungGruenGewichtet(1000, &grey.m, out);
    // The bound sits above the tolerance of the unweighted estimates, so passing it takes a real
    // shift towards the brighter pixel.
    EXPECT_GT(out[1], 201.0);
    EXPECT_EQ(out[0], out[1]);
    EXPECT_EQ(out[2], out[1]);
    // No pixel takes part: 1, 1, 1.
    Rgb none(2, 2, 1000);
    for (Estimate e : estimates) {
        // Starts at zero so that the expected ones must come from the function.
        double result[3] = {};
        e(1000, &none.m, result);
        EXPECT_EQ(result[0], 1.0);
        EXPECT_EQ(result[1], 1.0);
        EXPECT_EQ(result[2], 1.0);
    }
}

// The defaults are also the expected answer for an empty region: count 0, minimum 65535, maximum 0
// and positions (0, 0).
struct Reference {
    int count = 0;
    double mean = 0, deviation = 0;
    int minimum = 65535, minCol = 0, minRow = 0, maximum = 0, maxCol = 0, maxRow = 0;
};

Reference BruteForce(const FilterImage& image, int c0, int r0, int c1, int r1)
{
    // Both corners are moved to the nearest pixel of the image, not discarded. A region wholly to
    // the right of the image thus becomes its last column.
    const auto clip = [](int v, int n) { return std::clamp(v, 0, n - 1); };
    c0 = clip(c0, image.matrix.cols);
    c1 = clip(c1, image.matrix.cols);
    r0 = clip(r0, image.matrix.rows);
    r1 = clip(r1, image.matrix.rows);
    Reference ref;
    std::vector<double> values;
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            const int v = image.at(r, c);
            values.push_back(v);
            // The strict comparisons keep the first position in row order among equal samples; the
            // same holds for the maximum. An image with few distinct values makes such ties
            // likely.
            if (v < ref.minimum) {
                ref.minimum = v;
                ref.minCol = c;
                ref.minRow = r;
            }
            if (v > ref.maximum) {
                ref.maximum = v;
                ref.maxCol = c;
                ref.maxRow = r;
            }
        }
    ref.count = static_cast<int>(values.size());
    if (!values.empty()) {
        double sum = 0;
        for (double v : values)
            sum += v;
        ref.mean = sum / ref.count;
    }
    // Sample deviation with n - 1 in the divisor; a single sample would divide by zero and keeps
    // the deviation 0.
    if (ref.count > 1) {
        double squares = 0;
        for (double v : values)
            squares += (v - ref.mean) * (v - ref.mean);
        ref.deviation = std::sqrt(squares / (ref.count - 1));
    }
    return ref;
}

TEST(BereichsStatistik, RectanglesAgainstBruteForce)
{
    FilterImage image = FilterImage::Random(6, 7, 31, 20);
    // On this image of 6 rows and 7 columns, in order: a region inside; one overhanging on three
    // sides, cut to columns 0 to 2 and all rows; one beyond the right edge, cut to column 6; a
    // single pixel; one with reversed rows, which is empty; and the full image.
    const struct {
        int c0, r0, c1, r1;
    } regions[] = {{1, 1, 4, 3}, {-2, -3, 2, 9}, {9, 0, 12, 5}, {3, 4, 3, 4}, {0, 4, 6, 2}, {0, 0, 6, 5}};
    for (const auto& g : regions) {
        const CBereich region = Region(g.c0, g.r0, g.c1, g.r1);
        CBildInfo info;
        BereichsStatistik(&region, image.get(), &info);
        const Reference ref = BruteForce(image, g.c0, g.r0, g.c1, g.r1);
        EXPECT_EQ(info.count, ref.count) << g.c0 << "," << g.r0;
        EXPECT_NEAR(info.mean, ref.mean, 1e-12);
        EXPECT_NEAR(info.deviation, ref.deviation, 1e-9);
        EXPECT_EQ(info.minimum, ref.minimum);
        EXPECT_EQ(info.minimumPosition[0], ref.minCol);
        EXPECT_EQ(info.minimumPosition[1], ref.minRow);
        EXPECT_EQ(info.maximum, ref.maximum);
        EXPECT_EQ(info.maximumPosition[0], ref.maxCol);
        EXPECT_EQ(info.maximumPosition[1], ref.maxRow);
    }
}

TEST(BereichsStatistik, OnePixelAndBayerColour)
{
    FilterImage image(4, 4);
    // Each sample encodes its place as 10 × row + column, so 12 can only be row 1, column 2.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            image.at(r, c) = static_cast<uint16_t>(10 * r + c);
    CBildInfo info;
    // Positions are stored as column first, then row: minimumPosition[0] is 2 and
    // maximumPosition[1] is 1.
    const CBereich pixel = Region(2, 1, 2, 1);
    BereichsStatistik(&pixel, image.get(), &info);
    EXPECT_EQ(info.count, 1);
    EXPECT_EQ(info.deviation, 0.0);
    EXPECT_EQ(info.minimum, 12);
    EXPECT_EQ(info.maximum, 12);
    EXPECT_EQ(info.minimumPosition[0], 2);
    EXPECT_EQ(info.maximumPosition[1], 1);
    // Offset 3 over (0, 0)–(3, 3): the samples (1, 1), (3, 1), (1, 3), (3, 3).
    CBereich_Offset blue;
    blue.Init2(0, 0, 3, 3, 3);
    BayerBereichsStatistik(&blue, image.get(), &info);
    EXPECT_EQ(info.count, 4);
    EXPECT_EQ(info.mean, 22.0);
    EXPECT_EQ(info.minimum, 11);
    EXPECT_EQ(info.maximum, 33);
    // The weight is the sum of the samples, 11 + 13 + 31 + 33 = 88, and mu the column averaged
    // with them, 180 / 88. Columns are counted in the full image, not within the colour's own
    // grid.
    CBildInfo2 moments;
    BayerBereichsMomente(&blue, image.get(), &moments);
    EXPECT_EQ(moments.weight, 88.0);
    EXPECT_DOUBLE_EQ(moments.mu, (11.0 * 1 + 13.0 * 3 + 31.0 * 1 + 33.0 * 3) / 88.0);
}

// With a single bright pixel the means are its own coordinates, column 3 as mu and row 2 as mv.
// The second moments are taken about the origin, not about the mean: 3 × 3 = 9, 3 × 2 = 6 and 2 ×
// 2 = 4, where central ones would be 0.
TEST(BereichsStatistik, MomentsOfAPointAndOfNothing)
{
    FilterImage image(4, 5);
    image.at(2, 3) = 10;
    const CBereich all = Region(0, 0, 4, 3);
    CBildInfo2 m;
    BereichsMomente(&all, image.get(), &m);
    EXPECT_EQ(m.weight, 10.0);
    EXPECT_EQ(m.mu, 3.0);
    EXPECT_EQ(m.mv, 2.0);
    EXPECT_EQ(m.meanUU, 9.0);
    EXPECT_EQ(m.meanUV, 6.0);
    EXPECT_EQ(m.meanVV, 4.0);
    // The label is the sample value to look for. The single pixel of value 10 counts with that
    // value, so the weight is 10 and not 1.
    LabelMomente(10, image.get(), &m);
    EXPECT_EQ(m.weight, 10.0);
    EXPECT_EQ(m.mu, 3.0);
    // Holds zeros only. The means must come out as 0 without a division by the zero weight, and m
    // still carries the results of the call before, so they have to be reset.
    const CBereich dark = Region(0, 0, 1, 1);
    BereichsMomente(&dark, image.get(), &m);
    EXPECT_EQ(m.weight, 0.0);
    EXPECT_EQ(m.mu, 0.0);
}

TEST(BereichsStatistik, DiscsWithTheirCaps)
{
    FilterImage ones(12, 12, 1);
    CBildInfo info;
    // Radius 3 about (5, 5): a band of rows 3 … 7 with 6, 6, 6, 4, 4 samples and caps of one
    // sample in row 2 for columns 4 … 6.
    const CBereich disc = Region(5, 5, 5, 8);
    KreisStatistik(&disc, ones.get(), &info);
    // The band gives 6 + 6 + 6 + 4 + 4 = 26 samples and the cap 3 more. The shape is not symmetric
    // about the centre, so a textbook disc would give another count.
    EXPECT_EQ(info.count, 29);
    // The same disc about the corner: cut to the image.
    const CBereich corner = Region(0, 0, 3, 0);
    KreisStatistik(&corner, ones.get(), &info);
    EXPECT_EQ(info.count, 8);
    FilterImage image(12, 12);
    // The pixel lies in the cap row 2, outside the band, so a weight of 7 shows that the moments
    // include the caps.
    image.at(2, 5) = 7;
    CBildInfo2 m;
    KreisMomente(&disc, image.get(), &m);
    EXPECT_EQ(m.weight, 7.0);
    EXPECT_EQ(m.mv, 2.0);
}

// The two pixels sit on opposite corners of the box: one supplies the first row and last column,
// the other the last row and first column, so each bound has to be tracked by itself.
TEST(BereichsStatistik, LabelBoundingBox)
{
    FilterImage image(5, 6);
    image.at(1, 4) = 3;
    image.at(3, 2) = 3;
    CBereich box;
    LabelBereich(3, image.get(), &box);
    EXPECT_EQ(box.firstCol, 2);
    EXPECT_EQ(box.firstRow, 1);
    EXPECT_EQ(box.lastCol, 4);
    EXPECT_EQ(box.lastRow, 3);
    // A label that does not occur gives the box of the whole image, not an empty one, so a caller
    // cannot tell from the box alone that the label is absent.
    LabelBereich(8, image.get(), &box);
    EXPECT_EQ(box.firstCol, 0);
    EXPECT_EQ(box.firstRow, 0);
    EXPECT_EQ(box.lastCol, 5);
    EXPECT_EQ(box.lastRow, 4);
}

}  // namespace
}  // namespace gravimund::test

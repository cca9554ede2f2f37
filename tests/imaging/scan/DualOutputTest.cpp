// The dual-output sensor classes: seam correction on synthetic frames with a level step at the
// seams, the spline fit on sampled lines, the seam statistics, the estimator with its firmware
// table and the calibration facade.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <numeric>
#include <vector>

#include <gtest/gtest.h>

#include "imaging/base/CBereich.h"
#include "imaging/scan/CDualOutputCorrectionRR00.h"
#include "imaging/scan/CSplineSchaetzung.h"
#include "imaging/scan/DualOutputCalibrationInterface.h"
#include "imaging/scan/DualOutputSplineSchaetzung001.h"
#include "imaging/scan/DualOutputStatistik001.h"
#include "tests/imaging/scan/SyntheticScene.h"

namespace {

using scan_test::OwnedPlane;
using Estimator = DualOutputSplineSchaetzung001;

// Rows are stored one after another without padding. The row is widened to size_t before the
// multiplication, and neither index is range-checked, so callers must keep both inside the plane.
uint16_t& At(OwnedPlane& p, int row, int col)
{
    return p.samples[static_cast<size_t>(row) * p.plane.cols + col];
}

// Noise of ±amplitude from a fixed linear congruential sequence, the same on every platform.
struct Noise {
    uint32_t state = 12345;
    int operator()(int amplitude)
    {
        // The state wraps modulo 2^32 by unsigned arithmetic. The low 8 bits are dropped below
        // because such a sequence repeats them after a short period. Amplitude 30 gives a
        // remainder of 0 to 60, hence −30 to 30.
        state = state * 1664525U + 1013904223U;
        return static_cast<int>((state >> 8) % (2U * amplitude + 1)) - amplitude;
    }
};

// A frame whose level steps by `step` at the given columns and rows (a multi-output read-out).
void FillStepped(OwnedPlane& frame, const std::vector<int>& columnSeams, int rowSeam, int step)
{
    // A new generator in each call starts from the same state, so two frames of equal size and
    // steps come out identical.
    Noise noise;
    for (int r = 0; r < frame.plane.rows; ++r)
        for (int c = 0; c < frame.plane.cols; ++c) {
            // Steps add up from left to right and from top to bottom: with two column seams and
            // step 20, a pixel beyond both and below the row seam has level 1060 before noise. A
            // seam index at or beyond the frame's size adds no step, which is how callers switch
            // the row seam off.
            int level = 1000;
            for (int seam : columnSeams)
                level += c >= seam ? step : 0;
            level += r >= rowSeam ? step : 0;
            At(frame, r, c) = static_cast<uint16_t>(level + noise(30));
        }
}

// Builds the requested class and sets it through the base interface. The integers go in the order
// band width, strip, seam selection, and f travels as the one double. SetParameter reports success
// as 1, not 0.
std::unique_ptr<CDualOutputCorrectionRR00> Correction(bool rr01, int width, int strip, int seams, double f = 2.6)
{
    std::unique_ptr<CDualOutputCorrectionRR00> c;
    if (rr01)
        c = std::make_unique<CDualOutputCorrectionRR01>();
    else
        c = std::make_unique<CDualOutputCorrectionRR00>();
    int ints[3] = {width, strip, seams};
    double doubles[1] = {f};
    // EXPECT and not ASSERT, because a fatal gtest assertion needs a function returning void.
    EXPECT_EQ(c->SetParameter(ints, doubles), 1);
    return c;
}

TEST(DualOutputSeam, ConstructionDefaults)
{
    for (bool rr01 : {false, true}) {
        std::unique_ptr<CDualOutputCorrectionRR00> c;
        if (rr01)
            c = std::make_unique<CDualOutputCorrectionRR01>();
        else
            c = std::make_unique<CDualOutputCorrectionRR00>();
        // Starting from zeros, so a GetParameter that returned 1 without filling the arrays would
        // fail the comparisons below.
        int ints[3] = {};
        double doubles[1] = {};
        EXPECT_EQ(c->GetParameter(ints, doubles), 1);
        EXPECT_EQ(ints[0], 576);
        EXPECT_EQ(ints[1], 40);
        EXPECT_EQ(ints[2], 3);
        EXPECT_DOUBLE_EQ(doubles[0], 2.6);
    }
}

TEST(DualOutputSeam, ChangesOnlyTheBandsItsSeamsSelect)
{
    // 128 × 300 with B = 64: vertical bands at columns 60-123 and 176-239, horizontal rows 32-95.
    const auto inVertical = [](int, int c) { return (c >= 60 && c < 124) || (c >= 176 && c < 240); };
    // The 64 rows are centred on the frame's middle, row 64. The two vertical bands are mirror
    // images: column c corresponds to 299 − c, so 60-123 becomes 176-239.
    const auto inHorizontal = [](int r, int) { return r >= 32 && r < 96; };
    const auto nowhere = [](int, int) { return false; };
    // The seam selection matters for RR00, where 0, 1 and 2 pick different bands. For RR01 the
    // table expects the same horizontal band whatever the value, 0 included.
    struct Case {
        bool rr01;
        int seams;
        std::function<bool(int, int)> band;
    };
    const Case cases[] = {
        {false, 0, nowhere},   {false, 1, inVertical},   {false, 2, inHorizontal},
        {true, 1, inHorizontal}, {true, 0, inHorizontal}, {true, 3, inHorizontal},
    };
    for (const Case& test : cases) {
        OwnedPlane frame(128, 300);
        // The steps sit in the middle of each band, at columns 92 and 208 and at row 64, so
        // whichever band is selected has a level difference to correct.
        FillStepped(frame, {124 - 32, 176 + 32}, 64, 20);
        const std::vector<uint16_t> before = frame.samples;
        Correction(test.rr01, 64, 8, test.seams)->Korrektur(&frame.plane);
        int changedInside = 0;
        for (int r = 0; r < 128; ++r)
            for (int c = 0; c < 300; ++c) {
                // Compared with the untouched copy. Inside the band a changed pixel is counted,
                // because blending may leave some pixels at their old value; outside it the first
                // changed pixel ends the test.
                const bool changed = At(frame, r, c) != before[static_cast<size_t>(r) * 300 + c];
                if (test.band(r, c))
                    changedInside += changed ? 1 : 0;
                else
                    ASSERT_FALSE(changed) << "rr01 " << test.rr01 << " seams " << test.seams << " at " << r << ","
                                          << c;
            }
        // RR00 with selection 0 has no band, so its changedInside stays 0 and the pixel loop alone
        // covers that case.
        if (test.rr01 || test.seams != 0) {
            EXPECT_GT(changedInside, 100) << "rr01 " << test.rr01 << " seams " << test.seams;
        }
    }
}

TEST(DualOutputSeam, BlendingPullsTheLevelsOnBothSidesTogether)
{
    OwnedPlane frame(128, 300);
    // The first vertical band is columns 60-123, its seam between columns 91 and 92.
    FillStepped(frame, {92}, 1000, 20);
    // Both column limits are inclusive. Eight columns by 128 rows average 1024 pixels, which
    // brings the ±30 noise far enough down to measure a step of 20 within the tolerance of 2.
    const auto meanOf = [&](int firstColumn, int lastColumn) {
        double sum = 0.0;
        for (int r = 0; r < 128; ++r)
            for (int c = firstColumn; c <= lastColumn; ++c)
                sum += At(frame, r, c);
        return sum / (128.0 * (lastColumn - firstColumn + 1));
    };
    const double stepBefore = meanOf(92, 99) - meanOf(84, 91);
    Correction(false, 64, 8, 1)->Korrektur(&frame.plane);
    const double stepAfter = meanOf(92, 99) - meanOf(84, 91);
    EXPECT_NEAR(stepBefore, 20.0, 2.0);
    // The absolute value makes an overcorrection count as well: turning a step of +20 into −15
    // would fail just as leaving +15 would.
    EXPECT_LT(std::fabs(stepAfter), stepBefore / 2.0);
}

TEST(DualOutputSeam, FlatBandAndTooFewFittingSamplesStayUnchanged)
{
    // With every sample equal there is no step to remove and no spread either; the result must be
    // 0 and each pixel must keep its value.
    OwnedPlane flat(8, 64, 1000);
    EXPECT_EQ(CDualOutputCorrectionRR00::NahtUeberblendung(64, 8, &flat.plane, 8, 2.6), 0);
    EXPECT_TRUE(std::all_of(flat.samples.begin(), flat.samples.end(), [](uint16_t v) { return v == 1000; }));

    // K = 2: the mean of each site is the one pixel at column 31 + p. In row 0, parity 0 (seam
    // column 32) only one of the four left samples (columns 30, 28, 26, 24) fits; parity 1 has
    // fitting samples on both sides.
    OwnedPlane band(2, 64, 1000);
    // Column 30 stays at 1000 while the other three even columns next to the seam are far off,
    // which leaves that side short of fitting samples.
    for (int c : {28, 26, 24})
        At(band, 0, c) = 5000;
    // The right side gets values from 1000 to 1060. Column 33, for instance, is 33 % 7 = 5 and so
    // 1050, against 1000 in the odd columns on the left, which gives the odd parity something to
    // blend.
    for (int c = 32; c < 64; ++c)
        if (c != 32)
            At(band, 0, c) = static_cast<uint16_t>(1000 + (c % 7) * 10);
    const std::vector<uint16_t> before = band.samples;
    CDualOutputCorrectionRR00::NahtUeberblendung(64, 2, &band.plane, 2, 2.6);
    bool oddChanged = false;
    for (int c = 0; c < 64; ++c) {
        // The two parities are handled independently: even columns have to be untouched although
        // the odd ones in the same row are corrected. Row 0 alone is examined, since the outliers
        // were placed there.
        if (c % 2 == 0)
            EXPECT_EQ(At(band, 0, c), before[c]) << c;
        else
            oddChanged = oddChanged || At(band, 0, c) != before[c];
    }
    EXPECT_TRUE(oddChanged);
}

TEST(DualOutputSeam, OutsideSettingsAreKeptWithinTheFrameAndTheSampleLists)
{
    // The settings go in as they are, without an error expected from SetParameter; `changes` tells
    // whether the correction still does anything with them.
    struct Case {
        int rows, cols, width, strip;
        bool changes;
    };
    const Case cases[] = {
        {700, 2000, 2000, 40, true},  // B limited to 591 (odd half band)
        {700, 2000, 2000, 1, false},  // K / 2 = 0: no blend
        {700, 2000, 2000, 0, false},
        {700, 2000, 64, 200, false},  // K above B
        {64, 100, 64, 8, false},      // the vertical bands do not fit 100 columns
    };
    for (const Case& test : cases) {
        OwnedPlane frame(test.rows, test.cols);
        // Row seam 1 << 20 lies far below any of these frames, so the columns alone carry steps,
        // at one third and two thirds of the width.
        FillStepped(frame, {test.cols / 3, 2 * test.cols / 3}, 1 << 20, 20);
        const std::vector<uint16_t> before = frame.samples;
        Correction(false, test.width, test.strip, 1)->Korrektur(&frame.plane);
        EXPECT_EQ(frame.samples != before, test.changes) << test.width << " " << test.strip;
    }
}

// The uniform cubic B-spline at entry t of the interval whose four coefficients are c[0..3]
// (c[0] the one whose support ends there).
double SplineAt(const double* c, double u)
{
    // The four weights sum to 1 for every u, so equal coefficients give a constant. At u = 0 they
    // are 1/6, 4/6, 1/6 and 0 for c[0] to c[3]; at u = 1 the same pattern has moved on by one
    // coefficient.
    const double a3 = u * u * u / 6.0;
    const double b3 = (-3 * u * u * u + 3 * u * u + 3 * u + 1) / 6.0;
    const double c3 = (3 * u * u * u - 6 * u * u + 4) / 6.0;
    const double d3 = (1 - u) * (1 - u) * (1 - u) / 6.0;
    return c[3] * a3 + c[2] * b3 + c[1] * c3 + c[0] * d3;
}

// Two parallel arrays: values[i] is the sample and counts[i] its votes, where 0 marks a missing
// sample.
struct Line {
    std::vector<int> counts;
    std::vector<int> values;
};

// A line through 0 at index `zero`, each sample with one vote. Rounding to whole numbers puts up
// to 0.5 of error into the samples, which the tolerances of the fit have to allow for.
Line SampledLine(int n, int zero, double slope)
{
    Line line{std::vector<int>(n, 1), std::vector<int>(n)};
    for (int i = 0; i < n; ++i)
        line.values[i] = static_cast<int>(std::lround(slope * (i - zero)));
    return line;
}

TEST(DualOutputSpline, ExtensionMirrorsOddAboutTheZeroPoint)
{
    // The samples are −6, −3, 0, 3, 6, 9, 12, 15. The extended vectors are three times as long,
    // with the original in the middle: sample i is found at entry 8 + i.
    Line line = SampledLine(8, 2, 3.0);
    line.counts[5] = 0;
    CSplineSchaetzung spline;
    ASSERT_EQ(spline.BerechneErweiterungsVektoren(8, 1, line.counts.data(), line.values.data(), 2), 0);
    int length = 0;
    ASSERT_EQ(spline.GetErweiterungsVektorenLen(length), 0);
    ASSERT_EQ(length, 24);
    std::vector<int> flags(24);
    std::vector<int> values(24);
    // A buffer length that differs from the real one, here one too small, is refused with −1, so
    // the length has to be asked for first.
    EXPECT_EQ(spline.GetErweiterungsVektoren(23, flags.data(), values.data()), -1);
    ASSERT_EQ(spline.GetErweiterungsVektoren(24, flags.data(), values.data()), 0);
    // Handed out as trunc(v + 0.5), so a negative whole value comes out one higher.
    const auto handedOut = [](int v) { return v < 0 ? v + 1 : v; };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(values[8 + i], handedOut(line.values[i]));
    EXPECT_EQ(values[11], 3);
    EXPECT_EQ(values[9], handedOut(-3));
    // The missing sample and its even mirror about the zero point (entry 10).
    EXPECT_EQ(flags[13], 0);
    // Entry 13 is sample 5 and lies three to the right of entry 10, so its mirror is 10 − 3 = 7.
    // Flags mirror evenly while values change sign.
    EXPECT_EQ(flags[7], 0);
    EXPECT_EQ(flags.front(), 1);
    EXPECT_EQ(flags.back(), 1);
    // A failed call also discards the earlier result: the length query, which gave 24 before, now
    // answers −1.
    EXPECT_EQ(spline.BerechneErweiterungsVektoren(0, 1, line.counts.data(), line.values.data(), 2), 1);
    EXPECT_EQ(spline.GetErweiterungsVektorenLen(length), -1);
}

TEST(DualOutputSpline, LineThroughTheZeroPointIsReproduced)
{
    for (int h : {64, 256}) {
        // The values run from −20 at index 0 through 0 at index 512 to 20 at the end.
        const Line line = SampledLine(1024, 512, 20.0 / 512.0);
        CSplineSchaetzung spline;
        // A modifiable copy, because sample 300 is overwritten further down.
        Line source = line;
        ASSERT_EQ(spline.SplineKurvenSchaetzungMitOffset(1024, h, source.counts.data(), source.values.data(), 512), 0);
        // One coefficient per interval and three more, since each cubic interval needs four: 19
        // for h = 64 and 7 for h = 256.
        ASSERT_EQ(spline.Koeffizientenzahl(), 1024 / h + 3);
        std::vector<double> c(spline.Koeffizientenzahl());
        int header[4] = {};
        EXPECT_EQ(spline.UpdateSplineVektoren(header, c.data()), 1024 / h + 3);
        EXPECT_EQ(header[1], 3);
        EXPECT_EQ(header[2], h);
        EXPECT_EQ(header[3], 1024);
        double worst = 0.0;
        for (int i = 0; i < 1024; ++i) {
            // i / h picks the interval and with it the first of four coefficients. With h = 64,
            // sample 300 lies in interval 4 at u = 44/64 and uses coefficients 4 to 7; the last
            // interval, 15, ends exactly at coefficient 18.
            const double y = SplineAt(&c[i / h], static_cast<double>(i % h) / h);
            worst = std::max(worst, std::fabs(y - line.values[i]));
        }
        // Measured: 0.50 for both spacings (the rounding of the samples to integers).
        // Measured: 0.55 with h = 64 (the samples are rounded to whole values); 1.05 with h = 256,
        // whose seven coefficients feel the constant outer extension.
        EXPECT_LE(worst, h == 64 ? 1.0 : 1.1) << h;

        // A sample without votes does not pull the spline.
        source.counts[300] = 0;
        // The line is about −8 here, so a weighted 500 would bend the curve visibly. The
        // comparison still needs a small tolerance, because the sample's own correct vote is gone
        // too.
        source.values[300] = 500;
        CSplineSchaetzung weighted;
        ASSERT_EQ(weighted.SplineKurvenSchaetzungMitOffset(1024, h, source.counts.data(), source.values.data(), 512),
                  0);
        std::vector<double> c2(weighted.Koeffizientenzahl());
        weighted.UpdateSplineVektoren(header, c2.data());
        for (size_t k = 0; k < c.size(); ++k)
            EXPECT_NEAR(c2[k], c[k], 0.2) << h << " " << k;
    }
}

TEST(DualOutputSpline, SingularNormalEquationsGiveNoCoefficients)
{
    // Without a single vote the equations have no weight at all and cannot be solved. The values
    // of 7 must not matter, and failure shows both as return value 1 and as a coefficient count of
    // 0.
    std::vector<int> counts(256, 0);
    std::vector<int> values(256, 7);
    CSplineSchaetzung spline;
    EXPECT_EQ(spline.SplineKurvenSchaetzungMitOffset(256, 32, counts.data(), values.data(), 0), 1);
    EXPECT_EQ(spline.Koeffizientenzahl(), 0);
}

TEST(DualOutputStatistics, DifferencesGoToTheBinOfTheLeftValue)
{
    DualOutputStatistik001 stats(0);
    // Constructing with 0 selects N = 16383. The tables have N + 1 entries, so bin N exists even
    // though UpdateDiff does not fill it.
    EXPECT_EQ(stats.GreyValues(), 16383);
    EXPECT_EQ(stats.Summen(0).size(), 16384U);
    int left[2] = {100, 200};
    int right[2] = {90, 210};
    int edge[2] = {16383, 5};
    // The arguments after the length are channels 0 to 3; here the last two are left out with null
    // pointers on both sides.
    stats.SetLinksSchnitt(2, left, edge, nullptr, nullptr);
    stats.SetRechtsSchnitt(2, right, right, nullptr, nullptr);
    EXPECT_EQ(stats.UpdateDiff(), 0);
    EXPECT_EQ(stats.Summen(0)[100], 10);
    EXPECT_EQ(stats.Summen(0)[200], -10);
    EXPECT_EQ(stats.Anzahlen(0)[100], 1);
    EXPECT_EQ(stats.Anzahlen(0)[200], 1);
    // Values at N are skipped; channel 1's second pair (5 against 210) is filed.
    EXPECT_EQ(stats.Anzahlen(1)[16383], 0);
    EXPECT_EQ(stats.Summen(1)[5], -205);

    // A copy keeps its own tables.
    const DualOutputStatistik001 copy = stats;
    // The cuts stay set after an update, so a second call files the same pairs again and doubles
    // the sums. The copy must not follow.
    stats.UpdateDiff();
    EXPECT_EQ(copy.Summen(0)[100], 10);
    EXPECT_EQ(stats.Summen(0)[100], 20);

    std::vector<int> index(1024), d[4] = {std::vector<int>(1024), std::vector<int>(1024), std::vector<int>(1024),
                                           std::vector<int>(1024)};
    int blocks = 0;
    // Blocks of 16 bins with at least one vote: 16384 / 16 = 1024. Bin 100 falls into block 6,
    // which now holds sum 20 from 2 votes, a mean of 10.
    stats.GetDiff(blocks, index.data(), d[0].data(), d[1].data(), d[2].data(), d[3].data(), 16, 1);
    EXPECT_EQ(blocks, 1024);
    EXPECT_EQ(index[1023], 1023);
    EXPECT_EQ(d[0][100 / 16], 10);

    int five[5] = {};
    int six[6] = {};
    // Left and right values are paired by index, so cuts of 5 and 6 values cannot be matched and
    // both update methods return 1.
    stats.SetLinksSchnitt(5, five, five, five, five);
    stats.SetRechtsSchnitt(6, six, six, six, six);
    EXPECT_EQ(stats.UpdateDiff(), 1);
    EXPECT_EQ(stats.UpdateDiff2(), 1);
}

TEST(DualOutputStatistics, BlockMeansRoundAfterAddingOneHalf)
{
    struct Case {
        int sums[2];
        int counts[2];
        int minCount;
        int expected;
    };
    // The mean is the total sum over the total count, plus 0.5, truncated: 35 / 6 gives
    // trunc(6.33) = 6, but −35 / 6 gives trunc(−5.33) = −5. The minimum is inclusive: 4 votes pass
    // a limit of 4, and a limit of 5 gives 0.
    const Case cases[] = {
        {{25, 10}, {3, 3}, 4, 6}, {{25, 10}, {3, 3}, 7, 0}, {{-25, -10}, {3, 3}, 4, -5},
        {{30, 0}, {4, 0}, 4, 8},  {{30, 0}, {4, 0}, 5, 0},  {{-30, 0}, {4, 0}, 4, -7},
    };
    for (const Case& test : cases)
        EXPECT_EQ(DualOutputStatistik001::GetDiff(test.sums, test.counts, 2, test.minCount), test.expected)
            << test.sums[0] << " " << test.minCount;
}

TEST(DualOutputStatistics, WholeCutMeanIsKeptInsideTheBins)
{
    // With N = 100 the left mean of 150 lies above the last bin. UpdateDiff2 files it in bin 100,
    // unlike UpdateDiff, which skips a value at N. The two pairs contribute 2 × 10 to the sum and
    // 2 to the count.
    DualOutputStatistik001 stats(100);
    int left[2] = {150, 150};
    int right[2] = {140, 140};
    stats.SetLinksSchnitt(2, left, left, left, left);
    stats.SetRechtsSchnitt(2, right, right, right, right);
    EXPECT_EQ(stats.UpdateDiff2(), 0);
    EXPECT_EQ(stats.Summen(0)[100], 20);
    EXPECT_EQ(stats.Anzahlen(3)[100], 2);
}

TEST(DualOutputEstimator, TableLengthsOfThePresetsAndParameters)
{
    Estimator e;
    // Three leading words plus the base spline's 1024 / 64 + 3 = 19 coefficients.
    EXPECT_EQ(e.GetAktSplineDefLen(), 22);
    e.InitRampenbildSchaetzParameter00();
    EXPECT_EQ(e.GetAktSplineDefLen(), 49);
    e.InitPunktbildSchaetzParameter00();
    EXPECT_EQ(e.GetAktSplineDefLen(), 37);
    e.InitPunktbildSchaetzParameter01();
    EXPECT_EQ(e.GetAktSplineDefLen(), 46);
    const int a[16] = {64, 16};
    const int b[16] = {256, 64};
    const int c[16] = {1, 1};
    // The base takes 3 + 1024 / 128 + 3 = 14 words. Each segment adds spacing, length and b / a +
    // 3 coefficients, so 256 / 64 and 64 / 16 cost 9 words each: 14 + 9 + 9 = 32.
    e.SetParameterSchaetzung(-1, 128, 2, a, b, c);
    EXPECT_EQ(e.GetAktSplineDefLen(), 32);

    // The static overload reads the length from the table itself: word 0 = 1 means base only, and
    // word 2 = 4 intervals need 7 coefficients after the 3 leading words.
    int table[67] = {1, 32, 4};
    EXPECT_EQ(Estimator::GetAktSplineDefLen(table), 10);
}

TEST(DualOutputEstimator, FirmwareTableRoundsHalfAwayFromZeroAndConvertsBack)
{
    const int header[4] = {0, 3, 128, 1024};
    double values[64] = {0.75, -0.125, 3.0 / 2048, -3.0 / 2048};
    int table[67] = {};
    ASSERT_EQ(Estimator::ConvertSchaetzWerteInFirmwareFormat(header, values, table), 0);
    // Word 1 is the spacing and word 2 the interval count 1024 / 128. Coefficients are stored in
    // units of 1/1024: 0.75 becomes 768, and ±3/2048 is ±1.5, which rounds to ±2.
    const int expected[7] = {1, 128, 8, 768, -128, 2, -2};
    EXPECT_TRUE(std::equal(expected, expected + 7, table));

    // Filled with 9 so that the 0 expected in the first entry proves it was written.
    int back[4] = {9, 9, 9, 9};
    double backValues[64] = {};
    ASSERT_EQ(Estimator::ConvertFirmwareFormatInSchaetzWerte(table, back, backValues), 0);
    EXPECT_EQ(std::vector<int>(back, back + 4), (std::vector<int>{0, 3, 128, 1024}));
    EXPECT_DOUBLE_EQ(backValues[0], 0.75);
    EXPECT_DOUBLE_EQ(backValues[1], -0.125);
    EXPECT_DOUBLE_EQ(backValues[2], 2.0 / 1024);
    EXPECT_DOUBLE_EQ(backValues[3], -2.0 / 1024);
}

TEST(DualOutputEstimator, CheckFirmwareFormatNamesTheFirstFault)
{
    // Starts from 67 words of 1, three leading words and 64 values, and overwrites the listed
    // positions.
    const auto table = [](std::initializer_list<std::pair<int, int>> words) {
        std::vector<int> t(67, 1);
        for (auto [at, value] : words)
            t[at] = value;
        return t;
    };
    // `expected` is the index of the faulty word plus one, and 0 for a valid table.
    struct Case {
        std::vector<int> table;
        int expected;
    };
    // With 4 base intervals the base fills words 3 to 9, so the first segment has its spacing in
    // word 10 and its length in word 11. With 16 intervals these move to words 22 and 23. An
    // interval count of 62 would need 65 values, one more than there is room for.
    const Case cases[] = {
        {table({{0, 0}}), 1},
        {table({{0, 1}, {1, -5}}), 2},
        {table({{0, 1}, {1, 64}, {2, 62}}), 3},
        {table({{0, 1}, {1, 64}, {2, 0}}), 3},
        {table({{0, 2}, {1, 64}, {2, 4}, {10, 0}}), 11},
        {table({{0, 2}, {1, 64}, {2, 4}, {10, 16}, {11, 0}}), 12},
        {table({{0, 2}, {1, 64}, {2, 16}, {22, 16}, {23, 200}}), 24},
        // The base uses all 64 values: a second segment would start past the table.
        {table({{0, 2}, {1, 64}, {2, 61}}), 68},
        {table({{0, 2}, {1, 64}, {2, 4}, {10, 16}, {11, 4}}), 0},
    };
    for (const Case& test : cases) {
        // Exactly 67 words on the heap, so a read past them is caught.
        const std::unique_ptr<int[]> words(new int[67]);
        std::copy(test.table.begin(), test.table.end(), words.get());
        EXPECT_EQ(Estimator::CheckFirmwareFormat(words.get()), test.expected) << test.expected;
        // The sevens reveal a write: a refused table must return the same code as the check and
        // leave the header alone.
        int header[4] = {7, 7, 7, 7};
        double values[64] = {};
        EXPECT_EQ(Estimator::ConvertFirmwareFormatInSchaetzWerte(words.get(), header, values), test.expected);
        if (test.expected != 0) {
            EXPECT_EQ(header[0], 7);
        }
        // The result is not compared; the call is here so that the length calculation also runs on
        // faulty tables within exactly 67 words.
        Estimator::GetAktSplineDefLen(words.get());
    }
}

// Calibration images of `rows` rows and 64 columns: a ramp down the rows, the right half lower by
// `step`. With region type 1 the strips are columns 10-13 and 50-53.
std::vector<uint16_t> RampImage(int rows, int step)
{
    std::vector<uint16_t> image(static_cast<size_t>(rows) * 64);
    // One row raises the grey value by 16, one block width, so consecutive rows fall into
    // consecutive blocks. Row 0 has 1000 and belongs to block 62.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 64; ++c)
            image[static_cast<size_t>(r) * 64 + c] = static_cast<uint16_t>(1000 + 16 * r - (c >= 32 ? step : 0));
    return image;
}

std::unique_ptr<DualOutputCalibrationInterface> Calibration(int calibrationType, int h0, int segments)
{
    std::unique_ptr<DualOutputCalibrationInterface> facade(CreateDualOutputCalibrationInterface(nullptr, 16383, 4000));
    // Blocks of 16 grey values, a minimum of 1 vote, region type 1, and a strip from column 10 to
    // 13 inclusive. In a 64-column image its mirror is 63 − 13 = 50 to 63 − 10 = 53.
    int messung[7] = {16, 1, 1, 10, 0, 13, 1023};
    // Four leading entries are followed by three lists of 16, starting at 4, 20 and 36. Type 3
    // works with the spacing and segments given here, while type 0 brings its own segments.
    int schaetzung[52] = {calibrationType, 0, h0, segments};
    for (int j = 0; j < segments; ++j) {
        schaetzung[4 + j] = 16 >> j;
        schaetzung[20 + j] = 64 >> j;
        schaetzung[36 + j] = j % 2;
    }
    // Id 1000 addresses the measurement set and id 2000 the estimation set. Callers run Init
    // afterwards, before they use the facade.
    facade->SetParameter(1000, messung, nullptr);
    facade->SetParameter(2000, schaetzung, nullptr);
    return facade;
}

TEST(DualOutputEstimator, ImagesFillTheBlockDifferencesOfTheirGreyValues)
{
    // With step 0 the differences are 0 like those of an empty block, so it is the counts that
    // prove the votes arrived.
    for (int step : {0, 10}) {
        auto facade = Calibration(3, 64, 0);
        ASSERT_EQ(facade->Init(), 0);
        std::vector<uint16_t> image = RampImage(64, step);
        // The width comes before the height; the image is square here, so a swap would go
        // unnoticed.
        ASSERT_EQ(facade->AddBild(0, 64, 64, image.data()), 0);
        int length = 0;
        facade->BerechneErweiterungsVektorenLen(0, -1, length);
        EXPECT_EQ(length, 1024 + 16 * 64);
        std::vector<int> x(1024), d[4], c[4];
        for (int i = 0; i < 4; ++i) {
            d[i].resize(1024);
            c[i].resize(1024);
        }
        int n = 0;
        facade->GetDiffVektoren(n, x.data(), d[0].data(), d[1].data(), d[2].data(), d[3].data());
        facade->GetAnzVektoren(n, c[0].data(), c[1].data(), c[2].data(), c[3].data());
        ASSERT_EQ(n, 1024);
        // Row pair i: channel 0 sees row 2i (block 62 + 2i), channel 2 row 2i + 1 (the same block).
        for (int i = 0; i < 32; ++i) {
            // For i = 5, row 10 has grey value 1160 and falls into block 72. The whole strip of a
            // row gives one vote, filed under the left value, and the difference is left minus
            // right.
            const int block = (1000 + 32 * i) / 16;
            EXPECT_EQ(c[0][block], 1) << block;
            EXPECT_EQ(d[0][block], step) << block;
            EXPECT_EQ(d[2][(1000 + 32 * i + 16) / 16], step);
        }
        // Block 10 covers grey values 160 to 175, below the start of the ramp.
        EXPECT_EQ(c[0][10], 0);
        EXPECT_EQ(x[10], 10);
    }
}

std::vector<int> EveryColumnUpTo(int last)
{
    // `last` is included, hence one element more.
    std::vector<int> columns(static_cast<size_t>(last) + 1);
    std::iota(columns.begin(), columns.end(), 0);
    return columns;
}

TEST(DualOutputEstimator, StripsAreMovedAwayFromListedColumns)
{
    // The built-in strips: 2582-2632 and, mirrored, W − 2632 .. W − 2582.
    struct Case {
        int width;
        std::vector<int> columns;
        int result;
        int offset;
    };
    // A strip hit by a listed column moves left until its right end lies two columns before it:
    // 2632 − 2 = 2630 gives offset 2. A hit in the mirrored strip counts as W − c, so 2700 acts
    // like 2600 and gives 34. Each move is checked again: 2584 alone would need 50, but 2582 then
    // still touches and makes it 52.
    const Case cases[] = {
        {5300, {2632}, 0, 2},
        {5300, {2632, 2629}, 0, 5},
        {5300, {2700}, 0, 34},
        {5300, {100, 5000}, 0, 0},
        {5300, {2582, 2584}, 0, 52},
        {2632, {}, 1, 0},
        {5300, EveryColumnUpTo(2632), 1, 0},
    };
    for (const Case& test : cases) {
        Estimator e;
        e.SetMessbereichTyp(0);
        std::vector<int> columns = test.columns;
        EXPECT_EQ(e.Init(test.width, static_cast<int>(columns.size()), columns.data()), test.result) << test.offset;
        EXPECT_EQ(e.GetMessbereichOffset(), test.offset);
    }

    // An image narrower than the strips adds nothing.
    Estimator e;
    e.Init();
    // Column 2632 is needed, but this image ends at column 2631.
    OwnedPlane narrow(16, 2632, 500);
    EXPECT_EQ(e.AddBild(0, &narrow.plane), 1);
    OwnedPlane wide(16, 2640, 500);
    EXPECT_EQ(e.AddBild(0, &wide.plane), 0);
    // Sixteen rows form eight row pairs with one vote each for channel 0. Both halves have grey
    // value 500, so the sum stays 0 while the count grows.
    EXPECT_EQ(e.Statistik().Anzahlen(0)[500], 8);
    EXPECT_EQ(e.Statistik().Summen(0)[500], 0);
}

TEST(DualOutputEstimator, SplineFromImagesGivesAValidTable)
{
    auto facade = Calibration(0, 64, 0);
    ASSERT_EQ(facade->Init(), 0);
    // Zero segments were passed, yet the length is that of the ramp preset with its own segments.
    ASSERT_EQ(facade->GetAktSplineDefLen(), 49);
    // Ramp images covering the grey range in blocks of 16, four row pairs (votes) per block, the
    // right half 12 lower.
    for (int first = 0; first < 16384; first += 16 * 128) {
        std::vector<uint16_t> image(static_cast<size_t>(1024) * 2640);
        for (int r = 0; r < 1024; ++r)
            for (int c = 0; c < 2640; ++c)
                image[static_cast<size_t>(r) * 2640 + c] =
                    static_cast<uint16_t>(first + 16 * (r / 8) + 8 - (c >= 1320 ? 12 : 0));
        ASSERT_EQ(facade->AddBild(0, 2640, 1024, image.data()), 0);
    }
    std::vector<int> table(67, -99);
    ASSERT_EQ(facade->SchaetzeSplinePrm(0, table.data()), 0);
    EXPECT_EQ(Estimator::CheckFirmwareFormat(table.data()), 0);
    EXPECT_EQ(facade->GetAktSplineDefLen(table.data()), 49);
    // One base and three segments; the base has 16 intervals of 64 blocks.
    EXPECT_EQ(table[0], 4);
    EXPECT_EQ(table[1], 64);
    EXPECT_EQ(table[2], 16);
    // In the middle of the range the base spline's coefficients sit near 12 × 1024.
    EXPECT_NEAR(table[3 + 10], 12 * 1024, 1024);

    int header[4] = {};
    double values[64] = {};
    ASSERT_EQ(Estimator::ConvertFirmwareFormatInSchaetzWerte(table.data(), header, values), 0);
    // The multiple of 256 carries the number of values after the base: 49 words − 3 leading − 19
    // base = 27.
    EXPECT_EQ(header[1], 3 + 256 * 27);
    // Doubling leaves each segment's spacing and length as they are.
    const double spacing = values[19];
    const double length = values[20];
    const double coefficient = values[21];
    ASSERT_EQ(Estimator::MultipliziereSchaetzWerte(2.0, header, values), 0);
    EXPECT_EQ(values[19], spacing);
    EXPECT_EQ(values[20], length);
    EXPECT_EQ(values[21], 2.0 * coefficient);
}

TEST(DualOutputEstimator, EstimationRefusesParametersThatLeaveTheValues)
{
    struct Case {
        int h0;
        int segments;
        int a, b;
    };
    // Refused are a base spacing of zero or below, a segment count outside the 16 list entries, a
    // zero segment spacing or length, a length beyond the 1024 blocks, and layouts needing more
    // than 64 values.
    const Case cases[] = {
        {0, 0, 1, 1},     {-64, 0, 1, 1},  {64, 17, 1, 1}, {64, -1, 1, 1},
        {64, 1, 0, 128},  {64, 1, 16, 0},  {64, 1, 16, 2000},
        {16, 0, 1, 1},    // 64 + 3 base values
        {64, 1, 2, 128},  // 19 + 2 + 67
    };
    for (const Case& test : cases) {
        Estimator e;
        const int a[16] = {test.a};
        const int b[16] = {test.b};
        const int c[16] = {1};
        e.SetParameterSchaetzung(-1, test.h0, test.segments, a, b, c);
        // The fives and the 0.25 below are markers: a refusal must leave header and values as the
        // caller filled them, up to the last entry.
        int header[4] = {5, 5, 5, 5};
        double values[64];
        std::fill(values, values + 64, 0.25);
        EXPECT_EQ(e.SchaetzeSplinePrm(0, header, values), 1) << test.h0 << " " << test.segments;
        EXPECT_EQ(header[1], 5);
        EXPECT_EQ(values[63], 0.25);
        // The same parameters make the length query answer 0, so a caller can detect them before
        // estimating.
        EXPECT_EQ(e.GetAktSplineDefLen(), 0);
    }
}

TEST(DualOutputEstimator, DifferenceImageHoldsTheVectors)
{
    Estimator e;
    std::vector<int> x(1024), d(1024);
    for (int i = 0; i < 1024; ++i) {
        x[i] = i;
        d[i] = i % 21 - 10;
    }
    e.SetDiffVektoren(1024, x.data(), d.data(), d.data(), d.data(), d.data());
    OwnedPlane image(6, 2048, 0);
    struct Case {
        int index, rows, cols, set, get;
    };
    // Reading back is more lenient than writing: an image of 2046 columns is accepted by
    // SetDiffBild but refused by GetDiffBild, which needs two columns for each of the 1024
    // entries.
    const Case cases[] = {{-1, 6, 2048, 1, 1}, {2, 6, 2048, 2, 2}, {1, 6, 2046, 0, 3}};
    for (const Case& test : cases) {
        OwnedPlane other(test.rows, test.cols, 0);
        EXPECT_EQ(e.GetDiffBild(test.index, &other.plane), test.get);
        EXPECT_EQ(e.SetDiffBild(test.index, &other.plane), test.set);
        // The narrow image of zeros is accepted above, so the vectors are put back before the real
        // image is made.
        e.SetDiffVektoren(1024, x.data(), d.data(), d.data(), d.data(), d.data());
    }
    ASSERT_EQ(e.GetDiffBild(1, &image.plane), 0);
    EXPECT_EQ(At(image, 1, 7), 3);
    // Entry 3 sits in columns 6 and 7. Its difference 3 − 10 = −7 is stored as 8192 − 7 = 8185,
    // because the pixels are unsigned.
    EXPECT_EQ(At(image, 4, 6), 8192 + 3 % 21 - 10);
    // A second, fresh estimator, so that whatever it returns can have come from the image alone.
    Estimator f;
    ASSERT_EQ(f.SetDiffBild(1, &image.plane), 0);
    std::vector<int> x2(1024), d2[4] = {std::vector<int>(1024), std::vector<int>(1024), std::vector<int>(1024),
                                        std::vector<int>(1024)};
    int n = 0;
    f.GetDiffVektoren(n, x2.data(), d2[0].data(), d2[1].data(), d2[2].data(), d2[3].data());
    EXPECT_EQ(n, 1024);
    EXPECT_EQ(x2, x);
    EXPECT_EQ(d2[3], d);

    // Counts of another length change nothing.
    std::vector<int> counts(1000, 5);
    f.SetAnzVektoren(1000, counts.data(), counts.data(), counts.data(), counts.data());
    // The −1 shows that the read took place: it must turn into 0, not into the refused 5. Null
    // pointers leave out the channels that are not wanted.
    std::vector<int> c(1024, -1);
    f.GetAnzVektoren(n, c.data(), nullptr, nullptr, nullptr);
    EXPECT_EQ(c[0], 0);
}

TEST(DualOutputFacade, VersionParameterSetsAndHandOver)
{
    std::unique_ptr<DualOutputCalibrationInterface> facade(CreateDualOutputCalibrationInterface(nullptr, 16383, 4000));
    int v[4] = {};
    EXPECT_EQ(facade->GetVersion(v[0], v[1], v[2], v[3]), 0);
    EXPECT_EQ(std::vector<int>(v, v + 4), (std::vector<int>{1, 1, 4, 1}));
    struct Case {
        int id, ints, doubles;
    };
    // The return value is 0 for the unknown id 7 as well; with both lengths preset to −1, a caller
    // recognises it by their still being −1.
    for (const Case& test : {Case{1000, 7, 0}, Case{2000, 52, 0}, Case{7, -1, -1}}) {
        int ints = -1;
        int doubles = -1;
        EXPECT_EQ(facade->GetParameterLen(test.id, &ints, &doubles), 0);
        EXPECT_EQ(ints, test.ints);
        EXPECT_EQ(doubles, test.doubles);
    }
    // Read back at creation: the estimator's construction defaults.
    int messung[7] = {};
    int schaetzung[52] = {};
    facade->GetParameter(1000, messung, nullptr);
    facade->GetParameter(2000, schaetzung, nullptr);
    EXPECT_EQ(std::vector<int>(messung, messung + 3), (std::vector<int>{16, 4, 0}));
    EXPECT_EQ(std::vector<int>(schaetzung, schaetzung + 4), (std::vector<int>{2, -1, 64, 0}));

    // Without SetParameter, Init keeps the estimator's own type (2); the ramp type only after it.
    ASSERT_EQ(facade->Init(), 0);
    EXPECT_EQ(facade->GetAktSplineDefLen(), 46);
    // The other entries keep the values read back above, so the type is all that changes; the
    // length goes from 46 to the ramp preset's 49.
    schaetzung[0] = 0;
    facade->SetParameter(2000, schaetzung, nullptr);
    facade->Init();
    EXPECT_EQ(facade->GetAktSplineDefLen(), 49);

    // Refusals reach the caller: too short a difference image, too fine a base spacing.
    std::vector<uint16_t> pixels(3 * 2048);
    EXPECT_EQ(facade->SetDiffBild(0, 2048, 3, pixels.data()), 2);
    // A spacing of 16 would need 1024 / 16 + 3 = 67 base coefficients, more than the 64 values
    // available. The −7 markers then check that no word of the caller's table is written.
    auto fine = Calibration(3, 16, 0);
    fine->Init();
    std::vector<int> table(67, -7);
    EXPECT_EQ(fine->SchaetzeSplinePrm(0, table.data()), 1);
    EXPECT_TRUE(std::all_of(table.begin(), table.end(), [](int w) { return w == -7; }));
}

}  // namespace

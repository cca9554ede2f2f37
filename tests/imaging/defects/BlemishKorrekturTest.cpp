// The point, column and row corrections against plain references of their formulas, with the
// edge, tie, offset, clamp and binning rules on small fixtures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "imaging/defects/BlemishKorrektur.h"
#include "imaging/defects/BlemishKorrektur2.h"
#include "imaging/defects/CBlemishPixel.h"
#include "tests/imaging/defects/DefektTestHilfen.h"

namespace {

using defekttest::Field;

// The fixed seed gives the same field on each run, and top is itself a possible value.
Field Noisy(int rows, int columns, unsigned seed, int top = 16383)
{
    Field f(rows, columns, 0);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> value(0, top);
    for (auto& s : f.samples)
        s = static_cast<std::uint16_t>(value(random));
    return f;
}

// The formulas along a line through (r, c) with steps (dr, dc) on an image held by value.
struct Line {
    // A reference, so a Line built on a field under correction sees the values already written to
    // it. The order tests depend on this.
    const Field& f;
    int r, c, dr, dc;
    int operator()(int k) const { return f.At(r + k * dr, c + k * dc); }
    // How far the pixel's own colour, two steps away, lies above the other colour around it. Added
    // to the adjacent sample it gives a one-sided estimate: for 100, 110, 100 the difference is 10
    // and the estimate 110.
    int dPlus() const { return (*this)(2) - ((*this)(1) + (*this)(3)) / 2; }
    int dMinus() const { return (*this)(-2) - ((*this)(-1) + (*this)(-3)) / 2; }
    int mean() const { return ((*this)(-1) + (*this)(1)) / 2; }
};

// The wide parameter lets a large intermediate value be compared with the limits before it is
// narrowed to int.
int Clamp(long long v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : static_cast<int>(v); }

// 000's point: one-sided within three samples of an edge, the less active candidate (a tie takes
// the vertical one).
int Point000(const Field& f, int r, int c, int lo = 1, int hi = 16383)
{
    // Each candidate reports its activity with its value. One-sided it is the size of the single
    // difference, two-sided the disagreement between both differences. The near edge is tested
    // first, so a line that is short on both sides takes the plus side.
    const auto candidate = [](const Line& l, int pos, int last, int& activity) {
        if (pos < 3) {
            activity = std::abs(l.dPlus());
            return l(1) + l.dPlus();
        }
        if (last - pos < 3) {
            activity = std::abs(l.dMinus());
            return l(-1) + l.dMinus();
        }
        activity = std::abs(l.dMinus() - l.dPlus());
        // The two halves are truncated separately, and the first one may be negative. Folding them
        // into one division could shift the result by one against the corrected value.
        return (l.dPlus() + l.dMinus()) / 2 + l.mean();
    };
    int aH = 0, aV = 0;
    const int h = candidate(Line{f, r, c, 0, 1}, c, f.image.cols - 1, aH);
    const int v = candidate(Line{f, r, c, 1, 0}, r, f.image.rows - 1, aV);
    // The strict comparison sends a tie to the vertical candidate.
    return Clamp(aH < aV ? h : v, lo, hi);
}

// A segment pixel along l at position pos of 0..last; weighted: 000's gradient weights.
int Segment(const Line& l, int pos, int last, bool weighted, int lo = 1, int hi = 16383)
{
    long long v = 0;
    if (pos < 3) {
        v = l(1) + l.dPlus();
    } else if (last - pos < 3) {
        v = l(-1) + l.dMinus();
    } else {
        // Each side's estimate is weighted by the gradient of the opposite side, so the flatter
        // side counts more: with gL = 30 and gR = 10 the right estimate gets 30 / 40. Two zero
        // gradients would divide by zero and use the unweighted form instead. The products are
        // long long because they can exceed int with 16-bit samples.
        const long long gR = std::abs(l(1) - l(3)), gL = std::abs(l(-1) - l(-3));
        if (weighted && gL + gR > 0)
            v = (gL * (l(1) + l.dPlus()) + gR * (l(-1) + l.dMinus())) / (gL + gR);
        else
            v = l.mean() + (l.dMinus() + l.dPlus()) / 2;
    }
    return Clamp(v, lo, hi);
}

// 003's direction estimate on the whole buffer (index i, step s) and its quality.
std::pair<int, double> Direction003(const std::vector<std::uint16_t>& b, long i, long s)
{
    // Steps run through the flat buffer without regard to row ends. In an image 11 wide, the pixel
    // at row 4, column 0 has index 44, and its sample three to the left is index 41 in row 3.
    const auto P = [&](long k) { return static_cast<int>(b[static_cast<std::size_t>(i + k * s)]); };
    // Both differences are lambdas so that they are read after the bounds tests. Computing them up
    // front would index outside the buffer near its start or end.
    const auto dP = [&] { return P(2) - (P(1) + P(3)) / 2; };
    const auto dMinus = [&] { return P(-2) - (P(-1) + P(-3)) / 2; };
    if (i - 3 * s < 0)
        return {P(1) + dP(), std::max(1.0, double(std::abs(dP())))};
    if (i + 3 * s >= static_cast<long>(b.size()))
        return {P(-1) + dMinus(), std::max(1.0, double(std::abs(dMinus())))};
    const int dM = dMinus();
    // The curvature at the neighbour on one side weights the difference from the other side, so
    // the smoother side counts more; if both are 0 the plain mean is used. With samples up to
    // 16383 the weighted sum stays near 5.4e8 at most and fits an int.
    const int cR = std::abs(P(1) - (P(-1) + P(3)) / 2), cL = std::abs(P(-1) - (P(-3) + P(1)) / 2);
    const int dm = cR + cL == 0 ? (dM + dP()) / 2 : (cR * dM + cL * dP()) / (cR + cL);
    const int x = (P(-1) + P(1)) / 2 + dm;
    // Lower is better: the sum grows with a bent line, with differing sides and with distance from
    // the samples two steps away. Its floor of 1 keeps the divisor in the quality mix above zero.
    const int q = std::abs(x - (P(-2) + P(2)) / 2) + std::abs(dM - dP()) + std::abs(P(-1) - P(1)) + std::abs(x - P(2)) +
                  std::abs(x - P(-2));
    return {x, std::max(1.0, double(q))};
}

// Points are given as row, column, but a column defect starts with its column and a row defect
// with its row. Each count is the value returned by the last Add call; an empty list leaves the
// count as constructed.
CBlemishPixel Map(std::vector<std::pair<int, int>> points, std::vector<SpaltenDefekt> columns = {},
                  std::vector<ZeilenDefekt> rows = {})
{
    CBlemishPixel map;
    for (auto [r, c] : points)
        map.pointCount = map.points.AddPunktDefekt(r, c);
    for (const auto& d : columns)
        map.columnCount = map.columnDefects.AddSpaltenDefekt(d.column, d.firstRow, d.lastRow);
    for (const auto& d : rows)
        map.rowCount = map.rowDefects.AddZeilenDefekt(d.row, d.firstColumn, d.lastColumn);
    return map;
}

TEST(PointCorrection, EveryPositionMatchesThePlainReference)
{
    const Field original = Noisy(9, 11, 7);
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 11; ++c) {
            SCOPED_TRACE(testing::Message() << r << "," << c);
            // Each corrector gets a fresh copy, so the result at one position can't depend on an
            // earlier correction.
            Field f(original);
            CBlemishPixel map = Map({{r, c}});
            BlemishKorrektur000 k000;
            EXPECT_EQ(k000.Korrektur(&f.image, &map), 1);
            EXPECT_EQ(f.At(r, c), Point000(original, r, c));

            Field g(original);
            BlemishKorrektur2 k2;
            // Korrektur2 shares 000's point formula; narrower limits also show that its own limits
            // are the ones applied.
            k2.lowerLimit = 100;
            k2.upperLimit = 9000;
            k2.Korrektur(&g.image, &map);
            EXPECT_EQ(g.At(r, c), Point000(original, r, c, 100, 9000));

            Field h(original);
            BlemishKorrektur003 k003;
            k003.Korrektur(&h.image, &map);
            const long i = r * 11 + c;
            const auto [x1, q1] = Direction003(original.samples, i, 1);
            const auto [x2, q2] = Direction003(original.samples, i, 11);
            // Step 1 is the row and step 11 the column. The strict comparison keeps the row on a
            // tie, the opposite of 000.
            EXPECT_EQ(h.At(r, c), Clamp(q2 < q1 ? x2 : x1, 1, 16383));
        }
}

// Near an edge only the samples on the image's side are read: poisoning the other side's
// samples of the row changes nothing.
TEST(PointCorrection, EdgeColumnsReadOneSideOnly)
{
    for (int c : {0, 1, 2, 8, 9, 10}) {
        SCOPED_TRACE(c);
        // The samples stay at or below 4000, so a single poisoned 60000 in a formula would move
        // its result far. Column c itself is left alone, which keeps the vertical candidate equal
        // in both images.
        Field clean = Noisy(9, 11, 3, 4000);
        Field poisoned(clean);
        for (int x = 0; x < 11; ++x)
            if ((c < 3 && x < c) || (c > 7 && x > c))
                poisoned.Set(4, x, 60000);
        CBlemishPixel map = Map({{4, c}});
        BlemishKorrektur000 a, b;
        a.Korrektur(&clean.image, &map);
        b.Korrektur(&poisoned.image, &map);
        EXPECT_EQ(clean.At(4, c), poisoned.At(4, c));
    }
}

// A 7 x 7 image whose centre has row samples 100 110 100 _ 100 110 100 and column samples all
// 200: both directions are smooth (activities 0, qualities 1), the estimates 110 and 200.
TEST(PointCorrection, TiesTakeTheVerticalIn000AndTheHorizontalIn003)
{
    struct Case {
        const char* name;
        int columnBelow;  // the sample three below the centre
        int expected000, expected003;
    };
    // In the tie case both row differences are 10, giving 100 + 10 = 110, and the column gives
    // 200. With 900 below, the lower difference is 200 - (200 + 900) / 2 = -350, so the column's
    // activity and quality become 350 and the row wins in both classes.
    const Case table[] = {
        {"tie", 200, 200, 110},
        // The column is now the more active (and worse) direction.
        {"column rough", 900, 110, 110},
    };
    for (const Case& t : table) {
        SCOPED_TRACE(t.name);
        Field f(7, 7, 150);
        const int row[7] = {100, 110, 100, 0, 100, 110, 100};
        for (int k = 0; k < 7; ++k) {
            f.Set(3, k, row[k]);
            f.Set(k, 3, 200);
        }
        // This has to follow the loop, which leaves 200 at the centre when k is 3.
        f.Set(3, 3, 0);
        f.Set(6, 3, t.columnBelow);
        Field g(f);
        CBlemishPixel map = Map({{3, 3}});
        BlemishKorrektur000 k000;
        BlemishKorrektur003 k003;
        k000.Korrektur(&f.image, &map);
        k003.Korrektur(&g.image, &map);
        EXPECT_EQ(f.At(3, 3), t.expected000);
        EXPECT_EQ(g.At(3, 3), t.expected003);
    }
}

TEST(PointCorrection, ValuesAreClampedToTheLimits)
{
    struct Case {
        int left, expected000, expected2;
    };
    // A flat image: both candidates are its value, below 1 or above the limits.
    const Case table[] = {{0, 1, 5}, {20000, 16383, 1000}};
    for (const Case& t : table) {
        Field f(7, 7, t.left);
        CBlemishPixel map = Map({{3, 3}});
        Field g(f);
        BlemishKorrektur000 k000;
        BlemishKorrektur2 k2;
        k2.lowerLimit = 5;
        k2.upperLimit = 1000;
        k000.Korrektur(&f.image, &map);
        k2.Korrektur(&g.image, &map);
        EXPECT_EQ(f.At(3, 3), t.expected000);
        EXPECT_EQ(g.At(3, 3), t.expected2);
    }
}

// Points, columns and rows on one noisy image in the specified order, each reading what the
// earlier ones wrote, against the references applied in the same order.
TEST(SegmentCorrection, ListsRunInOrderAgainstThePlainReference)
{
    const Field original = Noisy(16, 18, 11);
    // The defects overlap on purpose: the point at 5, 4 lies beside column 5, which crosses row 6,
    // so a changed order would alter the samples read. Several segments also run past the image,
    // such as rows -3 to 30, and are cut to it.
    CBlemishPixel map = Map({{5, 4}, {0, 0}, {15, 17}}, {{5, -3, 30}, {0, 2, 6}, {17, 10, 12}},
                            {{6, 0, 17}, {15, 3, 5}, {1, -4, 2}});
    for (bool weighted : {true, false}) {
        SCOPED_TRACE(weighted ? "000" : "2");
        // One field is both read and written, so each reference value sees the earlier corrections
        // just as the in-place corrector does.
        Field expected(original);
        const auto point = [&](int r, int c) { expected.Set(r, c, Point000(expected, r, c)); };
        for (const auto& p : map.points.Valid())
            point(p.row, p.column);
        for (const auto& d : map.columnDefects.Valid())
            for (int r = std::max(d.firstRow, 0); r <= std::min(d.lastRow, 15); ++r)
                expected.Set(r, d.column, Segment(Line{expected, r, d.column, 0, 1}, d.column, 17, weighted));
        for (const auto& d : map.rowDefects.Valid())
            for (int c = std::max(d.firstColumn, 0); c <= std::min(d.lastColumn, 17); ++c)
                expected.Set(d.row, c, Segment(Line{expected, d.row, c, 1, 0}, d.row, 15, weighted));

        Field f(original);
        if (weighted) {
            BlemishKorrektur000 k;
            EXPECT_EQ(k.Korrektur(&f.image, &map), 1);
        } else {
            BlemishKorrektur2 k;
            EXPECT_EQ(k.Korrektur(&f.image, &map), 1);
        }
        EXPECT_EQ(f.samples, expected.samples);
    }
}

TEST(SegmentCorrection, FlatColumnFallsBackToTheMeanOfTheDifferences)
{
    // Both gradients 0, but the colours differ: 100 at odd, 300 at even distance.
    Field f(5, 9, 0);
    // The gradients compare samples at distances 1 and 3, here 100 and 100, so both weights are 0.
    // The result is the mean 100 plus the difference 300 - 100 = 200. The 7 set below must not
    // influence it.
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 9; ++c)
            f.Set(r, c, (c - 4) % 2 == 0 ? 300 : 100);
    f.Set(2, 4, 7);
    CBlemishPixel map = Map({}, {{4, 2, 2}});
    BlemishKorrektur000 k;
    k.Korrektur(&f.image, &map);
    EXPECT_EQ(f.At(2, 4), 300);
}

TEST(SegmentCorrection, OffsetsShiftPointsAndColumnsButNotRows)
{
    const Field original = Noisy(12, 12, 5);
    for (bool family000 : {true, false}) {
        Field f(original);
        // With offsets 10 and 3 the point moves to row 0, column 2. The column defect moves to
        // column 5, row -2, outside the image, and so changes nothing. The row defect stays at row
        // 10, column 2.
        CBlemishPixel map = Map({{10, 5}}, {{8, 8, 8}}, {{10, 2, 2}});
        int offsets[2] = {10, 3};
        if (family000) {
            BlemishKorrektur000 k;
            k.SetParameter(offsets, nullptr);
            k.Korrektur(&f.image, &map);
        } else {
            BlemishKorrektur2 k;
            k.SetParameter(offsets, nullptr);
            k.Korrektur(&f.image, &map);
        }
        Field unchanged(original);
        // The two pixels expected to change are copied over first, so the full comparison covers
        // the rest of the image; their values are checked separately afterwards.
        unchanged.Set(0, 2, f.At(0, 2));
        unchanged.Set(10, 2, f.At(10, 2));
        EXPECT_EQ(f.samples, unchanged.samples) << "only the shifted point and the unshifted row change";
        EXPECT_EQ(f.At(0, 2), Point000(original, 0, 2));
        EXPECT_NE(f.At(10, 2), original.At(10, 2));
    }
}

TEST(SegmentCorrection, SegmentsAreCutToTheImageOrSkipped)
{
    struct Case {
        SpaltenDefekt column;
        int result;
        int firstChanged, lastChanged;
    };
    // A result of 0 goes with a segment that has no row in the image, or whose column 12 lies
    // beyond the nine columns. The bounds -1, -1 match no row, so those cases expect the zeros to
    // stay.
    const Case table[] = {
        {{4, -5, 40}, 1, 0, 9},
        {{4, -5, -1}, 0, -1, -1},
        {{4, 10, 12}, 0, -1, -1},
        {{4, 3, 5}, 1, 3, 5},
        {{12, 0, 9}, 0, -1, -1},
    };
    for (const Case& t : table) {
        Field f(10, 9, 500);
        for (int r = 0; r < 10; ++r)
            f.Set(r, 4, 0);
        CBlemishPixel map = Map({}, {t.column});
        BlemishKorrektur000 k;
        k.Korrektur(&f.image, &map);
        // The direct call reuses the image and map set by Korrektur and reports on this one
        // defect. Repeating it on flat surroundings leaves the values as they are.
        EXPECT_EQ(k.SpaltendefektKorrektur(0), t.result);
        for (int r = 0; r < 10; ++r)
            EXPECT_EQ(f.At(r, 4), r >= t.firstChanged && r <= t.lastChanged ? 500 : 0) << r;
    }
}

// Narrow or low images: a correction whose one-sided samples would leave the line is skipped.
TEST(SegmentCorrection, SmallImagesSkipCorrectionsWhoseSamplesLeaveTheImage)
{
    Field f(8, 4, 100);
    // With four columns, neither column 1 nor column 2 has three samples on one side. The point is
    // skipped although its vertical line would have enough, so one unusable direction is
    // sufficient to drop it.
    CBlemishPixel map = Map({{4, 1}}, {{2, 0, 7}}, {{1, 0, 3}});
    BlemishKorrektur000 k000;
    // The overall result is 1 although two of the three defects are skipped; the individual
    // results come from the direct calls below.
    EXPECT_EQ(k000.Korrektur(&f.image, &map), 1);
    EXPECT_EQ(k000.PunktdefektKorrektur(0), 0);
    EXPECT_EQ(k000.SpaltendefektKorrektur(0), 0);
    EXPECT_EQ(k000.ZeilendefektKorrektur(0), 1) << "eight rows leave row 1 its three samples below";
    BlemishKorrektur2 k2;
    k2.Korrektur(&f.image, &map);
    EXPECT_EQ(k2.PunktdefektKorrektur(0), 0);
    EXPECT_EQ(k2.SpaltendefektKorrektur(0), 0);

    // 003 reads the whole buffer; in a 2 x 3 image no direction has three samples on a side.
    Field tiny(2, 3, 100);
    // Down the column, the third sample would have index 1 + 3 * 3 = 10 in a buffer of six. The
    // pixel is expected to keep its 0.
    tiny.Set(0, 1, 0);
    BlemishKorrektur007 k007;
    CBlemishPixel one = Map({{0, 1}});
    k007.Korrektur(&tiny.image, &one);
    EXPECT_EQ(k007.PunktdefektKorrektur(0), 0);
    EXPECT_EQ(tiny.At(0, 1), 0);
}

TEST(SegmentCorrection, MissingImageOrMapDoesNothing)
{
    Field f(8, 8, 100);
    CBlemishPixel map = Map({{4, 4}});
    CI2Matrix empty;
    BlemishKorrektur007 k;
    // Missing input is reported as 0, and an image without samples is treated like a null one.
    EXPECT_EQ(k.Korrektur(nullptr, &map), 0);
    EXPECT_EQ(k.Korrektur(&f.image, nullptr), 0);
    EXPECT_EQ(k.Korrektur(&empty, &map), 0);
    BlemishKorrektur2 k2;
    EXPECT_EQ(k2.Korrektur(nullptr, &map), 0);
    EXPECT_EQ(k2.BinningKorrektur(nullptr, &map.columnDefects, 2), 0);
}

// 003 and 007 mix the row (or column) and both diagonals by quality.
TEST(SegmentCorrection, QualityMixOf003MatchesThePlainReference)
{
    const Field original = Noisy(12, 13, 21);
    CBlemishPixel map = Map({}, {{6, 1, 10}}, {{5, 2, 11}});
    Field expected(original);
    // Across is the step at right angles to the segment: 1 for a column and 13, the width, for a
    // row. The diagonals step by 14 and 12.
    const auto mix = [&](long i, long across) {
        const auto [x1, q1] = Direction003(expected.samples, i, across);
        const auto [x2, q2] = Direction003(expected.samples, i, 13 + 1);
        const auto [x3, q3] = Direction003(expected.samples, i, 13 - 1);
        // This is a mean with inverse qualities as weights, multiplied through by all three.
        // Qualities 1, 2 and 2 give the weights 4, 2 and 2 over 8. Since each quality is at least
        // 1, the divisor is at least 3.
        const double v = (x1 * q2 * q3 + x2 * q1 * q3 + x3 * q1 * q2) / (q1 * q2 + q2 * q3 + q1 * q3);
        return Clamp(static_cast<long long>(std::trunc(v)), 1, 16383);
    };
    // The column is finished before the row, so the crossing pixel at row 5, column 6 is written
    // twice and the row's value remains.
    for (int r = 1; r <= 10; ++r)
        expected.Set(r, 6, mix(r * 13 + 6, 1));
    for (int c = 2; c <= 11; ++c)
        expected.Set(5, c, mix(5 * 13 + c, 13));
    Field f(original);
    BlemishKorrektur003 k;
    k.Korrektur(&f.image, &map);
    EXPECT_EQ(f.samples, expected.samples);
}

// The least-squares estimate against a direct solve of the normal equations of its nine
// residuals, on even samples (so that the integer halves of the terms are exact).
TEST(DirectionEstimate, LeastSquaresMatchesADirectSolve)
{
    std::mt19937 random(5);
    std::uniform_int_distribution<int> value(0, 8000);
    for (int trial = 0; trial < 200; ++trial) {
        Field f(1, 9, 0);
        for (auto& s : f.samples)
            s = static_cast<std::uint16_t>(2 * value(random));
        BlemishKorrektur007 k;
        // Setting the image directly lets one estimate be tested without a defect map. Nine
        // samples give the centre exactly the four neighbours per side that the residuals use.
        k.KorrekturBildInit(&f.image);
        const int estimate = k.RichtungsKorrektur(&f.samples[4], 1);

        const auto a = [&](int i) { return double(f.samples[static_cast<std::size_t>(4 - i)]); };
        const auto b = [&](int i) { return double(f.samples[static_cast<std::size_t>(4 + i)]); };
        // Residual i = cx X + ck k + c0.
        struct R {
            // X is the pixel sought and k scales the samples at odd distance to its colour. For
            // example, the first residual is X minus k times the mean of both adjacent samples,
            // and the last two pull X towards the samples two steps away.
            double cx, ck, c0;
        };
        const R r[9] = {
            {1, -(a(1) + b(1)) / 2, 0},           {-0.5, a(1), -a(2) / 2},       {-0.5, b(1), -b(2) / 2},
            {0, -(b(1) + b(3)) / 2, b(2)},        {0, -(a(1) + a(3)) / 2, a(2)}, {0, b(3), -(b(2) + b(4)) / 2},
            {0, a(3), -(a(2) + a(4)) / 2},        {1, 0, -b(2)},                 {1, 0, -a(2)},
        };
        double xx = 0, xk = 0, kk = 0, x0 = 0, k0 = 0;
        for (const R& t : r) {
            // The sums form the equations xx X + xk K = x0 and xk X + kk K = k0; the constants
            // move to the right side, hence the subtraction. They are solved below by
            // determinants.
            xx += t.cx * t.cx;
            xk += t.cx * t.ck;
            kk += t.ck * t.ck;
            x0 -= t.cx * t.c0;
            k0 -= t.ck * t.c0;
        }
        const double det = xx * kk - xk * xk;
        // If the odd-distance samples are all 0, the scale drops out of every residual and the
        // determinant is 0. There is then no unique fit to compare with.
        if (std::abs(det) < 1e-6)
            continue;
        const double X = (x0 * kk - xk * k0) / det;
        const double K = (xx * k0 - xk * x0) / det;
        double q = 0;
        for (const R& t : r)
            q += (t.cx * X + t.ck * K + t.c0) * (t.cx * X + t.ck * K + t.c0);
        SCOPED_TRACE(trial);
        // The estimate is an integer, so it may differ from the exact solution by up to one. The
        // quality is the residual sum at the unrounded solution, with a floor of 1.
        EXPECT_LE(std::abs(estimate - X), 1.0 + 1e-6);
        EXPECT_NEAR(k.lastQuality, std::max(1.0, q), 1e-6 * std::max(1.0, q));
    }
}

TEST(DirectionEstimate, UndeterminedFitFallsBackTo003)
{
    Field f(1, 9, 0);
    // All neighbours are 0, so the fit can't determine the scale. The 500 sits on the pixel being
    // estimated, and the expected estimate of 0 shows that its old value isn't used.
    f.Set(0, 4, 500);
    BlemishKorrektur007 k007;
    k007.KorrekturBildInit(&f.image);
    BlemishKorrektur003 k003;
    k003.KorrekturBildInit(&f.image);
    EXPECT_EQ(k007.RichtungsKorrektur(&f.samples[4], 1), k003.RichtungsKorrektur(&f.samples[4], 1));
    EXPECT_EQ(k007.lastEstimate, 0);
    EXPECT_EQ(k007.lastQuality, 1.0);
}

// 007's lines in the AVX2 form (four pixels fitted side by side) against the plain form, over
// lines along every edge, a zero band whose fits are undetermined, and limits that clamp.
TEST(DirectionEstimate, LeastSquaresLinesMatchInBothForms)
{
    using gravimund::simd::Form;
    Field original = Noisy(41, 45, 9);
    for (int r = 12; r < 20; ++r)
        for (int c = 0; c < 45; ++c)
            original.Set(r, c, 0);
    for (const int upper : {16383, 3000}) {
        Field plain(original), wide(original);
        for (auto [f, form] : {std::pair<Field*, Form>{&plain, Form::Plain}, {&wide, Form::Avx2}}) {
            BlemishKorrektur007 k;
            k.upperLimit = upper;
            // Raising the lower limit makes clamping visible at the bottom too, where an estimate
            // of 0 has to come out as 7.
            k.lowerLimit = 7;
            k.KorrekturBildInit(&f->image);
            // The arguments are the start, the step along the line, its length and the step across
            // it. Lengths 41 and 45 each leave one pixel after groups of four, and the last run of
            // three is shorter than a group. Later runs read pixels that earlier ones wrote, so a
            // difference between the forms can spread.
            for (const int c : {0, 1, 5, 22, 43, 44})
                k.MixRun(form, &f->samples[static_cast<std::size_t>(c)], 45, 41, 1);
            for (const int r : {0, 3, 15, 37, 40})
                k.MixRun(form, &f->samples[static_cast<std::size_t>(r) * 45], 1, 45, 45);
            k.MixRun(form, &f->samples[2 * 45 + 30], 45, 3, 1);
        }
        EXPECT_EQ(wide.samples, plain.samples) << upper;
        EXPECT_NE(plain.samples, original.samples);
    }
}

// Column binning 2: binned column 5 for sensor column 10 (rows 20 to 29 become binned rows 9
// to 15 with the margin); column 11 starts no binned column; factors below 1 correct nothing.
TEST(BinningCorrection, ColumnsMapOntoTheirBinnedColumnWithAMarginRow)
{
    struct Case {
        int column, columnBinning, rowBinning;
        bool twoFactors;
        int firstRow, lastRow;  // binned rows changed in binned column 5, -1: none
    };
    // Sensor rows 20 to 29 halve to 10 to 14 and gain one row at each end. With row binning 1 they
    // stay 20 to 29 and become 19 to 30. The last case shows that a row factor of 0 alone is
    // enough to stop the correction.
    const Case table[] = {
        {10, 2, 2, false, 9, 15},
        {11, 2, 2, false, -1, -1},
        {10, 0, 0, false, -1, -1},
        {10, 2, 1, true, 19, 30},
        {10, 2, 0, true, -1, -1},
    };
    for (const Case& t : table) {
        SCOPED_TRACE(testing::Message() << t.column << " " << t.columnBinning << "x" << t.rowBinning);
        const Field original = Noisy(40, 12, 9);
        Field f(original);
        SpaltenDefektVektor columns;
        columns.AddSpaltenDefekt(t.column, 20, 29);
        BlemishKorrektur2 k;
        k.upperLimit = 65535;
        // The single factor serves for both directions, while the longer call takes a separate row
        // factor. The result is 0 in every case, including those that change pixels, so the image
        // comparison is what tells them apart.
        EXPECT_EQ(t.twoFactors ? k.BinningKorrektur(&f.image, &columns, t.columnBinning, t.rowBinning)
                               : k.BinningKorrektur(&f.image, &columns, t.columnBinning),
                  0);
        Field expected(original);
        // A first row of -1 ends the loop at once, and the image must then equal the original.
        // Otherwise the reference is the unweighted segment formula across column 5.
        for (int r = t.firstRow; r >= 0 && r <= t.lastRow; ++r)
            expected.Set(r, 5, Segment(Line{expected, r, 5, 0, 1}, 5, 11, false, 1, 65535));
        EXPECT_EQ(f.samples, expected.samples);
    }
}

}  // namespace

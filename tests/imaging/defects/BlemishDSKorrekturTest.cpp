// The double-column corrections: flat areas, the edge margins, the line fit against a direct
// minimisation, the 004 weights, the clamps and a window without the other colour.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

#include "imaging/defects/BlemishDSKorrektur.h"
#include "imaging/defects/CBlemishPixel.h"
#include "tests/imaging/defects/DefektTestHilfen.h"

namespace {

using defekttest::Field;

// The value returned by AddSpaltenDefekt is kept as the map's count, so the list and the count are
// set together; FormsOf004Agree later uses that count as its loop bound.
CBlemishPixel2 PairMap(int column, int firstRow, int lastRow)
{
    CBlemishPixel2 map;
    map.doubleColumnCount = map.doubleColumnDefects.AddSpaltenDefekt(column, firstRow, lastRow);
    return map;
}

// A flat field of 30 x 30 whose pair at x, x + 1 is 0 over every row.
Field FlatWithPair(int x, int value)
{
    Field f(30, 30, value);
    for (int r = 0; r < 30; ++r) {
        f.Set(r, x, 0);
        f.Set(r, x + 1, 0);
    }
    return f;
}

TEST(DoubleColumnCorrection, FlatAreasAreRestoredAndTheEdgeRowsKept)
{
    for (bool use004 : {false, true}) {
        SCOPED_TRACE(use004 ? "004" : "000");
        Field f = FlatWithPair(12, 700);
        CBlemishPixel2 map = PairMap(12, 0, 29);
        BlemishDSKorrektur000 k000;
        BlemishDSKorrektur004 k004;
        // Both objects exist in each pass and a base reference picks one, so the checks below are
        // shared. A call through this reference reaches 004's own formulas only where the method
        // is virtual.
        BlemishDSKorrektur000& k = use004 ? k004 : k000;
        EXPECT_EQ(k.Korrektur(&f.image, &map), 1);
        // Nine rows above and nine below are needed as well: in 30 rows, row 9 has rows 0 to 8
        // above it and row 20 has rows 21 to 29 below it. The rows outside 9 to 20 keep their 0.
        for (int r = 0; r < 30; ++r)
            for (int c : {12, 13})
                EXPECT_EQ(f.At(r, c), r >= 9 && r <= 20 ? 700 : 0) << r << "," << c;
    }
}

TEST(DoubleColumnCorrection, PairsNeedNineSamplesOnEitherSide)
{
    struct Case {
        int x;
        int result;
    };
    // With 30 columns, x = 8 has eight samples on its left and x = 9 has nine. The pair at 19 and
    // 20 leaves columns 21 to 29, nine samples, on its right; the pair at 20 and 21 leaves eight.
    const Case table[] = {{8, 0}, {9, 1}, {19, 1}, {20, 0}};
    for (const Case& t : table) {
        SCOPED_TRACE(t.x);
        Field f = FlatWithPair(t.x, 700);
        CBlemishPixel2 map = PairMap(t.x, 0, 29);
        BlemishDSKorrektur000 k;
        // Korrektur runs first because it sets the image and map that the direct call below works
        // on. That second call yields the result for this one pair, and repeating the correction
        // on a flat field gives the same 700.
        k.Korrektur(&f.image, &map);
        EXPECT_EQ(k.DoppelSpaltendefektKorrektur(0), t.result);
        EXPECT_EQ(f.At(15, t.x), t.result == 1 ? 700 : 0);
    }
}

// The colour ratio of a window by its plain formula.
double Ratio(const std::vector<double>& P, int centre, int pairs, bool otherOverCentre)
{
    // The centre's colour is summed in u and its neighbours' colour in w, each as a sum of two
    // samples, so the factor 2 cancels in the quotient. Both arrays are filled for any pair count,
    // so the centre needs three samples on either side.
    const auto C = [&](int k) { return P[static_cast<std::size_t>(centre + k)]; };
    const double u[5] = {2 * C(0), C(-2) + C(0), C(0) + C(2), 2 * C(-2), 2 * C(2)};
    const double w[5] = {C(-1) + C(1), 2 * C(-1), 2 * C(1), C(-3) + C(-1), C(1) + C(3)};
    double uw = 0, uu = 0, ww = 0;
    for (int i = 0; i < pairs; ++i) {
        uw += u[i] * w[i];
        uu += u[i] * u[i];
        ww += w[i] * w[i];
    }
    // Least squares through the origin: w = ratio * u gives uw / uu, and u = ratio * w gives uw /
    // ww. An all-zero divisor yields the neutral ratio 1.
    const double d = otherOverCentre ? uu : ww;
    return d == 0 ? 1 : uw / d;
}

// The fit minimises the smoothness sum of the scaled line; solved here from the gradient of
// that quadratic, evaluated at three points.
TEST(DoubleColumnCorrection, LineFitMinimisesTheSmoothnessSum)
{
    std::mt19937 random(17);
    std::uniform_int_distribution<int> value(50, 16000);
    for (int trial = 0; trial < 100; ++trial) {
        Field f(1, 20, 0);
        for (auto& s : f.samples)
            s = static_cast<std::uint16_t>(value(random));
        std::vector<double> P(f.samples.begin(), f.samples.end());
        // Position 9 in a line of 20 is the one place where the pair, 9 and 10, has nine samples
        // on both sides.
        const int at = 9;
        for (bool use004 : {false, true}) {
            BlemishDSKorrektur000 k000;
            BlemishDSKorrektur004 k004;
            BlemishDSKorrektur000& k = use004 ? k004 : k000;
            const double lambda = use004 ? 0.25 : 0.0;
            k.first = f.samples.data();
            ASSERT_EQ(k.RichtungsKorrektur(&f.samples[at], 1), 1);
            // Both ratios scale the other colour to the colour at position 9. 004's centre at 6
            // has the other colour and the one at 13 the same colour, while 000's centres at 5 and
            // 14 are the reverse, hence the swapped flags. The windows used, 4 to 8 and 11 to 15
            // for 004, 2 to 8 and 11 to 17 for 000, leave out the pair itself.
            const double aL = use004 ? Ratio(P, at - 3, 3, true) : Ratio(P, at - 4, 5, false);
            const double aR = use004 ? Ratio(P, at + 4, 3, false) : Ratio(P, at + 5, 5, true);
            EXPECT_DOUBLE_EQ(k.leftRatio, aL);
            EXPECT_DOUBLE_EQ(k.rightRatio, aR);
            const auto sum = [&](double x0, double y) {
                const double s[6] = {P[at - 2], aL * P[at - 1], x0, y, P[at + 2], aR * P[at + 3]};
                double total = 0;
                for (int i = 1; i <= 4; ++i) {
                    const double d2 = s[i - 1] - 2 * s[i] + s[i + 1], d1 = s[i - 1] - s[i + 1];
                    total += d2 * d2 + lambda * d1 * d1;
                }
                return total;
            };
            // F(x, y) = F0 + gx x + gy y + a x^2 + 2 b x y + c y^2, from its values at unit steps.
            const double f00 = sum(0, 0), fx = sum(1, 0), fy = sum(0, 1), fxy = sum(1, 1), fmx = sum(-1, 0),
                         fmy = sum(0, -1);
            // Unit steps recover the coefficients exactly, apart from rounding, because the sum is
            // quadratic. They don't depend on the samples: a = c = 6 and b = -4 for 000, so det =
            // 20; with lambda 0.25, a = c = 6.5 and det = 26.25. The division below therefore
            // can't meet a zero.
            const double a = (fx + fmx - 2 * f00) / 2, c = (fy + fmy - 2 * f00) / 2;
            const double b = (fxy - fx - fy + f00) / 2;
            const double gx = (fx - fmx) / 2, gy = (fy - fmy) / 2;
            const double det = a * c - b * b;
            const double x0 = (-gx * c + gy * b) / det / 2;
            const double y = (-gy * a + gx * b) / det / 2;
            SCOPED_TRACE(testing::Message() << trial << (use004 ? " 004" : " 000"));
            EXPECT_NEAR(k.firstEstimate, x0, 1e-6 * std::max(1.0, std::abs(x0)));
            // The fit solves for y on the scaled line, and secondEstimate is that value divided by
            // the right ratio, back in its own colour. This is why a right ratio of 0 leaves the
            // second unknown without an estimate.
            EXPECT_NEAR(k.secondEstimate * aR, y, 1e-6 * std::max(1.0, std::abs(y)));
            k.RichtungsGuete(&f.samples[at], 1);
            double quality = sum(x0, y);
            // 004 rates a line by the minimised sum itself. 000 takes the worst of the four inner
            // points, adding the absolute first and second differences there. Either quality has a
            // floor of 1.
            if (!use004) {
                const double s[6] = {P[at - 2], aL * P[at - 1], x0, y, P[at + 2], aR * P[at + 3]};
                quality = 0;
                for (int i = 1; i <= 4; ++i)
                    quality = std::max(quality, std::abs(s[i - 1] - s[i + 1]) + std::abs(s[i - 1] - 2 * s[i] + s[i + 1]));
            }
            EXPECT_NEAR(k.quality, std::max(1.0, quality), 1e-6 * std::max(1.0, quality));
        }
    }
}

TEST(DoubleColumnCorrection, MixingWeightsOf004FavourTheDiagonals)
{
    struct Case {
        double rowQuality;
        int expected;  // from the weights about 0.261 / 0.369 / 0.369, or the diagonals alone
    };
    // At 40 the diagonals count as 40 / 1.414, about 28.3, and inverse weights give 0.261 * 1000 +
    // 0.369 * 5000, about 2108. At 80 the same mix would give about 2275, so 2500, the mean of the
    // diagonals, shows that the row was dropped.
    const Case table[] = {{40.0, 2108}, {80.0, 2500}};
    for (const Case& t : table) {
        BlemishDSKorrektur004 k;
        k.rowEstimate = 1000;
        k.downRightEstimate = 2000;
        k.upRightEstimate = 3000;
        k.rowQuality = t.rowQuality;
        k.downRightQuality = k.upRightQuality = 40.0;
        EXPECT_NEAR(k.RichtungsMittelung(), t.expected, 1) << t.rowQuality;
        // The division is stored in the quality field, so a new object for each case keeps the
        // second from starting with reduced values.
        EXPECT_DOUBLE_EQ(k.downRightQuality, 40.0 / 1.414);
    }
}

TEST(DoubleColumnCorrection, MixedValuesAreClampedToTheLimits)
{
    struct Case {
        double estimate;
        int expected;
    };
    // Three equal estimates make the mix independent of the weights. 1e300 doesn't fit an int, so
    // the limit has to be applied before the conversion.
    const Case table[] = {{-5.0, 1}, {0.5, 1}, {20000.0, 16383}, {1e300, 16383}};
    for (const Case& t : table) {
        BlemishDSKorrektur000 k;
        k.rowEstimate = k.downRightEstimate = k.upRightEstimate = t.estimate;
        EXPECT_EQ(k.RichtungsMittelung(), t.expected) << t.estimate;
    }
}

// With the other colour's samples right of the pair all 0 the right ratio of every line is 0:
// no line can estimate the second unknown, and the pair keeps its values.
TEST(DoubleColumnCorrection, LinesWithoutARightRatioAreLeftOut)
{
    for (bool use004 : {false, true}) {
        SCOPED_TRACE(use004 ? "004" : "000");
        Field f(30, 30, 0);
        std::mt19937 random(3);
        std::uniform_int_distribution<int> value(100, 1000);
        for (auto& s : f.samples)
            s = static_cast<std::uint16_t>(value(random));
        // The zeros stand in every row, so the diagonals, which shift one column per row, meet
        // them too. The other samples are at least 100, which keeps the ratio's divisor above 0;
        // otherwise the ratio would fall back to 1 and the lines would count. 77 lies outside the
        // random range and marks an untouched pixel.
        for (int r = 0; r < 30; ++r) {
            for (int c : {14, 16, 18, 20})
                f.Set(r, c, 0);
            f.Set(r, 12, 77);
            f.Set(r, 13, 77);
        }
        CBlemishPixel2 map = PairMap(12, 0, 29);
        BlemishDSKorrektur000 k000;
        BlemishDSKorrektur004 k004;
        BlemishDSKorrektur000& k = use004 ? k004 : k000;
        k.Korrektur(&f.image, &map);
        for (int r = 0; r < 30; ++r) {
            EXPECT_EQ(f.At(r, 12), 77) << r;
            EXPECT_EQ(f.At(r, 13), 77) << r;
        }
    }
}

// 004 in the AVX2 form (four rows side by side) against the plain form: noisy samples, a zero
// band whose right ratios are 0, pairs next to the margins and to each other, row counts that
// leave a plain tail, and limits that clamp.
TEST(DoubleColumnCorrection, FormsOf004Agree)
{
    using gravimund::simd::Form;
    Field original(47, 40, 0);
    std::mt19937 random(8);
    std::uniform_int_distribution<int> value(0, 16383);
    for (auto& s : original.samples)
        s = static_cast<std::uint16_t>(value(random));
    for (int r = 20; r < 26; ++r)
        for (int c = 0; c < 40; ++c)
            original.Set(r, c, 0);
    CBlemishPixel2 map;
    // The pairs at 9 and 29 have exactly nine samples on their outer sides. With the nine-row
    // margins, rows 9 to 37, 9 to 30 and 10 to 16 remain, that is 29, 22 and 7 rows, which leave
    // tails of 1, 2 and 3 after groups of four.
    for (const auto& [column, firstRow, lastRow] : {std::tuple{9, 0, 46}, {14, 3, 30}, {17, 10, 16}, {29, 0, 46}})
        map.doubleColumnCount = map.doubleColumnDefects.AddSpaltenDefekt(column, firstRow, lastRow);
    for (const int upper : {16383, 5000}) {
        Field plain(original), wide(original);
        for (auto [f, form] : {std::pair<Field*, Form>{&plain, Form::Plain}, {&wide, Form::Avx2}}) {
            BlemishDSKorrektur004 k;
            // These steps stand in for Korrektur so that the form can be chosen for each pair. The
            // limit, image and map are set before the two init calls, and the pairs then run in
            // list order, later ones reading what earlier ones wrote.
            k.upperLimit = upper;
            k.image = &f->image;
            k.map = &map;
            k.ParameterInitUndCheck();
            k.InitPointer();
            for (int i = 0; i < map.doubleColumnCount; ++i)
                k.DoppelSpaltendefektKorrektur(form, i);
        }
        // The comparison is exact, so both forms must round alike. The check after it rules out
        // agreement because neither form changed anything.
        EXPECT_EQ(wide.samples, plain.samples) << upper;
        EXPECT_NE(plain.samples, original.samples);
    }
}

TEST(DoubleColumnCorrection, OffsetsShiftThePair)
{
    Field f = FlatWithPair(12, 700);
    CBlemishPixel2 map = PairMap(15, 13, 40);
    // The first offset is taken from rows and the second from columns: column 15 becomes 12, and
    // rows 13 to 40 become 3 to 30, which the margins cut to 9 to 20.
    int offsets[2] = {10, 3};
    BlemishDSKorrektur000 k;
    k.SetParameter(offsets, nullptr);
    k.Korrektur(&f.image, &map);
    for (int r = 0; r < 30; ++r)
        EXPECT_EQ(f.At(r, 12), r >= 9 && r <= 20 ? 700 : 0) << r;
    EXPECT_EQ(k.Korrektur(nullptr, &map), 0);
}

}  // namespace

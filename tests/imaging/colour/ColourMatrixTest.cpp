/*
 * Tests the least-squares style fit of a 3×3 matrix from sensor triples to target triples, and the
 * sliding window sums over a vector of triples. The fit is checked on a chart with a known matrix,
 * on random data without an exact solution and on data that cannot be solved. The random case then
 * feeds the fitted matrix and both means through the conversion to the normalised form and back,
 * so its later checks depend on the earlier ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "ChartFixture.h"
#include "imaging/base/DMatrix.h"
#include "imaging/colour/FarbMatrixNormierung.h"
#include "imaging/colour/FarbTripelVektor.h"
#include "imaging/colour/GleitendeFensterSummen.h"

namespace {

using chart_fixture::At;
using chart_fixture::Chart;
using chart_fixture::kMap;

TEST(FarbMatrixNormierung, ExactLinearChartGivesItsMatrix)
{
    Chart chart(240);
    FarbMatrixNormierung normierung;
    Sensor_RGB mean;
    CIE_XYZ mapped;
    DMatrix M;
    CIE_LabVektor D;
    ASSERT_EQ(normierung.BerechneFarbMatrix(&chart.S, &chart.T, &mean, &mapped, &M, &D), 0);
    ASSERT_EQ(M.rows, 3);
    ASSERT_EQ(M.cols, 3);
    // The chart's targets follow from kMap, so the fit has to find that matrix again.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(At(M, r, c), kMap[r][c], 1e-6) << r << ", " << c;
    ASSERT_EQ(D.GetCount(), 240);
    for (int k = 0; k < 240; ++k)
        ASSERT_NEAR(std::fabs(D.GetElement(k)->first) + std::fabs(D.GetElement(k)->second) +
                        std::fabs(D.GetElement(k)->third),
                    0, 1e-3)
            << k;
    double sum = 0;
    for (int k = 0; k < 240; ++k)
        sum += chart.S.GetElement(k)->second;
    // The returned sensor mean is the plain average over all 240 patches, without weights.
    EXPECT_NEAR(mean.second, sum / 240, 1e-12);
}

// For any input the matrix maps the sensor sum onto the target sum; the conversions between the
// absolute and the normalised form undo each other.
TEST(FarbMatrixNormierung, KeepsTheMeanAndConvertsBothWays)
{
    // A fixed seed gives the same triples in every run. S and T are drawn independently, so no
    // matrix maps one exactly onto the other and the sums are what can be checked.
    std::mt19937 random(4);
    std::uniform_real_distribution<double> value(0.05, 1);
    FarbTripelVektor S(50), T(50);
    double sumS[3] = {0, 0, 0}, sumT[3] = {0, 0, 0};
    for (int i = 0; i < 50; ++i) {
        const double s[3] = {value(random), value(random), value(random)};
        const double t[3] = {value(random), value(random), value(random)};
        S.AddFarbTripel(s[0], s[1], s[2]);
        T.AddFarbTripel(t[0], t[1], t[2]);
        for (int c = 0; c < 3; ++c) {
            sumS[c] += s[c];
            sumT[c] += t[c];
        }
    }
    FarbMatrixNormierung normierung;
    Sensor_RGB mean;
    CIE_XYZ mapped;
    DMatrix M;
    CIE_LabVektor D;
    ASSERT_EQ(normierung.BerechneFarbMatrix(&S, &T, &mean, &mapped, &M, &D), 0);
    for (int r = 0; r < 3; ++r) {
        const double image = At(M, r, 0) * sumS[0] + At(M, r, 1) * sumS[1] + At(M, r, 2) * sumS[2];
        EXPECT_NEAR(image, sumT[r], 1e-5 * sumT[r]) << r;
    }
    EXPECT_NEAR(mapped.second, sumT[1] / 50, 1e-6);

    FarbMatrixNormierung other;
    // The conversion takes both means as CIE_XYZ, so the Sensor_RGB mean is copied component by
    // component.
    CIE_XYZ sensorMean(mean.first, mean.second, mean.third), targetMean(sumT[0] / 50, sumT[1] / 50, sumT[2] / 50);
    DMatrix normalised(3, 3), back(3, 3);
    ASSERT_EQ(other.AbsoluteZuNormierterMatrix(&S, &T, &sensorMean, &targetMean, &normalised, &M), 0);
    // In normalised form both means become (1, 1, 1). A matrix that maps one mean onto the other
    // therefore has row sums of 1.
    for (int r = 0; r < 3; ++r)
        EXPECT_NEAR(At(normalised, r, 0) + At(normalised, r, 1) + At(normalised, r, 2), 1, 1e-5) << "row sums";
    CIE_XYZ sensorOut, targetOut;
    // The means are outputs here: the call finds them from S and T, and they must match those
    // passed in the other direction.
    ASSERT_EQ(other.NormierteZuAbsoluterMatrix(&S, &T, &sensorOut, &targetOut, &normalised, &back), 0);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(back.data[i], M.data[i], 1e-12 * (1 + std::fabs(M.data[i])));
    EXPECT_NEAR(targetOut.third, targetMean.third, 1e-15);
    EXPECT_NEAR(sensorOut.first, sensorMean.first, 1e-15);
}

TEST(FarbMatrixNormierung, UnsolvableChangesNothing)
{
    // Every sensor triple the same colour: the system has no unique solution.
    FarbTripelVektor S(10), T(10);
    for (int i = 0; i < 10; ++i) {
        S.AddFarbTripel(1, 2, 3);
        T.AddFarbTripel(i, 1, 1);
    }
    FarbMatrixNormierung normierung;
    Sensor_RGB mean(5, 5, 5);
    CIE_XYZ mapped(5, 5, 5);
    // Neither the 1×1 shape nor the 42 could survive a result being written, since a solved fit
    // gives 3×3.
    DMatrix M(1, 1);
    M.data[0] = 42;
    CIE_LabVektor D;
    EXPECT_EQ(normierung.BerechneFarbMatrix(&S, &T, &mean, &mapped, &M, &D), -5);
    EXPECT_EQ(M.rows, 1);
    EXPECT_EQ(M.data[0], 42);
    EXPECT_EQ(mean.first, 5);
    EXPECT_EQ(D.GetCount(), 0);
}

TEST(GleitendeFensterSummen, WindowSums)
{
    FarbTripelVektor in(10);
    for (int i = 0; i < 10; ++i)
        in.AddFarbTripel(i, 10 * i, 1);
    struct Case {
        int h, count;
    };
    // With ten triples and h of at least 1 there are 10 − 2h windows plus one leading entry, so h
    // = 2 gives 7. An h of 0 counts as 1. At h = 5 the window of 11 no longer fits and the result
    // is 0.
    for (const Case& c : {Case{2, 7}, Case{0, 9}, Case{1, 9}, Case{4, 3}, Case{5, 0}}) {
        FarbTripelVektor out(1);
        out.AddFarbTripel(-1, -1, -1);
        ASSERT_EQ(GleitendeFensterSummen(&in, &out, c.h), c.count) << "h " << c.h;
        if (c.count == 0) {
            EXPECT_EQ(out.GetCount(), 1) << "nothing written";
            EXPECT_EQ(out[0].first, -1);
            continue;
        }
        ASSERT_EQ(out.GetCount(), c.count);
        // Entry 0 is not a window: it holds the total plus the mean. For 0 to 9 that is 45 + 4.5,
        // for ten ones 10 + 1.
        EXPECT_EQ(out[0].first, 45 + 4.5);
        EXPECT_EQ(out[0].third, 10 + 1);
        const int h = std::max(c.h, 1);
        // The windows start at entry 1, so entry k covers the inputs k − 1 to k − 1 + 2h.
        for (int k = 1; k < c.count; ++k) {
            double sum = 0;
            for (int i = k - 1; i <= k - 1 + 2 * h; ++i)
                sum += i;
            EXPECT_EQ(out[k].first, sum) << "h " << c.h << " k " << k;
            EXPECT_EQ(out[k].third, 2 * h + 1);
        }
    }
    FarbTripelVektor out(1);
    GleitendeFensterSummen(&in, &out, 2);
    EXPECT_EQ(out[1].first, 0 + 1 + 2 + 3 + 4);
    EXPECT_EQ(out[6].first, 5 + 6 + 7 + 8 + 9);
    FarbTripelVektor three(3);
    for (int i = 0; i < 3; ++i)
        three.AddFarbTripel(1, 1, 1);
    // A window of 5 does not fit into three triples, so even with the same vector as input and
    // output nothing changes.
    EXPECT_EQ(GleitendeFensterSummen(&three, &three, 2), 0);
    EXPECT_EQ(three.GetCount(), 3);
    // Writing over the input must not disturb sums still to be formed: entry 1 is the same as with
    // a separate output.
    EXPECT_EQ(GleitendeFensterSummen(&in, &in, 1), 9) << "in place";
    EXPECT_EQ(in[1].first, 0 + 1 + 2);
}

} // namespace

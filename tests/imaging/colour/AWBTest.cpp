/*
 * Checks the white balance estimate, both in the estimator itself and through the facade that
 * configures and calls it. Three colour planes are turned into a 1000 × 1000 chroma plane, the
 * centroid of its brightest cells is the measured point, and that point is projected onto the
 * segment between the two reference whites to give the resulting RGB. One quality value judges the
 * distance from the segment, the other the brightness. The facade's results are compared with an
 * estimator set up alike, so the two helpers that build them must use the same constants.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

#include "imaging/base/DMatrix.h"
#include "imaging/colour/ZQAWBProcessing000.h"
#include "imaging/colour/ZaleqAWBInterface.h"
#include "tests/imaging/base/TestPlane.h"

namespace {

using Triple = std::array<double, 3>;

// A camera whose RGB reaches XYZ through this matrix, a warm and a cold reference white in its
// RGB, and 12-bit samples.
constexpr double kCamera[9] = {0.49, 0.31, 0.20, 0.177, 0.812, 0.011, 0.0, 0.01, 0.99};
constexpr Triple kWarm = {1.0, 0.75, 0.45};
constexpr Triple kCold = {0.6, 0.8, 1.0};
constexpr int kGwMax = 4095;
// 4095 × 0.95 = 3890.25, cut to a whole number; a sample that reaches this value already counts as
// saturated.
constexpr int kEffectiveMax = 3890;  // 95 % of 4095

DMatrix Camera()
{
    DMatrix m(3, 3);
    std::copy(kCamera, kCamera + 9, m.data);
    return m;
}

// Three planes of a grey scene lit by white: reflectances from 0.3 to 1, the brightest pixel
// with its largest channel at top.
struct Scene {
    Scene(const Triple& white, double top, int rows = 32, int cols = 32)
        : red(rows, cols), green(rows, cols), blue(rows, cols)
    {
        const double largest = std::max({white[0], white[1], white[2]});
        const int n = rows * cols;
        // k rises evenly from 0.3 to 1, which needs at least two pixels, since n − 1 is the
        // divisor. With the warm white and top = 3850 the last pixel holds about 3850 in red, 2887
        // in green and 1732 in blue; the cast drops the fraction.
        for (int i = 0; i < n; ++i) {
            const double k = 0.3 + 0.7 * i / (n - 1);
            red.samples[i] = static_cast<uint16_t>(white[0] / largest * top * k);
            green.samples[i] = static_cast<uint16_t>(white[1] / largest * top * k);
            blue.samples[i] = static_cast<uint16_t>(white[2] / largest * top * k);
        }
    }
    TestPlane red, green, blue;
};

std::unique_ptr<ZaleqAWBInterface> Facade(const Triple& a = kWarm, const Triple& b = kCold)
{
    std::unique_ptr<ZaleqAWBInterface> awb(CreateZaleqAWBInterface());
    // The percentage stays at its default of 95, so this maximum leads to the same limit that
    // Estimator passes directly.
    awb->SetGwMax(kGwMax);
    awb->SetFarbMatrix(kCamera);
    awb->SetFarbTripelA(a.data());
    awb->SetFarbTripelB(b.data());
    return awb;
}

std::unique_ptr<ZQAWBProcessing000> Estimator(const Triple& a = kWarm, const Triple& b = kCold)
{
    // The matrix ends with this function while the estimator lives on, so the constructor has to
    // take over what it needs and must not keep the pointer.
    const DMatrix camera = Camera();
    auto estimator = std::make_unique<ZQAWBProcessing000>(kEffectiveMax, &camera);
    // After this call P, Q and midWhite are set; several tests read them without running an
    // estimate.
    estimator->InitWeissReferenzen(a.data(), b.data());
    return estimator;
}

TEST(ZaleqAWBInterface, FreshFacadeAndItsSettings)
{
    std::unique_ptr<ZaleqAWBInterface> awb(CreateZaleqAWBInterface());
    ASSERT_NE(awb, nullptr);
    int major = 0, minor = 0, build = 0;
    awb->GetVersion(major, minor, build);
    EXPECT_EQ((std::array<int, 3>{major, minor, build}), (std::array<int, 3>{1, 0, 6}));
    EXPECT_EQ(awb->GetLastError(), 0);
    // The outputs are larger than needed by nothing: three integers and four doubles are the fixed
    // lengths that GetParameter fills and SetParameter reads.
    int ints[3] = {};
    double doubles[4] = {};
    awb->GetParameter(ints, doubles);
    EXPECT_EQ((std::array<int, 3>{ints[0], ints[1], ints[2]}), (std::array<int, 3>{1023, 100, 95}));
    EXPECT_EQ((std::array<double, 4>{doubles[0], doubles[1], doubles[2], doubles[3]}),
              (std::array<double, 4>{0.4, 10.0, 0.1, 85.0}));
    double matrix[9] = {};
    awb->GetFarbMatrix(matrix);
    EXPECT_EQ(std::vector<double>(matrix, matrix + 9), (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
    double rgb[3] = {};
    awb->GetFarbTripelA(rgb);
    EXPECT_EQ((Triple{rgb[0], rgb[1], rgb[2]}), (Triple{1, 1, 1}));
    awb->GetFarbTripelB(rgb);
    EXPECT_EQ((Triple{rgb[0], rgb[1], rgb[2]}), (Triple{1, 1, 1}));

    const int newInts[3] = {4095, 50, 90};
    const double newDoubles[4] = {0.3, 1.0, 0.2, 80.0};
    EXPECT_EQ(awb->SetParameter(newInts, newDoubles), 0);
    awb->GetParameter(ints, doubles);
    EXPECT_EQ((std::array<int, 3>{ints[0], ints[1], ints[2]}), (std::array<int, 3>{4095, 50, 90}));
    EXPECT_EQ(doubles[3], 80.0);
    // The maximum was set as the first integer parameter and is read back through its own getter,
    // so both access one value.
    int gwMax = 0;
    awb->GetGwMax(gwMax);
    EXPECT_EQ(gwMax, 4095);
    EXPECT_EQ(awb->SetFarbMatrix(kCamera), 0);
    awb->GetFarbMatrix(matrix);
    EXPECT_EQ(matrix[3], 0.177);
}

TEST(ZaleqAWBInterface, EffectiveMaximumDecidesWhatIsSaturated)
{
    // The two values lie on either side of the limit 3890. The plane has 16 × 16 = 256 equal
    // pixels, more than the 100 that may be saturated, so one step in the sample value changes the
    // whole outcome.
    for (int top : {3889, 3890}) {
        std::unique_ptr<ZaleqAWBInterface> awb = Facade();
        TestPlane red(16, 16, static_cast<uint16_t>(top)), green(16, 16, 2000), blue(16, 16, 1500);
        TestPlane plane(1000, 1000);
        double column = 0, row = 0, rgb[3] = {};
        int quality1 = -1, quality2 = -1;
        awb->AWBBerechnungPuffer(0, &red.matrix, &green.matrix, &blue.matrix, &plane.matrix, column, row, rgb,
                                 quality1, quality2);
        if (top == 3890) {
            EXPECT_EQ(quality2, 125) << "256 saturated pixels exceed the count limit";
            EXPECT_EQ(column, -1) << "nothing entered the chroma plane";
        } else {
            EXPECT_LT(quality2, 125);
            EXPECT_GE(column, 0);
        }
    }
}

// A plane with cells of the given value and nothing else.
struct ValuePlane {
    explicit ValuePlane(int value) : plane(1000, 1000)
    {
        // The block covers rows 300 to 319 of column 600, so its centroid is at row 309.5. The
        // lone cell at (10, 10) is capped at 50 and must not enter the centroid, which it would
        // pull towards the corner.
        for (int i = 0; i < 20; ++i)
            plane.at(300 + i, 600) = static_cast<uint16_t>(value);
        plane.at(10, 10) = static_cast<uint16_t>(std::min(value, 50));
    }
    TestPlane plane;
};

TEST(ZQAWBProcessing000, Quality2FromTheBrightestCells)
{
    // The unsaturated results follow 100 + 25·(highest − 10·reference) / (1000 − 10·reference),
    // rounded and limited to 0 to 125. For 800 and 85 this is 100 − 25·50/150 = 91.7, hence 92;
    // for 850 and 90 it is 87.5, hence 88; for 100 and 85 it is −25, hence 0. More than 100
    // saturated pixels give 125 whatever the brightness, while exactly 100 do not.
    struct Case {
        int highest;
        double reference;
        int saturated;
        int quality2;
    } cases[] = {
        {850, 85.0, 0, 100}, {800, 85.0, 0, 92},  {900, 85.0, 0, 108}, {700, 85.0, 0, 75},
        {1000, 85.0, 0, 125}, {100, 85.0, 0, 0}, {850, 90.0, 0, 88},  {100, 85.0, 101, 125},
        {900, 85.0, 100, 108},
    };
    for (const Case& c : cases) {
        std::unique_ptr<ZQAWBProcessing000> estimator = Estimator();
        // The step is called on its own, so the test supplies the two inputs that are otherwise in
        // place before it runs.
        estimator->brightnessReference = c.reference;
        estimator->saturated = c.saturated;
        ValuePlane values(c.highest);
        double column = 0, row = 0;
        EXPECT_EQ(estimator->BerechneMaximaUndGuete(&values.plane.matrix, column, row), 0);
        EXPECT_EQ(estimator->quality2, c.quality2) << c.highest << " " << c.reference << " " << c.saturated;
        EXPECT_DOUBLE_EQ(row, c.highest > 50 ? 309.5 : -1);
        EXPECT_DOUBLE_EQ(column, 600);
    }
}

TEST(ZQAWBProcessing000, ProjectionOntoTheSegment)
{
    // Points are stored as (column, 1000, row). The expected quality is 100 − 50·excess −
    // 50·distance / length, cut to a whole number and not below 0, where excess is how far t lies
    // outside 0 to 1. One cell off a segment of 100 costs 0.5, so 99.5 becomes 99; t = −0.1 costs
    // 5. With A = B the distance √(0.5² + 0.2²) = 0.539 costs 26.9 and leaves 73.
    struct Case {
        const char* name;
        Triple p, q, m;
        double t;
        Triple r;
        int quality1;
    } cases[] = {
        // The segment runs 100 cells along the columns.
        {"on the segment", {400, 0, 500}, {500, 0, 500}, {430, 1000, 500}, 0.3, {430, 1000, 500}, 100},
        {"off the segment", {400, 0, 500}, {500, 0, 500}, {450, 1000, 501}, 0.5, {450, 1000, 500}, 99},
        // t = 1.6 is clamped to 1.3: 30 points for the excess, 30 cells of distance cost 15 more.
        {"beyond B", {400, 0, 500}, {500, 0, 500}, {560, 1000, 500}, 1.6, {530, 1000, 500}, 55},
        {"before A", {400, 0, 500}, {500, 0, 500}, {390, 1000, 500}, -0.1, {390, 1000, 500}, 95},
        // A = B: the reference itself, the distance divided by 1.
        {"one reference", {400, 0, 500}, {400, 0, 500}, {400.5, 1000, 500.2}, 0, {400, 1000, 500}, 73},
        {"far away", {400, 0, 500}, {500, 0, 500}, {450, 1000, 900}, 0.5, {450, 1000, 500}, 0},
    };
    for (const Case& c : cases) {
        std::unique_ptr<ZQAWBProcessing000> estimator = Estimator();
        // P, Q and the measured point are overwritten by hand, which replaces what the references
        // of Estimator had produced.
        std::copy(c.p.begin(), c.p.end(), estimator->P);
        std::copy(c.q.begin(), c.q.end(), estimator->Q);
        std::copy(c.m.begin(), c.m.end(), estimator->measured);
        EXPECT_EQ(estimator->BerechneProjektionUndGuete(), 0);
        // t keeps its unclamped value, such as 1.6; the clamp shows in R alone.
        EXPECT_NEAR(estimator->t, c.t, 1e-12) << c.name;
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(estimator->R[k], c.r[k], 1e-9) << c.name << " " << k;
        EXPECT_EQ(estimator->quality1, c.quality1) << c.name;
    }
}

TEST(ZQAWBProcessing000, PlanePointsOfTheReferences)
{
    std::unique_ptr<ZQAWBProcessing000> estimator = Estimator();
    double point[3];
    estimator->TripelZuHistogrammPunkt(estimator->midWhite, point);
    EXPECT_NEAR(point[0], 500, 1e-6) << "the mid white is the centre";
    EXPECT_NEAR(point[1], 1000, 1e-6);
    EXPECT_NEAR(point[2], 500, 1e-6);
    // The mid white lies halfway between the two references.
    EXPECT_NEAR((estimator->P[0] + estimator->Q[0]) / 2, 500, 5);
    EXPECT_NEAR((estimator->P[2] + estimator->Q[2]) / 2, 500, 5);
    // The references must lie well apart, otherwise the two checks above would also hold for
    // points that coincide at the centre.
    EXPECT_GT(std::abs(estimator->P[0] - estimator->Q[0]) + std::abs(estimator->P[2] - estimator->Q[2]), 50);

    double rgb[3];
    const double centre[3] = {500, 1000, 500};
    estimator->HistogrammPunktZuTripel(centre, rgb);
    const double largest = std::max({estimator->midWhite[0], estimator->midWhite[1], estimator->midWhite[2]});
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(rgb[c], estimator->midWhite[c] / largest, 1e-4) << c;
    // Back from P the chromaticity scale k = 100 / L stays in: near A, not A.
    estimator->HistogrammPunktZuTripel(estimator->P, rgb);
    // The triple is divided by its largest channel, so that channel is exactly 1 and needs no
    // tolerance.
    EXPECT_EQ(std::max({rgb[0], rgb[1], rgb[2]}), 1);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(rgb[c], kWarm[c], 0.03) << c;
    EXPECT_GT(std::abs(rgb[2] - kWarm[2]), 1e-3);
}

TEST(ZQAWBProcessing000, EmptyPlaneMeasuresMinusOne)
{
    std::unique_ptr<ZQAWBProcessing000> estimator = Estimator();
    TestPlane black(8, 8), plane(1000, 1000);
    double column = 0, row = 0;
    // Black pixels put nothing into the chroma plane, so there is no centroid and both coordinates
    // are −1, also inside the measured point.
    estimator->BerechneAWB(&black.matrix, &black.matrix, &black.matrix, &plane.matrix, column, row);
    EXPECT_EQ(column, -1);
    EXPECT_EQ(row, -1);
    EXPECT_EQ((Triple{estimator->measured[0], estimator->measured[1], estimator->measured[2]}),
              (Triple{-1, 1000, -1}));
}

double MaxOf(const double rgb[3])
{
    return std::max({rgb[0], rgb[1], rgb[2]});
}

TEST(ZQAWBProcessing000, EstimatesFollowTheLight)
{
    // This estimator only supplies the mid white, which follows from the two references; the
    // measurements below use a new one per case.
    std::unique_ptr<ZQAWBProcessing000> reference = Estimator();
    const Triple mid = {reference->midWhite[0], reference->midWhite[1], reference->midWhite[2]};
    struct Case {
        const char* name;
        Triple light;
        double t;
    } cases[] = {{"warm", kWarm, 0}, {"mid", mid, 0.5}, {"cold", kCold, 1}};
    for (const Case& c : cases) {
        // 3850 stays below the limit of 3890, so no pixel of the scene is treated as saturated.
        Scene scene(c.light, 3850);
        TestPlane plane(1000, 1000);
        std::unique_ptr<ZQAWBProcessing000> estimator = Estimator();
        double column = 0, row = 0;
        estimator->BerechneAWBDirekt(&scene.red.matrix, &scene.green.matrix, &scene.blue.matrix, &plane.matrix,
                                     column, row);
        // t tells the place between the references: 0 is the warm one, 1 the cold one.
        EXPECT_NEAR(estimator->t, c.t, 0.05) << c.name;
        double rgb[3];
        int quality1 = 0, quality2 = 0;
        estimator->GetErgebnis(rgb, quality1, quality2);
        EXPECT_EQ(MaxOf(rgb), 1) << c.name;
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(rgb[k], c.light[k] / MaxOf(c.light.data()), 0.05) << c.name << " " << k;
        EXPECT_GT(quality1, 80) << c.name;
    }
}

// Counts matching cells in the 8 × 8 window from 4 before to 3 after the truncated position, so a
// full mark gives 64. The position has to be at least 4 cells away from the border, because the
// plane's accessor does not check its range.
int CountIn(TestPlane& plane, double column, double row, int value)
{
    int n = 0;
    for (int r = static_cast<int>(row) - 4; r < static_cast<int>(row) + 4; ++r)
        for (int c = static_cast<int>(column) - 4; c < static_cast<int>(column) + 4; ++c)
            n += plane.at(r, c) == value;
    return n;
}

TEST(ZaleqAWBInterface, SlotsAgreeAndMarkThePlane)
{
    // The mid white with a green cast: the measured point lies off the segment, its projection
    // near the middle, so the marks do not cover one another.
    std::unique_ptr<ZQAWBProcessing000> estimator = Estimator();
    // Lowering red and blue by the same factor leaves green too strong, which moves the colour
    // across the segment rather than along it.
    const Triple tinted = {estimator->midWhite[0] * 0.85, estimator->midWhite[1], estimator->midWhite[2] * 0.85};
    Scene scene(tinted, 2500);
    TestPlane expected(1000, 1000);
    double column = 0, row = 0;
    estimator->BerechneAWBDirekt(&scene.red.matrix, &scene.green.matrix, &scene.blue.matrix, &expected.matrix,
                                 column, row);
    ASSERT_GT(estimator->distance, 10);

    std::unique_ptr<ZaleqAWBInterface> awb = Facade();
    TestPlane plane(1000, 1000);
    double bufferedColumn = 0, bufferedRow = 0, buffered[3] = {}, direct[3] = {};
    int q1 = 0, q2 = 0, d1 = 0, d2 = 0;
    awb->AWBBerechnungPuffer(0, &scene.red.matrix, &scene.green.matrix, &scene.blue.matrix, &plane.matrix,
                             bufferedColumn, bufferedRow, buffered, q1, q2);
    awb->AWBBerechnung(0, &scene.red.matrix, &scene.green.matrix, &scene.blue.matrix, direct, d1, d2);
    // Both calls agree as long as the brightness reference has its default of 85; the change
    // further down separates them.
    EXPECT_EQ((Triple{buffered[0], buffered[1], buffered[2]}), (Triple{direct[0], direct[1], direct[2]}));
    EXPECT_EQ(q1, d1);
    EXPECT_EQ(q2, d2);
    EXPECT_EQ(MaxOf(direct), 1);
    EXPECT_EQ(bufferedColumn, column);
    EXPECT_EQ(bufferedRow, row);
    // The whole plane is compared, marks included, so the facade must neither add to nor omit
    // anything the estimator draws.
    EXPECT_EQ(plane.samples, expected.samples);

    // CountIn truncates, so the added 0.5 rounds the centroid to the nearest cell. The bound 48
    // allows 16 of the 64 cells to be overdrawn.
    EXPECT_GE(CountIn(plane, column + 0.5, row + 0.5, 16383), 48) << "the centroid, crossed by an axis at most";
    EXPECT_EQ(plane.at(500, 3), 8192);
    EXPECT_EQ(plane.at(3, 500), 8192);
    EXPECT_EQ(CountIn(plane, estimator->P[0], estimator->P[2], 8192), 64);
    EXPECT_EQ(CountIn(plane, estimator->Q[0], estimator->Q[2], 8192), 64);
    EXPECT_EQ(CountIn(plane, estimator->R[0], estimator->R[2], 4096), 64);

    const double brighter[4] = {0.4, 10.0, 0.1, 90.0};
    // SetParameter replaces the whole set, so the integers repeat what is already in force and the
    // brightness reference is the one value that changes.
    const int ints[3] = {kGwMax, 100, 95};
    awb->SetParameter(ints, brighter);
    awb->AWBBerechnung(0, &scene.red.matrix, &scene.green.matrix, &scene.blue.matrix, direct, d1, d2);
    // The first quality depends on the position in the plane and not on brightness, so it must
    // stay the same.
    EXPECT_EQ(d1, q1);
    EXPECT_NE(d2, q2) << "slot 14 takes the brightness reference of the parameters";
    int b1 = 0, b2 = 0;
    awb->AWBBerechnungPuffer(0, &scene.red.matrix, &scene.green.matrix, &scene.blue.matrix, &plane.matrix,
                             bufferedColumn, bufferedRow, buffered, b1, b2);
    EXPECT_EQ(b2, q2) << "slot 13 keeps 85";
}

TEST(ZaleqAWBInterface, TripleSlotMarksThePlanePoint)
{
    std::unique_ptr<ZaleqAWBInterface> awb = Facade();
    TestPlane plane(1000, 1000);
    double column = 0, row = 0;
    EXPECT_EQ(awb->AWBBerechnungTripel(0, &plane.matrix, kWarm.data(), column, row, 777), 0);
    std::unique_ptr<ZQAWBProcessing000> estimator = Estimator();
    EXPECT_DOUBLE_EQ(column, estimator->P[0]);
    EXPECT_DOUBLE_EQ(row, estimator->P[2]);
    // The returned position has fractions; the mark with the caller's value covers the cell found
    // by truncating them.
    EXPECT_EQ(plane.at(static_cast<int>(row), static_cast<int>(column)), 777);
}

TEST(ZaleqAWBInterface, ColourlessReferenceGivesAFiniteWhite)
{
    // Neither triple has a positive channel. For (0, 0, 0) a chromaticity would be 0/0, and a NaN
    // would spread through the projection into the result, which is why finiteness and both
    // quality ranges are checked.
    for (const Triple& a : {Triple{0, 0, 0}, Triple{-1, -2, 0}}) {
        std::unique_ptr<ZaleqAWBInterface> awb = Facade(a, kCold);
        Scene scene(kCold, 3850);
        double rgb[3] = {};
        int quality1 = -1, quality2 = -1;
        awb->AWBBerechnung(0, &scene.red.matrix, &scene.green.matrix, &scene.blue.matrix, rgb, quality1, quality2);
        for (double v : rgb)
            EXPECT_TRUE(std::isfinite(v));
        EXPECT_EQ(MaxOf(rgb), 1);
        EXPECT_GE(quality1, 0);
        EXPECT_LE(quality1, 100);
        EXPECT_GE(quality2, 0);
        EXPECT_LE(quality2, 125);
    }
}

// A facade hands the Lab tables of one estimate to the next; after each change of settings its
// estimate must still be the one of a fresh facade set up alike, plane and all.
TEST(ZaleqAWBInterface, KeptTablesFollowTheSettings)
{
    using Change = void (*)(ZaleqAWBInterface&);
    // The changes build on one another. The first does nothing and so tests plain reuse; the
    // others alter the matrix, the maximum, the parameters and a reference white in turn.
    const Change changes[] = {
        [](ZaleqAWBInterface&) {},
        [](ZaleqAWBInterface& awb) {
            const double other[9] = {0.45, 0.35, 0.2, 0.2, 0.78, 0.02, 0.01, 0.05, 0.94};
            awb.SetFarbMatrix(other);
        },
        [](ZaleqAWBInterface& awb) { awb.SetGwMax(4000); },
        [](ZaleqAWBInterface& awb) {
            const int ints[3] = {4000, 100, 90};
            const double doubles[4] = {0.3, 10.0, 0.1, 85.0};
            awb.SetParameter(ints, doubles);
        },
        [](ZaleqAWBInterface& awb) {
            const Triple warmer = {1.0, 0.7, 0.4};
            awb.SetFarbTripelA(warmer.data());
        },
    };
    // The brightest sample, 3500, stays below the limit under every setting used here; the lowest
    // is 90 % of 4000 = 3600.
    Scene scene({0.85, 0.8, 0.7}, 3500);
    const auto estimate = [&scene](ZaleqAWBInterface& awb, TestPlane& plane, Triple& rgb, int quality[2]) {
        double column = 0, row = 0;
        awb.AWBBerechnungPuffer(0, &scene.red.matrix, &scene.green.matrix, &scene.blue.matrix, &plane.matrix, column,
                                row, rgb.data(), quality[0], quality[1]);
    };
    std::unique_ptr<ZaleqAWBInterface> kept = Facade();
    TestPlane plane(1000, 1000), expectedPlane(1000, 1000);
    Triple rgb{}, expectedRgb{};
    int quality[2] = {}, expectedQuality[2] = {};
    // This first estimate fills the tables of the kept facade; without it the step that changes
    // nothing would have no earlier tables to reuse.
    estimate(*kept, plane, rgb, quality);
    for (std::size_t step = 0; step < std::size(changes); ++step) {
        changes[step](*kept);
        std::unique_ptr<ZaleqAWBInterface> fresh = Facade();
        // The kept facade has gathered all changes up to this step, so the fresh one has to replay
        // them in the same order.
        for (std::size_t k = 0; k <= step; ++k)
            changes[k](*fresh);
        // The plane still holds the cells and marks of the previous estimate, so it equals the
        // expected one only if the call rebuilds it from the start.
        estimate(*kept, plane, rgb, quality);
        estimate(*fresh, expectedPlane, expectedRgb, expectedQuality);
        EXPECT_EQ(rgb, expectedRgb) << step;
        EXPECT_EQ(quality[0], expectedQuality[0]) << step;
        EXPECT_EQ(quality[1], expectedQuality[1]) << step;
        EXPECT_EQ(plane.samples, expectedPlane.samples) << step;
    }
}

TEST(ZaleqAWBInterface, SeparateFacadesEstimateAtOnce)
{
    Scene scene(kWarm, 3850);
    const auto estimate = [&scene](Triple& rgb, int& quality1) {
        // Each call builds its own facade. The threads share just the scene, which serves as
        // input, and write to separate results.
        std::unique_ptr<ZaleqAWBInterface> awb = Facade();
        int quality2 = 0;
        awb->AWBBerechnung(0, &scene.red.matrix, &scene.green.matrix, &scene.blue.matrix, rgb.data(), quality1,
                           quality2);
    };
    Triple alone{}, first{}, second{};
    int q = 0, q1 = 0, q2 = 0;
    estimate(alone, q);
    std::thread a([&] { estimate(first, q1); });
    std::thread b([&] { estimate(second, q2); });
    // Both threads must have ended before their results are read, and before the variables they
    // refer to go out of scope.
    a.join();
    b.join();
    EXPECT_EQ(first, alone);
    EXPECT_EQ(second, alone);
    EXPECT_EQ(q1, q);
    EXPECT_EQ(q2, q);
}

}  // namespace

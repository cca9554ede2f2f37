/*
 * Checks the conversion of camera RGB to scaled Lab through its double, integer, plane and
 * ab-histogram paths. A test gives a facade its matrix, factors and white, and then transforms
 * colours whose result is known or compares one path with another. Refused settings are checked by
 * transforming again and expecting the earlier result. The later tests cover the tables
 * themselves: copies must not share changes, offered tables are taken only when they match, and
 * the two histogram forms must agree cell by cell.
 */
#include "imaging/colour/ZaleqLabTransformationsInterface1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "imaging/base/CI2Matrix.h"
#include "imaging/base/DMatrix.h"

namespace {

using Lab = ZaleqLabTransformationsInterface1;

// The matrix is row-major with the given number of columns; columns past the third are zero. Four
// columns give a matrix whose first three are usable, so that its shape alone is the ground for
// refusal.
DMatrix CameraMatrix(int cols = 3)
{
    const double m[9] = {0.4124, 0.3576, 0.1805, 0.2126, 0.7152, 0.0722, 0.0193, 0.1192, 0.9505};
    DMatrix matrix(3, cols);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < cols; ++c) {
            matrix.data[r * cols + c] = c < 3 ? m[r * 3 + c] : 0.0;
        }
    }
    return matrix;
}

// Just below the largest grey value, so that the white itself is not saturated and lies within
// one unit of L* = 100.
constexpr double kWhite[3] = {14563, 16382, 12742};

// A failed ASSERT leaves only this helper, not the test that called it, so the caller goes on with
// an unprepared facade.
void Prepare(Lab& lab, double factorL = 1.0)
{
    DMatrix m = CameraMatrix();
    ASSERT_EQ(lab.Init(&m), 0);
    lab.SetFaktor_L(factorL);
    lab.SetFaktor_ab(1.0);
    lab.SetWeiss(kWhite[0], kWhite[1], kWhite[2]);
}

// Holds one row of pixels as three separate channels. The planes work on the memory of the sample
// vectors, so a transformation in place shows up in At. The vectors must be complete before Init
// takes their data pointers, because a later push_back could move the memory.
struct Planes {
    explicit Planes(std::vector<std::array<int, 3>> pixels)
    {
        for (const auto& p : pixels) {
            for (int c = 0; c < 3; ++c) {
                samples[c].push_back(static_cast<uint16_t>(p[c]));
            }
        }
        for (int c = 0; c < 3; ++c) {
            planes[c].Init(1, static_cast<int>(pixels.size()), samples[c].data());
        }
    }
    std::array<int, 3> At(std::size_t i) const { return {samples[0][i], samples[1][i], samples[2][i]}; }
    std::vector<uint16_t> samples[3];
    CI2Matrix planes[3];
};

TEST(LabTransform, VersionAndPowersOfTwo)
{
    std::unique_ptr<ZaleqLabTransformationsInterface> facade(CreateZaleqLabTransformationsInterface());
    int v[3] = {};
    facade->GetVersion(v[0], v[1], v[2]);
    EXPECT_EQ((std::array<int, 3>{v[0], v[1], v[2]}), (std::array<int, 3>{1, 0, 1}));
    Lab lab;
    // The answer is the smallest exponent, at least 1, whose power of two reaches the value: 1024
    // gives 10, 1025 already needs 11, and 0 and 1 are raised to 1.
    const std::pair<int, int> cases[] = {{1, 1}, {2, 1}, {3, 2}, {1024, 10}, {1025, 11}, {16383, 14}, {0, 1}};
    for (const auto& [v2, r] : cases) {
        EXPECT_EQ(lab.GetMax2erPotenz(v2), r) << v2;
    }
}

TEST(LabTransform, TheWhiteIsLightnessOneHundredInBothPaths)
{
    Lab lab;
    Prepare(lab);
    double L = 0, a = 9, b = 9;
    // The argument types choose the path: doubles take the exact overload, the integer literals
    // further down the table-driven one, hence its wider tolerance of one unit.
    lab.Transformation(kWhite[0], kWhite[1], kWhite[2], L, a, b);
    EXPECT_NEAR(L, 100, 0.01);
    EXPECT_NEAR(a, 0, 1e-9);
    EXPECT_NEAR(b, 0, 1e-9);
    int iL = 0, ia = 9, ib = 9;
    lab.Transformation(14563, 16382, 12742, iL, ia, ib);
    EXPECT_NEAR(iL, 100, 1);
    EXPECT_NEAR(ia, 0, 1);
    EXPECT_NEAR(ib, 0, 1);
}

TEST(LabTransform, IntegerPathFollowsTheDoublePath)
{
    Lab lab;
    Prepare(lab);
    for (const std::array<int, 3> p : {std::array<int, 3>{1000, 4000, 2000}, {6000, 3000, 500}, {100, 120, 90}}) {
        double L = 0, a = 0, b = 0;
        lab.Transformation(double(p[0]), double(p[1]), double(p[2]), L, a, b);
        int iL = 0, ia = 0, ib = 0;
        lab.Transformation(p[0], p[1], p[2], iL, ia, ib);
        EXPECT_NEAR(iL, L, 1.5);
        EXPECT_NEAR(ia, a, 2.5);
        EXPECT_NEAR(ib, b, 2.5);
    }
}

TEST(LabTransform, InitRefusesAMatrixThatIsNotThreeByThree)
{
    Lab lab;
    Prepare(lab);
    int before[3] = {};
    lab.Transformation(1000, 4000, 2000, before[0], before[1], before[2]);
    DMatrix wide = CameraMatrix(4);
    EXPECT_EQ(lab.Init(&wide), 1);
    DMatrix tall(2, 3);
    EXPECT_EQ(lab.Init(&tall), 1);
    // The white is set again after the refusals, so the results can only match if the first matrix
    // is still the one in use.
    lab.SetWeiss(kWhite[0], kWhite[1], kWhite[2]);
    int after[3] = {};
    lab.Transformation(1000, 4000, 2000, after[0], after[1], after[2]);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1], before[1]);
}

TEST(LabTransform, PlanesCarryScaledLightnessAndOffsetColour)
{
    Lab lab;
    Prepare(lab, 10);
    // The planes are overwritten as a + 500, L, b + 500. With a lightness factor of 10 the white
    // becomes 500, 1000, 500 and black 500, 0, 500. The second pixel reaches the grey maximum in
    // red and is marked by a lightness of 2000, twice that of the white.
    Planes p({{14563, 16382, 12742}, {16383, 9000, 7000}, {0, 0, 0}});
    EXPECT_EQ(lab.Transformation(&p.planes[0], &p.planes[1], &p.planes[2]), 1);
    const auto white = p.At(0);
    EXPECT_NEAR(white[0], 500, 1);
    EXPECT_NEAR(white[1], 1000, 1);
    EXPECT_NEAR(white[2], 500, 1);
    EXPECT_EQ(p.At(1)[1], 2000);
    EXPECT_EQ(p.At(2), (std::array<int, 3>{500, 0, 500}));

    Planes d({{14563, 16382, 12742}, {16383, 9000, 7000}});
    EXPECT_EQ(lab.Transformationd(&d.planes[0], &d.planes[1], &d.planes[2]), 0);
    EXPECT_NEAR(d.At(0)[0], 500, 1);
    EXPECT_NEAR(d.At(0)[1], 1000, 1);
    EXPECT_NEAR(d.At(0)[2], 500, 1);
    EXPECT_EQ(d.At(1)[1], 2000);
}

// A camera whose channels are already balanced: the greys have equal integer X, Y and Z.
TEST(LabTransform, AbPlaneOfGreysFillsOnlyTheCentre)
{
    Lab lab;
    DMatrix diagonal(3, 3);
    const double entries[9] = {0.9505, 0, 0, 0, 1.0, 0, 0, 0, 1.089};
    std::copy(entries, entries + 9, diagonal.data);
    lab.Init(&diagonal);
    lab.SetFaktor_L(10);
    lab.SetFaktor_ab(1);
    lab.SetWeiss(16000, 16000, 16000);
    std::vector<std::array<int, 3>> pixels;
    // The greys run from 1600 to 16000, the white itself. All have the same ratio to the white in
    // each channel, so a and b stay near zero and only lightness varies. The pixel added after
    // them is saturated and accounts for the return value 1.
    for (int k = 1; k <= 10; ++k) {
        pixels.push_back({1600 * k, 1600 * k, 1600 * k});
    }
    pixels.push_back({16383, 16383, 16383});
    Planes p(pixels);
    // The cells start at 77, so any cell that was not cleared would show up as an entry far from
    // the centre.
    std::vector<uint16_t> cells(1001 * 1001, 77);
    CI2Matrix plane;
    plane.Init(1001, 1001, cells.data());
    EXPECT_EQ(lab.Berechne_abHistogrammL2(&p.planes[0], &p.planes[1], &p.planes[2], &plane), 1);
    int largestL = 0;
    // The bound leaves out the last, saturated pixel, which must not enter the plane. Several
    // greys share a cell, and the cell has to keep the largest lightness, not the last one or a
    // count.
    for (std::size_t i = 0; i + 1 < pixels.size(); ++i) {
        int L = 0, a = 0, b = 0;
        lab.Transformation(pixels[i][0], pixels[i][1], pixels[i][2], L, a, b);
        largestL = std::max(largestL, L);
    }
    int largestCell = 0;
    for (int row = 0; row < 1001; ++row) {
        for (int column = 0; column < 1001; ++column) {
            const int cell = cells[static_cast<std::size_t>(row) * 1001 + column];
            if (cell != 0) {
                EXPECT_LE(std::abs(row - 500), 1) << row;
                EXPECT_LE(std::abs(column - 500), 1) << column;
                largestCell = std::max(largestCell, cell);
            }
        }
    }
    EXPECT_EQ(largestCell, largestL);
    // A plane too small for the centre stays cleared.
    std::vector<uint16_t> few(10 * 10, 5);
    plane.Init(10, 10, few.data());
    lab.Berechne_abHistogrammL2(&p.planes[0], &p.planes[1], &p.planes[2], &plane);
    EXPECT_EQ(std::count(few.begin(), few.end(), 0), 100);
}

// A white that is not positive, a matrix row orthogonal to the white, or no white at all: the
// planes stay as they are.
TEST(LabTransform, UnusableWhiteLeavesPlanesUnchanged)
{
    Lab fresh;
    Planes p({{1000, 2000, 3000}});
    EXPECT_EQ(fresh.Transformation(&p.planes[0], &p.planes[1], &p.planes[2]), 0);
    EXPECT_EQ(p.At(0), (std::array<int, 3>{1000, 2000, 3000}));

    Lab zero;
    DMatrix m = CameraMatrix();
    zero.Init(&m);
    zero.SetWeiss(0, 0, 0);
    EXPECT_EQ(zero.Transformation(&p.planes[0], &p.planes[1], &p.planes[2]), 0);
    EXPECT_EQ(p.At(0), (std::array<int, 3>{1000, 2000, 3000}));

    Lab orthogonal;
    DMatrix m2 = CameraMatrix();
    // Entries 3 to 5 are the Y row. With (1, -1, 0) and equal channels the white's Y is 5000 -
    // 5000 = 0, although the white itself is positive.
    m2.data[3] = 1;
    m2.data[4] = -1;
    m2.data[5] = 0;
    orthogonal.Init(&m2);
    orthogonal.SetWeiss(5000, 5000, 5000);
    EXPECT_EQ(orthogonal.Transformationd(&p.planes[0], &p.planes[1], &p.planes[2]), 0);
    EXPECT_EQ(p.At(0), (std::array<int, 3>{1000, 2000, 3000}));

    // A later unusable white keeps the tables that work.
    Lab kept;
    Prepare(kept);
    kept.SetWeiss(-1, -2, -3);
    int L = 0, a = 0, b = 0;
    kept.Transformation(14563, 16382, 12742, L, a, b);
    EXPECT_NEAR(L, 100, 1);
}

TEST(LabTransform, ResolutionsThatCannotBeHeldKeepThePreviousTables)
{
    Lab lab;
    Prepare(lab);
    // Resolutions are given in bits. After 40 has been refused, 14 is put back so that the
    // lightness factor is the only obstacle the second time: 100 * 1e9 exceeds a 32-bit integer.
    // The final L of 100 shows that neither attempt replaced the tables.
    lab.SetXYZAufloesung(40);
    lab.SetWeiss(kWhite[0], kWhite[1], kWhite[2]);
    lab.SetXYZAufloesung(14);
    lab.SetFaktor_L(1e9);
    lab.SetWeiss(kWhite[0], kWhite[1], kWhite[2]);
    int L = 0, a = 0, b = 0;
    lab.Transformation(14563, 16382, 12742, L, a, b);
    EXPECT_NEAR(L, 100, 1);
}

TEST(LabTransform, CopiesOwnTheirTables)
{
    Lab lab;
    Prepare(lab);
    Lab copy(lab);
    // The change comes after the copy was made; the copy must still answer 100 while the original
    // moves to 200.
    lab.SetFaktor_L(2);
    lab.SetWeiss(kWhite[0], kWhite[1], kWhite[2]);
    int L = 0, a = 0, b = 0;
    copy.Transformation(14563, 16382, 12742, L, a, b);
    EXPECT_NEAR(L, 100, 1);
    lab.Transformation(14563, 16382, 12742, L, a, b);
    EXPECT_NEAR(L, 200, 2);
}

// Compares contents exactly, without a tolerance, so that separately built tables count as equal.
// Whether two facades share one object is a different question, answered by comparing the
// pointers. A new table member has to be added here too, or differences in it go unnoticed.
bool SameTables(const gravimund::colour::LabTables& a, const gravimund::colour::LabTables& b)
{
    return a.inputs == b.inputs && std::equal(a.coefficients, a.coefficients + 9, b.coefficients) &&
           a.shift == b.shift && a.yToL == b.yToL && a.companding == b.companding && a.inverseL == b.inverseL &&
           a.lightnessCells == b.lightnessCells;
}

// Curves of its own: tables made by the plain facade would be wrong for it.
class RoughRoots : public Lab {
public:
    // The small offset changes the lightness table, which makes tables taken from another facade
    // recognisable by content.
    double Wurzel3(double x) override { return std::cbrt(x) + 1e-3; }
};

// A facade offered the tables of another takes them only where building its own would give the
// same: any setting that enters the tables, or a class with curves of its own, makes it build.
TEST(LabTransform, OfferedTablesAreTakenOnlyWhereTheyWouldComeOutEqual)
{
    Lab donor;
    Prepare(donor);
    const std::shared_ptr<const gravimund::colour::LabTables> offered = donor.GetTables();
    ASSERT_NE(offered, nullptr);
    struct Case {
        const char* name;
        void (*change)(Lab&);
        bool taken;
    } cases[] = {
        {"same settings", [](Lab&) {}, true},
        {"chroma factor (not in the tables)", [](Lab& lab) { lab.SetFaktor_ab(0.4); }, true},
        {"white", [](Lab& lab) { lab.SetWeiss(kWhite[0], kWhite[1], kWhite[2] - 1); }, false},
        {"grey maximum", [](Lab& lab) { lab.SetGwMax(4095); }, false},
        {"lightness factor", [](Lab& lab) { lab.SetFaktor_L(10); }, false},
        {"XYZ resolution", [](Lab& lab) { lab.SetXYZAufloesung(12); }, false},
        {"table resolution", [](Lab& lab) { lab.SetTMAufloesung(12); }, false},
        {"matrix",
         [](Lab& lab) {
             DMatrix m = CameraMatrix();
             m.data[4] = 0.7;
             lab.Init(&m);
         },
         false},
    };
    for (const Case& c : cases) {
        // Both facades get the same settings, but only lab is offered the donor's tables; fresh
        // shows what building would give. Taken or not, the contents must match fresh, so a
        // wrongly accepted offer fails twice.
        Lab fresh, lab;
        Prepare(fresh);
        Prepare(lab);
        c.change(fresh);
        c.change(lab);
        double r = 0, g = 0, b = 0;
        fresh.GetWeiss(r, g, b);
        lab.OfferTables(offered);
        lab.GetWeiss(r, g, b);
        EXPECT_EQ(lab.GetTables() == offered, c.taken) << c.name;
        EXPECT_TRUE(SameTables(*lab.GetTables(), *fresh.GetTables())) << c.name;
    }
    RoughRoots rough;
    // Here the offer comes before any setting, unlike in the loop, and must still be declined once
    // the settings equal the donor's.
    rough.OfferTables(offered);
    Prepare(rough);
    EXPECT_NE(rough.GetTables(), offered);
    EXPECT_NE(rough.GetTables()->yToL, offered->yToL);
}

}  // namespace

// The ab plane's wide form enters the same cells as the plain form: random frames with saturated
// pixels, negative matrix entries, cells off the plane and a pixel count that is not a multiple
// of the lane width, over settings that change every table; the last case's chroma factor is too
// large for the lanes, so both forms are the plain one there.
TEST(LabTransform, AbPlaneFormsAgree)
{
    struct Case {
        double factorL, factorAb;
        int greyMax, tableBits, xyzBits, planeSide;
        bool negative;
    } cases[] = {
        {10, 0.4, 15563, 10, 14, 1000, false}, {10, 0.4, 3890, 10, 14, 1000, true},
        {1, 1, 16383, 12, 12, 200, true},      {5, 2, 65535, 8, 16, 600, false},
        {10, 0.4, 300, 10, 14, 1000, false},   {10, 60, 16383, 10, 14, 1000, false},
    };
    // The fixed seed repeats the frames from run to run. The generator lives outside the loop, so
    // inserting a case changes the frames of those after it.
    std::mt19937 random(3);
    for (const Case& c : cases) {
        Lab lab;
        DMatrix m = CameraMatrix();
        if (c.negative) {
            m.data[1] = -0.2;
            m.data[5] = -0.1;
        }
        ASSERT_EQ(lab.Init(&m), 0);
        lab.SetTMAufloesung(c.tableBits);
        lab.SetXYZAufloesung(c.xyzBits);
        lab.SetGwMax(c.greyMax);
        lab.SetFaktor_L(c.factorL);
        lab.SetFaktor_ab(c.factorAb);
        lab.SetWeiss(0.9, 1.0, 0.8);
        const int n = 4099;
        // Samples go up to 5 percent past the grey maximum, 17202 for 16383, but are capped at
        // what 16 bits hold.
        std::uniform_int_distribution<int> sample(0, std::min(65535, c.greyMax + c.greyMax / 20));
        std::vector<std::array<int, 3>> pixels(n);
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            pixels[i] = {sample(random), sample(random), sample(random)};
            // Every 97th pixel gets one channel set to the maximum, 43 pixels in all with the
            // channel rotating. Without this a maximum of 65535 could yield no saturated pixel at
            // random, and the check for more than zero would fail.
            if (i % 97 == 0) {
                pixels[i][i % 3] = std::min(c.greyMax, 65535);
            }
        }
        const int side = c.planeSide;
        std::vector<uint16_t> plain(static_cast<std::size_t>(side) * side), wide(plain.size());
        CI2Matrix plainPlane, widePlane;
        plainPlane.Init(side, side, plain.data());
        widePlane.Init(side, side, wide.data());
        Planes p(pixels);
        using gravimund::simd::Form;
        // Both forms read the same input planes, so the comparison relies on the first run leaving
        // them unchanged.
        const int saturated =
            lab.Berechne_abHistogrammL2(Form::Plain, &p.planes[0], &p.planes[1], &p.planes[2], &plainPlane);
        EXPECT_EQ(lab.Berechne_abHistogrammL2(Form::Avx2, &p.planes[0], &p.planes[1], &p.planes[2], &widePlane),
                  saturated)
            << c.greyMax;
        EXPECT_GT(saturated, 0) << c.greyMax;
        EXPECT_EQ(plain, wide) << c.greyMax << " " << c.factorL;
        // Two empty planes would also be equal; this makes sure that something was entered.
        EXPECT_GT(std::count_if(plain.begin(), plain.end(), [](uint16_t v) { return v != 0; }), 0) << c.greyMax;
    }
}

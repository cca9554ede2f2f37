/*
 * Checks the building of synthetic spectra in a matrix, the marking of patches by colour rules and
 * the scaling of red values. Row 0 of a spectrum matrix holds wavelengths in tenths of a
 * nanometre, the rows below hold values where 10000 stands for 1, and blocks of rows are counted
 * from row 1. Insert calls build on what earlier calls left in the matrix, so their order within a
 * test matters. Refused arguments give 1 for spectra and -1 for masks and colour vectors.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "imaging/base/CI2Matrix.h"
#include "imaging/base/DVektor.h"
#include "imaging/base/IVektor.h"
#include "imaging/colour/ColorCheckerFunktionen001.h"
#include "imaging/colour/FarbTripelVektor.h"

namespace {

// A spectrum matrix of rows × columns whose row 0 runs from first nm in steps of step nm and
// whose spectra start at `fill`.
struct Spectra {
    // Row 0 overwrites the fill with ten times the wavelength, 400 nm becoming 4000. The matrix
    // works on the storage of samples, which must keep its size.
    Spectra(int rows, int cols, double first, double step, uint16_t fill = 0)
        : samples(static_cast<std::size_t>(rows) * cols, fill)
    {
        m.Init(rows, cols, samples.data());
        for (int k = 0; k < cols; ++k)
            samples[k] = static_cast<uint16_t>(std::lround(10 * (first + k * step)));
    }
    uint16_t At(int r, int c) const { return samples[static_cast<std::size_t>(r) * m.cols + c]; }
    std::vector<uint16_t> samples;
    CI2Matrix m;
};

ColorCheckerFunktionen001 f;

TEST(ColorCheckerSpectra, GaussBlocks)
{
    // 400 … 700 nm in 5 nm: the centre 550 nm is column 30, centre ± 25 nm columns 25 and 35.
    Spectra s(1 + 12 * 4, 61, 400, 5, 77);
    // Block 2 of 12 rows starts at row 1 + 2 · 12 = 25. One deviation from the centre the curve is
    // exp(−0.5) = 0.6065, stored as 6065; at 400 nm, six deviations away, it rounds to 0 and still
    // replaces the fill.
    ASSERT_EQ(f.InsertGaussSpalte(&s.m, 12, 2, 1, 1, 550, 25), 0);
    for (int r = 0; r < s.m.rows; ++r) {
        const bool inBlock = r >= 25 && r <= 36;
        EXPECT_EQ(s.At(r, 0) != 77, inBlock || r == 0) << "row " << r;
    }
    EXPECT_EQ(s.At(25, 30), 10000);
    EXPECT_EQ(s.At(36, 25), 6065);
    EXPECT_EQ(s.At(30, 35), 6065);

    // A ramp from 0.2 to 0.8 over the block's rows.
    ASSERT_EQ(f.InsertGaussSpalte(&s.m, 12, 0, 0.2, 0.8, 550, 25), 0);
    EXPECT_EQ(s.At(1, 30), 2000);
    EXPECT_EQ(s.At(12, 30), 8000);
    // One row per block uses a₀.
    ASSERT_EQ(f.InsertGaussSpalte(&s.m, 1, 40, 0.5, 0.9, 550, 25), 0);
    EXPECT_EQ(s.At(41, 30), 5000);

    ASSERT_EQ(f.InsertGaussSpaltePlus(&s.m, 12, 2, 1, 1, 550, 25), 0);
    // Over 400 … 700 nm the subtracted curve is at least 3 · exp(−1.125), about 0.97, more than
    // the ramp of 0.2 to 0.8 left in block 0, so all of row 5 would go negative without the lower
    // clamp.
    ASSERT_EQ(f.InsertGaussSpalteMinus(&s.m, 12, 0, 3, 3, 550, 100), 0);
    for (int c = 0; c < 61; ++c) {
        EXPECT_LE(s.At(30, c), 10000);
        EXPECT_EQ(s.At(25, 30), 10000);
        EXPECT_EQ(s.At(5, c), 0) << "never below 0";
    }
    EXPECT_EQ(s.At(36, 25), 10000) << "6065 + 6065 clamped";

    // Blocks that do not lie in the matrix are refused.
    for (int b : {4, -1})
        EXPECT_EQ(f.InsertGaussSpalte(&s.m, 12, b, 1, 1, 550, 25), 1);
    EXPECT_EQ(f.InsertGaussSpalte(&s.m, 0, 0, 1, 1, 550, 25), 1);
    // A block of 49 rows would end at row 49, one past the last row, 48.
    EXPECT_EQ(f.InsertGeradeSpalte(&s.m, 49, 0, 1, 1, 0.1), 1);
}

TEST(ColorCheckerSpectra, EdgesAndLines)
{
    Spectra s(1 + 3, 41, 400, 10);
    // The integral form climbs from 0 to the full amplitude around 600 nm; 800 nm lies more than
    // six deviations above and reaches 10000.
    ASSERT_EQ(f.InsertGaussIntegralSpalte(&s.m, 3, 0, 1, 1, 600, 30), 0);
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(s.At(r, 40), 10000) << "row " << r;
        EXPECT_LT(s.At(r, 0), 10);
        for (int c = 1; c < 41; ++c)
            ASSERT_GE(s.At(r, c), s.At(r, c - 1)) << "rising";
    }
    // The calls accumulate: 10000 − 5000 leaves 5000, and adding 10000 is clamped back to 10000.
    ASSERT_EQ(f.InsertGaussIntegralSpalteMinus(&s.m, 3, 0, 0.5, 0.5, 600, 30), 0);
    EXPECT_EQ(s.At(2, 40), 5000);
    ASSERT_EQ(f.InsertGaussIntegralSpaltePlus(&s.m, 3, 0, 1, 1, 600, 30), 0);
    EXPECT_EQ(s.At(2, 40), 10000);

    // 400 … 656 nm in 16 nm steps, so that both ends are exact wavelengths.
    Spectra line(1 + 2, 17, 400, 16);
    struct Case {
        double d;
        uint16_t first, last;
    };
    // The amplitude is the higher end of the line and d the change across the range: 0.25 climbs
    // from 0.5 to 0.75, −0.25 falls from 0.75 to 0.5.
    for (const Case& c : {Case{0.25, 5000, 7500}, Case{-0.25, 7500, 5000}, Case{0, 7500, 7500}}) {
        ASSERT_EQ(f.InsertGeradeSpalte(&line.m, 2, 0, 0.75, 0.75, c.d), 0);
        EXPECT_EQ(line.At(1, 0), c.first) << c.d;
        EXPECT_EQ(line.At(2, 16), c.last) << c.d;
    }
    // The last case left a flat 7500, so the addition reaches the 10000 limit in every column
    // before the subtraction starts.
    ASSERT_EQ(f.InsertGeradeSpaltePlus(&line.m, 2, 0, 0.75, 0.75, 0.25), 0);
    EXPECT_EQ(line.At(1, 16), 10000);
    ASSERT_EQ(f.InsertGeradeSpalteMinus(&line.m, 2, 0, 0.75, 0.75, 0.25), 0);
    EXPECT_EQ(line.At(1, 16), 2500);
    EXPECT_EQ(line.At(1, 0), 5000) << "10000 − 5000";
}

TEST(ColorCheckerSpectra, CopiesAndRefusals)
{
    Spectra src(3, 5, 400, 10, 9), dst(5, 5, 500, 10, 1), narrow(5, 4, 400, 10);
    src.samples[2 * 5 + 3] = 1234;
    // The wavelengths are copied as well: dst started at 500 nm and now begins with 4000.
    ASSERT_EQ(f.InitSpektrum(&src.m, &dst.m), 0);
    EXPECT_EQ(dst.At(0, 0), 4000);
    EXPECT_EQ(dst.At(2, 3), 1234);
    EXPECT_EQ(dst.At(4, 3), 1234) << "further rows copy src's last row";
    // A target with fewer rows or fewer columns than the source is refused.
    EXPECT_EQ(f.InitSpektrum(&dst.m, &src.m), 1);
    EXPECT_EQ(f.InitSpektrum(&src.m, &narrow.m), 1);

    ASSERT_EQ(f.CopySpektrum(&dst.m, 2, 1), 0);
    EXPECT_EQ(dst.At(1, 3), 1234);
    for (auto [from, to] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{-1, 0}})
        EXPECT_EQ(f.CopySpektrum(&dst.m, from, to), 1);

    Spectra other(2, 5, 600, 10);
    // The new wavelengths go into row 0, and the 1234 that CopySpektrum put into row 1 stays.
    ASSERT_EQ(f.InitSpektrumFrequenzen(&other.m, &dst.m), 0);
    EXPECT_EQ(dst.At(0, 4), 6400);
    EXPECT_EQ(dst.At(1, 3), 1234);
    EXPECT_EQ(f.InitSpektrumFrequenzen(&other.m, &narrow.m), 1);
}

// The tests address these patches by index, so their order is fixed. Black has no largest channel
// to divide by in a saturation and must still get a mask entry.
Sensor_RGBVektor Patches()
{
    Sensor_RGBVektor S(5);
    S.AddRGB(100, 100, 100); // grey
    S.AddRGB(100, 50, 50);   // red, saturation 0.5
    S.AddRGB(40, 100, 90);   // green, 0.6
    S.AddRGB(90, 85, 100);   // bluish grey, 0.15
    S.AddRGB(0, 0, 0);       // black
    return S;
}

std::vector<int> Entries(const IVektor& mask)
{
    return std::vector<int>(mask.data, mask.data + mask.size);
}

TEST(ColorCheckerMasks, EveryRule)
{
    Sensor_RGBVektor S = Patches();
    Sensor_RGB plane(0.01, 0, 0);
    struct Case {
        const char* name;
        std::function<int(IVektor*)> rule;
        std::vector<int> expected;
    };
    // In the colour rows 0 marks a match; the blue rule also matches patch 2, where green is the
    // largest value. The plane rules see 0.01 · red, which is 1, 1, 0.4, 0.9 and 0: plus with 0.95
    // sets the entries above 0.95, minus with −0.5 those below 0.5.
    const Case cases[] = {
        {"red", [&](IVektor* m) { return f.AVVektorRot(&S, m, 0.3); }, {1, 0, 1, 1, 1}},
        {"green", [&](IVektor* m) { return f.AVVektorGruen(&S, m, 0.3); }, {1, 1, 0, 1, 1}},
        {"blue", [&](IVektor* m) { return f.AVVektorBlau(&S, m, 0.1); }, {1, 1, 0, 0, 1}},
        {"blue ≥ green", [&](IVektor* m) { return f.AVVektorBlauGEGruen(&S, m); }, {0, 0, 1, 0, 0}},
        {"green ≥ blue", [&](IVektor* m) { return f.AVVektorGruenGEBlau(&S, m); }, {0, 0, 0, 1, 0}},
        {"plane +", [&](IVektor* m) { return f.AVVektorEbenePlus(&S, m, &plane, 0.95); }, {1, 1, 0, 0, 0}},
        {"plane −", [&](IVektor* m) { return f.AVVektorEbeneMinus(&S, m, &plane, -0.5); }, {0, 0, 1, 0, 1}},
        {"saturation", [&](IVektor* m) { return f.AVVektorSaettigung(&S, m, 0, 0.2); }, {0, 1, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        IVektor mask;
        // The fill of 7 is neither mask value, so an entry the rule did not write would show.
        mask.Create(5, 7);
        ASSERT_EQ(c.rule(&mask), 0) << c.name;
        EXPECT_EQ(Entries(mask), c.expected) << c.name;
        IVektor other;
        other.Create(4, 7);
        EXPECT_EQ(c.rule(&other), -1) << c.name;
        EXPECT_EQ(Entries(other), std::vector<int>(4, 7)) << c.name;
    }
}

TEST(ColorCheckerRed, CorrectionsAndCopies)
{
    Sensor_RGBVektor S = Patches();
    // Elements 2 and 3 get their red doubled, 40 to 80 and 90 to 180.
    ASSERT_EQ(f.RGBVektorIRKorrektur(&S, 2, 1, 2.0), 0);
    EXPECT_EQ(S.GetElement(2)->first, 80);
    EXPECT_EQ(S.GetElement(3)->first, 180);
    EXPECT_EQ(S.GetElement(1)->first, 100);
    EXPECT_EQ(f.RGBVektorIRKorrektur(&S, 2, 2, 2.0), -1);
    EXPECT_EQ(S.GetElement(4)->first, 0);

    DVektor factors(5);
    const double values[5] = {0.5, 0, -1, 1, 3};
    std::copy(values, values + 5, factors.data);
    // Factors apply to the values left by the call above: element 0 goes from 100 to 50, and
    // element 2 keeps its 80 because its factor is −1.
    ASSERT_EQ(f.RGBVektorIRKorrektur(&S, &factors), 0);
    EXPECT_EQ(S.GetElement(0)->first, 50);
    EXPECT_EQ(S.GetElement(2)->first, 80) << "factors not above 0 are left out";
    DVektor shorter(4);
    EXPECT_EQ(f.RGBVektorIRKorrektur(&S, &shorter), -1);

    CIE_XYZVektor T(24);
    Sensor_RGBVektor R(24);
    for (int i = 0; i < 24; ++i) {
        T.AddXYZ(i, 2 * i, 3 * i);
        R.AddRGB(10 * i, 20 * i, 30 * i);
    }
    // Copies of elements 0 … 23 are appended to both vectors, so T and R stay paired by index. The
    // red value is scaled in the copies in R, and the originals stay as they were.
    ASSERT_EQ(f.XYZRGBVektorIRKorrektur(&T, &R, 0, 24, 1.1), 0);
    ASSERT_EQ(T.GetCount(), 48);
    ASSERT_EQ(R.GetCount(), 48);
    for (int i = 0; i < 24; ++i) {
        EXPECT_EQ(T.GetElement(24 + i)->third, 3 * i);
        EXPECT_EQ(R.GetElement(24 + i)->first, 1.1 * (10 * i));
        EXPECT_EQ(R.GetElement(24 + i)->second, 20 * i);
        EXPECT_EQ(R.GetElement(i)->first, 10 * i);
    }
    // The range end 49 is one past the 48 elements, and in the next call T and S differ in length;
    // neither call may append anything.
    EXPECT_EQ(f.XYZRGBVektorIRKorrektur(&T, &R, 40, 49, 1.1), -1);
    EXPECT_EQ(f.XYZRGBVektorIRKorrektur(&T, &S, 0, 1, 1.1), -1);
    EXPECT_EQ(T.GetCount(), 48);
}

} // namespace

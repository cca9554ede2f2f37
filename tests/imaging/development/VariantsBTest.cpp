// The fused one-pass developments into 8-bit RGB: the grey mosaic for every variant, the cell
// and bilinear colours, the clip levels, the green-difference weights, the mirrored borders, the
// refused inputs and the descriptions.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "DevelopmentTestImages.h"
#include "VariantTestImages.h"
#include "imaging/base/C3I1Matrix.h"
#include "imaging/development/BMBildEntwicklungB.h"

namespace {

using development_test::Bayer;
using development_test::Lines;
using development_test::Parameters;
using development_test::Rgb8;
using development_test::Steps;

const std::vector<development_test::Factory<BMBildEntwicklungB001>>& Variants()
{
    static const auto variants = development_test::Factories<BMBildEntwicklungB001, BMBildEntwicklungB001, BMBildEntwicklungB002, BMBildEntwicklungB003, BMBildEntwicklungB004, BMBildEntwicklungB005,
                                                             BMBildEntwicklungB006, BMBildEntwicklungB007, BMBildEntwicklungB008, BMBildEntwicklungB009>();
    return variants;
}

// Every green difference of a flat mosaic is 0, so each variant gives back the grey value.
TEST(DevelopmentVariantsB, AUniformGreyMosaicDevelopsToItsValueInEveryVariant)
{
    for (size_t v = 0; v < Variants().size(); ++v)
        for (int offset = 0; offset < 4; ++offset) {
            SCOPED_TRACE("B00" + std::to_string(v + 1) + " offset " + std::to_string(offset));
            Parameters p;
            p.ints[2] = offset;
            const auto variant = Variants()[v]();
            p.HandTo(*variant);
            Bayer mosaic(16, 18, 173);
            Rgb8 out(16, 18);
            ASSERT_EQ(variant->Entwicklung(&mosaic, &out), 0);
            EXPECT_EQ(out.Bytes(), std::vector<uint8_t>(16 * 18 * 3, 173));
            const std::string name = "BMBildEntwicklungB00" + std::to_string(v + 1);
            EXPECT_EQ(Steps(variant->GetZeitTabelle()), (std::vector<std::string>{"Start", name}));
        }
}

TEST(DevelopmentVariantsB, CellDevelopmentWritesCellColoursMeansBetweenThemAndMirroredBorders)
{
    Parameters p;
    p.ints = {10, 255, 0};
    BMBildEntwicklungB001 variant;
    p.HandTo(variant);
    Bayer mosaic(12, 14);
    std::mt19937 random(3);
    for (int i = 0; i < 12 * 14; ++i)
        mosaic.data[i] = static_cast<uint16_t>(10 + random() % 240);
    Rgb8 out(12, 14);
    ASSERT_EQ(variant.Entwicklung(&mosaic, &out), 0);
    const auto m = [&](int r, int c) { return mosaic.data[r * 14 + c]; };
    // Offset 0: red top left, blue bottom right of each cell.
    for (const auto& [r, c] : {std::pair{2, 2}, std::pair{4, 6}, std::pair{8, 10}}) {
        const uint8_t expected[3] = {static_cast<uint8_t>(m(r, c) - 10),
                                     static_cast<uint8_t>((m(r, c + 1) + m(r + 1, c) - 20) >> 1),
                                     static_cast<uint8_t>(m(r + 1, c + 1) - 10)};
        EXPECT_EQ(out.At(r, c), std::vector<uint8_t>(expected, expected + 3)) << r << ", " << c;
    }
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(out.Pixel(4, 5)[k], (out.Pixel(4, 4)[k] + out.Pixel(4, 6)[k]) >> 1);
        EXPECT_EQ(out.Pixel(5, 6)[k], (out.Pixel(4, 6)[k] + out.Pixel(6, 6)[k]) >> 1);
        EXPECT_EQ(out.Pixel(5, 5)[k], (out.Pixel(4, 5)[k] + out.Pixel(6, 5)[k]) >> 1);
    }
    // Cells end at column 10 and row 8: the borders copy the computed pixels about the range's edges.
    const std::pair<int, int> mirrored[] = {{0, 3}, {1, 2}, {11, 10}, {12, 9}, {13, 8}};
    for (const auto& [to, from] : mirrored)
        EXPECT_EQ(out.At(4, to), out.At(4, from)) << "column " << to;
    EXPECT_EQ(out.At(0, 5), out.At(3, 5));
    EXPECT_EQ(out.At(1, 5), out.At(2, 5));
    EXPECT_EQ(out.At(9, 5), out.At(8, 5));
    EXPECT_EQ(out.At(11, 5), out.At(6, 5));
}

// The pair variants mirror their borders about the edges of the computed range: B004 one row
// and one or two columns, B006 three rows and three or four columns, B009 five or six columns
// on the left (its first computed pixels are overwritten).
TEST(DevelopmentVariantsB, PairVariantsMirrorAboutTheirRangesEdges)
{
    struct Case {
        development_test::Factory<BMBildEntwicklungB001> make;
        int top;                  // rows above the range
        int leftEven, leftOdd;    // columns left of the range in rows 0, 2, … and 1, 3, … (offset 0)
        int rightEven, rightOdd;  // columns right of it
    };
    const Case cases[] = {
        {Variants()[3], 1, 1, 2, 1, 2},
        {Variants()[5], 3, 4, 3, 4, 3},
        {Variants()[8], 3, 6, 5, 4, 3},
    };
    const int rows = 16, cols = 20;
    for (const Case& c : cases) {
        Parameters p(16383);
        const auto variant = c.make();
        p.HandTo(*variant);
        Bayer mosaic(rows, cols);
        std::mt19937 random(2);
        for (int i = 0; i < rows * cols; ++i)
            mosaic.data[i] = static_cast<uint16_t>(random() % 16384);
        for (uint16_t& entry : p.lut)
            entry = static_cast<uint16_t>(random() % 16384);
        Rgb8 out(rows, cols);
        ASSERT_EQ(variant->Entwicklung(&mosaic, &out), 0);
        for (int r = c.top; r < rows - c.top; ++r) {
            const int left = r % 2 == 0 ? c.leftEven : c.leftOdd, right = r % 2 == 0 ? c.rightEven : c.rightOdd;
            for (int j = 0; j < left; ++j)
                EXPECT_EQ(out.At(r, j), out.At(r, 2 * left - 1 - j)) << "row " << r << " column " << j;
            for (int j = cols - right; j < cols; ++j)
                EXPECT_EQ(out.At(r, j), out.At(r, 2 * (cols - right) - 1 - j)) << "row " << r << " column " << j;
            EXPECT_NE(out.At(r, left), out.At(r, left + 1)) << "row " << r << " starts its computed range";
        }
        for (int i = 0; i < c.top; ++i) {
            EXPECT_EQ(out.At(i, 7), out.At(2 * c.top - 1 - i, 7)) << "row " << i;
            EXPECT_EQ(out.At(rows - 1 - i, 7), out.At(rows - 2 * c.top + i, 7)) << "row " << rows - 1 - i;
        }
    }
}

// B004 averages green at the green sites: (4 s + the four diagonals) >> 3, minus black.
TEST(DevelopmentVariantsB, B004AveragesTheGreenOfGreenSites)
{
    Parameters p;
    p.ints = {3, 255, 0};
    BMBildEntwicklungB004 variant;
    p.HandTo(variant);
    Bayer mosaic(10, 12);
    std::mt19937 random(6);
    for (int i = 0; i < 10 * 12; ++i)
        mosaic.data[i] = static_cast<uint16_t>(3 + random() % 200);
    Rgb8 out(10, 12);
    ASSERT_EQ(variant.Entwicklung(&mosaic, &out), 0);
    const auto m = [&](int r, int c) { return mosaic.data[r * 12 + c]; };
    for (const auto& [r, c] : {std::pair{2, 3}, std::pair{3, 4}, std::pair{5, 6}}) {
        const int green = ((4 * m(r, c) + m(r - 1, c - 1) + m(r - 1, c + 1) + m(r + 1, c - 1) + m(r + 1, c + 1)) >> 3) - 3;
        EXPECT_EQ(out.Pixel(r, c)[1], green) << r << ", " << c;
    }
}

TEST(DevelopmentVariantsB, TheClipLevelsLimitTheColoursBeforeTheMatrix)
{
    Parameters p(16383);
    p.doubles = {1, 1, 0.5, 1, 0, 0, 0, 1, 0, 0, 0, 0.25};
    BMBildEntwicklungB002 variant;
    p.HandTo(variant);
    Bayer mosaic(12, 12, 16383);
    Rgb8 out(12, 12);
    ASSERT_EQ(variant.Entwicklung(&mosaic, &out), 0);
    // Blue gain 2 times 0.25 in the combined matrix: the level 8191 gives 4095, 63 after >> 6 (16383
    // unclipped would give 127).
    EXPECT_EQ(out.At(6, 6), (std::vector<uint8_t>{255, 255, 63}));
}

TEST(DevelopmentVariantsB, BilinearDevelopmentTakesEachColourFromItsSites)
{
    Parameters p;
    p.ints = {5, 255, 1};  // red at the top right of each cell
    BMBildEntwicklungB003 variant;
    p.HandTo(variant);
    Bayer mosaic(10, 12);
    std::mt19937 random(8);
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 12; ++c) {
            const bool red = r % 2 == 0 && c % 2 == 1, blue = r % 2 == 1 && c % 2 == 0;
            mosaic.data[r * 12 + c] = static_cast<uint16_t>(red ? 200 : blue ? 60 : 20 + random() % 200);
        }
    Rgb8 out(10, 12);
    ASSERT_EQ(variant.Entwicklung(&mosaic, &out), 0);
    const auto m = [&](int r, int c) { return mosaic.data[r * 12 + c]; };
    for (const auto& [r, c] : {std::pair{2, 3}, std::pair{4, 7}, std::pair{6, 9}}) {
        const int green = ((m(r, c - 1) + m(r, c + 1) + m(r - 1, c) + m(r + 1, c)) >> 2) - 5;
        EXPECT_EQ(out.At(r, c), (std::vector<uint8_t>{195, static_cast<uint8_t>(green), 55})) << r << ", " << c;
    }
}

// With a black offset the flat green difference is |(s − black) − s − black| = 2 black, which pulls
// the chroma to green; without one it is 0 and the colour stays.
TEST(DevelopmentVariantsB, TheRowGreenDifferenceCarriesTheBlackOffsetTwice)
{
    for (const int black : {0, 64}) {
        Parameters p;
        p.ints = {black, 255, 0};
        BMBildEntwicklungB005 variant;
        p.HandTo(variant);
        Bayer mosaic(12, 16);
        for (int r = 0; r < 12; ++r)
            for (int c = 0; c < 16; ++c)
                mosaic.data[r * 16 + c] = static_cast<uint16_t>(r % 2 == 0 && c % 2 == 0 ? 200 : 180);
        Rgb8 out(12, 16);
        ASSERT_EQ(variant.Entwicklung(&mosaic, &out), 0);
        // Red site (4, 6) in the row's second pair: green 180 − black, weight 2 black.
        const std::vector<uint8_t> pixel = out.At(4, 6);
        EXPECT_EQ(pixel[0], black == 0 ? 200 : 180 - black) << black;
        EXPECT_EQ(pixel[1], 180 - black);
    }
}

// A red site in a field of red 200, green 100 and blue 50 with one green sample raised to 255:
// B006's weight |(2 N4 − K8) >> 5| = 5 when the sample is one of the site's K8, B007's
// (Σ d over N4) >> 2 = 19 >> 2 = 4 when it is a diagonal of the site's left green neighbour.
// With the K8 sample raised, B008 and B009 pull their differences by (19 · 1024) >> 12 = 4:
// B008 red 100 + 96, blue 100 + min(−60 + 4, 0); B009's extended estimates give green 95,
// red 95 + 101 and blue 95 − 57.
TEST(DevelopmentVariantsB, GreenDifferencesAroundASitePullItsChromaTowardsGreen)
{
    struct Case {
        const char* name;
        development_test::Factory<BMBildEntwicklungB001> make;
        int row, col;
        std::vector<uint8_t> pixel;
    };
    const Case cases[] = {
        {"B006", Variants()[5], 4, 5, {195, 100, 55}},
        {"B007", Variants()[6], 5, 4, {196, 100, 54}},
        {"B008", Variants()[7], 4, 5, {196, 100, 44}},
        {"B009", Variants()[8], 4, 5, {196, 95, 38}},
    };
    for (const Case& c : cases) {
        Parameters p;
        const auto variant = c.make();
        p.HandTo(*variant);
        Bayer mosaic(14, 16);
        for (int r = 0; r < 14; ++r)
            for (int col = 0; col < 16; ++col)
                mosaic.data[r * 16 + col] = static_cast<uint16_t>(r % 2 == 0 && col % 2 == 0 ? 200 : r % 2 == 1 && col % 2 == 1 ? 50 : 100);
        mosaic.data[c.row * 16 + c.col] = 255;
        Rgb8 out(14, 16);
        ASSERT_EQ(variant->Entwicklung(&mosaic, &out), 0);
        EXPECT_EQ(out.At(6, 6), c.pixel) << c.name;
    }
}

TEST(DevelopmentVariantsB, AChromaEqualToItsGreenEstimateStaysWhateverTheWeight)
{
    Parameters p;
    BMBildEntwicklungB008 variant;
    p.HandTo(variant);
    Bayer mosaic(14, 16);
    std::mt19937 random(21);
    for (int i = 0; i < 14 * 16; ++i)
        mosaic.data[i] = static_cast<uint16_t>(random() % 256);
    const auto m = [&](int r, int c) -> uint16_t& { return mosaic.data[r * 16 + c]; };
    for (int r = 2; r < 12; r += 2)
        for (int c = 2; c < 14; c += 2)
            m(r, c) = static_cast<uint16_t>((m(r, c - 1) + m(r, c + 1) + m(r - 1, c) + m(r + 1, c)) >> 2);
    Rgb8 out(14, 16);
    ASSERT_EQ(variant.Entwicklung(&mosaic, &out), 0);
    for (const auto& [r, c] : {std::pair{4, 6}, std::pair{6, 8}, std::pair{8, 10}}) {
        EXPECT_EQ(out.Pixel(r, c)[0], out.Pixel(r, c)[1]) << r << ", " << c;
        EXPECT_EQ(out.Pixel(r, c)[1], m(r, c));
    }
}

// Random 14-bit mosaics of several sizes (odd row counts among them), offsets and black levels:
// every byte of the output is written (two runs over differently filled outputs agree), and no
// sample outside the mosaic is read (the sanitizer build).
TEST(DevelopmentVariantsB, EveryPixelIsWrittenForEverySizeOffsetAndBlack)
{
    const std::pair<int, int> sizes[] = {{16, 18}, {17, 20}, {21, 24}, {13, 26}, {11, 16}};
    std::mt19937 random(5);
    for (size_t v = 0; v < Variants().size(); ++v)
        for (const auto& [rows, cols] : sizes)
            for (int offset = 0; offset < 4; ++offset)
                for (const int black : {0, 256}) {
                    SCOPED_TRACE("B00" + std::to_string(v + 1) + " " + std::to_string(rows) + " x " +
                                 std::to_string(cols) + " offset " + std::to_string(offset));
                    Parameters p(16383);
                    p.ints = {black, 16383, offset};
                    p.doubles = {0.7, 1.0, 0.55, 1.5, -0.3, -0.2, -0.2, 1.4, -0.2, 0.1, -0.6, 1.5};
                    for (uint16_t& entry : p.lut)
                        entry = static_cast<uint16_t>(random() % 16384);
                    Bayer mosaic(rows, cols);
                    for (int i = 0; i < rows * cols; ++i)
                        mosaic.data[i] = static_cast<uint16_t>(random() % 16384);
                    const auto variant = Variants()[v]();
                    p.HandTo(*variant);
                    Rgb8 zeros(rows, cols, 0), ones(rows, cols, 255);
                    ASSERT_EQ(variant->Entwicklung(&mosaic, &zeros), 0);
                    ASSERT_EQ(variant->Entwicklung(&mosaic, &ones), 0);
                    EXPECT_EQ(zeros.Bytes(), ones.Bytes());
                }
}

TEST(DevelopmentVariantsB, RefusedInputsLeaveTheOutputAndLogOnlyTheStart)
{
    struct Case {
        const char* what;
        int rows, cols, outRows, outCols;
        bool table;
    };
    const Case cases[] = {
        {"output of another size", 16, 16, 16, 14, true},
        {"odd column count", 16, 15, 16, 15, true},
        {"no tone table", 16, 16, 16, 16, false},
        {"too small for the margins", 4, 4, 4, 4, true},
    };
    for (size_t v = 0; v < Variants().size(); ++v)
        for (const Case& c : cases) {
            SCOPED_TRACE("B00" + std::to_string(v + 1) + ": " + c.what);
            Parameters p;
            if (!c.table)
                p.lut.clear();
            const auto variant = Variants()[v]();
            p.HandTo(*variant);
            if (!c.table) {
                intptr_t none[4] = {};
                variant->SetDaten(none);
            }
            Bayer mosaic(c.rows, c.cols, 100);
            Rgb8 out(c.outRows, c.outCols, 9);
            EXPECT_EQ(variant->Entwicklung(&mosaic, &out), 1);
            EXPECT_EQ(out.Bytes(), std::vector<uint8_t>(out.Bytes().size(), 9));
            EXPECT_EQ(Steps(variant->GetZeitTabelle()), std::vector<std::string>{"Start"});
        }
}

TEST(DevelopmentVariantsB, OnlyTheToneTableTravelsInTheDataRecord)
{
    BMBildEntwicklungB004 variant;
    intptr_t record[4] = {1, 2, 3, 4};
    EXPECT_EQ(variant.SetDaten(record), 0);
    intptr_t back[4] = {9, 9, 9, 9};
    EXPECT_EQ(variant.GetDaten(back), 0);
    EXPECT_EQ(std::vector<intptr_t>(back, back + 4), (std::vector<intptr_t>{9, 9, 3, 9}));
}

TEST(DevelopmentVariantsB, DescriptionsKeepTheirBlanks)
{
    BMBildEntwicklungB001 b1;
    BMBildEntwicklungB002 b2;
    BMBildEntwicklungB006 b6;
    BMBildEntwicklungB009 b9;
    EXPECT_EQ(Lines(b1), (std::vector<std::string>{"Basisklasse der BildEntwicklung [BMBildEntwicklungB001]",
                                                   "Bayerblock-Farbsetzung",
                                                   "Farbtransformation (mit Weissabgleich)  + LUT",
                                                   "RGB-Interpolation der Zwischenfarben (3 Pixel )",
                                                   "Randspiegelung ( max. Rand = 3 )"}));
    EXPECT_EQ(Lines(b2)[3], "Farbtransformation (mit Weissabgleich)+ LUT");
    EXPECT_EQ(Lines(b6)[0], "Basisklasse der BildEntwicklung [BMBildEntwicklungB006]");
    EXPECT_EQ(Lines(b6)[3], "Gruen-Gruen-Differenzen werden berechnet (in der Umgebung)");
    EXPECT_EQ(Lines(b9).size(), 11u);
    EXPECT_EQ(Lines(b9)[2], "Gruen wird erweitert gemittelt");
    EXPECT_EQ(Lines(b9)[10], "Randspiegelung ( max. Rand = 6 )");
}

}  // namespace

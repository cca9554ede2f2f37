/*
 * Checks the Bayer demosaic code against hand-worked values, against a slow reference, and against
 * its own simpler kernels. Small wrappers run one kernel on a mosaic and return its three planes,
 * which the tests compare whole or site by site. The bilinear result is first matched to the
 * reference and then serves as the expected value for the frame and the small images of the
 * colour-difference demosaic, so a bilinear failure is the one to look at first. The tests share
 * no state, and random mosaics come from fixed seeds, so a failing size and layout can be
 * repeated.
 */
#include "camaccess/processing/DemosaicBilinear.h"
#include "camaccess/processing/DemosaicBinned.h"
#include "camaccess/processing/DemosaicColourDifference.h"
#include "camaccess/processing/DemosaicKernels.h"
#include "camaccess/processing/DemosaicLayout.h"
#include "camaccess/processing/DemosaicRow.h"
#include "camaccess/processing/ImageRows.h"

#include "DemosaicTestImages.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vyk::lumbrix {
namespace {

using test::ColourPlanes;
using test::RandomMosaic;

// The bilinear demosaic written plane by plane, pass by pass: scatter, green, then each
// colour vertically in its columns and horizontally on every row.
ColourPlanes ReferenceBilinear(std::int32_t layout, const std::vector<std::uint16_t>& s, std::int32_t w,
                               std::int32_t h)
{
    // The zero fill is overwritten at each site, because the scatter and the passes after it
    // together cover the three planes. Sites with no usable neighbour are set to 0 explicitly.
    ColourPlanes out(w, h, 0);
    // Returns 32 bits so that the sum of four 16-bit samples, at most 262140, cannot overflow
    // before the shift.
    const auto at = [&](std::int32_t x, std::int32_t y) -> std::uint32_t { return s[out.Index(x, y)]; };
    const auto isGreen = [&](std::int32_t x, std::int32_t y) { return bayer::GreenColumnParity(layout, y) == (x & 1); };
    // A mosaic row holds green and one other colour, so the row alone decides which plane a
    // non-green sample belongs to.
    const auto colourOf = [&](std::int32_t y) { return bayer::RowIsBlue(layout, y) ? &out.blue : &out.red; };
    for (std::int32_t y = 0; y < h; ++y) {
        for (std::int32_t x = 0; x < w; ++x) {
            (isGreen(x, y) ? out.green : *colourOf(y))[out.Index(x, y)] = s[out.Index(x, y)];
        }
    }
    // Green is filled from the mosaic and not from the plane being written, so the order of the
    // sites does not matter here.
    for (std::int32_t y = 0; y < h; ++y) {
        for (std::int32_t x = 0; x < w; ++x) {
            if (isGreen(x, y)) {
                continue;
            }
            std::uint32_t g = 0;
            const bool edgeColumn = x == 0 || x == w - 1;
            // The first and last rows use only horizontal neighbours. A corner copies its single
            // one, and an image one column wide has none there and gets 0.
            if (y == 0 || y == h - 1) {
                g = edgeColumn ? (w > 1 ? at(x == 0 ? 1 : x - 1, y) : 0) : (at(x - 1, y) + at(x + 1, y)) >> 1;
            } else {
                // The outer columns of the inner rows use only the vertical pair. Elsewhere the
                // four direct neighbours of a red or blue site are all green, and their sum is
                // shifted once, so there is a single rounding down.
                g = edgeColumn ? (at(x, y - 1) + at(x, y + 1)) >> 1
                               : (at(x, y - 1) + at(x - 1, y) + at(x + 1, y) + at(x, y + 1)) >> 2;
            }
            out.green[out.Index(x, y)] = static_cast<std::uint16_t>(g);
        }
    }
    // The value is the parity of the rows that carry the colour: one turn of the loop fills red
    // and the other blue, which one comes first depending on the layout.
    for (std::int32_t colourRow : {0, 1}) {
        std::vector<std::uint16_t>& p = *colourOf(colourRow);
        // Parity of the columns that carry the colour, the opposite of the green parity in the
        // same row.
        const std::int32_t cx = 1 - bayer::GreenColumnParity(layout, colourRow);
        for (std::int32_t x = cx; x < w; x += 2) {
            // Visits the rows that lack the colour, so the values read above and below are still
            // mosaic samples. Row 0 is among them only when the colour sits on odd rows, and it
            // then copies row 1.
            for (std::int32_t y = 1 - colourRow; y < h; y += 2) {
                std::uint32_t v = 0;
                if (y == 0) {
                    v = h > 1 ? p[out.Index(x, 1)] : 0;
                } else if (y == h - 1) {
                    v = p[out.Index(x, y - 1)];
                } else {
                    v = (std::uint32_t{p[out.Index(x, y - 1)]} + p[out.Index(x, y + 1)]) >> 1;
                }
                p[out.Index(x, y)] = static_cast<std::uint16_t>(v);
            }
        }
        // Has to follow the vertical pass, since it reads columns that are complete only now.
        // Sites with diagonal neighbours are thus rounded down twice: a left pair of 0 and 1 gives
        // 0, a right pair of 0 and 3 gives 1, and the result is 0, where a single mean of four
        // would give 1.
        for (std::int32_t y = 0; y < h; ++y) {
            for (std::int32_t x = 1 - cx; x < w; x += 2) {
                std::uint32_t v = 0;
                if (x == 0) {
                    v = w > 1 ? p[out.Index(1, y)] : 0;
                } else if (x == w - 1) {
                    v = p[out.Index(x - 1, y)];
                } else {
                    v = (std::uint32_t{p[out.Index(x - 1, y)]} + p[out.Index(x + 1, y)]) >> 1;
                }
                p[out.Index(x, y)] = static_cast<std::uint16_t>(v);
            }
        }
    }
    return out;
}

ColourPlanes Bilinear(std::int32_t layout, const std::vector<std::uint16_t>& s, std::int32_t w, std::int32_t h)
{
    ColourPlanes out(w, h);
    DemosaicBilinearImage(layout, s.data(), w, h, 16, out.red.data(), out.green.data(), out.blue.data());
    return out;
}

ColourPlanes BilinearOfForm(std::int32_t layout, std::vector<std::uint16_t>& s, std::int32_t w, std::int32_t h,
                            gravimund::simd::Form form)
{
    ImageRows in;
    ImageRows rgb;
    ColourPlanes out(w, h);
    in.AttachMono(s.data(), w, h, 16);
    rgb.AttachRgb(out.red.data(), out.green.data(), out.blue.data(), w, h, 16);
    // Goes below the image-level call so that the caller can choose the kernel form. The planes
    // are passed in the reverse of the order in which they were attached.
    DemosaicBilinear(layout, in.First(), w, h, rgb.Third(), rgb.Second(), rgb.First(), form);
    return out;
}

ColourPlanes ColourDifference(std::int32_t layout, const std::vector<std::uint16_t>& s, std::int32_t w,
                              std::int32_t h)
{
    ColourPlanes out(w, h);
    DemosaicColourDifferenceImage(layout, s.data(), w, h, 16, out.red.data(), out.green.data(), out.blue.data());
    return out;
}

// The kernel alone, without its border frame, on a GRBG mosaic.
ColourPlanes ColourDifferenceKernel(std::vector<std::uint16_t>& mosaic, std::int32_t w, std::int32_t h)
{
    ImageRows in;
    ImageRows rgb;
    ColourPlanes out(w, h);
    in.AttachMono(mosaic.data(), w, h, 16);
    rgb.AttachRgb(out.red.data(), out.green.data(), out.blue.data(), w, h, 16);
    DemosaicColourDifference(in, rgb, 0);
    return out;
}

TEST(DemosaicLayout, TablesAndCodes)
{
    // Layout 0 starts G R / B G. Swapping its columns gives layout 1 (R G / G B), transposing it
    // gives 2 (G B / R G), and swapping its rows gives 3 (B G / G R). Layouts 1 and 3 are their
    // own transpose.
    for (std::int32_t l = 0; l < 4; ++l) {
        EXPECT_EQ(bayer::ColumnShift(l), (std::array{1, 0, 3, 2})[static_cast<std::size_t>(l)]);
        EXPECT_EQ(bayer::Transpose(l), (std::array{2, 1, 0, 3})[static_cast<std::size_t>(l)]);
        EXPECT_EQ(bayer::RowShift(l), 3 - l);
    }
    // Codes count from 1 and layouts from 0.
    EXPECT_EQ(bayer::LayoutOfCode(1), 0);
    EXPECT_EQ(bayer::LayoutOfCode(4), 3);
    // Codes outside 1..4 must not index past the layout tables.
    EXPECT_EQ(bayer::LayoutOfCode(0), 0);
    EXPECT_EQ(bayer::LayoutOfCode(5), 0);
}

TEST(DemosaicBilinear, TwoByTwoGrbg)
{
    const std::vector<std::uint16_t> mosaic = {100, 200, 300, 400};  // G1 R / B G2
    // The only red and the only blue sample spread over the whole image. Green stays within its
    // row, because both rows are outer rows: the red site takes 100 from its left and not the mean
    // of 100 and 400.
    const ColourPlanes out = Bilinear(0, mosaic, 2, 2);
    EXPECT_EQ(out.red, (std::vector<std::uint16_t>(4, 200)));
    EXPECT_EQ(out.blue, (std::vector<std::uint16_t>(4, 300)));
    EXPECT_EQ(out.green, (std::vector<std::uint16_t>{100, 100, 400, 400}));
}

// Both kernel forms; widths around the vector form's sixteen columns, full 16-bit samples (the
// vector form's means of four never see a sum wider than 16 bits).
TEST(DemosaicBilinear, MatchesThePassByPassFormOnRandomMosaics)
{
    using gravimund::simd::Form;
    const std::pair<std::int32_t, std::int32_t> sizes[] = {{1, 1},  {1, 7},  {7, 1},  {2, 3},  {3, 2},
                                                           {5, 5},  {16, 9}, {17, 3}, {18, 4}, {33, 20},
                                                           {34, 5}, {50, 4}, {67, 7}};
    // Advances with each mosaic, so every size and layout gets its own samples while a rerun gets
    // the same ones.
    std::uint32_t seed = 1;
    for (const auto& [w, h] : sizes) {
        for (std::int32_t layout = 0; layout < 4; ++layout) {
            auto mosaic = RandomMosaic(w, h, 16, seed++);
            const ColourPlanes reference = ReferenceBilinear(layout, mosaic, w, h);
            EXPECT_TRUE(Bilinear(layout, mosaic, w, h) == reference) << w << "x" << h << " layout " << layout;
            for (const Form form : {Form::Plain, Form::Avx2}) {
                EXPECT_TRUE(BilinearOfForm(layout, mosaic, w, h, form) == reference)
                    << w << "x" << h << " layout " << layout << " form " << static_cast<int>(form);
            }
        }
    }
}

TEST(DemosaicColourDifference, GreySceneStaysGrey)
{
    for (std::int32_t layout = 0; layout < 4; ++layout) {
        // With equal samples each colour difference is 0 and each mean is exact, so no rounding is
        // allowed for. The side of 31 is one more than the 30 that SmallImagesUseTheBilinearKernel
        // expects to be handled as bilinear.
        for (const auto& [w, h] : {std::pair{40, 36}, std::pair{8, 8}, std::pair{31, 31}}) {
            const std::vector<std::uint16_t> mosaic(static_cast<std::size_t>(w * h), 1234);
            const ColourPlanes out = ColourDifference(layout, mosaic, w, h);
            for (const auto* plane : {&out.red, &out.green, &out.blue}) {
                EXPECT_TRUE(std::all_of(plane->begin(), plane->end(), [](std::uint16_t v) { return v == 1234; }))
                    << w << "x" << h << " layout " << layout;
            }
        }
    }
}

TEST(DemosaicColourDifference, DifferencesAreClamped)
{
    // GRBG with every odd column 65535 and every even one 0: reds of 65535 beside greens of
    // 0, blues of 0 beside greens of 65535.
    const std::int32_t w = 6;
    const std::int32_t h = 6;
    std::vector<std::uint16_t> mosaic(static_cast<std::size_t>(w * h));
    for (std::size_t i = 0; i < mosaic.size(); ++i) {
        // The index parity equals the column parity only because the width is even; an odd width
        // would turn the stripes into a checkerboard.
        mosaic[i] = (i & 1) != 0 ? 65535 : 0;
    }
    const ColourPlanes out = ColourDifferenceKernel(mosaic, w, h);
    // Green 65535 at (1, 1) plus the mean red difference of rows 0 and 2 (43690 and 32768);
    // green 0 at (0, 2) plus the blue differences of rows 1 and 3 (−32767).
    EXPECT_EQ(out.red[out.Index(1, 1)], 65535);
    // Both sums leave the 16-bit range. Wrapped instead of clamped, 65535 + 38229 would come out
    // as 38228 in red, and −32767 as 32769 in blue.
    EXPECT_EQ(out.blue[out.Index(0, 2)], 0);
    // 0xABCD is what an unwritten site of ColourPlanes holds, as the DemosaicBinned test also
    // relies on, so this checks that the kernel writes red and blue everywhere.
    for (std::size_t i = 0; i < out.Size(); ++i) {
        EXPECT_NE(out.red[i], 0xABCD);
        EXPECT_NE(out.blue[i], 0xABCD);
    }
}

TEST(DemosaicColourDifference, FrameIsTheBilinearDemosaicOfItsStrips)
{
    const std::int32_t w = 48;
    const std::int32_t h = 41;
    for (std::int32_t layout = 0; layout < 4; ++layout) {
        const auto mosaic = RandomMosaic(w, h, 14, 40U + static_cast<std::uint32_t>(layout));
        const ColourPlanes out = ColourDifference(layout, mosaic, w, h);
        // The top strip is rows 0..18 with the layout as it is; its rows 0..17 are kept.
        const std::vector<std::uint16_t> top(mosaic.begin(), mosaic.begin() + 19 * w);
        // Row 18 is needed only as the lower neighbour of row 17. As the last row of the strip it
        // gets the edge treatment itself and is not compared.
        const ColourPlanes strip = Bilinear(layout, top, w, 19);
        for (std::int32_t y = 0; y < 18; ++y) {
            // Skips 16 columns on the left and 14 on the right, which belong to the side strips.
            // The left strip is compared over the full height below, so the left corners follow
            // the columns and not the rows.
            for (std::int32_t x = 16; x < w - 14; ++x) {
                ASSERT_EQ(out.green[out.Index(x, y)], strip.green[strip.Index(x, y)]) << x << "," << y;
                ASSERT_EQ(out.red[out.Index(x, y)], strip.red[strip.Index(x, y)]) << x << "," << y;
            }
        }
        // The bottom strip starts on row 28 (even): rows 29..40 are kept.
        const std::vector<std::uint16_t> bottom(mosaic.begin() + 28 * w, mosaic.end());
        // The 13 rows are 28 to 40. The even start keeps the layout unchanged, and row 28 only
        // serves as the upper neighbour of row 29.
        const ColourPlanes lower = Bilinear(layout, bottom, w, 13);
        for (std::int32_t y = 29; y < h; ++y) {
            for (std::int32_t x = 16; x < w - 14; ++x) {
                ASSERT_EQ(out.blue[out.Index(x, y)], lower.blue[lower.Index(x, y - 28)]) << x << "," << y;
            }
        }
        // The left strip, columns 0..16 read as rows, has the transposed layout.
        std::vector<std::uint16_t> columns(static_cast<std::size_t>(17 * h));
        for (std::int32_t c = 0; c < 17; ++c) {
            for (std::int32_t y = 0; y < h; ++y) {
                // Column c becomes row c of an image h wide, which is why the result is read back
                // with swapped coordinates.
                columns[static_cast<std::size_t>(c * h + y)] = mosaic[static_cast<std::size_t>(y * w + c)];
            }
        }
        // A plain crop of the columns would not do as the expected value. Transposing makes the
        // kernel average along the image rows first, which changes the rounding of red and blue at
        // diagonal sites, and it also swaps the edge rules in the corners.
        const ColourPlanes left = Bilinear(bayer::Transpose(layout), columns, h, 17);
        for (std::int32_t c = 0; c < 16; ++c) {
            for (std::int32_t y = 0; y < h; ++y) {
                ASSERT_EQ(out.red[out.Index(c, y)], left.red[left.Index(y, c)]) << c << "," << y;
                ASSERT_EQ(out.green[out.Index(c, y)], left.green[left.Index(y, c)]) << c << "," << y;
            }
        }
    }
}

TEST(DemosaicColourDifference, SmallImagesUseTheBilinearKernel)
{
    // Each size has at least one side of 30 or less. One short side is enough for the whole image
    // to be expected as bilinear, however long the other side is.
    for (const auto& [w, h] : {std::pair{8, 8}, std::pair{30, 64}, std::pair{64, 30}, std::pair{1, 40}, std::pair{40, 1}}) {
        const auto mosaic = RandomMosaic(w, h, 16, 7);
        EXPECT_TRUE(ColourDifference(2, mosaic, w, h) == Bilinear(2, mosaic, w, h)) << w << "x" << h;
    }
}

TEST(DemosaicColourDifference, InteriorUsesInterpolatedDifferences)
{
    // Green 100 everywhere, red sites 160 on row 0, 120 on row 2 (GRBG): the red of the green
    // site between the red rows is 100 + ((60 + 20) >> 1).
    const std::int32_t w = 8;
    const std::int32_t h = 8;
    std::vector<std::uint16_t> mosaic(static_cast<std::size_t>(w * h), 100);
    for (std::int32_t x = 1; x < w; x += 2) {
        // Only red rows 0 and 2 are raised. The two different levels make the vertical mean
        // distinguishable from a copy of either row.
        mosaic[static_cast<std::size_t>(x)] = 160;
        mosaic[static_cast<std::size_t>(2 * w + x)] = 120;
    }
    const ColourPlanes out = ColourDifferenceKernel(mosaic, w, h);
    EXPECT_EQ(out.red[out.Index(3, 1)], 140);
    // A green site between two reds of 160 on its own row: both differences are 60, so the result
    // is 100 + 60.
    EXPECT_EQ(out.red[out.Index(2, 0)], 160);
    // Blue differs from green nowhere, so the raised reds must leave it at 100.
    EXPECT_EQ(out.blue[out.Index(0, 0)], 100);
}

TEST(DemosaicRow, SitesAndEdges)
{
    // GRBG row 0 seen as row type 3: red is the row's colour, green at even columns.
    const std::uint16_t above[4] = {10, 20, 30, 40};
    const std::uint16_t centre[4] = {100, 200, 300, 400};
    const std::uint16_t below[4] = {50, 60, 70, 80};
    std::uint16_t r[6] = {};
    std::uint16_t g[6] = {};
    std::uint16_t b[6] = {};
    // The row type is the layout whose second row matches the centre row: layout 3 is B G / G R,
    // so type 3 means G R. The return value counts the columns really computed, 4 here, and not
    // the 6 that are filled.
    EXPECT_EQ(DemosaicRow(above, centre, below, 4, 0, 1, 3, r, g, b, 6), 4);
    // Column 0 green: red = right, blue = (above + below) >> 1.
    EXPECT_EQ(g[0], 100);
    EXPECT_EQ(r[0], 200);
    EXPECT_EQ(b[0], 30);
    // Column 1 red: green = 4-mean, blue = diagonal mean.
    EXPECT_EQ(g[1], (100 + 300 + 20 + 60) >> 2);
    EXPECT_EQ(r[1], 200);
    EXPECT_EQ(b[1], (10 + 30 + 50 + 70) >> 2);
    // Column 2 green: red = (left + right) >> 1.
    EXPECT_EQ(r[2], 300);
    // Last column red: green = (above + below) >> 1, blue from the column to the left.
    EXPECT_EQ(g[3], 60);
    // There is no column to the right, so only the left diagonal pair counts: (30 + 70) >> 1.
    EXPECT_EQ(b[3], 50);
    // The rest repeats the last sample.
    EXPECT_EQ(r[5], 400);
    EXPECT_EQ(g[4], 60);
    // With a step of 2 from column 1 only the red sites are taken.
    EXPECT_EQ(DemosaicRow(above, centre, below, 4, 1, 2, 3, r, g, b, 6), 2);
    // The outputs are packed: source columns 1 and 3 land in entries 0 and 1.
    EXPECT_EQ(r[0], 200);
    EXPECT_EQ(r[1], 400);
    // A one-column row reads nothing beside it.
    EXPECT_EQ(DemosaicRow(above, centre, below, 1, 0, 1, 2, r, g, b, 1), 1);
    EXPECT_EQ(r[0], 100);
    // The site is red and has no diagonal neighbours, so blue becomes 0. The call before left 40
    // in this entry, so the 0 must have been written.
    EXPECT_EQ(b[0], 0);
}

TEST(DemosaicSubsampled, RowStepTwoAveragesTheRowsBetween)
{
    const std::int32_t w = 12;
    const std::int32_t h = 5;
    const auto mosaic = RandomMosaic(w, h, 12, 3);
    ColourPlanes out(w / 3, 2 * h);
    // Takes columns 0, 3, 6 and 9 and makes two output rows per source row, so source row y lands
    // in output row 2y.
    DemosaicSubsampled(1, mosaic.data(), w, h, 12, 0, 3, 2, out.red.data(), out.green.data(), out.blue.data(),
                       out.width, out.height);
    // Even rows are DemosaicRow of their source rows (row 0 mirrors row 1).
    ColourPlanes row(out.width, 1);
    const auto src = [&](std::int32_t y) { return mosaic.data() + y * w; };
    // RowShift turns the layout into the type of row 0: layout 1 gives type 2, whose second row is
    // R G. Even source rows share this type, so it also holds for row 4 below.
    DemosaicRow(src(1), src(0), src(1), w, 0, 3, bayer::RowShift(1), row.red.data(), row.green.data(),
                row.blue.data(), row.width);
    EXPECT_TRUE(std::equal(row.red.begin(), row.red.end(), out.red.begin()));
    // Row 4 is the last one, so row 3 stands in for the missing row below it.
    DemosaicRow(src(3), src(4), src(3), w, 0, 3, bayer::RowShift(1), row.red.data(), row.green.data(),
                row.blue.data(), row.width);
    EXPECT_TRUE(std::equal(row.green.begin(), row.green.end(), out.green.begin() + 8 * out.width));
    for (std::int32_t x = 0; x < out.width; ++x) {
        // Odd rows are means of finished output rows, not of mosaic rows, which would mix
        // different colours.
        EXPECT_EQ(out.blue[out.Index(x, 3)], (out.blue[out.Index(x, 2)] + out.blue[out.Index(x, 4)]) >> 1);
        // The last output row has nothing below it to average with and repeats row 8.
        EXPECT_EQ(out.blue[out.Index(x, 9)], out.blue[out.Index(x, 8)]);
        EXPECT_EQ(out.red[out.Index(x, 7)], (out.red[out.Index(x, 6)] + out.red[out.Index(x, 8)]) >> 1);
    }
}

TEST(RedoDemosaicBorders, RecomputesOnlyTheBorders)
{
    const std::int32_t w = 20;
    const std::int32_t h = 18;
    for (std::int32_t layout = 0; layout < 4; ++layout) {
        const auto mosaic = RandomMosaic(w, h, 14, 11U + static_cast<std::uint32_t>(layout));
        ColourPlanes full(w, h);
        DemosaicSubsampled(layout, mosaic.data(), w, h, 14, 0, 1, 1, full.red.data(), full.green.data(),
                           full.blue.data(), w, h);
        // The planes start at 7 so that a write outside the border shows up as a changed value.
        ColourPlanes redone(w, h, 7);
        RedoDemosaicBorders(layout, mosaic.data(), w, h, 14, 0, 1, 1, redone.red.data(), redone.green.data(),
                            redone.blue.data(), w, h, {6, 6, 6, 6});
        for (std::int32_t y = 0; y < h; ++y) {
            for (std::int32_t x = 0; x < w; ++x) {
                const bool border = y < 6 || y >= h - 6 || x < 6 || x >= w - 6;
                const std::size_t i = full.Index(x, y);
                if (!border) {
                    ASSERT_EQ(redone.green[i], 7);
                } else if (y >= 6 && y < h - 6 && x > 0 && x < w - 1) {
                    // Columns read down the source agree with the row kernel away from the
                    // outer rows and columns in green, the 4-mean being symmetric.
                    ASSERT_EQ(redone.green[i], full.green[i]) << x << "," << y << " layout " << layout;
                } else if (y < 6 || y >= h - 6) {
                    // Covers the full width of the top and bottom bands, so the corners here must
                    // agree with the row kernel, unlike the left corners of the colour-difference
                    // frame.
                    ASSERT_EQ(redone.red[i], full.red[i]) << x << "," << y << " layout " << layout;
                }
            }
        }
    }
}

TEST(UpsampleLine2x, DoublesInPlace)
{
    std::uint16_t line[6] = {10, 21, 40, 0, 0, 0};
    // Three samples fill six places: the originals go to the even ones and rounded-down means
    // between them, such as (10 + 21) >> 1 = 15. The last sample has no successor and is repeated.
    // Place 1 holds 21 at first and 15 at the end, so a sample must be read before its place is
    // reused.
    UpsampleLine2x(line, 6);
    EXPECT_EQ((std::vector<std::uint16_t>(line, line + 6)), (std::vector<std::uint16_t>{10, 15, 21, 30, 40, 40}));
    std::uint16_t odd[5] = {1, 4, 9, 0, 0};
    // With an odd length the last sample falls exactly on the last place, and nothing is repeated.
    UpsampleLine2x(odd, 5);
    EXPECT_EQ((std::vector<std::uint16_t>(odd, odd + 5)), (std::vector<std::uint16_t>{1, 2, 4, 6, 9}));
}

TEST(WindowOutputSize, EdgesOfTheImageAndEvenFactors)
{
    // One factor serves both axes. A result of 0 means the window is accepted and 1 that it is
    // rejected.
    struct Case {
        std::int32_t left, top, width, height, binning;
        std::int32_t result, outWidth, outHeight;
    };
    const Case cases[] = {
        {0, 0, 10, 10, 4, 0, 3, 3},   // (10 − 2) / 4 + 1
        {0, 0, 10, 10, 3, 0, 3, 3},   // 3 counts as 4
        {62, 0, 2, 2, 1, 0, 2, 2},
        {64, 0, 1, 1, 1, 1, 0, 0},    // left at the width
        {0, 48, 1, 1, 1, 1, 0, 0},    // top at the height
        {63, 47, 2, 2, 1, 0, 2, 2},   // rounded down to (62, 46)
        {0, 0, 1, 1, 2, 0, 1, 1},
    };
    for (const Case& c : cases) {
        OutputSize size;
        EXPECT_EQ(WindowOutputSize(64, 48, c.left, c.top, c.width, c.height, c.binning, c.binning, size), c.result)
            << c.left << "," << c.top << " " << c.width << "x" << c.height << " /" << c.binning;
        // The sizes listed for rejected windows are placeholders and are not compared.
        if (c.result == 0) {
            EXPECT_EQ(size.width, c.outWidth);
            EXPECT_EQ(size.height, c.outHeight);
        }
    }
}

TEST(DemosaicBinned, CellsPerBlockWithinTheBits)
{
    const std::int32_t w = 16;
    const std::int32_t h = 12;
    auto mosaic = RandomMosaic(w, h, 16, 5);
    // Window (3, 2) 11 × 9 with factor 3 → origin (2, 2), factor 4: 3 × 2 blocks.
    ColourPlanes out(3, 2);
    // The samples have 16 bits but the call states 12, so values above 4095 occur and have to be
    // limited.
    DemosaicBinned(0, mosaic.data(), w, 12, 3, 2, 11, 9, 3, 3, out.red.data(), out.green.data(), out.blue.data(), 3);
    for (std::int32_t by = 0; by < 2; ++by) {
        for (std::int32_t bx = 0; bx < 3; ++bx) {
            // Top left of the 2 × 2 cell that opens a block. The origin is even, so the cell reads
            // G R / B G as in layout 0, and the rest of the 4 × 4 block does not count.
            const std::size_t tl = static_cast<std::size_t>((2 + 4 * by) * w + 2 + 4 * bx);
            const std::size_t i = out.Index(bx, by);
            EXPECT_EQ(out.red[i], std::min<std::uint32_t>(mosaic[tl + 1], 4095));
            EXPECT_EQ(out.blue[i], std::min<std::uint32_t>(mosaic[tl + w], 4095));
            // The mean is taken before the limit: greens of 8000 and 0 give 4000, where limiting
            // first would give 2047.
            EXPECT_EQ(out.green[i], std::min<std::uint32_t>((std::uint32_t{mosaic[tl]} + mosaic[tl + w + 1]) >> 1, 4095));
            EXPECT_LE(out.green[i], 4095);
        }
    }
    // An odd window with factor 2 gives no block whose cell leaves the window.
    ColourPlanes narrow(2, 1);
    // The window is 3 wide, which gives (3 − 2) / 2 + 1 = 1 block. The planes have room for two,
    // so the second must keep its fill.
    DemosaicBinned(3, mosaic.data(), w, 16, 12, 10, 3, 2, 2, 2, narrow.red.data(), narrow.green.data(),
                   narrow.blue.data(), 2);
    EXPECT_EQ(narrow.red[1], 0xABCD);
    // Layout 3 has red at the lower right of the cell, here column 13 of row 11.
    EXPECT_EQ(narrow.red[0], mosaic[static_cast<std::size_t>(11 * w + 13)]);
}

}  // namespace
}  // namespace vyk::lumbrix

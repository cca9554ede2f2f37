/*
 * Checks how C42Lut turns a line, gamma, contrast, brightness or window setting into a table of
 * 16-bit entries, and how C42Curve evaluates single points. Setting parameters leaves the table
 * unbuilt; GetTable builds it, while GetVal and GetNormVal also answer without that call. Expected
 * entries are mostly worked out on the unit square, where index 255 stands for x = 1 and value 255
 * for y = 1. Resizing, merging and copying are checked for what they do to a table that already
 * exists and to one that does not.
 */
#include "app/util/C42Lut.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// One straight line y = slope * x + offset on the unit square, with the table entries it must
// give.
struct LineCase {
    double slope;
    double offset;
    std::vector<std::pair<int, int>> entries;  // index, expected value
};

TEST(C42LutTest, StraightLinesIncludingThoseThatMissTheSquare)
{
    // With 256 entries the value is slope * index + offset * 255, cut to 0..255. For slope 2 and
    // offset -0.4, index 52 gives 104 - 102 = 2, index 178 gives 254, and index 179 gives 256,
    // which is cut to 255. The constant 0.5 gives 127.5 and is rounded up to 128.
    const std::vector<LineCase> cases = {
        {2, -0.4, {{0, 0}, {51, 0}, {52, 2}, {100, 98}, {178, 254}, {179, 255}, {255, 255}}},
        {-1, 1, {{0, 255}, {128, 127}, {255, 0}}},
        // No curve on its own: a constant table of the line's value on the square.
        {0, 0.5, {{0, 128}, {100, 128}, {255, 128}}},
        {0, 1.7, {{0, 255}, {255, 255}}},
        {0, -0.3, {{0, 0}, {255, 0}}},
        {1, 2, {{0, 255}, {255, 255}}},
        {1, -2, {{0, 0}, {255, 0}}},
        {-1, 3, {{0, 255}, {255, 255}}},
        {-1, -0.5, {{0, 0}, {255, 0}}},
    };
    for (const LineCase& c : cases) {
        C42Lut lut;
        lut.SetParam1(c.slope, c.offset);
        const std::uint16_t* table = lut.GetTable();
        ASSERT_NE(table, nullptr);
        for (const auto& [index, expected] : c.entries) {
            EXPECT_EQ(table[index], expected) << "slope " << c.slope << " offset " << c.offset << " entry " << index;
            EXPECT_EQ(lut.GetVal(index), expected);
        }
        // The normalised value must stay within 0..1 even for lines that run wholly outside the
        // square.
        const double norm = lut.GetNormVal(0.5);
        EXPECT_GE(norm, 0.0);
        EXPECT_LE(norm, 1.0);
    }
}

TEST(C42LutTest, IndexesOutsideTheTableAndLimitedParameters)
{
    C42Lut lut;
    // A new table is the identity with 256 entries. 0xFFFF marks an index outside it, on either
    // side.
    EXPECT_EQ(lut.GetVal(256), 0xFFFF);
    EXPECT_EQ(lut.GetVal(-1), 0xFFFF);
    EXPECT_EQ(lut.GetVal(77), 77);
    // Gamma and contrast are held just inside -1..1, so 1.5 becomes 0.999999 and -4 becomes
    // -0.999999.
    lut.SetParam2(1.5, 3);
    EXPECT_EQ(lut.GetD1(), 0.999999);
    EXPECT_EQ(lut.GetType(), C42Lut::kGamma);
    lut.SetParam3(-4);
    EXPECT_EQ(lut.GetD1(), -0.999999);
    EXPECT_EQ(lut.GetD2(), 0);
    lut.SetParam4(0.25);
    EXPECT_EQ(lut.GetD2(), 0.5);
    EXPECT_FALSE(lut.IsTableValid());
    lut.Reset();
    EXPECT_EQ(lut.GetType(), C42Lut::kIdentity);
    EXPECT_EQ(lut.GetD1(), 0);
}

TEST(C42LutTest, MergeNeedsMatchingLevelsAndComposesTables)
{
    C42Lut wide;
    // Merging feeds the output of the first table into the second as its index. 65536 levels do
    // not fit a table with 256 entries, so the merge is refused.
    wide.SetDim(256, 65536);
    C42Lut narrow;
    EXPECT_FALSE(wide.Merge(narrow));

    C42Lut falling;
    falling.SetParam1(-1, 1);
    C42Lut again;
    again.SetParam1(-1, 1);
    // Falling twice gives 255 - (255 - i) = i. The result is still typed as a plain table,
    // although its entries equal the identity.
    ASSERT_TRUE(falling.Merge(again));
    EXPECT_EQ(falling.GetType(), C42Lut::kTable);
    // A step of 17 hits both ends, since 15 * 17 = 255.
    for (int i = 0; i < 256; i += 17) {
        EXPECT_EQ(falling.GetVal(i), i);
    }
    // An identity second changes nothing; an identity first becomes the second.
    C42Lut identity;
    ASSERT_TRUE(again.Merge(identity));
    EXPECT_EQ(again.GetType(), C42Lut::kLine);
    ASSERT_TRUE(identity.Merge(again));
    EXPECT_EQ(identity.GetType(), C42Lut::kLine);
    EXPECT_EQ(identity.GetVal(0), 255);
}

TEST(C42LutTest, LinearCurveEndsFlatOrByItsEndMode)
{
    C42Curve curve;
    ASSERT_TRUE(curve.Init(C42Curve::kLinear, 2));
    curve.SetPoint(0, 0, 0.2);
    curve.SetPoint(1, 1, 0.8);
    // The two points lie on y = 0.2 + 0.6 * x. Beyond them the default end mode yields 1 and 0
    // here, not the end points' own 0.8 and 0.2.
    EXPECT_DOUBLE_EQ(curve.Eval(0.5), 0.5);
    EXPECT_DOUBLE_EQ(curve.Eval(2.0), 1.0);
    EXPECT_DOUBLE_EQ(curve.Eval(-1.0), 0.0);
    // End mode 3 continues the line: x = 1.2 gives 0.2 + 0.72 = 0.92 and x = -0.1 gives 0.14. At x
    // = 2 the line would reach 1.4 and is cut to 1.
    curve.SetEndMode(3);
    EXPECT_DOUBLE_EQ(curve.Eval(1.2), 0.92);
    EXPECT_DOUBLE_EQ(curve.Eval(2.0), 1.0);
    EXPECT_DOUBLE_EQ(curve.Eval(-0.1), 0.14);
    C42Curve empty;
    // -1 is the answer of a curve without points. It lies outside 0..1 and so cannot be taken for
    // a value.
    EXPECT_EQ(empty.Eval(0.5), -1);
    EXPECT_FALSE(empty.Init(C42Curve::kLinear, 0));
}

TEST(C42LutTest, BrightnessSplineAndContrastCurve)
{
    C42Lut brightness;
    brightness.SetParam4(0);
    C42Lut contrast;
    contrast.SetParam3(0);
    for (C42Lut* lut : {&brightness, &contrast}) {
        const std::uint16_t* table = lut->GetTable();
        ASSERT_NE(table, nullptr);
        for (int i = 0; i < 256; ++i) {
            // A setting of 0 must reproduce the identity, give or take one rounding step. The
            // entry is promoted to int, so the difference may be negative without wrapping.
            EXPECT_LE(std::abs(table[i] - i), 1) << "type " << lut->GetType() << " entry " << i;
        }
    }
    brightness.SetParam4(0.5);
    EXPECT_DOUBLE_EQ(brightness.GetNormVal(0.25), 0.421875);

    // A steeper contrast darkens the lower half and brightens the upper half.
    contrast.SetParam3(0.5);
    EXPECT_LT(contrast.GetVal(64), 64);
    EXPECT_GT(contrast.GetVal(192), 192);
    EXPECT_EQ(contrast.GetVal(0), 0);
    EXPECT_EQ(contrast.GetVal(255), 255);
}

TEST(C42LutTest, GammaModelsBrightenForPositiveAndDarkenForNegativeValues)
{
    for (int model = 2; model <= 6; ++model) {
        for (double gamma : {0.5, -0.5}) {
            C42Lut lut;
            lut.SetParam2(gamma, model);
            const std::uint16_t* table = lut.GetTable();
            ASSERT_NE(table, nullptr);
            ASSERT_NE(lut.GetCurveObject(), nullptr);
            // The gamma model number is also passed on as the end mode of the curve.
            EXPECT_EQ(lut.GetCurveObject()->GetEndMode(), model);
            if (gamma > 0) {
                // Each bound lies 12 away from the neutral value 128, so a barely visible change
                // would fail.
                EXPECT_GT(table[128], 140) << "model " << model;
            } else {
                EXPECT_LT(table[128], 116) << "model " << model;
            }
            // The models need not hit the corners exactly; what they share is that no entry is
            // lower than the one before it.
            EXPECT_LE(table[0], 12);
            EXPECT_GE(table[255], 240);
            for (int i = 1; i < 256; ++i) {
                EXPECT_GE(table[i], table[i - 1]) << "model " << model << " gamma " << gamma << " entry " << i;
            }
        }
    }
}

TEST(C42LutTest, SetDimRebuildsValidTables)
{
    C42Lut identity;
    ASSERT_NE(identity.GetTable(), nullptr);
    // The table was already built, so the new size takes effect at once: 4096 entries of 2 bytes
    // make 8192.
    identity.SetDim(4096, 4096);
    EXPECT_TRUE(identity.IsTableValid());
    EXPECT_EQ(identity.GetTableBytes(), 8192);
    EXPECT_EQ(identity.GetEntries()[1234], 1234);
    EXPECT_EQ(identity.GetEntries()[4095], 4095);

    std::vector<std::uint16_t> falling(256);
    for (int i = 0; i < 256; ++i) {
        falling[i] = static_cast<std::uint16_t>(255 - i);
    }
    C42Lut table;
    table.SetTable(falling);
    // Stretching 256 entries to 511 puts each old entry at twice its index. Entry 255 falls at old
    // position 127.5, between the values 128 and 127, and 128 is expected. The ends keep 255 and
    // 0.
    table.SetDim(511, 256);
    const std::uint16_t* entries = table.GetTable();
    ASSERT_NE(entries, nullptr);
    EXPECT_EQ(entries[0], 255);
    EXPECT_EQ(entries[255], 128);
    EXPECT_EQ(entries[510], 0);

    // Without a valid table nothing is built until it is asked for.
    C42Lut line;
    line.SetParam1(-1, 1);
    line.SetDim(16, 16);
    EXPECT_FALSE(line.IsTableValid());
    EXPECT_EQ(line.GetVal(0), 15);
}

TEST(C42LutTest, CopiesAreDeep)
{
    C42Lut source;
    source.SetParam1(2, -0.4);
    ASSERT_NE(source.GetTable(), nullptr);
    C42Lut copy(source);
    source.SetParam1(-1, 1);
    ASSERT_TRUE(copy.IsTableValid());
    // The copy owns its entries, so changing the source leaves it alone: entry 100 is still 2 *
    // 100 - 102 = 98.
    EXPECT_NE(copy.GetEntries(), source.GetEntries());
    EXPECT_EQ(copy.GetVal(100), 98);
    EXPECT_EQ(copy.GetType(), C42Lut::kLine);
    C42Lut assigned;
    // The source has had no table request since its last change, and the assigned object must
    // still evaluate the falling line.
    assigned = source;
    EXPECT_EQ(assigned.GetVal(0), 255);
}

TEST(C42LutTest, WindowCurvesWithVerticalSteps)
{
    // Lower point above the axis and a rising window: (0, 0), (0, 1), (1, 1).
    C42Lut window;
    window.SetWindow(0.2, 0.5, 0.8, 0.9);
    // At x = 0 the curve has two values because of the vertical step, and the upper one counts.
    EXPECT_DOUBLE_EQ(window.GetNormVal(0), 1.0);
    EXPECT_EQ(window.GetVal(0), 255);
    EXPECT_EQ(window.GetVal(200), 255);

    C42Lut ramp;
    // The ramp rises from 0.25 to 0.75, so 0.5 is halfway up.
    ramp.SetWindow(0.25, 0, 0.75, 1);
    EXPECT_EQ(ramp.GetVal(0), 0);
    EXPECT_EQ(ramp.GetVal(255), 255);
    EXPECT_NEAR(ramp.GetNormVal(0.5), 0.5, 1e-12);
}

} // namespace

// HighFrame row resampling: the row kernels, the smoothing and its delay store, the colour
// differences with their limits, the border fill and the checks that keep a run in its planes.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "HighFrameFixture.h"
#include "imaging/demosaic/HFFarbinterpolationC000.h"

namespace {

using demosaic_test::Plane;
using demosaic_test::Region;
using demosaic_test::RgbPlanes;
using Run = int (HFFarbinterpolationC000::*)(CBereich_Offset*, CI2Matrix*, CI2Matrix*, CI2Matrix*, CI2Matrix*);

struct Variant {
    const char* name;
    Run run;
    int columnsPerGroup;
    bool twoRows;
};
const Variant kVariants[] = {
    {"10_2 1_1", &HFFarbinterpolationC000::Interpolate_10_2__1_1, 2, false},
    {"10_4 1_1", &HFFarbinterpolationC000::Interpolate_10_4__1_1, 4, false},
    {"10_4 1_2", &HFFarbinterpolationC000::Interpolate_10_4__1_2, 4, true},
    {"10_8 1_2", &HFFarbinterpolationC000::Interpolate_10_8__1_2, 8, true},
};

int RunOn(HFFarbinterpolationC000& object, const Variant& v, const CBereich_Offset& area, Plane& mosaic, RgbPlanes& out)
{
    CBereich_Offset region = area;
    return (object.*v.run)(&region, &mosaic.matrix, &out.red.matrix, &out.green.matrix, &out.blue.matrix);
}

// Samples s0 .. s11 = 100 + 16 i: every average is exact, so each output names its sources.
TEST(HighFrameResampling, RowKernelsTakeTheirSamples)
{
    std::vector<uint16_t> s(12);
    for (int i = 0; i < 12; ++i)
        s[i] = static_cast<uint16_t>(100 + 16 * i);
    const auto at = [&](double i) { return static_cast<int>(100 + 16 * i); };
    HFFarbinterpolationC000 object;
    object.m = 10;
    const struct {
        int (HFFarbinterpolationC000::*kernel)(const uint16_t*, uint16_t*, uint16_t*);
        std::vector<int> first, second;
    } cases[] = {
        {&HFFarbinterpolationC000::ZeilenInterpolation_10_2, {at(0), at(5)}, {at(1), at(6)}},
        {&HFFarbinterpolationC000::ZeilenInterpolation_10_4, {at(0), at(3), at(5), at(8)}, {at(1), at(3), at(6), at(8)}},
        {&HFFarbinterpolationC000::ZeilenInterpolation_10_8,
         {at(0), at(1.5), at(3), at(4), at(5), at(6.5), at(8), at(9)},
         {at(1), at(2), at(3), at(4.5), at(6), at(7), at(8), at(9.5)}},
    };
    for (const auto& c : cases) {
        std::vector<uint16_t> first(c.first.size()), second(c.second.size());
        (object.*c.kernel)(s.data(), first.data(), second.data());
        EXPECT_EQ(std::vector<int>(first.begin(), first.end()), c.first);
        EXPECT_EQ(std::vector<int>(second.begin(), second.end()), c.second);
    }
}

TEST(HighFrameResampling, FlatMosaicFillsEveryPlaneWithItsValue)
{
    for (const Variant& v : kVariants) {
        SCOPED_TRACE(v.name);
        HFFarbinterpolationC000 object;
        Plane mosaic(20, 100, 777);
        RgbPlanes out(v.twoRows ? 40 : 20, 100 / 10 * v.columnsPerGroup);
        EXPECT_EQ(RunOn(object, v, Region(0, 0, 19, 99, 0), mosaic, out), 0);
        for (const Plane* plane : {&out.red, &out.green, &out.blue})
            EXPECT_EQ(std::count(plane->samples().begin(), plane->samples().end(), 777),
                      static_cast<long>(plane->samples().size()));
    }
}

TEST(HighFrameResampling, BorderFillMirrorsOrLeavesTheRest)
{
    const Variant& v = kVariants[1];
    Plane mosaic = highframe_test::RandomMosaic(20, 100, 3);
    HFFarbinterpolationC000 off;
    int zero = 0;
    off.SetParameter(&zero, nullptr);
    RgbPlanes kept(24, 44, 9);
    ASSERT_EQ(RunOn(off, v, Region(0, 0, 19, 99, 0), mosaic, kept), 0);
    EXPECT_EQ(off.U, 40);
    EXPECT_EQ(off.V, 20);
    for (const Plane* plane : {&kept.red, &kept.green, &kept.blue}) {
        for (int r = 0; r < 24; ++r)
            for (int c = 0; c < 44; ++c)
                if (r >= 20 || c >= 40) {
                    ASSERT_EQ(plane->at(r, c), 9) << r << ", " << c;
                }
    }
    // The mirrored columns keep the values from before the row smoothing: without it column U + 1
    // equals column U - 2 in every plane.
    HFFarbinterpolationC000 on;
    on.horizontalSmoothing = 0;
    RgbPlanes filled(24, 44, 9);
    ASSERT_EQ(RunOn(on, v, Region(0, 0, 19, 99, 0), mosaic, filled), 0);
    for (const Plane* plane : {&filled.red, &filled.green, &filled.blue}) {
        for (int r = 0; r < 20; ++r) {
            EXPECT_EQ(plane->at(r, 40), plane->at(r, 39));
            EXPECT_EQ(plane->at(r, 41), plane->at(r, 38));
        }
        for (int c = 0; c < 44; ++c) {
            EXPECT_EQ(plane->at(20, c), plane->at(19, c));
            EXPECT_EQ(plane->at(23, c), plane->at(16, c));
        }
    }
    // More unfilled columns than filled ones: the mirror stops at the first filled column.
    Plane narrow = highframe_test::RandomMosaic(4, 10, 5);
    RgbPlanes wide(4, 12, 0);
    ASSERT_EQ(RunOn(on, kVariants[0], Region(0, 0, 3, 9, 0), narrow, wide), 0);
    EXPECT_EQ(wide.green.at(1, 11), wide.green.at(1, 0));
}

// Green smoothed with a separate buffer equals the delay-store form.
TEST(HighFrameResampling, VerticalSmoothingEqualsATwoPassReference)
{
    for (const Variant& v : kVariants) {
        SCOPED_TRACE(v.name);
        Plane mosaic = highframe_test::RandomMosaic(30, 120, 7);
        const int rows = v.twoRows ? 60 : 30, cols = 120 / 10 * v.columnsPerGroup;
        HFFarbinterpolationC000 smoothed, plain;
        plain.verticalSmoothing = 0;
        RgbPlanes a(rows, cols), b(rows, cols);
        ASSERT_EQ(RunOn(smoothed, v, Region(0, 0, 29, 119, 0), mosaic, a), 0);
        ASSERT_EQ(RunOn(plain, v, Region(0, 0, 29, 119, 0), mosaic, b), 0);
        const int step = v.twoRows ? 2 : 1, V = smoothed.V;
        Plane reference(rows, cols);
        std::copy(b.green.samples().begin(), b.green.samples().end(), &reference.at(0, 0));
        for (int k = step; k + step < V; k += step)
            for (int c = 0; c < cols; ++c)
                reference.at(k, c) =
                    static_cast<uint16_t>((b.green.at(k - step, c) + 2 * b.green.at(k, c) + b.green.at(k + step, c)) >> 2);
        for (int k = 0; k < V; k += step)
            for (int c = 0; c < cols; ++c)
                ASSERT_EQ(a.green.at(k, c), reference.at(k, c)) << k << ", " << c;
    }
}

TEST(HighFrameResampling, HorizontalSmoothingKeepsTheFirstAndLastColumn)
{
    const Variant& v = kVariants[0];
    Plane mosaic = highframe_test::RandomMosaic(4, 30, 9);
    HFFarbinterpolationC000 smoothed, plain;
    smoothed.verticalSmoothing = plain.verticalSmoothing = 0;
    plain.horizontalSmoothing = 0;
    RgbPlanes a(4, 6), b(4, 6);
    RunOn(smoothed, v, Region(0, 0, 3, 29, 0), mosaic, a);
    RunOn(plain, v, Region(0, 0, 3, 29, 0), mosaic, b);
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(a.green.at(r, 0), b.green.at(r, 0));
        EXPECT_EQ(a.green.at(r, 5), b.green.at(r, 5));
        // Left to right from the unfiltered left neighbour.
        EXPECT_EQ(a.green.at(r, 2), (b.green.at(r, 1) + 2 * b.green.at(r, 2) + b.green.at(r, 3)) >> 2);
    }
}

TEST(HighFrameResampling, GeometryLimitsAndOffsets)
{
    Plane mosaic = highframe_test::RandomMosaic(20, 100, 11);
    HFFarbinterpolationC000 object;
    RgbPlanes out(40, 80);
    ASSERT_EQ(RunOn(object, kVariants[3], Region(0, 0, 19, 99, 0), mosaic, out), 0);
    EXPECT_EQ(object.m, 90) << "10:8 leaves out the last group";
    EXPECT_EQ(object.U, 72);
    EXPECT_EQ(object.V, 39);
    for (int offset = 0; offset < 4; ++offset) {
        ASSERT_EQ(RunOn(object, kVariants[1], Region(0, 0, 19, 99, offset), mosaic, out), 0);
        EXPECT_EQ(object.ys, (offset >> 1) & 1);
        EXPECT_EQ(object.xs, offset & 1);
    }
    // A red far above its green and a blue far below its green: the differences hit the limits.
    Plane extreme(4, 10);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 10; ++c)
            extreme.at(r, c) = demosaic_test::FilterColour(0, r, c) == demosaic_test::Colour::Red    ? 16000
                               : demosaic_test::FilterColour(0, r, c) == demosaic_test::Colour::Blue ? 1
                                                                                                      : 8000;
    HFFarbinterpolationC000 limited;
    int highest = 12000;
    limited.SetParameterA(&highest, nullptr);
    limited.horizontalSmoothing = limited.verticalSmoothing = 0;
    RgbPlanes small(4, 4);
    ASSERT_EQ(RunOn(limited, kVariants[1], Region(0, 0, 3, 9, 0), extreme, small), 0);
    EXPECT_EQ(small.red.at(1, 0), 12000);
    EXPECT_EQ(small.blue.at(0, 1), 1);
}

// Planes one column short of the filled part, shared planes or a single row: nothing is written.
TEST(HighFrameResampling, RefusesWhatThePlanesCannotHold)
{
    Plane mosaic = highframe_test::RandomMosaic(20, 100, 13);
    for (const Variant& v : kVariants) {
        SCOPED_TRACE(v.name);
        HFFarbinterpolationC000 object;
        const int U = (v.columnsPerGroup == 8 ? 90 : 100) / 10 * v.columnsPerGroup;
        RgbPlanes shortPlanes(v.twoRows ? 40 : 20, U - 1, 5);
        EXPECT_EQ(RunOn(object, v, Region(0, 0, 19, 99, 0), mosaic, shortPlanes), 1);
        EXPECT_EQ(std::count(shortPlanes.green.samples().begin(), shortPlanes.green.samples().end(), 5),
                  static_cast<long>(shortPlanes.green.samples().size()));
        RgbPlanes planes(40, U);
        CBereich_Offset region = Region(0, 0, 19, 99, 0);
        EXPECT_EQ((object.*v.run)(&region, &mosaic.matrix, &planes.red.matrix, &planes.red.matrix, &planes.blue.matrix), 1);
        EXPECT_EQ(RunOn(object, v, Region(0, 0, 0, 99, 0), mosaic, planes), 1);
    }
    HFFarbinterpolationC000 object;
    EXPECT_EQ(object.GetMaxRand(), 0);
}

// The planes' extra rows and columns start as a marker, so that a sample one form writes and the
// other leaves shows too.
RgbPlanes Marked(const HFFarbinterpolationC000& sized)
{
    return RgbPlanes(sized.V + 3, sized.U + 5, 0xABCD);
}

bool SamePlanes(const RgbPlanes& a, const RgbPlanes& b)
{
    return a.red.samples() == b.red.samples() && a.green.samples() == b.green.samples() &&
           a.blue.samples() == b.blue.samples();
}

// Every pass a few rows behind the one before gives the planes of the passes one after the other:
// one to seven row pairs (the last pair's rows meet the bottom steps at every row phase), odd
// widths, each Bayer offset, every switch of the smoothing and the border fill.
TEST(HighFrameResampling, WavefrontGivesThePlanesOfThePlainPasses)
{
    for (const Variant& v : kVariants) {
        for (int rows = 2; rows <= 14; rows += 2) {
            for (const int cols : {10, 20, 37, 73}) {
                Plane mosaic =
                    highframe_test::RandomMosaic(rows + 3, cols + 3, static_cast<unsigned>(rows * 100 + cols));
                for (int flags = 0; flags < 8; ++flags) {
                    for (int offset = 0; offset < 4; ++offset) {
                        SCOPED_TRACE(testing::Message() << v.name << " rows " << rows << " cols " << cols << " flags "
                                                        << flags << " offset " << offset);
                        HFFarbinterpolationC000 plain, fused;
                        for (HFFarbinterpolationC000* object : {&plain, &fused}) {
                            object->horizontalSmoothing = flags & 1;
                            object->verticalSmoothing = (flags >> 1) & 1;
                            object->borderFill = (flags >> 2) & 1;
                        }
                        plain.wavefront = 0;
                        const CBereich_Offset area = Region(1, 1, rows, cols, offset);
                        RgbPlanes sizing(2 * rows + 3, cols);
                        if (RunOn(plain, v, area, mosaic, sizing) != 0) {
                            ASSERT_TRUE(v.columnsPerGroup == 8 && cols < 21);
                            continue;
                        }
                        RgbPlanes a = Marked(plain), b = Marked(plain);
                        ASSERT_EQ(RunOn(plain, v, area, mosaic, a), 0);
                        ASSERT_EQ(RunOn(fused, v, area, mosaic, b), 0);
                        ASSERT_TRUE(SamePlanes(a, b));
                    }
                }
            }
        }
    }
}

// A run that keeps some output rows writes those of the whole run and nothing else, whether the
// kept rows start above the planes, within the filled rows or in the mirrored rows below them.
TEST(HighFrameResampling, KeptRowsAreTheWholeRunsRowsAndNothingElse)
{
    Plane mosaic = highframe_test::RandomMosaic(16, 53, 21);
    const CBereich_Offset area = Region(0, 0, 15, 52, 1);
    for (const Variant& v : kVariants) {
        for (const uint8_t fill : {0, 1}) {
            HFFarbinterpolationC000 whole;
            whole.borderFill = fill;
            RgbPlanes sizing(32, 40);
            ASSERT_EQ(RunOn(whole, v, area, mosaic, sizing), 0);
            RgbPlanes reference = Marked(whole);
            ASSERT_EQ(RunOn(whole, v, area, mosaic, reference), 0);
            const int V = whole.V, height = V + 3;
            const struct {
                int first, count;
            } kept[] = {{0, 5}, {3, 6}, {V - 2, -1}, {V + 1, 1}, {-3, 5}, {2, 0}, {V - 5, 100}};
            for (const auto& k : kept) {
                SCOPED_TRACE(testing::Message()
                             << v.name << " fill " << int{fill} << " kept " << k.first << ", " << k.count);
                HFFarbinterpolationC000 piece;
                piece.borderFill = fill;
                piece.KeepRows(k.first, k.count);
                RgbPlanes out = Marked(whole);
                ASSERT_EQ(RunOn(piece, v, area, mosaic, out), 0);
                const int end = k.count < 0 ? height : std::min(height, k.first + k.count);
                for (int p = 0; p < 3; ++p) {
                    const Plane& got = p == 0 ? out.red : (p == 1 ? out.green : out.blue);
                    const Plane& want = p == 0 ? reference.red : (p == 1 ? reference.green : reference.blue);
                    for (int r = 0; r < height; ++r)
                        for (int c = 0; c < whole.U + 5; ++c)
                            ASSERT_EQ(got.at(r, c), r >= k.first && r < end ? want.at(r, c) : 0xABCD)
                                << p << ": " << r << ", " << c;
                }
            }
        }
    }
}

}  // namespace

/*
 * Tests the moire filters from their smallest parts up to whole runs. Curvatures of green go
 * through fuzzy tables to memberships from 0 to 256, which the pixel classification combines into
 * weighted classes and finally a moire weight. A walker visits the image in 2 x 2 cells, moving
 * inwards with each pass, and the correcting variants change green, red and blue where the weight
 * is set. Several tests call one pixel method directly; these first need a full run or hand-set
 * fields, because the methods read plane pointers and widths kept in the filter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "imaging/base/CBereich.h"
#include "imaging/base/CTimeTable.h"
#include "imaging/filters/CFuzzySet2.h"
#include "imaging/filters/CIPPxlKls.h"
#include "imaging/filters/RGBMoireFilterVarianten.h"
#include "tests/imaging/algorithms/FilterImage.h"
#include "tests/imaging/filters/EdgeFilterFixtures.h"

namespace {

using gravimund::test::FilterImage;

CBereich_Offset Region(int firstRow, int firstCol, int lastRow, int lastCol, int offset = 0)
{
    CBereich_Offset region;
    // Init2 takes the column before the row, while this helper takes the row first, as the pixel
    // access does.
    region.Init2(firstCol, firstRow, lastCol, lastRow, offset);
    return region;
}

// Three input planes and three outputs of the region's size.
struct Scene {
    // The outputs start at 7, so a refused call can be told from one that wrote zeros. Their sizes
    // come from the inclusive region limits, so a region may lie outside the inputs and still give
    // a valid Scene for the refusal tests.
    Scene(int rows, int cols, const CBereich_Offset& r)
        : region(r),
          red(FilterImage::Random(rows, cols, 11, 16383)),
          green(rows, cols),
          blue(FilterImage::Random(rows, cols, 12, 16383)),
          redOut(r.lastRow - r.firstRow + 1, r.lastCol - r.firstCol + 1, 7),
          greenOut(r.lastRow - r.firstRow + 1, r.lastCol - r.firstCol + 1, 7),
          blueOut(r.lastRow - r.firstRow + 1, r.lastCol - r.firstCol + 1, 7)
    {
    }
    // Returns the filter's own code: 0 after a run, 8 when the planes or the region don't fit.
    int Run(RGBMoireFilter000& filter)
    {
        return filter.Korrektur(&region, red.get(), green.get(), blue.get(), redOut.get(), greenOut.get(),
                                blueOut.get());
    }
    // Green from another plane of the input's size, keeping the plane's own block.
    void SetGreen(const FilterImage& source) { std::copy(source.samples.begin(), source.samples.end(), green.samples.begin()); }
    // Whether an output equals its input's window at the region.
    static bool IsWindow(const FilterImage& out, const FilterImage& in, const CBereich_Offset& region)
    {
        // Output pixel (0, 0) belongs to the region's first row and column, so the input is read
        // with that shift.
        for (int r = 0; r < out.matrix.rows; ++r)
            for (int c = 0; c < out.matrix.cols; ++c)
                if (out.at(r, c) != in.at(region.firstRow + r, region.firstCol + c))
                    return false;
        return true;
    }
    CBereich_Offset region;
    FilterImage red, green, blue, redOut, greenOut, blueOut;
};

// A zone plate: rings whose frequency rises outwards, the classic source of colour moire.
FilterImage ZonePlate(int rows, int cols, int maxGrey)
{
    FilterImage plane(rows, cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const double x = c - cols / 2.0;
            const double y = r - rows / 2.0;
            // The cosine moves the value between 0 and maxGrey, with maxGrey at the centre, so no
            // sample goes past the range the filters are built with.
            plane.at(r, c) = static_cast<uint16_t>(maxGrey / 2.0 * (1.0 + std::cos(0.1 * (x * x + y * y))));
        }
    return plane;
}

// Green with a saddle at (row, col): horizontal neighbours at +valley, vertical ones at
// −peak, everything else at the level.
FilterImage Saddle(int rows, int cols, int row, int col, int level, int valley, int peak)
{
    FilterImage green(rows, cols, static_cast<uint16_t>(level));
    // The mean of the two horizontal neighbours minus the centre is +valley, and that of the
    // vertical pair is -peak. Level 3000 with 401 and 401 gives neighbours of 3401 and 2599. The
    // site must not lie on the edge, as all four neighbours are written.
    green.at(row, col - 1) = green.at(row, col + 1) = static_cast<uint16_t>(level + valley);
    green.at(row - 1, col) = green.at(row + 1, col) = static_cast<uint16_t>(level - peak);
    return green;
}

// One object of each correcting variant.
struct Corrections {
    // The pointers refer to members of this object, so they are valid only as long as it lives.
    std::vector<RGBMoireFilter002*> All() { return {&f002, &f003, &f005, &f006, &f007}; }
    RGBMoireFilter002 f002{16383};
    RGBMoireFilter003 f003{16383};
    RGBMoireFilter005 f005{16383};
    RGBMoireFilter006 f006{16383};
    RGBMoireFilter007 f007{16383};
};

TEST(FuzzySet, TableRisesLinearlyBetweenTheLimits)
{
    const CFuzzySet2 set(1024, 100, 300);
    const CFuzzySet2 wide(16384, 200, 400);
    // The table holds 2 * size entries with x = 0 in the middle, so x may run from -size to size -
    // 1.
    const auto at = [](const CFuzzySet2& s, int x) { return s.table[s.size + x]; };
    // Up to the inner limit the value is 128, from the outer limit on it is 0 or 256, and between
    // them it is linear: for 250 it is 128 + 128 * (250 - 100) / (300 - 100) = 224, and for -150
    // it is 128 - 128 * 50 / 200 = 96.
    const std::pair<int, int> cases[] = {{250, 224}, {-150, 96}, {-99, 128}, {0, 128},  {99, 128},
                                         {-300, 0},  {-1024, 0}, {300, 256}, {1023, 256}, {100, 128}};
    for (const auto& [x, expected] : cases)
        EXPECT_EQ(at(set, x), expected) << x;
    EXPECT_EQ(at(wide, 300), 192);
    EXPECT_EQ(at(wide, -400), 0);
    EXPECT_EQ(at(wide, 200), 128);
}

TEST(FuzzySet, LimitsBeyondTheTableFillOnlyItsEntriesAndCopiesOwnTheirTable)
{
    CFuzzySet2 set(16, 30, 20);
    // Negative, swapped, zero and equal limits, with some beyond the 16 entries of each half.
    // Every one of the 32 entries must still hold a value from 0 to 256.
    for (const auto& [a, b] : {std::pair{-5, 40}, std::pair{30, 20}, std::pair{0, 0}, std::pair{20, 20}}) {
        set.Init(a, b, 0, 128, 256);
        for (int i = 0; i < 32; ++i) {
            EXPECT_GE(set.table[i], 0) << a << " " << b << " " << i;
            EXPECT_LE(set.table[i], 256) << a << " " << b << " " << i;
        }
    }
    set.Init(2, 4, 0, 128, 256);
    CFuzzySet2 copy(set);
    // Refilling the original after copying shows that the tables are separate: with limits 2 and 4
    // entry 3 is 128 + 128 * 1 / 2 = 192 and stays so in the copy, while limits 0 and 0 make it
    // 256 in the original.
    set.Init(0, 0, 0, 128, 256);
    EXPECT_NE(copy.table, set.table);
    EXPECT_EQ(copy.table[16 + 3], 192);
    EXPECT_EQ(set.table[16 + 3], 256);
    // The target starts with a smaller table, so the assignment has to take over the size as well
    // as the values.
    CFuzzySet2 other(4);
    other = copy;
    EXPECT_EQ(other.size, 16);
    EXPECT_EQ(other.table[16 + 3], 192);
    EXPECT_NE(other.table, copy.table);
}

TEST(PixelClassification, MembershipsCombineInBaseFourWithTheFirstMeasurementHighest)
{
    CIPPxlKls kls;
    const auto terms = [&] {
        std::vector<std::pair<int, int>> t;
        for (int i = 0; i < kls.termCount; ++i)
            t.emplace_back(kls.termClass[i], kls.termWeight[i]);
        return t;
    };
    // A membership between 0 and 128 is split over classes 0 and 1, one between 128 and 256 over
    // classes 1 and 2, with weights that add up to 128. A value right on a class, such as 256,
    // gives a single term.
    kls.InitKlassifizierung(64);
    EXPECT_EQ(terms(), (std::vector<std::pair<int, int>>{{0, 64}, {1, 64}}));
    kls.InitKlassifizierung(256);
    EXPECT_EQ(terms(), (std::vector<std::pair<int, int>>{{2, 128}}));
    kls.InitKlassifizierung(64);
    // A further measurement multiplies the old class by 4 and adds the new one, and the weights
    // become their product / 128: 64 * 64 / 128 = 32. The terms run through all old ones for the
    // first new class, then through all for the second.
    kls.AddKlassifizierung(192);
    EXPECT_EQ(terms(), (std::vector<std::pair<int, int>>{{1, 32}, {5, 32}, {2, 32}, {6, 32}}));

    // 200 gives class 1 with 56 and class 2 with 72; 32 gives class 0 with 96 and class 1 with 32.
    // So class 2 with class 0 becomes 2 * 4 + 0 = 8, weighted 72 * 96 / 128 = 54.
    kls.InitKlassifizierung(200);
    kls.AddKlassifizierung(32);
    EXPECT_EQ(terms(), (std::vector<std::pair<int, int>>{{4, 42}, {8, 54}, {5, 14}, {9, 18}}));
    // 128 belongs wholly to class 1, so the number of terms and the weights stay, and each class
    // becomes 4 * class + 1, such as 8 to 33.
    kls.AddKlassifizierung(128);
    EXPECT_EQ(terms(), (std::vector<std::pair<int, int>>{{17, 42}, {33, 54}, {21, 14}, {37, 18}}));

    // Three measurements in base four need 64 rows. The row number serves as its own order value,
    // and only row 21 asks for a correction, so the term with the smallest weight, 14, is already
    // enough for KrlNotwendig.
    RtgTabZeile rows[64];
    int values[64] = {};
    for (int i = 0; i < 64; ++i)
        rows[i].Set(0, i, 0, i == 21 ? 1 : 0);
    values[33] = 2;
    EXPECT_EQ(kls.GetKlsOrdnung(rows), 17 * 42 + 33 * 54 + 21 * 14 + 37 * 18);
    EXPECT_EQ(kls.InterpolationsGuete(values), 2 * 54);
    EXPECT_TRUE(kls.KrlNotwendig(rows));

    // Without terms the sums are 0 and no correction is asked for, although the rows and the lower
    // limit are unchanged.
    kls.Clear();
    EXPECT_EQ(kls.GetKlsOrdnung(rows), 0);
    EXPECT_EQ(kls.InterpolationsGuete(values), 0);
    EXPECT_FALSE(kls.KrlNotwendig(rows));
}

TEST(PixelClassification, TermListStopsAtTwentyAndBadLimitsAreRefused)
{
    CIPPxlKls kls;
    kls.InitKlassifizierung(64);
    // Each added 64 doubles the terms, so 2 would grow to 64 in five steps. The list stops at its
    // limit and keeps the terms entered first.
    for (int i = 0; i < 5; ++i)
        kls.AddKlassifizierung(64);
    EXPECT_EQ(kls.termCount, CIPPxlKls::kMaxTerms);
    EXPECT_EQ(kls.termClass[0], 0);
    // The lower limit must be above 0 and below the upper one, and the upper one at most 256. A
    // refusal returns 0 and keeps the old limits.
    for (const auto& [a, b] : {std::pair{0, 100}, std::pair{100, 100}, std::pair{100, 257}})
        EXPECT_EQ(kls.SetKlassenWerte(a, b), 0) << a << " " << b;
    EXPECT_EQ(kls.lowerLimit, 128);
    EXPECT_EQ(kls.SetKlassenWerte(100, 200), 1);
    // 250 lies above the new upper limit 200 and is wholly class 2. With the limits from before it
    // would have started with a share in class 1.
    kls.InitKlassifizierung(250);
    EXPECT_EQ(kls.termClass[0], 2);
}

// Records where each pass's first cell lies.
class ProbeWalker : public RGBMoireFilter001 {
public:
    int GruenAufRotKorrektur() override
    {
        // The walk calls this for each cell. The test is true only for the first cell of the first
        // row, where the running indices match the start computed from walkRow and walkCol, so
        // each pass adds one entry.
        if (cellIn == rowIn && rowIn == static_cast<ptrdiff_t>(walkRow) * inCols + walkCol)
            starts.emplace_back(walkRow, walkCol);
        return 1;
    }
    int GruenAufBlauKorrektur() override { return 1; }
    void Passes(std::initializer_list<int> shrinks)
    {
        // Replaces the filter's own passes. It has to come before Korrektur, which runs the walk
        // with whatever is set here.
        passCount = 0;
        for (const int s : shrinks)
            shrink[passCount++] = s;
    }
    void RunPasses()
    {
        for (int i = 0; i < passCount; ++i)
            Walk([this] { GruenAufRotKorrektur(); });
    }
    std::vector<std::pair<int, int>> starts;
};

TEST(RgbMoireWalker, WorkAreaStartsOnTheRedSiteAndEachPassMovesFurtherIn)
{
    struct Case {
        CBereich_Offset region;
        int rows, cols;
        int walkRow, walkCol, walkRows, walkCols;
    };
    // Bit 0 of the offset gives the parity of the start column and bit 1 that of the start row;
    // the start moves up by one where the region's parity differs, and the sizes are cut to even
    // numbers for whole cells. Region (3, 5)-(17, 16) with offset 0 starts at (4, 6), leaving 14
    // rows and 11 columns, of which 10 are used.
    const Case cases[] = {
        {Region(0, 0, 19, 19, 3), 20, 20, 1, 1, 18, 18},
        {Region(0, 0, 19, 19, 0), 20, 20, 0, 0, 20, 20},
        {Region(3, 5, 17, 16, 0), 20, 20, 4, 6, 14, 10},
        {Region(3, 5, 18, 16, 1), 20, 20, 4, 5, 14, 12},
        {Region(1, 1, 10, 10, 2), 12, 12, 1, 2, 10, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.region.firstRow * 100 + c.region.firstCol);
        Scene scene(c.rows, c.cols, c.region);
        ProbeWalker walker;
        ASSERT_EQ(scene.Run(walker), 0);
        // The work area left after the run is already that of the one pass, moved in by 2 on each
        // side: the start grows by 2 and the sizes lose 4.
        EXPECT_EQ(std::vector<int>({walker.walkRow, walker.walkCol, walker.walkRows, walker.walkCols}),
                  std::vector<int>({c.walkRow + 2, c.walkCol + 2, c.walkRows - 4, c.walkCols - 4}));
        EXPECT_EQ(walker.starts.front(), std::pair(c.walkRow + 2, c.walkCol + 2));
    }

    Scene scene(20, 20, Region(0, 0, 19, 19, 3));
    ProbeWalker walker;
    walker.Passes({2, 2, 2});
    ASSERT_EQ(scene.Run(walker), 0);
    // The run has recorded its own starts, so these are dropped. ParameterInitUndCheck then puts
    // the work area back to (1, 1), using the planes the run left in the walker, before the passes
    // are repeated by hand.
    walker.starts.clear();
    walker.ParameterInitUndCheck();
    EXPECT_EQ(std::pair(walker.walkRow, walker.walkCol), std::pair(1, 1));
    walker.RunPasses();
    EXPECT_EQ(walker.starts, (std::vector<std::pair<int, int>>{{3, 3}, {5, 5}, {7, 7}}));
}

TEST(RgbMoireWalker, MaxSendCountCarriesEachPassOnAtTheNextInterval)
{
    FilterImage plane(100, 100);
    CBereich_Offset region = Region(0, 0, 99, 99, 0);
    RGBMoireFilter006 f006(16383);
    RGBMoireFilter007 f007(16383);
    // The result is a maximum for the progress display, not the number of calls: a run over a
    // region of this size, in the callback test further down, makes three.
    EXPECT_EQ(f006.GetMaxSendCount(&region, plane.get()), 7);
    EXPECT_EQ(f007.GetMaxSendCount(&region, plane.get()), 7);
    // A region smaller than the passes' borders has no cells in any pass.
    CBereich_Offset tiny = Region(0, 0, 5, 5, 0);
    EXPECT_EQ(f006.GetMaxSendCount(&tiny, plane.get()), 1);
    EXPECT_EQ(f006.GetMaxSendCount(nullptr, plane.get()), 0);
}

TEST(RgbMoireWalker, PlanesThatDoNotFitAreRefusedUntouched)
{
    RGBMoireFilter002 f002(16383);
    RGBMoireFilter006 f006(16383);
    RGBMoireFilter001 f001;
    // The marking filter and both kinds of correcting filter are covered, as each has to check
    // before it writes anything.
    for (RGBMoireFilter000* filter : std::vector<RGBMoireFilter000*>{&f001, &f002, &f006}) {
        // Row and column 21 lie beyond the last index 19, although the outputs themselves have the
        // right size for the region.
        Scene outside(20, 20, Region(2, 2, 21, 21));
        Scene negative(20, 20, Region(-2, 0, 15, 15));
        FilterImage small(10, 10, 7);
        EXPECT_EQ(outside.Run(*filter), 8);
        EXPECT_EQ(negative.Run(*filter), 8);
        Scene fits(20, 20, Region(0, 0, 15, 15));
        EXPECT_EQ(filter->Korrektur(&fits.region, fits.red.get(), fits.green.get(), fits.blue.get(), small.get(),
                                    fits.greenOut.get(), fits.blueOut.get()),
                  8);
        FilterImage otherGreen(20, 21);
        EXPECT_EQ(filter->Korrektur(&fits.region, fits.red.get(), otherGreen.get(), fits.blue.get(),
                                    fits.redOut.get(), fits.greenOut.get(), fits.blueOut.get()),
                  8);
        EXPECT_EQ(filter->Korrektur(&fits.region, fits.red.get(), nullptr, fits.blue.get(), fits.redOut.get(),
                                    fits.greenOut.get(), fits.blueOut.get()),
                  8);
        // The region's flag puts the walk at the region's own place in the outputs.
        Scene flagged(20, 20, Region(4, 4, 15, 15));
        // The outputs are 12 x 12, but at the region's own place the walk would reach row and
        // column 15.
        flagged.region.flag = 1;
        EXPECT_EQ(flagged.Run(*filter), 8);
        for (const FilterImage* out : {&fits.redOut, &fits.greenOut, &fits.blueOut, &flagged.redOut})
            EXPECT_EQ(out->samples, std::vector<uint16_t>(out->samples.size(), 7));
    }
}

TEST(RgbMoireFilters, FlatAndRampGreenLeaveEveryPlaneAsItCame)
{
    const CBereich_Offset region = Region(3, 5, 34, 38, 2);
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        Scene scene(40, 44, region);
        // All three greens are planes in the geometric sense: the mean of two opposite neighbours
        // equals the centre, so each curvature form gives 0 and no pixel is classed as moire,
        // whatever the random red and blue hold.
        for (int r = 0; r < 40; ++r)
            for (int c = 0; c < 44; ++c)
                scene.green.at(r, c) = static_cast<uint16_t>(kind == 0 ? 5000 : kind == 1 ? 100 * c : 60 * r + 40 * c);

        // The marking filter writes its weights to red and blue instead of colours, so no moire
        // means zeros there, not copies of the inputs.
        RGBMoireFilter001 marking;
        ASSERT_EQ(scene.Run(marking), 0);
        EXPECT_TRUE(Scene::IsWindow(scene.greenOut, scene.green, region));
        EXPECT_EQ(scene.redOut.samples, std::vector<uint16_t>(scene.redOut.samples.size(), 0));
        EXPECT_EQ(scene.blueOut.samples, std::vector<uint16_t>(scene.blueOut.samples.size(), 0));

        Corrections corrections;
        for (RGBMoireFilter002* filter : corrections.All()) {
            ASSERT_EQ(scene.Run(*filter), 0);
            EXPECT_TRUE(Scene::IsWindow(scene.redOut, scene.red, region));
            EXPECT_TRUE(Scene::IsWindow(scene.greenOut, scene.green, region));
            EXPECT_TRUE(Scene::IsWindow(scene.blueOut, scene.blue, region));
        }
    }
}

TEST(RgbMoireFilters, SaddleBeyondTheOuterLimitIsFullMoireAndTakesItsGreen)
{
    // The saddle sits on the first red site of the classification pass, too near the border
    // for the later passes to touch it again.
    const CBereich_Offset region = Region(0, 0, 7, 7, 0);
    Scene scene(8, 8, region);
    scene.SetGreen(Saddle(8, 8, 2, 2, 3000, 401, 401));

    RGBMoireFilter002 f002(16383);
    f002.Korrektur(&scene.region, scene.red.get(), scene.green.get(), scene.blue.get(), scene.redOut.get(),
                   scene.greenOut.get(), scene.blueOut.get());
    // Called directly after the run, because it finds the neighbours of the given pixel through
    // the width the run has stored, here 8. The greens used below have the same width for that
    // reason.
    f002.PixelKlassifizierung(scene.green.matrix.data + 2 * 8 + 2);
    EXPECT_EQ(f002.moireWeight, 128);
    EXPECT_EQ(scene.redOut.at(2, 2), 3000);
    EXPECT_EQ(scene.blueOut.at(2, 2), 3000);

    // Swapped axes are moire too; within the inner limit, or with a diagonal that curves, not.
    const struct {
        int valley, peak, diagonal, weight;
    } cases[] = {{-401, -401, 0, 128}, {401, 401, 0, 128}, {150, 150, 0, 0}, {401, 401, 5000, 0}};
    // In the last case the diagonal neighbours are 11000 around a centre of 6000, a curvature of
    // 5000. That clears the weight, although the horizontal and vertical curvatures are the same
    // 401 that count as moire in the second case.
    for (const auto& c : cases) {
        FilterImage green = Saddle(8, 8, 3, 3, 6000, c.valley, c.peak);
        green.at(2, 2) = green.at(4, 4) = static_cast<uint16_t>(6000 + c.diagonal);
        f002.PixelKlassifizierung(green.matrix.data + 3 * 8 + 3);
        EXPECT_EQ(f002.moireWeight, c.weight) << c.valley << " " << c.diagonal;
    }
}

TEST(RgbMoireFilters, MarkingRunWeighsTheSaddleAroundItsSite)
{
    const CBereich_Offset region = Region(0, 0, 11, 11, 0);
    Scene scene(12, 12, region);
    // At the outer limit the site is fully moire; its neighbours see half of it, within the inner
    // limit, and stay unmarked.
    scene.SetGreen(Saddle(12, 12, 4, 4, 3000, 400, 400));
    RGBMoireFilter001 marking;
    ASSERT_EQ(scene.Run(marking), 0);
    // A site's own weight counts four times, its diagonal neighbours take it once. At (3, 3) the
    // horizontal curvature is (3000 + 2600) / 2 - 3000 = -200 and the vertical one +200, which
    // adds nothing, so the 128 there comes from (4, 4) alone. The green site (4, 5) gets no
    // weight.
    EXPECT_EQ(scene.redOut.at(4, 4), 4 * 128);
    for (const auto& [r, c] : {std::pair{3, 3}, std::pair{3, 5}, std::pair{5, 3}})
        EXPECT_EQ(scene.redOut.at(r, c), 128);
    EXPECT_EQ(scene.redOut.at(4, 5), 0);
}

TEST(RgbMoireFilters, ColourRatioEstimate)
{
    RGBMoireFilter002 filter(16383);
    struct Case {
        int centre, greenBefore, greenAfter, colourBefore, colourAfter, expected;
    };
    // Where both sides show the same ratio the centre follows it: 500/400 and 1000/800 are 1.25,
    // so green 1000 gives 1250. Where both greens are 0 the mean colour is taken, 601 / 2 rounded
    // down to 300. Two zero colours give 1 rather than 0, and the last case is held at 16383.
    const Case cases[] = {
        {300, 100, 100, 150, 250, 400}, {1000, 400, 800, 500, 1000, 1250}, {300, 100, 100, 0, 0, 1},
        {100, 200, 200, 300, 300, 250}, {500, 0, 0, 300, 301, 300},        {200, 0, 100, 0, 150, 300},
        {16000, 10, 10, 16383, 16383, 16383},
    };
    for (const Case& c : cases) {
        const uint16_t green[3] = {static_cast<uint16_t>(c.greenBefore), static_cast<uint16_t>(c.centre),
                                   static_cast<uint16_t>(c.greenAfter)};
        const uint16_t colour[3] = {static_cast<uint16_t>(c.colourBefore), 0, static_cast<uint16_t>(c.colourAfter)};
        EXPECT_EQ(filter.FarbKorrelation3(green + 1, colour + 1, 1, 1), c.expected) << c.centre << " " << c.greenBefore;
    }
}

TEST(RgbMoireFilters, CurvatureFormsAndTheirLimits)
{
    RGBMoireFilter002 f002(16383);
    RGBMoireFilter003 f003(16383);
    RGBMoireFilter007 f007(16383);
    struct Case {
        uint16_t p, g, q;
        int plain, range, relative;
    };
    // Plain is the mean of the neighbours minus the centre: (100 + 300) / 2 - 50 = 150. Range
    // counts only what lies outside both neighbours, so 50 against the smaller 100 gives 50 and
    // 200 between 100 and 300 gives 0. Relative is the range value in thousandths of the centre,
    // -100 * 1000 / 500 = -200, and reaches 1000 at most, also for a centre of 0.
    const Case cases[] = {
        {100, 50, 300, 150, 50, 1000},   {100, 200, 300, 0, 0, 0},       {400, 500, 100, -250, -100, -200},
        {100, 0, 300, 200, 100, 1000},   {10, 1000, 30, -980, -970, -970}, {65535, 0, 65535, 65535, 65535, 1000},
        {0, 65535, 0, -65535, -65535, -1000},
    };
    for (const Case& c : cases) {
        const uint16_t line[3] = {c.p, c.g, c.q};
        EXPECT_EQ(f002.GruenKruemmung(line + 1, 1), c.plain) << c.g;
        EXPECT_EQ(f003.GruenKruemmung(line + 1, 1), c.range) << c.g;
        EXPECT_EQ(f007.GruenKruemmung(line + 1, 1), c.relative) << c.g;
    }

    // Samples beyond 14 bits: curvatures past the tables' range are classed at their ends.
    Scene scene(16, 16, Region(0, 0, 15, 15));
    // The chequered plane alternates the two extreme values, so the curvatures reach 65535 in both
    // directions, far outside a table made for 16383. Reading it with the raw value would leave
    // the table.
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c)
            scene.green.at(r, c) = (r + c) % 2 == 0 ? 0 : 65535;
    RGBMoireFilter001 marking;
    EXPECT_EQ(scene.Run(marking), 0);
    EXPECT_EQ(scene.Run(f002), 0);

    // 007's diagonal curvature stays within ±1000, inside its default inner limit: class 1.
    FilterImage green(3, 3);
    // One diagonal rises from 1 to 65535 and gives 1000, the other falls from 1 to 0 and gives
    // -1000. Both belong wholly to class 1, which combines to the single class 1 * 4 + 1 = 5.
    const uint16_t diagonalExtremes[9] = {65535, 0, 0, 0, 1, 0, 0, 0, 65535};
    std::copy(std::begin(diagonalExtremes), std::end(diagonalExtremes), green.samples.begin());
    Scene fit(8, 8, Region(0, 0, 7, 7));
    ASSERT_EQ(fit.Run(f007), 0);
    // The run before set up the filter for a width of 8; the 3 x 3 plane needs its own width, or
    // the neighbours would be read from outside it.
    f007.inCols = 3;
    f007.PixelKlassifizierung(green.matrix.data + 4);
    ASSERT_EQ(f007.diagonal.termCount, 1);
    EXPECT_EQ(f007.diagonal.termClass[0], 5);
}

TEST(RgbMoireFilters, ParametersOf007SitBehindTheOthers)
{
    int ints[8] = {};
    RGBMoireFilter006 f006(16383);
    RGBMoireFilter007 f007(16383);
    // Both calls write to the same array: 006 fills entries 0-3 and 007 entries 4-7, so the two
    // sets can share one parameter vector without overwriting each other.
    f006.GetParameter(ints, nullptr);
    f007.GetParameter(ints, nullptr);
    EXPECT_EQ(std::vector<int>(ints, ints + 8), (std::vector<int>{200, 400, 4000, 5000, 200, 400, 4000, 5000}));
    int set[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    f006.SetParameter(set, nullptr);
    f007.SetParameter(set, nullptr);
    EXPECT_EQ(std::vector<int>({f006.orthogonalInner, f006.diagonalOuter, f007.orthogonalInner, f007.diagonalOuter}),
              std::vector<int>({1, 4, 5, 8}));
}

TEST(RgbMoireFilters, ZonePlateRunsStayInRangeAndLeaveTheBorderAsCopied)
{
    const CBereich_Offset region = Region(2, 2, 97, 129, 1);
    Scene scene(100, 132, region);
    scene.SetGreen(ZonePlate(100, 132, 16383));
    Corrections corrections;
    for (RGBMoireFilter002* filter : corrections.All()) {
        ASSERT_EQ(scene.Run(*filter), 0);
        int changed = 0;
        const int rows = scene.redOut.matrix.rows;
        const int cols = scene.redOut.matrix.cols;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                // The first pass starts two pixels inside the region, so the outer two rows and
                // columns keep the values from the initial copy.
                const bool border = r < 2 || c < 2 || r >= rows - 2 || c >= cols - 2;
                for (const auto& [out, in] : {std::pair{&scene.redOut, &scene.red}, std::pair{&scene.greenOut, &scene.green},
                                              std::pair{&scene.blueOut, &scene.blue}}) {
                    const int value = out->at(r, c);
                    const int original = in->at(region.firstRow + r, region.firstCol + c);
                    EXPECT_LE(value, 16383);
                    if (border) {
                        EXPECT_EQ(value, original) << r << " " << c;
                    }
                    changed += value != original;
                }
            }
        // Without a changed pixel the range and border checks would also hold for a filter that
        // only copies.
        EXPECT_GT(changed, 0);
        // The mark plane exists only during a run and has to be released at its end.
        EXPECT_EQ(filter->mark.data, nullptr);
    }
}

TEST(RgbMoireFilters, EachVariantLogsItsSteps)
{
    Scene scene(24, 24, Region(0, 0, 23, 23));
    Corrections c;
    // The texts are compared exactly, including the blank at the end, which the counted variants'
    // entries don't have.
    const std::vector<std::string> three = {"Start Antimoire : 0 0 0 0 ", "erstellen der Bildcopy : 24 24 0 0 ",
                                            "Klassifikation : 24 24 0 0 ", "Gruenkorrektur : 24 24 0 0 ",
                                            "Rot-Blau Korrektur : 24 24 0 0 "};
    const std::vector<std::string> four = {"Start Antimoire : 0 0 0 0 ",           "erstellen der Bildcopy : 24 24 0 0 ",
                                           "Klassifikation : 24 24 0 0 ",           "Gruenkorrektur Gruenpixel : 24 24 0 0 ",
                                           "Gruenkorrektur Farbpixel : 24 24 0 0 ", "Rot-Blau Korrektur : 24 24 0 0 "};
    // 006 shows the walk, the pending pixels and the count: 20 x 20 cells in the first pass
    // make 400 pending pixels of its interval 2967, carried on at 20410 and 19230.
    const std::vector<std::string> counted = {"Start Antimoire : 0 0 0 0",         "erstellen der Bildcopy : 24 24 0 0",
                                              "Klassifikation : 20 20 400 0",      "Gruenkorrektur : 16 16 3007 0",
                                              "Gruenkorrektur : 12 12 2977 0"};
    const std::pair<RGBMoireFilter002*, const std::vector<std::string>*> cases[] = {
        {&c.f002, &three}, {&c.f003, &three}, {&c.f005, &four}, {&c.f006, &counted}, {&c.f007, &counted}};
    for (const auto& [filter, expected] : cases) {
        ASSERT_EQ(scene.Run(*filter), 0);
        EXPECT_EQ(gravimund::test::Entries(*filter->GetZeitTabelle()), *expected);
    }
}

// Progress callbacks record their calls; one answers stop at its second call.
std::vector<std::vector<long long>> g_calls;
// The callback stores its call before it compares, so the list is never empty at that point and 0
// means no stop.
int StopAt = 0;
int Record(int count, int maximum)
{
    g_calls.push_back({count, maximum});
    return static_cast<int>(g_calls.size()) == StopAt ? 1 : 0;
}
int RecordWithValue(int count, int maximum, intptr_t value)
{
    g_calls.push_back({count, maximum, static_cast<long long>(value)});
    return 0;
}

TEST(RgbMoireFilters, CountedVariantsReportAfterCellRowsAndStopOnRequest)
{
    Scene scene(100, 100, Region(0, 0, 99, 99));
    RGBMoireFilter006 f006(16383);
    RGBMoireFilter007 f007(16383);
    for (RGBMoireFilter006* filter : std::vector<RGBMoireFilter006*>{&f006, &f007}) {
        g_calls.clear();
        StopAt = 0;
        filter->SetCountMsg(Record);
        // Set by hand here; it reaches the callback unchanged as the maximum, the 7 in each
        // expected call.
        filter->sendCounterMax = 7;
        ASSERT_EQ(scene.Run(*filter), 0);
        // 48 rows of 192 pixels at 2967, the remainder 315 carried on as 2166 of 20410, and so on.
        EXPECT_EQ(g_calls, (std::vector<std::vector<long long>>{{1, 7}, {2, 7}, {3, 7}}));
        // After the three reports of the first pass, 2166 + 92 * 92 = 10630 stays below 20410.
        // Rescaled to 19230 that is 10015, and with 88 * 88 pixels of the last pass 17759, still
        // too few for a fourth report.
        EXPECT_EQ(std::pair(filter->sendCounter1, filter->sendCounter3), std::pair(17759, 3));

        // The count runs on over runs; the report step skips counts between its multiples.
        g_calls.clear();
        filter->SetCountMsgmC(RecordWithValue);
        filter->userValue = 99;
        // The counter stands at 3, so this run starts with 4; 5 is no multiple of 2 and is left
        // out.
        filter->callbackInterval = 2;
        ASSERT_EQ(scene.Run(*filter), 0);
        EXPECT_EQ(g_calls, (std::vector<std::vector<long long>>{{4, 7, 99}, {6, 7, 99}}));

        g_calls.clear();
        StopAt = 2;
        filter->callbackInterval = 1;
        filter->SetCountMsg(Record);
        // A callback answer of 1 ends the run by throwing the int 3. The inner handler checks that
        // value and throws again, since EXPECT_THROW sees only the type.
        EXPECT_THROW(
            try { scene.Run(*filter); } catch (int code) {
                EXPECT_EQ(code, 3);
                throw;
            },
            int);
        EXPECT_EQ(g_calls.size(), 2u);
        // The mark plane must be released on this way out too, not only after a complete run.
        EXPECT_EQ(filter->mark.data, nullptr);
        filter->SetCountMsg(nullptr);
    }
}

TEST(RgbMoireFilters, UncountedVariantsStartEveryIntervalAtTheStartValue)
{
    Scene scene(30, 30, Region(0, 0, 29, 29));
    RGBMoireFilter002 f002(16383);
    RGBMoireFilter003 f003(16383);
    RGBMoireFilter005 f005(16383);
    for (RGBMoireFilter002* filter : std::vector<RGBMoireFilter002*>{&f002, &f003, &f005}) {
        // The walk over 30 x 30 planes adds no pixels to the counter in these variants, so the
        // chosen start value is found unchanged afterwards.
        filter->sendCounter2 = 500;
        ASSERT_EQ(scene.Run(*filter), 0);
        EXPECT_EQ(filter->sendCounter1, 500);
        EXPECT_EQ(filter->currentInterval, 1000);
    }
}

// A 3 x 3 neighbourhood around a site at the centre, all planes in the filter's output layout.
struct Cell3 {
    // Takes the place of a run for tests of one pixel method, by setting the widths, output
    // pointers and marks that the method reads. The filter keeps pointers into this object, so the
    // cell must live as long as such calls are made. Sample 4 is the centre, and 1, 3, 5 and 7 are
    // its direct neighbours.
    explicit Cell3(RGBMoireFilter002& f) : filter(f)
    {
        filter.inCols = filter.outCols = 3;
        filter.redOut = red.get();
        filter.greenOut = green.get();
        filter.blueOut = blue.get();
        filter.mark.Make(3, 3);
    }
    RGBMoireFilter002& filter;
    FilterImage red{3, 3}, green{3, 3}, blue{3, 3};
};

TEST(RgbMoireFilters, RescaledColoursAreFormedWideAndHeldToTheMaximum)
{
    // 005: green 1 at a marked colour site whose neighbours hold full marks and green 16000.
    RGBMoireFilter005 f005(16383);
    Cell3 a(f005);
    for (const int i : {1, 3, 5, 7}) {
        a.green.samples[i] = 16000;
        f005.mark.data[i] = 512;
    }
    f005.mark.data[4] = 1;
    a.green.samples[4] = 1;
    a.red.samples[4] = 1000;
    a.blue.samples[4] = 3;
    // Green rises from 1 to 16000, and colours following that ratio would reach 16,000,000 for red
    // and 48000 for blue. Both are past the maximum, and red is also past 16 bits, so the limit
    // has to be applied before the value is stored.
    f005.PixelKorrektur4(4, 4);
    EXPECT_EQ(a.green.samples[4], 16000);
    EXPECT_EQ(a.red.samples[4], 16383);
    EXPECT_EQ(a.blue.samples[4], 16383);

    // 006 at a green site: a dark green input under bright colours makes the share factor 1,
    // and ((red + 8) << 14) / S x S' leaves 32 bits.
    RGBMoireFilter006 f006(65535);
    // With 65535 the limit is also the largest value a sample can hold, so a product cut off at 32
    // bits or stored without the limit would show as a smaller number.
    Cell3 b(f006);
    FilterImage greenIn(3, 3, 65535);
    greenIn.samples[4] = 0;
    for (const int i : {1, 3, 5, 7})
        f006.mark.data[i] = 1024;
    f006.mark.data[4] = 1;
    b.red.samples[4] = 65535;
    b.blue.samples[4] = 30000;
    f006.PixelKorrektur2(b.green.matrix.data + 4, greenIn.matrix.data + 4, b.red.matrix.data + 4,
                         b.blue.matrix.data + 4, f006.mark.data + 4);
    EXPECT_EQ(b.green.samples[4], 65535);
    EXPECT_EQ(b.red.samples[4], 65535);
    EXPECT_EQ(b.blue.samples[4], 65535);
}

}  // namespace

// The tiled HighFrame forms over a facade whose line runs fill their outputs with the number of
// the call, so that every tile's part can be found in the output planes.
#include <gtest/gtest.h>

#include <vector>

#include "InterpolationFixture.h"
#include "imaging/base/RandBereiche001.h"

namespace {

using namespace facade_test;
using demosaic_test::Region;

class PatternFacade : public ZaleqInterpolationsInterface1 {
public:
    struct Call {
        CBereich_Offset region;
        int mosaicRows, mosaicCols, outRows, outCols;
    };

    int GetMaxRand(int) override { return width; }
    int HFInterpolateA(int, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green,
                       CI2Matrix* blue) override
    {
        return Fill(region, mosaic, {red, green, blue});
    }
    int HFInterpolateB(int, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green,
                       CI2Matrix* blue) override
    {
        return Fill(region, mosaic, {red, green, blue});
    }
    int HFInterpolateD(int, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green,
                       CI2Matrix* blue) override
    {
        return Fill(region, mosaic, {red, green, blue});
    }
    int HFInterpolateGrau(int, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* grey) override
    {
        return Fill(region, mosaic, {grey});
    }

    int width = 3;
    // Whether the runs after the first (the tiles) leave their outputs unwritten.
    bool silentTiles = false;
    std::vector<Call> calls;

private:
    int Fill(CBereich_Offset* region, CI2Matrix* mosaic, std::initializer_list<CI2Matrix*> planes)
    {
        calls.push_back({*region, mosaic->rows, mosaic->cols, (*planes.begin())->rows, (*planes.begin())->cols});
        if (silentTiles && calls.size() > 1)
            return 0;
        for (CI2Matrix* plane : planes)
            std::fill(plane->data, plane->data + static_cast<size_t>(plane->rows) * plane->cols,
                      static_cast<uint16_t>(calls.size()));
        return 0;
    }
};

class HighFrameTilesTest : public testing::Test {
protected:
    HighFrameTilesTest() : mosaic(60, 120, 500), out(60, 20)
    {
        const int geometry[5] = {12, 1, 6, 2, 1};
        std::copy(geometry, geometry + 5, facade.hfGeometry);
    }

    int RunA(int mode)
    {
        facade.hfBorderMode = mode;
        return facade.HFInterpolateAMitRand(3014, &region, &mosaic.matrix, &out.red.matrix, &out.green.matrix,
                                            &out.blue.matrix);
    }

    PatternFacade facade;
    Plane mosaic;
    CBereich_Offset region = Region(0, 0, 59, 119, 0);
    RgbPlanes out;
};

// The A line's output has a column for every g2 = 6 mosaic columns; the tiles reach e = 2r + 2
// samples of margin, g2 mosaic columns per sample.
TEST_F(HighFrameTilesTest, TheALineRunsItsKernelOnTheAlignedRegionAndItsTilesOnTheGeometrysSizes)
{
    ASSERT_EQ(RunA(1), 0);
    ASSERT_EQ(facade.calls.size(), 5u);
    const PatternFacade::Call& kernel = facade.calls[0];
    EXPECT_EQ(kernel.region.firstCol, 0);
    EXPECT_EQ(kernel.region.lastCol, 119);
    EXPECT_EQ(kernel.outCols, 20);
    const int e = 2 * 3 + 2;
    const PatternFacade::Call& left = facade.calls[1];
    EXPECT_EQ(left.mosaicRows, 60 + 2 * e);
    EXPECT_EQ(left.mosaicCols, (3 + 2 * e) * 6);
    EXPECT_EQ(left.outRows, left.mosaicRows);
    EXPECT_EQ(left.outCols, left.mosaicCols / 6);
    EXPECT_EQ(left.region.firstRow, 0);
    EXPECT_EQ(left.region.lastCol, left.mosaicCols - 1);

    // Each side's target part holds its tile's call number: left 2, right 3, top 4, bottom 5.
    EXPECT_EQ(out.green.at(30, 0), 2);
    EXPECT_EQ(out.green.at(30, 19), 3);
    EXPECT_EQ(out.green.at(0, 10), 4);
    EXPECT_EQ(out.green.at(59, 10), 5);
    EXPECT_EQ(out.green.at(30, 10), 1) << "the kernel";
    EXPECT_EQ(StepNames(*facade.stepTable), (std::vector<std::string>{"Kernbereich", "Linker Rand", "Rechter Rand",
                                                                      "Oberer Rand", "Unterer Rand"}));
}

// Planes wider and taller than the line's output (20 columns, 60 rows) are cleared past it,
// whatever they held, when the tiles compute every side as when no tile runs: the kernel's
// samples there (here the whole plane) and stale ones alike.
TEST_F(HighFrameTilesTest, PlanesPastTheOutputAreClearedWithAllTilesAsWithNone)
{
    for (const int mode : {0, 1}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        RgbPlanes wide(64, 30, 0xABCD);
        facade.hfBorderMode = mode;
        ASSERT_EQ(facade.HFInterpolateAMitRand(3014, &region, &mosaic.matrix, &wide.red.matrix, &wide.green.matrix,
                                               &wide.blue.matrix),
                  0);
        EXPECT_NE(wide.green.at(30, 10), 0) << "the kernel";
        for (int row = 0; row < 64; ++row)
            for (int col = row < 60 ? 20 : 0; col < 30; ++col)
                ASSERT_EQ(wide.red.at(row, col), 0) << row << ", " << col;
    }
}

TEST_F(HighFrameTilesTest, SidesKeepTheirFixedStepsAndTheOthersAreMirrored)
{
    ASSERT_EQ(RunA(2 + 8), 0);
    const std::vector<StepEntry> steps = Steps(*facade.stepTable);
    ASSERT_EQ(StepNames(*facade.stepTable),
              (std::vector<std::string>{"Kernbereich", "Linker Rand", "Oberer Rand", "Randspiegelung"}));
    EXPECT_EQ(steps[0].step, 1);
    EXPECT_EQ(steps[1].step, 2);
    EXPECT_EQ(steps[2].step, 4);
    EXPECT_EQ(steps[3].step, 5);
    EXPECT_EQ(out.red.at(30, 19), 1) << "the right side mirrored from the kernel";
    EXPECT_EQ(out.red.at(59, 10), 1) << "the bottom side mirrored from the kernel";
}

TEST_F(HighFrameTilesTest, BorderMode0ClearsOutsideTheKernelAndRunsNoTile)
{
    ASSERT_EQ(RunA(0), 0);
    EXPECT_EQ(facade.calls.size(), 1u);
    EXPECT_EQ(out.blue.at(30, 0), 0);
    EXPECT_EQ(out.blue.at(30, 10), 1);
    EXPECT_EQ(StepNames(*facade.stepTable), (std::vector<std::string>{"Kernbereich"}));
}

// A tile whose run writes nothing gives zeros, not what the tile's memory held, on every line
// (the kernel writes 1 over its planes, so the tiles' parts are the zeros).
TEST_F(HighFrameTilesTest, WhatATileLeavesUnwrittenComesOutCleared)
{
    facade.silentTiles = true;
    facade.hfBorderMode = 1;
    const auto expectTilesCleared = [](const RgbPlanes& planes, int rows, int cols, int tiles) {
        int zeros = 0;
        for (const Plane* plane : {&planes.red, &planes.green, &planes.blue})
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < cols; ++c) {
                    EXPECT_TRUE(plane->at(r, c) == 0 || plane->at(r, c) == 1) << r << ", " << c;
                    zeros += plane->at(r, c) == 0;
                }
        EXPECT_GT(zeros, 0);
        EXPECT_EQ(tiles, 5);
    };
    ASSERT_EQ(RunA(1), 0);
    expectTilesCleared(out, 60, 20, static_cast<int>(facade.calls.size()));

    using Entry = int (PatternFacade::*)(int, CBereich_Offset*, CI2Matrix*, CI2Matrix*, CI2Matrix*, CI2Matrix*);
    const struct {
        const char* line;
        Entry entry;
        int geometry[5];
        int rows, cols;
    } lines[] = {
        {"B4", &PatternFacade::HFInterpolateBMitRand, {4, 1, 1, 2, 1}, 120, 120},
        {"D10", &PatternFacade::HFInterpolateDMitRand, {10, 2, 10, 4, 4}, 120, 48},
    };
    for (const auto& l : lines) {
        SCOPED_TRACE(l.line);
        facade.calls.clear();
        std::copy(l.geometry, l.geometry + 5, facade.hfGeometry);
        RgbPlanes planes(l.rows, l.cols, 7);
        ASSERT_EQ((facade.*l.entry)(3015, &region, &mosaic.matrix, &planes.red.matrix, &planes.green.matrix,
                                    &planes.blue.matrix),
                  0);
        expectTilesCleared(planes, l.rows, l.cols, static_cast<int>(facade.calls.size()));
    }
}

TEST_F(HighFrameTilesTest, AWidthBelowOneRunsOnlyTheKernel)
{
    facade.width = 0;
    ASSERT_EQ(RunA(1), 0);
    EXPECT_EQ(facade.calls.size(), 1u);
    EXPECT_EQ(StepNames(*facade.stepTable), (std::vector<std::string>{"Kernbereich"}));
}

// Output planes narrower than the geometry's output make each copy back clip: every tile reports
// the copy failure, and the run carries on to the last tile.
TEST_F(HighFrameTilesTest, AFailedTileCopyIsLoggedAndTheOtherTilesStillRun)
{
    RgbPlanes narrow(60, 12);
    facade.hfBorderMode = 1;
    EXPECT_EQ(facade.HFInterpolateAMitRand(3014, &region, &mosaic.matrix, &narrow.red.matrix, &narrow.green.matrix,
                                           &narrow.blue.matrix),
              gravimund::kBorderCopyFailed);
    EXPECT_EQ(facade.calls.size(), 5u);
    const std::vector<StepEntry> steps = Steps(*facade.stepTable);
    ASSERT_FALSE(steps.empty());
    EXPECT_NE(std::find(steps.begin(), steps.end(), StepEntry{2, "Randcopy - Fehler"}), steps.end());
}

TEST_F(HighFrameTilesTest, TheGreyFormRunsAllFourTilesUnlessTheModeIs0)
{
    Plane grey(120, 20);
    facade.hfBorderMode = 2;
    ASSERT_EQ(facade.HFInterpolateGrauMitRand(3015, &region, &mosaic.matrix, &grey.matrix), 0);
    EXPECT_EQ(facade.calls.size(), 5u);
    EXPECT_EQ(facade.calls[1].outRows, facade.calls[1].mosaicRows * 2) << "g3 output rows per mosaic row";
    EXPECT_EQ(StepNames(*facade.stepTable), (std::vector<std::string>{"Kernbereich", "Linker Rand", "Rechter Rand",
                                                                      "Oberer Rand", "Unterer Rand"}));
    facade.calls.clear();
    facade.stepTable->Reset();
    facade.hfBorderMode = 0;
    ASSERT_EQ(facade.HFInterpolateGrauMitRand(3015, &region, &mosaic.matrix, &grey.matrix), 0);
    EXPECT_EQ(facade.calls.size(), 1u);
    EXPECT_EQ(StepNames(*facade.stepTable), (std::vector<std::string>{"Kernbereich"}));
}

TEST_F(HighFrameTilesTest, TheBAndDLinesTakeTheirOwnGeometries)
{
    facade.hfBorderMode = 1;
    ASSERT_EQ(facade.HFInterpolateBMitRand(3015, &region, &mosaic.matrix, &out.red.matrix, &out.green.matrix,
                                           &out.blue.matrix),
              gravimund::kBorderCopyFailed)
        << "the B line's output has two rows per mosaic row";
    EXPECT_EQ(facade.calls[1].outRows, facade.calls[1].mosaicRows * 2);
    facade.calls.clear();

    const int d10[5] = {10, 2, 10, 4, 4};
    std::copy(d10, d10 + 5, facade.hfGeometry);
    RgbPlanes d(120, 48);
    ASSERT_EQ(facade.HFInterpolateDMitRand(3015, &region, &mosaic.matrix, &d.red.matrix, &d.green.matrix,
                                           &d.blue.matrix),
              0);
    ASSERT_EQ(facade.calls.size(), 5u);
    // Column border 2 and row border 4: margins (2·2 + 2)·10 columns and (2·4 + 2)·2 rows.
    EXPECT_EQ(facade.calls[1].mosaicCols, 2 * 10 + 2 * 60);
    EXPECT_EQ(facade.calls[1].mosaicRows, 60 + 2 * 20);
    EXPECT_EQ(facade.calls[1].outCols, facade.calls[1].mosaicCols * 4 / 10);
}

TEST_F(HighFrameTilesTest, MissingPlanesAreNotServed)
{
    EXPECT_EQ(facade.HFInterpolateARand(0, 3014, &region, &mosaic.matrix, nullptr, &out.green.matrix,
                                        &out.blue.matrix),
              gravimund::kNotServed);
    EXPECT_EQ(facade.HFInterpolateGrauMitRand(3015, nullptr, &mosaic.matrix, &out.green.matrix), gravimund::kNotServed);
}

}  // namespace

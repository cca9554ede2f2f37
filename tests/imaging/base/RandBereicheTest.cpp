#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <tuple>
#include <vector>

#include "imaging/base/CBereich.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/base/RandBereiche000.h"
#include "imaging/base/RandBereiche001.h"
#include "imaging/base/RandBereiche002.h"
#include "imaging/base/RandBereiche003.h"
#include "tests/imaging/base/TestPlane.h"

namespace {

using Corners = std::tuple<int, int, int, int>;  // first row, first column, last row, last column

CBereich_Offset Region(int firstRow, int firstCol, int lastRow, int lastCol, int offset = 0)
{
    CBereich_Offset region;
    region.Init2(firstCol, firstRow, lastCol, lastRow, offset);
    return region;
}

Corners CornersOf(const CBereich& area)
{
    return {area.firstRow, area.firstCol, area.lastRow, area.lastCol};
}

Corners Core(RandBereiche000& tiles)
{
    CBereich core;
    EXPECT_EQ(tiles.SetKernBrc(core), 0);
    return CornersOf(core);
}

enum Side { Left, Right, Top, Bottom };

struct Tile {
    CBereich_Offset source;
    CBereich target;
};

Tile TileOf(RandBereiche000& tiles, Side side)
{
    Tile tile;
    int result = 0;
    switch (side) {
    case Left: result = tiles.GetLinkenRandBereich(tile.source, tile.target); break;
    case Right: result = tiles.GetRechtenRandBereich(tile.source, tile.target); break;
    case Top: result = tiles.GetOberenRandBereich(tile.source, tile.target); break;
    case Bottom: result = tiles.GetUnterenRandBereich(tile.source, tile.target); break;
    }
    EXPECT_EQ(result, 1);
    return tile;
}

struct SideCase {
    Side side;
    Corners source;
    int offset;
    Corners target;
};

void ExpectTiles(RandBereiche000& tiles, const std::vector<SideCase>& cases)
{
    for (const SideCase& c : cases) {
        SCOPED_TRACE(c.side);
        const Tile tile = TileOf(tiles, c.side);
        EXPECT_EQ(CornersOf(tile.source), c.source);
        EXPECT_EQ(tile.source.bayerOffset, c.offset);
        EXPECT_EQ(CornersOf(tile.target), c.target);
    }
}

// The mosaic mirrored about its edge samples without repeating them.
int Reflect(int x, int n)
{
    return x < 0 ? -x : x >= n ? 2 * (n - 1) - x : x;
}

}  // namespace

TEST(RandBereiche000, TilesCoreAndOffsetsOfAnInnerRegion)
{
    TestPlane mosaic(100, 100);
    RandBereiche000 tiles(mosaic.matrix, Region(10, 10, 89, 89, 1));
    EXPECT_EQ(tiles.SetRand(3), 1);
    ExpectTiles(tiles, {
                           {Left, {2, 2, 97, 20}, 1, {0, 0, 79, 2}},
                           {Right, {2, 79, 97, 97}, 0, {0, 77, 79, 79}},
                           {Top, {2, 2, 20, 97}, 1, {0, 0, 2, 79}},
                           {Bottom, {79, 2, 97, 97}, 3, {77, 0, 79, 79}},
                       });
    EXPECT_EQ(Core(tiles), Corners(3, 3, 76, 76));
}

TEST(RandBereiche000, BorderWidthIsAtLeastTwo)
{
    TestPlane mosaic(100, 100);
    RandBereiche000 tiles(mosaic.matrix, Region(10, 10, 89, 89));
    EXPECT_EQ(TileOf(tiles, Left).source.lastCol, 10 + 3 - 1 + 8);  // width 3 after construction
    EXPECT_EQ(tiles.SetRand(1), 1);
    EXPECT_EQ(TileOf(tiles, Left).source.lastCol, 10 + 2 - 1 + 6);
    EXPECT_EQ(Core(tiles), Corners(2, 2, 77, 77));
}

TEST(RandBereiche000, TileOffsetFollowsTheParityOfItsStart)
{
    TestPlane mosaic(100, 100);
    RandBereiche000 atOrigin(mosaic.matrix, Region(0, 0, 99, 99, 0));
    const Tile corner = TileOf(atOrigin, Left);
    EXPECT_EQ(CornersOf(corner.source), Corners(-8, -8, 107, 10));
    EXPECT_EQ(corner.source.bayerOffset, 0);

    RandBereiche000 shifted(mosaic.matrix, Region(9, 8, 50, 50, 0));
    const Tile odd = TileOf(shifted, Left);
    EXPECT_EQ(odd.source.firstRow, 1);
    EXPECT_EQ(odd.source.firstCol, 0);
    EXPECT_EQ(odd.source.bayerOffset, 2);
}

TEST(RandBereiche000, RegionIsClampedIntoTheMosaicWithItsSizeKept)
{
    TestPlane mosaic(50, 60);
    RandBereiche000 tiles(mosaic.matrix, Region(-4, 55, 70, 80));
    // Rows clamp to 0..49, columns to 55..59; the height and width stay 75 and 26.
    ExpectTiles(tiles, {{Left, {-8, 47, 57, 65}, 1, {0, 0, 74, 2}}, {Bottom, {39, 47, 57, 67}, 3, {72, 0, 74, 25}}});
}

TEST(RandBereicheCopy, FillsEveryTileOfAnEdgeRegionByPhaseKeepingMirror)
{
    TestPlane mosaic(40, 30);
    mosaic.Numbered();
    RandBereiche000 tiles(mosaic.matrix, Region(0, 0, 39, 29, 0));
    for (Side side : {Left, Right, Top, Bottom}) {
        SCOPED_TRACE(side);
        const Tile tile = TileOf(tiles, side);
        const int rows = tile.source.lastRow - tile.source.firstRow + 1;
        const int cols = tile.source.lastCol - tile.source.firstCol + 1;
        TestPlane out(rows, cols);
        ASSERT_EQ(tiles.CreateBrcAlgRandCopy(tile.source, mosaic.matrix, out.matrix), 0);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                ASSERT_EQ(out.at(r, c), mosaic.at(Reflect(tile.source.firstRow + r, 40),
                                                  Reflect(tile.source.firstCol + c, 30)))
                    << "tile sample " << r << ", " << c;
    }
}

// Wider borders give margins of whole and partial groups of eight samples (12 and 42 with the
// widths 5 and 20 of the defect strips), which the fill mirrors a group at a time.
TEST(RandBereicheCopy, WideMarginsMirrorEverySample)
{
    TestPlane mosaic(100, 90);
    mosaic.Numbered();
    for (const int width : {5, 20}) {
        RandBereiche000 tiles(mosaic.matrix, Region(0, 0, 99, 89, 0));
        tiles.SetRand(width);
        for (Side side : {Left, Right, Top, Bottom}) {
            SCOPED_TRACE(testing::Message() << "width " << width << " side " << side);
            const Tile tile = TileOf(tiles, side);
            const int rows = tile.source.lastRow - tile.source.firstRow + 1;
            const int cols = tile.source.lastCol - tile.source.firstCol + 1;
            TestPlane out(rows, cols);
            ASSERT_EQ(tiles.CreateBrcAlgRandCopy(tile.source, mosaic.matrix, out.matrix), 0);
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < cols; ++c)
                    ASSERT_EQ(out.at(r, c), mosaic.at(Reflect(tile.source.firstRow + r, 100),
                                                      Reflect(tile.source.firstCol + c, 90)))
                        << "tile sample " << r << ", " << c;
        }
    }
}

TEST(RandBereicheCopy, LeftTileOfTheWholeMosaicMirrorsColumnsEightDownToOne)
{
    TestPlane mosaic(100, 100);
    mosaic.Numbered();
    RandBereiche000 tiles(mosaic.matrix, Region(0, 0, 99, 99));
    const Tile tile = TileOf(tiles, Left);
    ASSERT_EQ(tile.source.firstCol, -8);
    TestPlane out(116, 19);
    ASSERT_EQ(tiles.CreateBrcAlgRandCopy(tile.source, mosaic.matrix, out.matrix), 0);
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(out.at(8 + 50, c), mosaic.at(50, 8 - c));
    EXPECT_EQ(out.at(8 + 50, 8), mosaic.at(50, 0));
}

TEST(RandBereicheCopy, LargerTileMatrixIsFilledAtItsOwnStride)
{
    TestPlane mosaic(20, 20);
    mosaic.Numbered();
    RandBereiche000 tiles(mosaic.matrix, Region(0, 0, 19, 19));
    const CBereich_Offset source = Region(-2, -3, 5, 4);
    TestPlane out(10, 12, 0xABCD);
    ASSERT_EQ(tiles.CreateBrcAlgRandCopy(source, mosaic.matrix, out.matrix), 0);
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 12; ++c)
            EXPECT_EQ(out.at(r, c), r < 8 && c < 8 ? mosaic.at(Reflect(r - 2, 20), Reflect(c - 3, 20)) : 0xABCD);
}

// Every refusal happens before anything is written. The margin cases would mirror corners from
// rows outside the tile, the last one would place mirrored columns outside it.
TEST(RandBereicheCopy, RefusesTilesItCannotFill)
{
    struct Case {
        const char* what;
        int mosaicRows, mosaicCols;
        Corners source;
        int tileRows, tileCols;
    };
    const Case cases[] = {
        {"tile matrix one row too small", 100, 100, {-8, -8, 107, 10}, 115, 19},
        {"tile matrix one column too small", 100, 100, {-8, -8, 107, 10}, 116, 18},
        {"a full mosaic width outside", 20, 8, {0, -8, 5, 3}, 6, 12},
        {"a full mosaic height outside", 8, 20, {2, 0, 17, 5}, 16, 6},
        {"eight missing rows above two copied", 10, 100, {-8, -8, 1, 20}, 10, 29},
        {"missing rows below as many as copied", 10, 100, {7, 0, 12, 20}, 6, 21},
        {"wholly left of the mosaic", 20, 100, {0, -20, 5, -12}, 6, 9},
        {"wholly right of the mosaic", 20, 100, {0, 105, 5, 110}, 6, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestPlane mosaic(c.mosaicRows, c.mosaicCols);
        mosaic.Numbered();
        RandBereiche000 tiles(mosaic.matrix, Region(0, 0, c.mosaicRows - 1, c.mosaicCols - 1));
        const auto [r0, c0, r1, c1] = c.source;
        TestPlane out(c.tileRows, c.tileCols, 0x5A5A);
        EXPECT_EQ(tiles.CreateBrcAlgRandCopy(Region(r0, c0, r1, c1), mosaic.matrix, out.matrix), 1);
        EXPECT_EQ(out.samples, std::vector<uint16_t>(out.samples.size(), 0x5A5A));
    }
}

TEST(RandBereicheCopy, AcceptsMarginsOneShorterThanTheCopiedPart)
{
    TestPlane mosaic(10, 100);
    mosaic.Numbered();
    RandBereiche000 tiles(mosaic.matrix, Region(0, 0, 9, 99));
    TestPlane out(5, 8);
    ASSERT_EQ(tiles.CreateBrcAlgRandCopy(Region(-2, -2, 2, 5), mosaic.matrix, out.matrix), 0);
    EXPECT_EQ(out.at(0, 0), mosaic.at(2, 2));
}

TEST(RandBereicheCopyBack, ClipsToTheOutputPlane)
{
    TestPlane mosaic(100, 100);
    RandBereiche000 tiles(mosaic.matrix, Region(0, 0, 99, 99));
    TestPlane result(20, 20);
    result.Numbered();

    TestPlane inside(10, 10);
    CBereich target;
    target.Init(7, 0, 9, 3);  // columns 7..9, rows 0..3
    EXPECT_EQ(tiles.CopyBrc(target, result.matrix, inside.matrix), 0);
    EXPECT_EQ(inside.at(0, 7), result.at(8, 8));
    EXPECT_EQ(inside.at(3, 9), result.at(11, 10));

    TestPlane clipped(10, 10);
    target.Init(8, 0, 10, 3);  // one column past the plane
    EXPECT_EQ(tiles.CopyBrc(target, result.matrix, clipped.matrix), 1);
    EXPECT_EQ(clipped.at(0, 8), result.at(8, 8));
    EXPECT_EQ(clipped.at(3, 9), result.at(11, 9));
    EXPECT_EQ(clipped.at(0, 7), 0);

    TestPlane shifted(10, 10);
    target.Init(-2, -1, 1, 1);  // a negative start shifts the start in the tile result
    EXPECT_EQ(tiles.CopyBrc(target, result.matrix, shifted.matrix), 1);
    EXPECT_EQ(shifted.at(0, 0), result.at(9, 10));
    EXPECT_EQ(shifted.at(1, 1), result.at(10, 11));
}

TEST(RandBereicheCopyBack, NeverReadsBeyondASmallTileResult)
{
    TestPlane mosaic(100, 100);
    RandBereiche000 tiles(mosaic.matrix, Region(0, 0, 99, 99));
    TestPlane result(12, 11);
    result.Numbered();
    TestPlane output(10, 10);
    CBereich target;
    target.Init(0, 0, 9, 9);
    EXPECT_EQ(tiles.CopyBrc(target, result.matrix, output.matrix), 1);
    EXPECT_EQ(output.at(3, 2), result.at(11, 10));
    EXPECT_EQ(output.at(4, 0), 0);
    EXPECT_EQ(output.at(0, 3), 0);
}

TEST(RandBereiche001, AlignsColumnsToTheOffsetAndWholeGroups)
{
    TestPlane mosaic(100, 100);
    RandBereiche001 tiles(mosaic.matrix, Region(10, 3, 49, 10, 0), 1, 2);
    // Columns 3..10 become 4..11 (four groups of two); output width 8 / 2 = 4.
    ExpectTiles(tiles, {
                           {Left, {2, -12, 57, 25}, 0, {0, 0, 39, 2}},
                           {Right, {2, -10, 57, 27}, 0, {0, 1, 39, 3}},
                           {Top, {2, -12, 20, 27}, 0, {0, 0, 2, 3}},
                           {Bottom, {39, -12, 57, 27}, 2, {37, 0, 39, 3}},
                       });
    EXPECT_EQ(Core(tiles), Corners(3, 3, 36, 0));
}

TEST(RandBereiche001, WrapsColumnsByTheStepWherePlainTilesClamp)
{
    TestPlane mosaic(20, 20);
    RandBereiche001 wrapped(mosaic.matrix, Region(0, -3, 9, 24, 1), 1, 2);
    RandBereiche000 clamped(mosaic.matrix, Region(0, -3, 9, 24, 1));
    // -3 is odd like offset 1; wrapped by 2 it becomes 1, and 24 becomes 18. Clamped: 0 and 19.
    EXPECT_EQ(TileOf(wrapped, Top).source.firstCol, 1 - 16);
    EXPECT_EQ(TileOf(wrapped, Top).source.lastCol, 18 + 16);
    EXPECT_EQ(TileOf(clamped, Top).source.firstCol, 0 - 8);
    EXPECT_EQ(TileOf(clamped, Top).source.lastCol, 19 + 8);
}

TEST(RandBereiche001, FactorsBelowOneCountAsOne)
{
    TestPlane mosaic(100, 100);
    const CBereich_Offset region = Region(10, 10, 89, 89);
    RandBereiche000 plain(mosaic.matrix, region);
    RandBereiche001 zero(mosaic.matrix, region, 0, -5);
    for (Side side : {Left, Right, Top, Bottom}) {
        EXPECT_EQ(CornersOf(TileOf(zero, side).source), CornersOf(TileOf(plain, side).source));
        EXPECT_EQ(CornersOf(TileOf(zero, side).target), CornersOf(TileOf(plain, side).target));
    }
    RandBereiche002 output(mosaic.matrix, region, 1, 1, 0, -1);
    EXPECT_EQ(Core(output), Core(plain));
}

TEST(RandBereiche002, OutputRowsAndColumnsScaleTheTargets)
{
    TestPlane mosaic(100, 100);
    RandBereiche002 tiles(mosaic.matrix, Region(10, 20, 49, 59, 0), 1, 2, 2, 1);
    // 40 rows × 2 = 80 output rows; 40 columns / 2 = 20 output columns.
    ExpectTiles(tiles, {
                           {Left, {2, 4, 57, 41}, 0, {0, 0, 79, 2}},
                           {Right, {2, 38, 57, 75}, 0, {0, 17, 79, 19}},
                           {Top, {2, 4, 20, 75}, 0, {0, 0, 5, 19}},
                           {Bottom, {39, 4, 57, 75}, 2, {74, 0, 79, 19}},
                       });
    EXPECT_EQ(Core(tiles), Corners(6, 3, 73, 16));

    TestPlane result(120, 40);
    result.Numbered();
    TestPlane output(80, 20);
    CBereich target;
    target.Init(0, 0, 2, 79);
    EXPECT_EQ(tiles.CopyBrc(target, result.matrix, output.matrix), 0);
    EXPECT_EQ(output.at(0, 0), result.at(16, 8));
}

TEST(RandBereiche003, RowsRoundedAndTwoBorderWidths)
{
    TestPlane mosaic(200, 200);
    RandBereiche003 tiles(mosaic.matrix, Region(10, 20, 44, 79, 0), 2, 10, 4, 4);
    EXPECT_EQ(tiles.SetRand(2, 4), 1);
    // Rows 10..44 round to 10..45: 36 × 4 / 2 = 72 output rows; 60 × 4 / 10 = 24 columns.
    // Column margin (2·2 + 2)·10 = 60, row margin (2·4 + 2)·2 = 20.
    ExpectTiles(tiles, {
                           {Left, {-10, -40, 65, 99}, 0, {0, 0, 71, 7}},
                           {Right, {-10, 0, 65, 139}, 0, {0, 16, 71, 23}},
                           {Top, {-10, -40, 37, 139}, 0, {0, 0, 15, 23}},
                           {Bottom, {18, -40, 65, 139}, 0, {56, 0, 71, 23}},
                       });
    EXPECT_EQ(Core(tiles), Corners(16, 8, 55, 15));

    TestPlane result(152, 56);  // the left tile's 76 × 140 mosaic samples as output
    result.Numbered();
    TestPlane output(72, 24);
    CBereich target;
    target.Init(0, 0, 7, 71);
    EXPECT_EQ(tiles.CopyBrc(target, result.matrix, output.matrix), 0);
    EXPECT_EQ(output.at(0, 0), result.at(40, 24));

    EXPECT_EQ(tiles.SetRand(1), 1);
    EXPECT_EQ(Core(tiles), Corners(8, 8, 63, 15));
}

// A reach (in groups of 2 rows and 10 columns) cuts every tile's margins on each side to it, and
// the copy back starts after the groups before; a reach beyond a margin keeps the margin.
TEST(RandBereiche003, AReachCutsTheMarginsOnEachSideAndMovesTheCopy)
{
    TestPlane mosaic(200, 200);
    RandBereiche003 tiles(mosaic.matrix, Region(10, 20, 44, 79, 0), 2, 10, 4, 4);
    tiles.SetRand(2, 4);
    tiles.SetReach({100, 100, 100, 100});
    EXPECT_EQ(CornersOf(TileOf(tiles, Left).source), Corners(-10, -40, 65, 99));
    // Rows 4 before and 8 after, columns 10 before and 10 after the borders of 8 rows and 20 columns.
    tiles.SetReach({2, 4, 1, 1});
    ExpectTiles(tiles, {
                           {Left, {6, 10, 53, 49}, 0, {0, 0, 71, 7}},
                           {Right, {6, 50, 53, 89}, 0, {0, 16, 71, 23}},
                           {Top, {6, 10, 25, 89}, 0, {0, 0, 15, 23}},
                           {Bottom, {34, 10, 53, 89}, 0, {56, 0, 71, 23}},
                       });
    EXPECT_EQ(Core(tiles), Corners(16, 8, 55, 15));

    TestPlane result(96, 16);  // the left tile's 48 × 40 mosaic samples as output
    result.Numbered();
    TestPlane output(72, 24);
    CBereich target;
    target.Init(0, 0, 7, 71);
    EXPECT_EQ(tiles.CopyBrc(target, result.matrix, output.matrix), 0);
    EXPECT_EQ(output.at(0, 0), result.at(8, 4));
    EXPECT_EQ(output.at(71, 7), result.at(79, 11));
}

TEST(RandBereiche003, CopiesItsTilesWithTheSharedFill)
{
    TestPlane mosaic(30, 40);
    mosaic.Numbered();
    RandBereiche003 tiles(mosaic.matrix, Region(0, 0, 29, 39, 0), 1, 1, 1, 1);
    const Tile tile = TileOf(tiles, Top);
    TestPlane out(tile.source.lastRow - tile.source.firstRow + 1, tile.source.lastCol - tile.source.firstCol + 1);
    ASSERT_EQ(tiles.CreateBrcAlgRandCopy(tile.source, mosaic.matrix, out.matrix), 0);
    EXPECT_EQ(out.at(0, 0), mosaic.at(8, 8));
}

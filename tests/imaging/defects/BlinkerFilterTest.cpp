// The flickering-pixel filters: the contrast filters' thresholds, 16-bit results and odd widths,
// the four-shot block filter and search, the threshold extraction and the dark subtraction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/base/CBereich.h"
#include "imaging/defects/Blemish4ShotBlinkerSuche000.h"
#include "imaging/defects/BlinkerFilter.h"
#include "imaging/defects/CBlemishPixel.h"
#include "tests/imaging/defects/DefektTestHilfen.h"

namespace {

using defekttest::Field;
using defekttest::Point;

// A bright pixel at (4, 6) over neighbours of 1000, its left neighbour at left.
Field Candidate(int left, int columns = 12)
{
    Field f(10, columns, 1000);
    f.Set(4, 6, 2000);
    f.Set(4, 4, left);
    return f;
}

TEST(ContrastFilters, RefuseBadArgumentsWithoutWriting)
{
    Field in = Candidate(1200), out(10, 12, 7), narrow(10, 11, 7);
    EXPECT_EQ(BlinkerFilter3BM(500, 0, &in.image, &out.image), -1);
    EXPECT_EQ(BlinkerFilter3BM(0, 100, &in.image, &out.image), -1);
    EXPECT_EQ(BlinkerFilter4BM(500, 100, 1, &in.image, &narrow.image), -1);
    EXPECT_EQ(out.samples, Field(10, 12, 7).samples);
}

// C(2000, 1300) with offset 100 is exactly 512; C(2000, 1000) is 930, C(2000, 1200) 630.
TEST(ContrastFilters, TheLeftNeighbourAtTheThreshold)
{
    struct Case {
        int left, threeBM, fourBM;
    };
    for (const Case t : {Case{1300, 0, 513}, Case{1200, 630, 631}, Case{1500, 0, 0}}) {
        Field in = Candidate(t.left), out(10, 12, 7);
        EXPECT_EQ(BlinkerFilter3BM(512, 100, &in.image, &out.image), 1);
        EXPECT_EQ(out.At(4, 6), t.threeBM) << t.left;
        EXPECT_EQ(BlinkerFilter4BM(512, 100, 1, &in.image, &out.image), 1);
        EXPECT_EQ(out.At(4, 6), t.fourBM) << t.left;
    }
    // Two allowed failures: the left neighbour below the threshold no longer decides.
    Field in = Candidate(1500), out(10, 12, 7);
    BlinkerFilter4BM(512, 100, 2, &in.image, &out.image);
    EXPECT_EQ(out.At(4, 6), 1 + 500 * 1024 / 1600);
}

// Contrasts are stored as their low 16 bits: 64 over 0 with offset 1 is 65536, which reads 0.
TEST(ContrastFilters, ResponsesKeepTheirLow16Bits)
{
    for (const auto& [v, stored] : {std::pair{64, 0}, std::pair{65, 1024}}) {
        Field in(10, 12, 0), out(10, 12, 7);
        in.Set(4, 6, v);
        BlinkerFilter3BM(1, 1, &in.image, &out.image);
        EXPECT_EQ(out.At(4, 6), stored) << v;
    }
}

// Pairs are judged only while the right same-colour neighbours lie in the row: column 8 of an
// 11-column frame is left out, of a 12-column frame judged.
TEST(ContrastFilters, OddWidthsDoNotReadIntoTheNextRow)
{
    for (const auto& [columns, found] : {std::pair{12, true}, std::pair{11, false}}) {
        Field in(10, columns, 1000), out(10, columns, 7);
        in.Set(4, 8, 2000);
        BlinkerFilter4BM(500, 100, 1, &in.image, &out.image);
        EXPECT_EQ(out.At(4, 8) != 0, found) << columns;
        EXPECT_EQ(out.At(4, columns - 1), 0);
    }
}

// A 2 x 2 block over flat surroundings: the row pairs through it mark its columns' left one; the
// marks add up over calls.
TEST(FourShotBlockFilter, MarksTheBlockAndAddsUp)
{
    Field in(12, 14, 100), out(12, 14, 0), small(12, 13, 0);
    for (int r = 4; r <= 5; ++r)
        for (int c = 6; c <= 7; ++c)
            in.Set(r, c, 1000);
    EXPECT_EQ(BlinkerFilter4Shot(4, 20, 4, &in.image, &small.image), -1);
    EXPECT_EQ(BlinkerFilter4Shot(4, 20, 4, &in.image, &out.image), 0);
    BlinkerFilter4Shot(1, 20, 4, &in.image, &out.image);
    std::vector<Point> marked;
    for (int r = 0; r < 12; ++r)
        for (int c = 0; c < 14; ++c)
            if (out.At(r, c) != 0) {
                marked.emplace_back(r, c);
                EXPECT_EQ(out.At(r, c), 5);
            }
    EXPECT_EQ(marked, (std::vector<Point>{{3, 6}, {4, 6}, {5, 6}}));
}

struct FourShot {
    FourShot() : r(16, 20, 100), g(16, 20, 100), b(16, 20, 100) {}
    void Block(Field& f, int row, int column, int v)
    {
        for (int dr = 0; dr < 2; ++dr)
            for (int dc = 0; dc < 2; ++dc)
                f.Set(row + dr, column + dc, v);
    }
    Field r, g, b;
};

// Only a block found by exactly one colour in both directions is reported, relative to the region.
TEST(FourShotSearch, ReportsBlocksOfOneColourFoundBothWays)
{
    FourShot p;
    p.Block(p.r, 6, 8, 1000);
    p.Block(p.r, 10, 4, 1000);
    p.Block(p.g, 10, 4, 1000);
    for (int row = 0; row < 16; ++row)
        for (int c = 14; c <= 15; ++c)
            p.b.Set(row, c, 900);
    CBereich whole;
    whole.Init(0, 0, 19, 15);
    CBlemishPixel2 map;
    map.points.AddPunktDefekt(1, 1);
    Blemish4ShotBlinkerSuche000 search;
    EXPECT_EQ(search.Extraktion(&whole, &p.r.image, &p.g.image, &p.b.image, &map), 0);
    EXPECT_EQ(defekttest::Points(map.points), (std::vector<Point>{{6, 8}}));
    EXPECT_EQ(map.pointCount, 1);

    CBereich part;
    part.Init(2, 3, 17, 14);
    search.Extraktion(&part, &p.r.image, &p.g.image, &p.b.image, &map);
    EXPECT_EQ(defekttest::Points(map.points), (std::vector<Point>{{3, 6}}));
    EXPECT_EQ(std::pair(map.rows, map.columns), std::pair(12, 16));

    Field directions(16, 20, 0);
    search.SuchenRichtungsbild(&whole, &p.r.image, &p.g.image, &p.b.image, &directions.image);
    EXPECT_EQ(directions.At(6, 8), 3);
    EXPECT_EQ(directions.At(10, 4), 3 * 5);
}

TEST(FourShotSearch, MarksAddTheWeightAndMustHaveTheRegionsSize)
{
    FourShot p;
    p.Block(p.g, 6, 8, 1000);
    CBereich whole;
    whole.Init(0, 0, 19, 15);
    Blemish4ShotBlinkerSuche000 search;
    int record[25] = {};
    record[18] = 20;
    record[19] = 4;
    record[20] = 7;
    EXPECT_EQ(search.SetParameter(record, nullptr), 1);
    Field marks(16, 20, 1), wrong(16, 19, 1);
    EXPECT_THROW(search.Suchen(&whole, &p.r.image, &p.g.image, &p.b.image, &wrong.image), int);
    EXPECT_EQ(wrong.samples, Field(16, 19, 1).samples);
    search.Suchen(&whole, &p.r.image, &p.g.image, &p.b.image, &marks.image);
    search.Suchen(&whole, &p.r.image, &p.g.image, &p.b.image, &marks.image);
    EXPECT_EQ(marks.At(6, 8), 15);
    EXPECT_EQ(marks.At(6, 9), 1);

    const CTimeTable& table = *search.GetZeitTabelle();
    ASSERT_EQ(table.count, 11);
    EXPECT_STREQ(table.names[0], "Start Suche : 16 20 0 0 ");
    EXPECT_STREQ(table.names[4], "Gruen-Waagerechtrecht : 16 20 0 0 ");
    EXPECT_STREQ(table.names[10], "Extraktion : 16 20 0 0 ");
}

TEST(BlinkerExtraction, ReportsValuesAboveTheThresholdWithOffsets)
{
    Field image(4, 5, 0);
    image.Set(0, 1, 9);
    image.Set(1, 2, 10);
    image.Set(2, 3, 11);
    image.Set(3, 4, 40);
    CBlemishPixel2 map;
    map.points.AddPunktDefekt(7, 7);
    EXPECT_EQ(ExtractBlinkerPixel(10, &image.image, &map, 100, 200), 0);
    EXPECT_EQ(defekttest::Points(map.points), (std::vector<Point>{{202, 103}, {203, 104}}));
    EXPECT_EQ(map.pointCount, 2);
}

// The result is the difference, 0 where the dark image is brighter; pixels of the image from the
// threshold on are then corrected in the result.
TEST(DarkSubtraction, CorrectsPixelsFromTheThreshold)
{
    Field image(16, 16, 1000), dark(16, 16, 100), result(16, 16, 5), small(16, 15, 5);
    image.Set(8, 8, 3000);
    image.Set(8, 12, 2999);
    dark.Set(4, 4, 1500);
    EXPECT_EQ(SchwarzabzugMitBlinkerkorrektur(3000, &image.image, &dark.image, &small.image), -1);
    EXPECT_EQ(small.samples, Field(16, 15, 5).samples);
    EXPECT_EQ(SchwarzabzugMitBlinkerkorrektur(3000, &image.image, &dark.image, &result.image), 0);
    EXPECT_EQ(result.At(8, 8), 900);
    EXPECT_EQ(result.At(8, 12), 2899);
    EXPECT_EQ(result.At(4, 4), 0);
    EXPECT_EQ(result.At(0, 0), 900);
}

}  // namespace

// The flickering-pixel searches on small Bayer fixtures: the reportable rows and columns, the
// extraction rules and 005's tolerances, the relative forms' dark pixel of 0, the strips and
// their seams, the marks and counts images, the crowd filter's errors and the timing texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "imaging/base/CBereich.h"
#include "imaging/defects/BlemishBlinkerSuche.h"
#include "imaging/defects/CBlemishPixel.h"
#include "tests/imaging/defects/DefektTestHilfen.h"

namespace {

using defekttest::Field;
using defekttest::Point;

CBereich Region(int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    CBereich b;
    b.Init(firstColumn, firstRow, lastColumn, lastRow);
    return b;
}

template <class Search>
std::vector<Point> Found(Search& s, Field& f, CBereich region, CBlemishPixel2& map)
{
    s.Suchen(&region, &f.image, &map);
    EXPECT_EQ(map.pointCount, map.points.count);
    return defekttest::Points(map.points);
}

template <class Search>
std::vector<Point> Found(Search& s, Field& f)
{
    CBlemishPixel2 map;
    return Found(s, f, Region(0, 0, f.image.rows - 1, f.image.cols - 1), map);
}

// Hot pixels on a flat frame are reported only away from the outer two rows and columns (the
// contrast and crowd forms: the last four columns, and their filters judge from column 4 on).
TEST(FlickeringSearch, OnlyTheInnerRowsAndColumnsAreReported)
{
    Field f(24, 24, 1000);
    for (const auto& [r, c] : std::vector<Point>{{1, 9}, {9, 1}, {22, 13}, {13, 22}, {2, 15}, {21, 7}, {15, 2},
                                                 {7, 21}, {17, 19}})
        f.Set(r, c, 4000);
    const std::vector<Point> inner = {{2, 15}, {7, 21}, {15, 2}, {17, 19}, {21, 7}};
    BlemishBlinkerSuche003 relative;
    BlemishBlinkerSuche001 absolute;
    EXPECT_EQ(Found(relative, f), inner);
    EXPECT_EQ(Found(absolute, f), inner);
    BlemishBlinkerSucheA001 contrast;
    BlemishBlinkerSucheB001 crowd;
    const std::vector<Point> contrastInner = {{2, 15}, {17, 19}, {21, 7}};
    EXPECT_EQ(Found(contrast, f), contrastInner);
    EXPECT_EQ(Found(crowd, f), contrastInner);
    BlemishBlinkerSuche3 whole;
    CBlemishPixel2 map;
    whole.Suchen(&f.image, &map);
    EXPECT_EQ(defekttest::Points(map.points), inner);
}

// Neighbours side by side mark each other's immediate neighbourhood; a disagreeing same-colour
// neighbour leaves mark 1 (005: 1 + seven agreeing).
TEST(FlickeringSearch, DefaultExtractionAnd005Tolerances)
{
    Field pair(24, 24, 1000);
    pair.Set(10, 10, 4000);
    pair.Set(10, 11, 4000);
    Field disagreeing(24, 24, 1000);
    disagreeing.Set(10, 10, 4000);
    disagreeing.Set(10, 12, 2000);
    struct Case {
        Field* f;
        int fehlSumme, nachbarMarken, fehlNachbarn;
        std::vector<Point> found;
    };
    const Case cases[] = {
        {&pair, 0, 0, 0, {}},
        {&pair, 1, 1, 0, {{10, 10}, {10, 11}}},
        {&pair, 1, 0, 1, {}},
        {&disagreeing, 0, 0, 0, {}},
        {&disagreeing, 1, 0, 1, {{10, 10}}},
        {&disagreeing, 1, 1, 0, {}},
    };
    for (const Case& t : cases) {
        BlemishBlinkerSuche005 s;
        s.MaxFehlSumme = t.fehlSumme;
        s.MaxNachbarMarken = t.nachbarMarken;
        s.MaxFehlNachbarn = t.fehlNachbarn;
        EXPECT_EQ(Found(s, *t.f), t.found) << t.fehlSumme << t.nachbarMarken << t.fehlNachbarn;
    }
    BlemishBlinkerSuche003 plain;
    EXPECT_EQ(Found(plain, pair), std::vector<Point>{});
    Field marks(24, 24, 7);
    CBereich all = Region(0, 0, 23, 23);
    plain.Markieren(&all, &disagreeing.image, &marks.image);
    EXPECT_EQ(marks.At(10, 10), 1000);
    EXPECT_EQ(marks.At(0, 0), 7);
    BlemishBlinkerSuche005 counted;
    counted.Markieren(&all, &disagreeing.image, &marks.image);
    EXPECT_EQ(marks.At(10, 10), 8000);
}

// A pixel of 0 has D = 0 in the relative form without offset and is marked 2 whatever its
// neighbours say; with the offset its D stays above 0 and the disagreeing neighbour counts.
TEST(FlickeringSearch, ADarkZeroIsAgreedByAllOnlyWithoutOffset)
{
    Field f(24, 24, 1000);
    f.Set(10, 10, 0);
    f.Set(8, 8, 300);
    Field marks(24, 24, 0);
    CBereich all = Region(0, 0, 23, 23);
    BlemishBlinkerSuche002 noOffset;
    noOffset.Markieren(&all, &f.image, &marks.image);
    EXPECT_EQ(marks.At(10, 10), 2000);
    BlemishBlinkerSuche003 offset;
    offset.Markieren(&all, &f.image, &marks.image);
    EXPECT_EQ(marks.At(10, 10), 1000);
    BlemishBlinkerSuche2 whole;
    whole.Markieren(&f.image, &marks.image);
    EXPECT_EQ(marks.At(10, 10), 2000);
}

TEST(FlickeringSearch, MarkingStepReturnsOne)
{
    Field f(24, 24, 1000);
    CBereich all = Region(0, 0, 23, 23);
    BlemishBlinkerSuche003 s;
    s.image = &f.image;
    s.region = &all;
    s.ParameterInitUndCheck();
    EXPECT_EQ(s.BlinkerMarkierung(), 1);
    s.ParameterExit();
}

TEST(FlickeringSearch, MarksAndCountsOfAnotherSizeRaise8)
{
    Field f(24, 24, 1000), wrong(24, 23, 5);
    CBereich part = Region(2, 2, 21, 21);
    CBereich all = Region(0, 0, 23, 23);
    BlemishBlinkerSuche003 region;
    EXPECT_THROW(region.Markieren(&part, &f.image, &wrong.image), int);
    BlemishBlinkerSuche1 whole;
    EXPECT_THROW(whole.Markieren(&f.image, &wrong.image), int);
    BlemishBlinkerSucheB001 crowd;
    EXPECT_THROW(crowd.Suchen(&all, &f.image, &wrong.image), int);
    EXPECT_EQ(wrong.samples, Field(24, 23, 5).samples);
    try {
        region.Markieren(&part, &f.image, &wrong.image);
    } catch (int code) {
        EXPECT_EQ(code, 8);
    }
}

TEST(FlickeringSearch, CrowdFilterCountsAndItsBoxErrors)
{
    Field f(40, 40, 1000);
    f.Set(20, 20, 4000);
    CBereich part = Region(4, 6, 35, 35);
    BlemishBlinkerSucheB001 crowd;
    Field counts(32, 30, 3);
    crowd.Suchen(&part, &f.image, &counts.image);
    crowd.Suchen(&part, &f.image, &counts.image);
    EXPECT_EQ(counts.At(16, 14), 5);
    EXPECT_EQ(counts.At(16, 15), 3);
    CBlemishPixel2 map;
    EXPECT_EQ(Found(crowd, f, part, map), (std::vector<Point>{{20, 20}}));
    EXPECT_EQ(std::pair(map.rows, map.columns), std::pair(32, 30));
    EXPECT_STREQ(crowd.GetZeitTabelle()->names[2], "Kontrast Filter <Swl 500> <Offset 100> <NachbarR2 1> : 32 30 0 0 ");
    EXPECT_STREQ(crowd.GetZeitTabelle()->names[7], "BlemishExtraktion <NachbarR2 1> : 32 30 0 0 ");

    // A crowded box: more than Area candidates around each removes them all.
    Field crowded(40, 40, 1000);
    for (int k = 0; k < 6; ++k)
        crowded.Set(14 + 2 * (k % 3), 14 + 4 * (k / 3), 4000);
    EXPECT_EQ(Found(crowd, crowded, part, map), std::vector<Point>{});

    crowd.AreaKante2 = 0;
    try {
        crowd.Suchen(&part, &f.image, &map);
        ADD_FAILURE() << "no exception";
    } catch (int code) {
        EXPECT_EQ(code, 7);
    }
    EXPECT_EQ(crowd.work.data, nullptr);
}

// A short region is searched in one piece and replaces the map's points; a taller one is searched
// in strips and appends; a GaussGroesse outside 1..1000 marks nothing.
TEST(FlickeringSearch, ShortRegionsReplaceTallRegionsAppend)
{
    Field f(200, 4096, 1000);
    f.Set(20, 100, 4000);
    CBlemishPixel2 map;
    BlemishBlinkerSuche003 s;
    map.points.AddPunktDefekt(1, 1);
    EXPECT_EQ(Found(s, f, Region(0, 0, 40, 4095), map), (std::vector<Point>{{20, 100}}));
    map.points.AddPunktDefekt(1, 1);
    EXPECT_EQ(Found(s, f, Region(0, 0, 199, 4095), map), (std::vector<Point>{{20, 100}, {1, 1}, {20, 100}}));
    // 4096 columns: strips of 65 + 1 rows.
    EXPECT_STREQ(s.GetZeitTabelle()->names[1], "Init : 66 4096 0 0 ");
    EXPECT_STREQ(s.GetZeitTabelle()->names[0], "Start Suche : 41 4096 0 0 ");
    s.GaussGroesse = 0;
    EXPECT_EQ(Found(s, f, Region(0, 0, 40, 4095), map), std::vector<Point>{});
    // Strips that would not advance: the region is searched in one piece and appended.
    s.GaussGroesse = 16;
    map.points.count = 0;
    map.points.AddPunktDefekt(1, 1);
    EXPECT_EQ(Found(s, f, Region(0, 0, 199, 4095), map), (std::vector<Point>{{1, 1}, {20, 100}}));
}

// One isolated flickering pixel in every row but the outer two: each is reported exactly once
// however the strips meet.
TEST(FlickeringSearch, EveryRowIsHandedOverByExactlyOneStrip)
{
    Field f(200, 4096, 1000);
    std::vector<Point> expected;
    for (int r = 2; r <= 197; ++r) {
        const int c = 4 + (r * 20) % 4080;
        f.Set(r, c, 4000);
        expected.emplace_back(r, c);
    }
    CBlemishPixel2 map;
    BlemishBlinkerSuche003 s;
    std::vector<Point> found = Found(s, f, Region(0, 0, 199, 4095), map);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
}

// Regions are clipped to the image; one outside it searches nothing.
TEST(FlickeringSearch, RegionsAreClippedToTheImage)
{
    Field f(24, 24, 1000);
    f.Set(10, 10, 4000);
    CBlemishPixel2 map;
    BlemishBlinkerSuche003 s;
    EXPECT_EQ(Found(s, f, Region(4, 4, 60, 70), map), (std::vector<Point>{{10, 10}}));
    map.pointCount = map.points.AddPunktDefekt(3, 3);
    EXPECT_EQ(Found(s, f, Region(30, 30, 40, 40), map), (std::vector<Point>{{10, 10}, {3, 3}}));
}

TEST(FlickeringSearch, ContrastSearchesReportIsolatedResponses)
{
    Field f(24, 24, 1000);
    f.Set(10, 10, 4000);
    f.Set(14, 14, 4000);
    f.Set(14, 15, 4000);
    BlemishBlinkerSucheA001 a001;
    EXPECT_EQ(Found(a001, f), (std::vector<Point>{{10, 10}}));
    BlemishBlinkerSucheA002 a002;
    a002.NachbarGrenze = 2;
    EXPECT_EQ(Found(a002, f), (std::vector<Point>{{10, 10}, {14, 14}, {14, 15}}));
    CBlemishPixel2 map;
    EXPECT_EQ(Found(a002, f, Region(6, 6, 20, 20), map), (std::vector<Point>{{10, 10}, {14, 14}, {14, 15}}));
}

TEST(FlickeringSearch, ParametersTakeTheirIndices)
{
    int defaults[25] = {};
    BlemishBlinkerSuche001 s001;
    BlemishBlinkerSuche002 s002;
    BlemishBlinkerSuche003 s003;
    BlemishBlinkerSuche005 s005;
    BlemishBlinkerSucheA001 a001;
    BlemishBlinkerSucheA002 a002;
    BlemishBlinkerSucheB001 b001;
    // The facade's order: each class writes only its own indices.
    EXPECT_EQ(s001.GetParameter(defaults, nullptr) + s002.GetParameter(defaults, nullptr) +
                  s003.GetParameter(defaults, nullptr) + s005.GetParameter(defaults, nullptr) +
                  a001.GetParameter(defaults, nullptr) + a002.GetParameter(defaults, nullptr) +
                  b001.GetParameter(defaults, nullptr),
              7);
    EXPECT_EQ(std::vector<int>(defaults, defaults + 15),
              (std::vector<int>{1, 300, -300, 500, -300, 250, 0, 0, 0, 100, 500, 1, 1, 5, 5}));
}

}  // namespace

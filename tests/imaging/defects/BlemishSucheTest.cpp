// The threshold search on flat fields with injected defects, against a plain reference of its
// formulas (with the linear run search), and the pruning to the buffer words.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <tuple>
#include <vector>

#include "imaging/base/CI2Matrix.h"
#include "imaging/defects/BlemishSuche.h"
#include "imaging/defects/CBlemishPixel.h"
#include "tests/imaging/defects/DefektTestHilfen.h"

namespace {

using defekttest::Columns;
using defekttest::Field;
using defekttest::Point;
using defekttest::Points;
using defekttest::Rows;
using defekttest::Strecke;

// The formulas of the search, walked plainly.
struct Reference {
    struct Run {
        // The line is a column for column runs and a row for row runs; first and last are both
        // inclusive positions along it. The weight sums the absolute deviations of the run's
        // pixels.
        int line, first, last, weight;
    };
    std::vector<std::tuple<int, int, int>> points;
    std::vector<Run> columns, rows;
    // These values stay in force when fewer than two measurements exist, as in a 6 x 6 image.
    int activityThreshold = 200, deviationThreshold = 200;

    // Compares a sample with three samples to each side along (dr, dc), so callers must stay three
    // rows and columns away from the border. Returns the activity, its first term alone, and the
    // interpolated value minus the sample, which makes g negative for a bright pixel. A 1000 on a
    // flat 100 gives activity 0 and g = -900; one step beside it the activity is 450 + 900 = 1350.
    static std::tuple<int, int, int> Measure(const Field& f, int r, int c, int dr, int dc)
    {
        const auto p = [&](int k) { return f.At(r + k * dr, c + k * dc); };
        const int dL = p(-2) - (p(-1) + p(-3)) / 2, dR = p(2) - (p(1) + p(3)) / 2;
        // Each half is an integer division truncating towards zero; merging them could shift g by
        // one and break the exact comparison with the search.
        const int g = (p(-1) + p(1)) / 2 + (dL + dR) / 2 - p(0);
        return {std::abs(dL - dR) + std::abs(p(-1) - p(1)), std::abs(dL - dR), g};
    }

    // factors > 0: the standard-deviation thresholds; 0: the histogram thresholds.
    Reference(const Field& f, double activityFactor, double deviationFactor, bool histogram)
    {
        const int R = f.image.rows, C = f.image.cols;
        double aS = 0, aQ = 0, gS = 0, gQ = 0;
        // Both directions feed the same sums, so n ends at twice the number of judged pixels.
        int n = 0;
        for (int r = 3; r < R - 3; ++r)
            for (int c = 3; c < C - 3; ++c)
                for (const auto& [dr, dc] : {std::pair{0, 1}, std::pair{1, 0}}) {
                    const auto [a, k, g] = Measure(f, r, c, dr, dc);
                    aS += a;
                    aQ += double(a) * a;
                    gS += g;
                    gQ += double(g) * g;
                    n += 1;
                }
        if (n >= 2) {
            // Rounding can push the variance of a nearly flat field slightly below zero; the clamp
            // keeps the square root from returning NaN.
            const double as = 0.25 * std::sqrt(std::max(0.0, (aQ - aS * aS / n) / (n - 1)));
            const double gs = 0.25 * std::sqrt(std::max(0.0, (gQ - gS * gS / n) / (n - 1)));
            // The flag alone selects the mode; the histogram branch ignores both factors.
            if (!histogram) {
                activityThreshold = static_cast<int>(activityFactor * as);
                deviationThreshold = static_cast<int>(deviationFactor * gs);
            } else {
                std::vector<long> ha(200), hg(200);
                for (int r = 3; r < R - 3; ++r)
                    for (int c = 3; c < C - 3; ++c)
                        for (const auto& [dr, dc] : {std::pair{0, 1}, std::pair{1, 0}}) {
                            const auto [a, k, g] = Measure(f, r, c, dr, dc);
                            // The bin comes from the first term k, while its width comes from the
                            // spread of the whole activity. A zero spread would divide by zero, so
                            // everything then lands in bin 0.
                            ++ha[as == 0 ? 0 : std::min(150, static_cast<int>(k / as))];
                            ++hg[gs == 0 ? 0 : std::min(150, static_cast<int>(std::abs(g) / gs))];
                        }
                // Each threshold is the upper edge of the bin at which 99.5 % of the measurements
                // are reached. The bins together hold n, which is at least the limit, so the walk
                // ends by bin 150, inside the 200 entries.
                const long limit = static_cast<long>(n) * 995 / 1000;
                const auto bins = [&](const std::vector<long>& h) {
                    int k = 0;
                    for (long sum = 0; sum < limit; ++k)
                        sum += h[static_cast<std::size_t>(k)];
                    return k;
                };
                activityThreshold = static_cast<int>(bins(ha) * as);
                deviationThreshold = static_cast<int>(bins(hg) * gs);
            }
        }
        // State 2 is too active to judge, 1 a deviating sample, 0 an ordinary one. Activity is
        // tested first and already counts at equality, so an activity threshold of 0 suppresses
        // every candidate.
        const auto state = [&](int a, int g) {
            return a >= activityThreshold ? 2 : std::abs(g) > deviationThreshold ? 1 : 0;
        };
        // The scan goes row by row, so column runs grow interleaved and all runs must be searched
        // for the one ending just before. New runs are appended, which orders the list by first
        // pixel.
        const auto extend = [](std::vector<Run>& runs, int line, int at, int weight) {
            for (Run& run : runs)
                if (run.line == line && run.last == at - 1) {
                    run.last = at;
                    run.weight += weight;
                    return;
                }
            runs.push_back({line, at, at, weight});
        };
        for (int r = 3; r < R - 3; ++r)
            for (int c = 3; c < C - 3; ++c) {
                const auto [ha, hk, hg] = Measure(f, r, c, 0, 1);
                const auto [va, vk, vg] = Measure(f, r, c, 1, 0);
                const int hs = state(ha, hg), vs = state(va, vg);
                // A pixel that deviates only horizontally has similar or active neighbours above
                // and below, hence belongs to a column; the row case mirrors this.
                if (hs == 1 && vs == 1)
                    points.emplace_back(r, c, std::max(std::abs(hg), std::abs(vg)));
                else if (hs == 1)
                    extend(columns, c, r, std::abs(hg));
                else if (vs == 1)
                    extend(rows, r, c, std::abs(vg));
            }
    }

    std::vector<Point> PointList() const
    {
        std::vector<Point> out;
        for (const auto& [r, c, w] : points)
            out.emplace_back(r, c);
        return out;
    }
    static std::vector<Strecke> RunList(const std::vector<Run>& runs)
    {
        std::vector<Strecke> out;
        for (const Run& run : runs)
            out.emplace_back(run.line, run.first, run.last);
        return out;
    }
};

TEST(BlemishSuche, OneHotPixelInAFlatField)
{
    Field field(1000, 1000, 100);
    field.Set(500, 400, 1000);
    BlemishSuche4 search4;
    CBlemishPixel map;
    EXPECT_EQ(search4.Suchen(&field.image, &map), 1);
    EXPECT_EQ(Points(map.points), (std::vector<Point>{{500, 400}}));
    // The key is the absolute deviation, 1000 - 100.
    EXPECT_EQ(search4.points[0].key, 900);
    EXPECT_EQ(std::tuple(map.columnCount, map.rowCount, map.rows, map.columns), std::tuple(0, 0, 1000, 1000));
    EXPECT_EQ(search4.samples, 2 * 994 * 994);

    BlemishSuche2 search2;
    CBlemishPixel none;
    EXPECT_EQ(search2.Suchen(&field.image, &none), 1);
    // Nearly all measurements fall in bin 0, so each threshold is one bin width below 1, cut to 0.
    // Every activity then reaches its threshold and the hot pixel goes unreported.
    EXPECT_EQ(std::tuple(search2.activityThreshold, search2.deviationThreshold), std::tuple(0, 0));
    EXPECT_EQ(none.pointCount, 0);
}

TEST(BlemishSuche, SegmentsBecomeRuns)
{
    Field field(1000, 1000, 100);
    for (int r = 50; r <= 59; ++r)
        field.Set(r, 30, 1000);
    // A bright pixel between two single pixels of a column: a point between two runs of one.
    field.Set(100, 60, 1000);
    // Vertically this pixel sees 1000 on both sides, so its activity is 0 and it deviates both
    // ways. The pixels above and below it are active vertically and deviate only horizontally, so
    // each becomes a column run.
    field.Set(101, 60, 3000);
    field.Set(102, 60, 1000);
    for (int c = 120; c <= 129; ++c)
        field.Set(150, c, 700);
    // In the outer three rows and columns nothing is judged.
    field.Set(2, 100, 5000);
    field.Set(100, 997, 5000);
    BlemishSuche4 search;
    CBlemishPixel map;
    search.Suchen(&field.image, &map);
    EXPECT_EQ(Columns(map.columnDefects), (std::vector<Strecke>{{30, 50, 59}, {60, 100, 100}, {60, 102, 102}}));
    // Ten pixels, each deviating by 900 across the column.
    EXPECT_EQ(search.columnRuns[0].key, 900 * 10);
    EXPECT_EQ(Points(map.points), (std::vector<Point>{{101, 60}}));
    EXPECT_EQ(Rows(map.rowDefects), (std::vector<Strecke>{{150, 120, 129}}));
    EXPECT_EQ(search.rowRuns[0].key, 600 * 10);
}

TEST(BlemishSuche, NoisyFramesMatchThePlainReference)
{
    std::mt19937 random(3);
    std::normal_distribution<double> noise(400.0, 10.0);
    Field field(60, 90, 0);
    for (auto& s : field.samples)
        s = static_cast<std::uint16_t>(std::lround(noise(random)));
    // Isolated pixels from 600 to 1150, spaced so that they miss the raised column and row below.
    for (int i = 0; i < 12; ++i)
        field.Set(5 + 4 * i, 7 + 6 * i, 400 + 200 + 50 * i);
    for (int r = 10; r < 40; ++r)
        field.Set(r, 45, field.At(r, 45) + 150);
    for (int c = 20; c < 70; ++c)
        field.Set(52, c, field.At(52, c) + 120);
    for (const bool histogram : {false, true}) {
        CBlemishPixel map;
        std::unique_ptr<BlemishSuche1> search;
        if (histogram)
            search = std::make_unique<BlemishSuche2>();
        else
            search = std::make_unique<BlemishSuche4>();
        search->Suchen(&field.image, &map);
        // The factors must equal the defaults of BlemishSuche4, which the search uses here.
        const Reference reference(field, 20.0, 20.0, histogram);
        SCOPED_TRACE(histogram ? "histogram" : "deviation");
        EXPECT_EQ(std::tuple(search->activityThreshold, search->deviationThreshold),
                  std::tuple(reference.activityThreshold, reference.deviationThreshold));
        // These comparisons include the order of the entries but not their weights, which the
        // lists drop.
        EXPECT_EQ(Points(map.points), reference.PointList());
        EXPECT_EQ(Columns(map.columnDefects), Reference::RunList(reference.columns));
        EXPECT_EQ(Rows(map.rowDefects), Reference::RunList(reference.rows));
        // Keeps two empty results from passing as agreement.
        EXPECT_GT(map.pointCount + map.columnCount + map.rowCount, 0);
    }
}

TEST(BlemishSuche, SmallOrMissingImages)
{
    Field small(6, 6, 100);
    small.Set(3, 3, 9000);
    BlemishSuche4 search;
    CBlemishPixel map;
    // A leftover entry, to show that the search clears the map even when no pixel can be judged.
    map.pointCount = map.points.AddPunktDefekt(1, 1);
    EXPECT_EQ(search.Suchen(&small.image, &map), 1);
    EXPECT_EQ(std::tuple(map.rows, map.columns, map.pointCount, map.points.count), std::tuple(6, 6, 0, 0));
    EXPECT_EQ(std::tuple(search.activityThreshold, search.deviationThreshold), std::tuple(200, 200));
    EXPECT_EQ(search.Suchen(nullptr, &map), 0);
    EXPECT_EQ(search.Suchen(&small.image, nullptr), 0);
    // Has dimensions but no samples assigned, and must be refused.
    CI2Matrix empty;
    empty.rows = 10;
    empty.cols = 10;
    EXPECT_EQ(BlemishSuche2().Suchen(&empty, &map), 0);
}

TEST(BlemishSuche, ParametersOfTheBlemishSearchSet)
{
    int ints[5] = {1, 2, 3, 4, 5};
    double doubles[11] = {7.0, 8.0, 9.0};
    BlemishSuche4 search4(500);
    EXPECT_EQ(search4.GetParameter(ints, doubles), 0);
    // Only the first integer and the first two doubles are overwritten; the neighbouring 2 and 9.0
    // survive.
    EXPECT_EQ(std::tuple(ints[0], ints[1], doubles[0], doubles[1], doubles[2]), std::tuple(500, 2, 20.0, 20.0, 9.0));
    ints[0] = 77;
    doubles[1] = 3.5;
    EXPECT_EQ(search4.SetParameter(ints, doubles), 0);
    EXPECT_EQ(std::tuple(search4.maxBufferWords, search4.deviationFactor), std::tuple(77, 3.5));
    BlemishSuche2 search2;
    doubles[0] = 1.0;
    search2.GetParameter(ints, doubles);
    // BlemishSuche2 writes its buffer size but leaves the first double as it was.
    EXPECT_EQ(std::tuple(ints[0], doubles[0]), std::tuple(10000, 1.0));
}

TEST(BlemishSuche, PruningKeepsTheBestMeritsWithinTheBuffer)
{
    // Fills the found lists by hand and runs only the copying step, so the map has to be attached
    // first. A run's merit is its key per pixel: 40 / 4 = 10 for the column, 2 / 2 = 1 for the
    // row.
    const auto prune = [](int maxWords, CBlemishPixel& map) {
        BlemishSuche4 search(maxWords);
        search.map = &map;
        search.points.AddPunktDefekt(1, 1, 9);
        search.points.AddPunktDefekt(2, 2, 10);
        search.columnRuns.AddSpaltenDefekt(5, 10, 13, 40);
        search.rowRuns.AddSpaltenDefekt(7, 0, 1, 2);
        search.PixelBlemishCopy();
    };
    // 16 + 2 x 2 + 3 + 3 words: all fit, in the order found.
    CBlemishPixel all;
    prune(26, all);
    EXPECT_EQ(Points(all.points), (std::vector<Point>{{1, 1}, {2, 2}}));
    EXPECT_EQ(std::tuple(all.columnCount, all.rowCount), std::tuple(1, 1));
    // One word fewer: by merit, a used count that stays below the maximum.
    CBlemishPixel pruned;
    // By merit the words used go 18, 21, 23; the row run would bring them to 26 and is dropped.
    prune(25, pruned);
    EXPECT_EQ(Points(pruned.points), (std::vector<Point>{{2, 2}, {1, 1}}));
    EXPECT_EQ(Columns(pruned.columnDefects), (std::vector<Strecke>{{5, 10, 13}}));
    EXPECT_EQ(pruned.rowCount, 0);
    // The run of merit 10 after the point of weight 10 and before the point of weight 9.
    CBlemishPixel two;
    // 16 + 2 + 3 = 21 words stay below 22, while the second point would make 23.
    prune(22, two);
    EXPECT_EQ(Points(two.points), (std::vector<Point>{{2, 2}}));
    EXPECT_EQ(two.columnCount, 1);
}

}  // namespace

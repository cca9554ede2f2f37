/*
 * Searches a 16-bit image for single pixels, column runs and row runs that differ from what their
 * neighbours predict. Each pixel is measured along its row and its column; a first walk gathers
 * sums over these measures, the derived classes turn them into an activity and a deviation
 * threshold, and a last walk classifies the pixels and joins adjacent ones into runs.
 * BlemishSuche2 takes its thresholds from histograms, which costs one more walk, BlemishSuche4
 * from factors times the spread. The findings are finally cut to a word budget and copied into the
 * caller's map. The order matters, because every step reads members filled by the one before.
 */
#include "imaging/defects/BlemishSuche.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "imaging/base/CI2Matrix.h"
#include "imaging/defects/CBlemishPixel.h"
#include "imaging/defects/SucheHilfen.h"

namespace {

using gravimund::defects::Searchable;

// Measures reads three samples to each side, so pixels nearer to an edge cannot be judged.
constexpr int kBorder = 3;
constexpr int kDefaultThreshold = 200;
constexpr int kOverflowBin = 150;
constexpr int kHeaderWords = 16;

// The measures of one pixel along one direction (s = 1: its row, s = C: its column).
struct Measure {
    int activity;   // |dL - dR| + |L1 - R1|
    int curvature;  // |dL - dR|
    int deviation;  // signed: prediction minus the pixel
};

// Predicts the pixel from the mean of its direct neighbours plus a curvature correction from the
// samples further out. A pixel of 160 in a flat 100 has activity 0 and deviation -60. Its right
// neighbour sees L1 = 160: dL = 100 - 130 = -30, activity 30 + 60 = 90 and deviation 130 - 15 -
// 100 = 15, so the activity is what marks it as disturbed by the defect beside it.
inline Measure Measures(const unsigned short* p, std::ptrdiff_t s)
{
    const int L1 = p[-s], L2 = p[-2 * s], L3 = p[-3 * s];
    const int R1 = p[s], R2 = p[2 * s], R3 = p[3 * s];
    const int dL = L2 - (L1 + L3) / 2;
    const int dR = R2 - (R1 + R3) / 2;
    const int curvature = std::abs(dL - dR);
    return {curvature + std::abs(L1 - R1), curvature, (L1 + R1) / 2 + (dL + dR) / 2 - p[0]};
}

// Truncation toward zero into an int; values beyond its range are clamped and NaN is 0, so that
// no conversion is undefined whatever the factors.
int Truncate(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

// Run keys add up one deviation per pixel and could pass the int range: 40000 pixels of 60000 make
// 2.4 billion. The sum is formed in 64 bits and then clamped.
int SaturatingAdd(int a, int b)
{
    return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{a} + b, INT_MIN, INT_MAX));
}

// Expects a value of 0 or more. Large values are caught before the conversion, so the index never
// exceeds 150.
int Bin(double value) { return value >= kOverflowBin ? kOverflowBin : static_cast<int>(value); }

// The walked pixels in row order: visit(row, column, pixel).
template <class Visit>
void Walk(const BlemishSuche1& s, Visit visit)
{
    if (s.imageStart == nullptr)
        return;
    for (int r = kBorder; r < s.R - kBorder; ++r) {
        const unsigned short* row = s.imageStart + static_cast<std::size_t>(r) * static_cast<std::size_t>(s.C);
        for (int c = kBorder; c < s.C - kBorder; ++c)
            visit(r, c, row + c);
    }
}

// 2 means the surroundings are too uneven to judge the pixel, 1 that it deviates, 0 that it fits.
// With an activity threshold of 0 every pixel is rated 2, so nothing is reported.
int State(const Measure& m, int activityThreshold, int deviationThreshold)
{
    if (m.activity >= activityThreshold)
        return 2;
    return std::abs(m.deviation) > deviationThreshold ? 1 : 0;
}

}  // namespace

BlemishSuche1::BlemishSuche1(int maxBufferWords) : maxBufferWords(maxBufferWords) {}

BlemishSuche1::~BlemishSuche1() = default;

// Resets all that a previous search left behind, so one object can search image after image. The
// sums in particular are only ever added to during a walk.
void BlemishSuche1::InitCommon()
{
    R = image->rows;
    C = image->cols;
    offset1 = C;
    offset2 = 2 * C;
    offset3 = 3 * C;
    firstRow = kBorder;
    firstColumn = kBorder;
    walkedRows = R - 2 * kBorder;
    walkedColumns = C - 2 * kBorder;
    map->rows = R;
    map->columns = C;
    pointCandidates = columnCandidates = rowCandidates = 0;
    activitySum = activitySquares = deviationSum = deviationSquares = 0.0;
    activityScale = deviationScale = 0.0;
    samples = 0;
    activityThreshold = deviationThreshold = kDefaultThreshold;
    points.count = 0;
    points.Create(1000);
    columnRuns.count = 0;
    columnRuns.Create(100);
    rowRuns.count = 0;
    rowRuns.Create(100);
    // 7 x 7 is the smallest image with a pixel to walk; for anything smaller the null pointer
    // makes Walk do nothing.
    imageStart = R > 2 * kBorder && C > 2 * kBorder ? image->data : nullptr;
}

// The part common to all searches up to the thresholds. The set-up must come first, as it provides
// the sizes and the zeroed sums; false means that neither image nor map was touched.
bool BlemishSuche1::Begin(CI2Matrix* image_, CBlemishPixel* map_)
{
    if (!Searchable(image_, map_))
        return false;
    image = image_;
    map = map_;
    ParameterInitUndCheck();
    InitPointer();
    SchwellenStatistik();
    return true;
}

// Expects both thresholds to be set. Returns 1, which Suchen passes on as its result.
int BlemishSuche1::Finish()
{
    InitPointer();
    PixelBlemishSuche();
    PixelBlemishCopy();
    return 1;
}

int BlemishSuche1::InitPointer()
{
    const unsigned short* start = image != nullptr ? image->data : nullptr;
    imageStart = start;
    if (start == nullptr || walkedRows <= 0 || walkedColumns <= 0) {
        rowStart = rowsEnd = pixel = rowEnd = nullptr;
        imageStart = nullptr;
        return 1;
    }
    rowStart = start + static_cast<std::size_t>(firstRow) * static_cast<std::size_t>(C);
    rowsEnd = rowStart + static_cast<std::size_t>(walkedRows) * static_cast<std::size_t>(C);
    pixel = rowStart + firstColumn;
    rowEnd = pixel + walkedColumns;
    return 1;
}

int BlemishSuche1::SchwellenStatistik()
{
    Walk(*this, [&](int, int, const unsigned short* p) {
        // Each pixel counts twice, once along its row and once along its column, and both
        // directions share one statistic.
        for (const std::ptrdiff_t s : {std::ptrdiff_t{1}, std::ptrdiff_t{C}}) {
            const Measure m = Measures(p, s);
            activitySum += m.activity;
            // The activity can reach about 196000, whose square does not fit into an int, hence
            // the cast before multiplying.
            activitySquares += static_cast<double>(m.activity) * m.activity;
            deviationSum += m.deviation;
            deviationSquares += static_cast<double>(m.deviation) * m.deviation;
            ++samples;
        }
    });
    return 1;
}

// Turns the sums into a quarter of the sample standard deviation: a variance of 256 gives 16 and
// thus a scale of 4. With fewer than two samples the division by n - 1 is not possible, so a fixed
// scale is used.
void BlemishSuche1::Scales()
{
    if (samples < 2) {
        activityScale = deviationScale = 1000.0;
        return;
    }
    const double n = samples;
    // Rounding can leave a flat image's variance a hair below 0; it is 0.
    const auto scale = [n](double sum, double squares) {
        const double variance = (squares - sum * sum / n) / (n - 1);
        return variance > 0.0 ? 0.25 * std::sqrt(variance) : 0.0;
    };
    activityScale = scale(activitySum, activitySquares);
    deviationScale = scale(deviationSum, deviationSquares);
}

// A pixel that deviates along its row but fits its column belongs to a column defect, and the
// reverse to a row defect; one that deviates in both directions is a point. A point also
// interrupts a run, because the run's last row is not moved on.
int BlemishSuche1::PixelBlemishSuche()
{
    // Each column's run that ended in the row above, and the row's run that ended in the column
    // before: the only runs a pixel can extend.
    std::vector<int> openColumnRun(static_cast<std::size_t>(std::max(C, 0)), -1);
    int openRowRun = -1;
    Walk(*this, [&](int r, int c, const unsigned short* p) {
        const Measure h = Measures(p, 1), v = Measures(p, C);
        const int hs = State(h, activityThreshold, deviationThreshold);
        const int vs = State(v, activityThreshold, deviationThreshold);
        const int hw = std::abs(h.deviation), vw = std::abs(v.deviation);
        if (hs == 1 && vs == 1) {
            pointCandidates = points.AddPunktDefekt(r, c, std::max(hw, vw));
        } else if (hs == 1) {
            int& open = openColumnRun[static_cast<std::size_t>(c)];
            // Extends the run only if it ended in the row directly above. Column 50 with
            // deviations 40, 42 and 44 in rows 10 to 12 becomes one record with key 126.
            if (open >= 0 && columnRuns[open].lastRow == r - 1) {
                columnRuns[open].lastRow = r;
                columnRuns[open].key = SaturatingAdd(columnRuns[open].key, hw);
            } else {
                columnCandidates = columnRuns.AddSpaltenDefekt(c, r, r, hw);
                // The add call returns the new number of records, so the new one has the index one
                // below it.
                open = columnCandidates - 1;
            }
        } else if (vs == 1) {
            // rowRuns uses the column-run record with swapped roles: column holds the row,
            // firstRow and lastRow hold columns. The row has to be compared too, since the open
            // run may stem from an earlier row.
            if (openRowRun >= 0 && rowRuns[openRowRun].column == r && rowRuns[openRowRun].lastRow == c - 1) {
                rowRuns[openRowRun].lastRow = c;
                rowRuns[openRowRun].key = SaturatingAdd(rowRuns[openRowRun].key, vw);
            } else {
                rowCandidates = rowRuns.AddSpaltenDefekt(r, c, c, vw);
                openRowRun = rowCandidates - 1;
            }
        }
    });
    return 1;
}

// If everything fits the budget, the candidates are copied in the order they were found. Otherwise
// the lists are sorted and the best candidates are taken one at a time until the budget is used
// up.
int BlemishSuche1::PixelBlemishCopy()
{
    int keptPoints = points.count, keptColumns = columnRuns.count, keptRows = rowRuns.count;
    // A point costs 2 words and a run 3, on top of the 16 header words. The sum is formed in 64
    // bits so that long lists cannot overflow it.
    const std::int64_t needed =
        kHeaderWords + 2 * std::int64_t{keptPoints} + 3 * (std::int64_t{keptColumns} + keptRows);
    if (needed > maxBufferWords) {
        points.Sort();
        columnRuns.Sort();
        rowRuns.Sort();
        // The mean deviation per pixel, so that a run competes with a point by strength, not by
        // length: key 126 over 3 pixels counts as 42.
        const auto runMerit = [](DoppelSpaltenDefektmS& run) {
            return run.key / std::max(1, run.lastRow - run.firstRow + 1);
        };
        std::int64_t used = kHeaderWords;
        int p = 0, c = 0, r = 0;
        for (;;) {
            // Only the heads of the three lists are compared, so the choice depends on the order
            // Sort leaves. A used-up list counts as 0, and the loop ends when no head has a
            // positive merit.
            const int meritP = p < points.count ? points[p].key : 0;
            const int meritC = c < columnRuns.count ? runMerit(columnRuns[c]) : 0;
            const int meritR = r < rowRuns.count ? runMerit(rowRuns[r]) : 0;
            const int best = std::max({meritP, meritC, meritR});
            if (best <= 0)
                break;
            // On equal merit a point goes before a column, and a column before a row.
            const bool point = meritP == best;
            const int words = point ? 2 : 3;
            // The selection stays below the budget: with 22 words and five points, two are kept
            // (20 words), because a third would reach 22. The first candidate that does not fit
            // ends the selection.
            if (used + words >= maxBufferWords)
                break;
            used += words;
            if (point)
                ++p;
            else if (meritC == best)
                ++c;
            else
                ++r;
        }
        keptPoints = p;
        keptColumns = c;
        keptRows = r;
    }
    map->points.count = 0;
    for (const PunktDefektmS& point : points.Valid().first(static_cast<std::size_t>(keptPoints)))
        map->points.AddPunktDefekt(point.row, point.column);
    map->columnDefects.count = 0;
    for (const DoppelSpaltenDefektmS& run : columnRuns.Valid().first(static_cast<std::size_t>(keptColumns)))
        map->columnDefects.AddSpaltenDefekt(run.column, run.firstRow, run.lastRow);
    map->rowDefects.count = 0;
    // run.column holds the row here, so the arguments arrive as row, first column and last column.
    for (const DoppelSpaltenDefektmS& run : rowRuns.Valid().first(static_cast<std::size_t>(keptRows)))
        map->rowDefects.AddZeilenDefekt(run.column, run.firstRow, run.lastRow);
    // The search's own lists are shortened as well, so they match what the map received.
    points.count = keptPoints;
    columnRuns.count = keptColumns;
    rowRuns.count = keptRows;
    map->pointCount = keptPoints;
    map->columnCount = keptColumns;
    map->rowCount = keptRows;
    return 1;
}

// Only ints[0], the word budget, is read; a null array leaves it unchanged.
int BlemishSuche1::SetParameter(int* ints, double*)
{
    if (ints != nullptr)
        maxBufferWords = ints[0];
    return 0;
}

int BlemishSuche1::GetParameter(int* ints, double*)
{
    if (ints != nullptr)
        ints[0] = maxBufferWords;
    return 0;
}

int BlemishSuche2::ParameterInitUndCheck()
{
    InitCommon();
    // The histograms are only counted up during the walk, so they must start from zero for each
    // image.
    std::fill(std::begin(activityHistogram), std::end(activityHistogram), 0);
    std::fill(std::begin(deviationHistogram), std::end(deviationHistogram), 0);
    return 1;
}

int BlemishSuche2::SchwellenStatistik0()
{
    Scales();
    return 1;
}

// Needs the scales, hence a walk of its own after the statistic. A bin is one scale wide, a
// quarter of a standard deviation. The first histogram counts the curvature alone, without |L1 -
// R1|, in units of the activity's scale. A scale of 0 puts everything into bin 0 instead of
// dividing by it.
int BlemishSuche2::SchwellenHistogramm()
{
    Walk(*this, [&](int, int, const unsigned short* p) {
        for (const std::ptrdiff_t s : {std::ptrdiff_t{1}, std::ptrdiff_t{C}}) {
            const Measure m = Measures(p, s);
            ++activityHistogram[activityScale == 0.0 ? 0 : Bin(m.curvature / activityScale)];
            ++deviationHistogram[deviationScale == 0.0 ? 0 : Bin(std::abs(m.deviation) / deviationScale)];
        }
    });
    return 1;
}

int BlemishSuche2::SchwellenBerechnung()
{
    if (samples < 2) {
        activityThreshold = deviationThreshold = kDefaultThreshold;
        return 1;
    }
    // The number of samples that must lie below the threshold, 99.5 percent rounded down: 995 of
    // 1000.
    const std::int64_t limit = std::int64_t{samples} * 995 / 1000;
    // Returns how many bins it takes to reach the limit, which is the upper edge of the last one
    // in scales: if bins 0 to 9 hold 995 of 1000 samples, k is 10, and a scale of 4.5 gives
    // threshold 45.
    const auto bins = [limit](const int* histogram) {
        int k = 0;
        for (std::int64_t sum = 0; sum < limit && k < 200; ++k)
            sum += histogram[k];
        return k;
    };
    activityThreshold = Truncate(bins(activityHistogram) * activityScale);
    deviationThreshold = Truncate(bins(deviationHistogram) * deviationScale);
    return 1;
}

// Statistic, scales, histograms, thresholds: each step uses the result of the one before, so the
// order is fixed. Returns 0 if the image or map cannot be searched, otherwise 1.
int BlemishSuche2::Suchen(CI2Matrix* image_, CBlemishPixel* map_)
{
    if (!Begin(image_, map_))
        return 0;
    SchwellenStatistik0();
    InitPointer();
    SchwellenHistogramm();
    SchwellenBerechnung();
    return Finish();
}

int BlemishSuche4::ParameterInitUndCheck()
{
    InitCommon();
    return 1;
}

// The factors count in quarters of a standard deviation, so a factor of 12 stands for three of
// them: with a scale of 4.5 the threshold is 54. Without enough samples the factors are ignored
// and the default applies.
int BlemishSuche4::SchwellenBerechnung()
{
    Scales();
    if (samples < 2) {
        activityThreshold = deviationThreshold = kDefaultThreshold;
        return 1;
    }
    activityThreshold = Truncate(activityFactor * activityScale);
    deviationThreshold = Truncate(deviationFactor * deviationScale);
    return 1;
}

// The base class reads the word budget from ints; doubles needs two entries, the activity factor
// first. Either array may be null.
int BlemishSuche4::SetParameter(int* ints, double* doubles)
{
    BlemishSuche1::SetParameter(ints, doubles);
    if (doubles != nullptr) {
        activityFactor = doubles[0];
        deviationFactor = doubles[1];
    }
    return 0;
}

int BlemishSuche4::GetParameter(int* ints, double* doubles)
{
    BlemishSuche1::GetParameter(ints, doubles);
    if (doubles != nullptr) {
        doubles[0] = activityFactor;
        doubles[1] = deviationFactor;
    }
    return 0;
}

// Needs no second statistical walk, because the thresholds follow directly from the sums gathered
// in Begin.
int BlemishSuche4::Suchen(CI2Matrix* image_, CBlemishPixel* map_)
{
    if (!Begin(image_, map_))
        return 0;
    SchwellenBerechnung();
    return Finish();
}

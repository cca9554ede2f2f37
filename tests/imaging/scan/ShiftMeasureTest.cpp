/*
 * Measures sub-pixel shifts between rendered exposures with known offsets and checks the
 * estimators, the edge marking, the histogram steps and the walk over a scan grid. Most tests go
 * through the public measuring calls; a few set the object's fields and run single steps, which
 * then need the init and exit calls around them. Two probe subclasses hook into
 * BerechneBildAbstand to look at a measurement while its work planes are still in place. Failures
 * are expected as a thrown int 9, after which the work planes must be released.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "imaging/base/AblaufUeberwachung.h"
#include "imaging/base/CBereich.h"
#include "imaging/base/CTimeTable.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"
#include "imaging/scan/DistanceScanImage004.h"
#include "imaging/scan/DistanceScanImage006.h"
#include "imaging/scan/PiezoPxlPos.h"
#include "imaging/scan/PixelPosKalibrierung000.h"
#include "tests/imaging/scan/SyntheticScene.h"

namespace {

using scan_test::Exposure;
using scan_test::OwnedPlane;
using scan_test::Render;
using scan_test::Scene;

constexpr int kSize = 256;

// Checked at compile time. The objects are handed around by pointer or reference, as the tests
// here do.
static_assert(!std::is_copy_constructible_v<DistanceScanImage003> && !std::is_copy_assignable_v<DistanceScanImage006>);

CBereich_Offset MeasureRegion()
{
    CBereich_Offset region;
    // Bounds are inclusive: 8 to 247 is 240 pixels each way and leaves a margin of 8 pixels on all
    // four sides of the image.
    region.Init2(8, 8, kSize - 9, kSize - 9, 0);
    return region;
}

// Runs f and answers the int it raised, or -1 when it raised nothing.
template <class F> int Raised(F&& f)
{
    // Only an int is caught; another exception type passes on to the test framework and fails the
    // test there.
    try {
        f();
    } catch (int code) {
        return code;
    }
    return -1;
}

bool PlanesReleased(const DistanceScanImage002& m)
{
    return std::all_of(std::begin(m.planes), std::end(m.planes), [](const CI2Matrix& p) { return p.data == nullptr; });
}

TEST(ShiftMeasure, DirectionBinsAndSendCounts)
{
    DistanceScanImage004 m;
    // Sets up the histogram buffers that the lines below write to directly; ParameterExitGrad at
    // the end is its counterpart.
    m.ParameterInitGrad();
    const struct {
        double c;
        int bin;
    } cases[] = {{0.25, 135}, {-0.25, 65}, {0.8, 200}, {-0.9, 0}, {0.0, 100}, {1.0, 200}};
    // The expected bins agree with half + c * sqrt(2) * half, rounded and held to 0..2 * half. For
    // half = 100, 0.25 gives 100 + 35.4, so bin 135, while 0.8 would give 213 and ends at 200.
    for (const auto& c : cases) {
        EXPECT_EQ(m.GetGradIndex(c.c, 100), c.bin) << c.c;
        int* counts = m.raw[DistanceScanImage003::kRight].counts.get();
        // Bins run from 0 to 200, hence 201 entries. Clearing them for each case makes the single
        // vote show up as exactly 1.
        std::fill_n(counts, 201, 0);
        m.UpdateGradXY(c.c, 0.5, counts, m.raw[DistanceScanImage003::kRight].sums.get());
        EXPECT_EQ(counts[c.bin], 1) << c.c;
    }
    // The same rule with 50 bins to each side: 50 + 35.4 gives 85.
    EXPECT_EQ(m.GetGradIndex(0.5, 50), 85);
    // Both values fit three counts per grid position plus two: 3 * 4 * 2 + 2 = 26, and an empty
    // grid keeps the 2.
    EXPECT_EQ(m.GetMaxSendCount(4, 2), 26);
    EXPECT_EQ(m.GetMaxSendCount(0, 0), 2);
    m.ParameterExitGrad();
}

TEST(ShiftMeasure, SummaryWindowWrapsIntoTheNeighbourSectorsAndOppositesSuperpose)
{
    DistanceScanImage004 m;
    m.ParameterInitGrad();
    for (int s = 0; s < DistanceScanImage003::kSectorCount; ++s)
        for (int i = 0; i <= 200; ++i) {
            // Each value names its sector and bin, since the bin stays below 1000; a sum over a
            // wrong neighbour cannot match by chance of equal entries.
            m.raw[s].counts[i] = 1000 * (s + 1) + i;
            m.raw[s].sums[i] = 0.5 * (1000 * (s + 1) + i);
        }
    const auto& raw = m.raw;
    const auto& summary = m.summary;
    using S = DistanceScanImage003;
    m.GradientenZusammenfassung();
    // The window covers one bin to each side. Before bin 0 of right comes bin 200 of up, and after
    // bin 200 of right comes bin 0 of down, so the sectors join into a circle.
    EXPECT_EQ(summary[S::kRight].counts[0],
              raw[S::kUp].counts[200] + raw[S::kRight].counts[0] + raw[S::kRight].counts[1]);
    EXPECT_EQ(summary[S::kRight].counts[200],
              raw[S::kRight].counts[199] + raw[S::kRight].counts[200] + raw[S::kDown].counts[0]);
    EXPECT_EQ(summary[S::kDown].counts[0],
              raw[S::kRight].counts[200] + raw[S::kDown].counts[0] + raw[S::kDown].counts[1]);
    EXPECT_DOUBLE_EQ(summary[S::kUp].sums[200], raw[S::kUp].sums[199] + raw[S::kUp].sums[200] + raw[S::kRight].sums[0]);

    // Saved first, because the superposition changes the summary in place.
    const int left200 = summary[S::kLeft].counts[200];
    const int right0 = summary[S::kRight].counts[0];
    m.VerschiebungsRichtungsUeberlagerung();
    // Opposite sectors are added with the bin order reversed: bin 0 of right takes bin 200 of
    // left.
    EXPECT_EQ(summary[S::kRight].counts[0], right0 + left200);
    // What was folded into the opposite sector is cleared, so no vote counts twice.
    for (int i = 0; i <= 200; ++i) {
        EXPECT_EQ(summary[S::kLeft].counts[i], 0);
        EXPECT_EQ(summary[S::kUp].counts[i], 0);
        EXPECT_EQ(summary[S::kUp].sums[i], 0.0);
    }

    // A half-width beyond the bins reads no further than the neighbour sectors.
    int params[7] = {100, 10000, 0, 80, 0, 100000, 0};
    // The half-width is int 5, here 100000. No expectation follows: the check is that the summary
    // runs without leaving the buffers.
    m.SetParameter(params, nullptr);
    m.GradientenZusammenfassung();
    m.ParameterExitGrad();
}

// The pair of the synthetic scene: the second exposure's content moved by (0.5, −0.25) px.
struct Pair {
    Exposure first = Render(Scene(), kSize, kSize, 0.0, 0.0);
    Exposure second = Render(Scene(), kSize, kSize, 0.5, -0.25);
};

// A histogram estimate that also runs the direct least-squares estimate on each pair.
class DirectProbe : public DistanceScanImage004 {
public:
    using DistanceScanImage004::DistanceScanImage004;
    // Runs before the base estimate, inside the measurement, because the planes the direct
    // estimate needs are gone once DistanceMeasure returns.
    int BerechneBildAbstand() override
    {
        VerschiebungsAbstand(directX, directY);
        return DistanceScanImage004::BerechneBildAbstand();
    }
    double directX = 0.0;
    double directY = 0.0;
};

TEST(ShiftMeasure, EveryEstimateFindsASubPixelShift)
{
    Pair pair;
    // Declared before the objects that get its plain pointer, so it is destroyed after them.
    std::unique_ptr<ZaleqInterpolationsInterface> raw(CreateZaleqInterpolationsInterface(16383));
    DistanceScanImage005 axes(raw.get());
    DistanceScanImage006 axisThresholds(raw.get());
    DirectProbe kms(raw.get());
    DirectProbe vvs(raw.get());
    int ints[7] = {100, 10000, 0, 80, 0, 1, 1};
    // Int 6 selects the fit; 1 makes this object differ from the kms one, which keeps its
    // defaults.
    vvs.SetParameter(ints, nullptr);
    const struct {
        const char* name;
        std::function<int(CBereich_Offset*, double&, double&)> measure;
    } cases[] = {
        {"005", [&](CBereich_Offset* r, double& x,
                    double& y) { return axes.DistanceMeasure(r, &pair.first.plane, &pair.second.plane, x, y); }},
        {"006",
         [&](CBereich_Offset* r, double& x, double& y) {
             return axisThresholds.DistanceMeasure(r, &pair.first.plane, &pair.second.plane, x, y);
         }},
        {"004 KMS", [&](CBereich_Offset* r, double& x,
                        double& y) { return kms.DistanceMeasure(r, &pair.first.plane, &pair.second.plane, x, y); }},
        {"004 VVS", [&](CBereich_Offset* r, double& x,
                        double& y) { return vvs.DistanceMeasure(r, &pair.first.plane, &pair.second.plane, x, y); }},
    };
    for (const auto& c : cases) {
        // A new region for each case, so that no estimate depends on what an earlier one did to
        // it.
        CBereich_Offset region = MeasureRegion();
        double dx = 0.0;
        double dy = 0.0;
        ASSERT_EQ(c.measure(&region, dx, dy), 0) << c.name;
        // The measured distance has the opposite sign of the content's move: (0.5, -0.25) comes
        // back as (-0.5, 0.25).
        EXPECT_NEAR(dx, -0.5, 0.15) << c.name;
        EXPECT_NEAR(dy, 0.25, 0.15) << c.name;
    }
    for (const DirectProbe* probe : {&kms, &vvs}) {
        // The direct estimate reports the move itself, so its signs are the reverse of those from
        // DistanceMeasure.
        EXPECT_NEAR(probe->directX, 0.5, 0.15);
        EXPECT_NEAR(probe->directY, -0.25, 0.15);
        EXPECT_TRUE(PlanesReleased(*probe));
        // The histogram buffers last only for one measurement, like the planes.
        EXPECT_EQ(probe->raw[0].counts, nullptr);
    }
}

TEST(ShiftMeasure, WholePixelMoveChainsIntoTheMeasuredPosition)
{
    std::vector<Exposure> shots;
    shots.push_back(Render(Scene(), kSize, kSize, 0.0, 0.0));
    shots.push_back(Render(Scene(), kSize, kSize, 1.0, 0.0));
    CI2Matrix exposures[2] = {shots[0].plane, shots[1].plane};
    // The braces hold piezo x and y, then pixel x and y. Only the first pixel position anchors the
    // result; the second is to be measured.
    std::vector<PiezoPxlPos> positions = {{100, 100, 3, 4}, {120, 100, 4, 4}};
    std::vector<PiezoPxlPos> measured(2);
    double means[2] = {};
    DistanceScanImage005 m;
    CBereich_Offset region = MeasureRegion();
    ASSERT_EQ(m.PositionsKorrektur(&region, 2, 1, exposures, positions.data(), measured.data(), means), 0);
    EXPECT_NEAR(m.shiftX, -1.0, 0.15);
    // The step subtracts the measured shift: 3 - (-1) is about 4. The first position is taken over
    // unchanged, which is why it can be compared exactly below.
    EXPECT_NEAR(measured[1].pixelX, measured[0].pixelX + 1.0, 0.15);
    EXPECT_NEAR(measured[1].pixelY, measured[0].pixelY, 0.15);
    EXPECT_EQ(measured[0].pixelX, 3.0);
    EXPECT_GT(means[1], 0.0);
}

TEST(ShiftMeasure, SelfShiftMovesTheCallersRegionAndDrawsByFitMethod)
{
    Exposure image = Render(Scene(), kSize, kSize, 0.0, 0.0);
    DistanceScanImage004 m;
    CBereich_Offset region = MeasureRegion();
    OwnedPlane plot(64, 64);
    // Compares the image with itself at an offset of 2 columns and 0 rows, so the right answer is
    // known without a second exposure.
    ASSERT_EQ(m.GradientenVerschiebungsHistogramm(&region, &image.plane, 2, 0, &plot.plane), 0);
    EXPECT_NEAR(m.shiftX, 2.0, 0.15);
    EXPECT_NEAR(m.shiftY, 0.0, 0.15);
    // Shrunk by 2 on both sides, then moved 2 to the right.
    EXPECT_EQ(region.firstCol, 12);
    // 247 less 2 for the shrink plus 2 for the move is 247 again; on the left, 8 + 2 + 2 gives 12.
    EXPECT_EQ(region.lastCol, kSize - 9);
    EXPECT_EQ(region.firstRow, 8);
    EXPECT_EQ(region.lastRow, kSize - 9);
    EXPECT_TRUE(std::any_of(plot.samples.begin(), plot.samples.end(), [](uint16_t v) { return v != 0; }));

    // With 5 as int 6 the shift is still found but nothing is drawn, which the fill value 7 makes
    // visible.
    int ints[7] = {100, 10000, 0, 80, 0, 1, 5};
    m.SetParameter(ints, nullptr);
    OwnedPlane untouched(64, 64, 7);
    // The first call moved the region, so it has to be set up again.
    region = MeasureRegion();
    ASSERT_EQ(m.GradientenVerschiebungsHistogramm(&region, &image.plane, 2, 0, &untouched.plane), 0);
    EXPECT_NEAR(m.shiftX, 2.0, 0.15);
    EXPECT_TRUE(std::all_of(untouched.samples.begin(), untouched.samples.end(), [](uint16_t v) { return v == 7; }));
}

TEST(ShiftMeasure, ShiftCirclePlotSaturatesAtTheLargestGrey)
{
    Pair pair;
    DistanceScanImage004 m;
    // A low limit that the plot is sure to hit: the maximum must be exactly 200, so the peak
    // reaches the limit and nothing goes beyond it.
    m.maxGrey = 200;
    CBereich_Offset region = MeasureRegion();
    OwnedPlane plot(48, 64);
    ASSERT_EQ(m.VerschiebungsKreis(&region, &pair.first.plane, &pair.second.plane, &plot.plane), 0);
    const uint16_t top = *std::max_element(plot.samples.begin(), plot.samples.end());
    EXPECT_EQ(top, 200);
}

TEST(ShiftMeasure, EdgeMarkingWritesDirectionCodesOrAxisMarks)
{
    Exposure image = Render(Scene(), kSize, kSize, 0.0, 0.0);
    CBereich_Offset region = MeasureRegion();
    // The bounds are inclusive, so the planes need one row and one column more than the
    // difference.
    const int rows = region.lastRow - region.firstRow + 1;
    const int cols = region.lastCol - region.firstCol + 1;
    DistanceScanImage005 codes;
    DistanceScanImage006 axes;
    // One loop over the common base: the same call gives direction codes from one class and axis
    // marks from the other.
    for (DistanceScanImage002* m :
         {static_cast<DistanceScanImage002*>(&codes), static_cast<DistanceScanImage002*>(&axes)}) {
        OwnedPlane green(rows, cols);
        // 9999 is neither a possible code nor an axis mark, so an interior pixel left unwritten
        // fails the checks below, while the border must keep it.
        OwnedPlane marks(rows, cols, 9999);
        const int count = m->KantenMarkierung(&region, &image.plane, &green.plane, &marks.plane);
        EXPECT_GT(count, 1000);
        EXPECT_EQ(marks.samples[0], 9999);
        int marked = 0;
        for (int r = 1; r < rows - 1; ++r)
            for (int c = 1; c < cols - 1; ++c) {
                const uint16_t v = marks.samples[r * cols + c];
                // The axis class writes 0, 16383 or 8191, the integer half. The other class writes
                // direction codes up to 800.
                if (m == &axes)
                    EXPECT_TRUE(v == 0 || v == 16383 || v == 16383 / 2) << v;
                else
                    EXPECT_LE(v, 800);
                marked += v != 0;
            }
        // Code 0 (right, minor cosine at its limit) is a marked pixel too, so at most count.
        EXPECT_LE(marked, count);
        EXPECT_GT(marked, count / 2);
        EXPECT_EQ(m->planes[0].data, nullptr);
    }
}

TEST(ShiftMeasure, FlatPlaneHasNoEdges)
{
    DistanceScanImage005 m;
    CBereich_Offset region;
    // The column comes before the row in each pair: columns 0 to 15 and rows 0 to 11, which
    // matches the 12 by 16 planes.
    region.Init2(0, 0, 15, 11, 0);
    OwnedPlane flat(12, 16, 3000);
    OwnedPlane current(12, 16, 77);
    // Sets by hand what a measurement would otherwise provide, so that calibration and marking can
    // run alone on the two planes.
    m.region = &region;
    m.ParameterInitUndCheck1(&flat.plane, &current.plane);
    m.referencePlane = 0;
    m.currentPlane = 1;
    m.rowStartPlane = 0;
    // Without a gradient there is nothing to derive a threshold from, and this ends in an error.
    // The marking itself accepts the same plane and reports 0 edges.
    EXPECT_EQ(Raised([&] { m.SchwellenKalibrierung(); }), 9);
    EXPECT_EQ(m.KantenMarkierung(), 0);
    for (int r = 0; r < 12; ++r)
        for (int c = 0; c < 16; ++c) {
            // The interior is written with 0 even where there is no edge; the outermost rows and
            // columns keep their old content.
            const bool border = r == 0 || c == 0 || r == 11 || c == 15;
            EXPECT_EQ(current.samples[r * 16 + c], border ? 77 : 0);
        }
    m.ParameterExit1();
    // Read after the exit, because the samples belong to the caller and releasing the work planes
    // must not touch them.
    EXPECT_EQ(flat.samples[0], 3000);
}

TEST(ShiftMeasure, FailuresRaiseNineAndReleaseTheWorkPlanes)
{
    const Scene vertical(Scene::Edges::VerticalOnly);
    Exposure v0 = Render(vertical, kSize, kSize, 0.0, 0.0);
    // Moved sideways only, so the vertical edges still carry a shift; what is missing is evidence
    // for the y direction.
    Exposure v1 = Render(vertical, kSize, kSize, 0.5, 0.0);
    Exposure good = Render(Scene(), kSize, kSize, 0.0, 0.0);
    // A mosaic smaller than the region: the interpolation refuses it and its green plane stays
    // black, a plane mean of 0 that the normalised difference would divide by.
    OwnedPlane black(16, 16, 0);
    // Only vertical edges: no y votes above int 2 = 10 for the axis estimate; one direction
    // only (with the summary window off) for both fits.
    int axisInts[7] = {100, 10000, 10, 80, 0, 1, 0};
    // Int 5 as 0 switches the summary window off, so votes do not spread into neighbouring
    // directions. The two fits differ in int 6.
    int kmsInts[7] = {100, 10000, 0, 80, 0, 0, 0};
    int vvsInts[7] = {100, 10000, 0, 80, 0, 0, 1};
    DistanceScanImage005 axes;
    axes.SetParameter(axisInts, nullptr);
    DistanceScanImage004 kms;
    kms.SetParameter(kmsInts, nullptr);
    DistanceScanImage004 vvs;
    vvs.SetParameter(vvsInts, nullptr);
    DistanceScanImage006 axes006;
    DistanceScanImage004 histogram;
    const struct {
        const char* name;
        DistanceScanImage002* object;
        std::function<int(CBereich_Offset*, double&, double&)> measure;
    } cases[] = {
        {"vertical edges, axes", &axes,
         [&](CBereich_Offset* r, double& x, double& y) { return axes.DistanceMeasure(r, &v0.plane, &v1.plane, x, y); }},
        {"one direction, KMS", &kms,
         [&](CBereich_Offset* r, double& x, double& y) { return kms.DistanceMeasure(r, &v0.plane, &v1.plane, x, y); }},
        {"one direction, VVS", &vvs,
         [&](CBereich_Offset* r, double& x, double& y) { return vvs.DistanceMeasure(r, &v0.plane, &v1.plane, x, y); }},
        {"black second, 005", &axes,
         [&](CBereich_Offset* r, double& x, double& y) {
             return axes.DistanceMeasure(r, &good.plane, &black.plane, x, y);
         }},
        {"black second, 006", &axes006,
         [&](CBereich_Offset* r, double& x, double& y) {
             return axes006.DistanceMeasure(r, &good.plane, &black.plane, x, y);
         }},
        {"missing second, 005", &axes,
         [&](CBereich_Offset* r, double& x, double& y) { return axes.DistanceMeasure(r, &good.plane, nullptr, x, y); }},
        {"black second, 004", &histogram,
         [&](CBereich_Offset* r, double& x, double& y) {
             return histogram.DistanceMeasure(r, &good.plane, &black.plane, x, y);
         }},
    };
    // The same axes object serves three of the cases, so a failed measurement also has to leave it
    // usable for the next one.
    for (const auto& c : cases) {
        CBereich_Offset region = MeasureRegion();
        double x = 0.0;
        double y = 0.0;
        // The error arrives as an exception, not as a return value, so the releasing must also
        // happen on the way out of a throw.
        EXPECT_EQ(Raised([&] { c.measure(&region, x, y); }), 9) << c.name;
        EXPECT_TRUE(PlanesReleased(*c.object)) << c.name;
    }
    EXPECT_EQ(kms.raw[0].counts, nullptr);
}

TEST(ShiftMeasure, ScanGridsItCannotWalkRaiseNineBeforeAnyWork)
{
    AblaufUeberwachung monitor(5);
    DistanceScanImage004 m;
    m.SetAblaufUeberwachung(&monitor);
    CBereich_Offset region = MeasureRegion();
    CI2Matrix exposures[2];
    PiezoPxlPos positions[2];
    PiezoPxlPos measured[2];
    double means[2] = {};
    // A single column, no rows, and an empty grid. A grid of 2 by 1 is accepted, as the
    // whole-pixel test shows.
    for (const std::pair<int, int>& grid : {std::pair{1, 2}, std::pair{2, 0}, std::pair{0, 0}}) {
        EXPECT_EQ(Raised([&] {
                      m.PositionsKorrektur(&region, grid.first, grid.second, exposures, positions, measured, means);
                  }),
                  9);
        // Neither the monitor nor the time table may have moved, which shows that the refusal
        // comes before the first step.
        EXPECT_EQ(monitor.count, 0);
        EXPECT_EQ(m.timeTable->count, 0);
    }
}

// Records, for each pair measured, the plane means of its reference and current plane.
class PairProbe : public DistanceScanImage004 {
public:
    using DistanceScanImage004::DistanceScanImage004;
    int BerechneBildAbstand() override
    {
        // The means are read here because the plane indices change from pair to pair; each
        // recorded pair later identifies its two exposures.
        pairs.emplace_back(planeMeans[referencePlane], planeMeans[currentPlane]);
        return DistanceScanImage004::BerechneBildAbstand();
    }
    std::vector<std::pair<double, double>> pairs;
};

TEST(ShiftMeasure, ScanWalkMeasuresGridNeighboursWithOneCountPerStep)
{
    // Four exposures of different brightness, so that each plane mean tells its exposure.
    const double shifts[4][2] = {{0, 0}, {0.5, 0}, {0, 0.5}, {0.5, 0.5}};
    std::vector<Exposure> shots;
    // Brightness factors run from 1.0 to 1.15 in steps of 0.05.
    for (int k = 0; k < 4; ++k)
        shots.push_back(Render(Scene(Scene::Edges::All, 1.0 + 0.05 * k), kSize, kSize, shifts[k][0], shifts[k][1]));
    CI2Matrix exposures[4] = {shots[0].plane, shots[1].plane, shots[2].plane, shots[3].plane};
    std::vector<PiezoPxlPos> positions = {
        {100, 100, 0, 0}, {130, 100, 0.5, 0}, {100, 130, 0, 0.5}, {130, 130, 0.5, 0.5}};
    std::vector<PiezoPxlPos> measured(4);
    double means[4] = {};
    AblaufUeberwachung monitor(5);
    monitor.maxCount = 1000;
    PairProbe m;
    m.SetAblaufUeberwachung(&monitor);
    CBereich_Offset region = MeasureRegion();
    ASSERT_EQ(m.PositionsKorrektur(&region, 2, 2, exposures, positions.data(), measured.data(), means), 0);

    // Exact comparison works because both sides are the same stored mean. A mean that is not found
    // gives 4, which matches no wanted index.
    const auto exposureOf = [&](double mean) { return static_cast<int>(std::find(means, means + 4, mean) - means); };
    ASSERT_EQ(m.pairs.size(), 3u);
    // Within a row each exposure is measured against its left neighbour; the first of a row is
    // measured against the first of the row before. Four exposures therefore need three pairs.
    const int want[3][2] = {{0, 1}, {0, 2}, {2, 3}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(exposureOf(m.pairs[i].first), want[i][0]) << i;
        EXPECT_EQ(exposureOf(m.pairs[i].second), want[i][1]) << i;
    }
    // Three counts for each of the four positions plus two, the number GetMaxSendCount announces,
    // with one time table entry per count.
    EXPECT_EQ(monitor.count, 14);
    EXPECT_EQ(m.GetMaxSendCount(2, 2), 14);
    const CTimeTable& log = *m.timeTable;
    ASSERT_EQ(log.count, 14);
    // 240 240 is the size of the region, 247 - 8 + 1 each way. For the last entry only the
    // beginning is compared, since the rest varies.
    EXPECT_STREQ(log.names[0], "Start PositionsKorrektur : 240 240 0 0 ");
    EXPECT_EQ(std::string(log.names[13]).rfind("BerechnePosAbsolut : ", 0), 0u);
    for (int k = 1; k < 4; ++k) {
        // Position 3 is reached over two steps, from 0 to 2 and on to 3, so errors of both pairs
        // add up within the same tolerance.
        EXPECT_NEAR(measured[k].pixelX, shifts[k][0], 0.15) << k;
        EXPECT_NEAR(measured[k].pixelY, shifts[k][1], 0.15) << k;
    }
    EXPECT_TRUE(PlanesReleased(m));
}

TEST(ShiftMeasure, UnknownCalibrationVariantIsTheThreePointModel)
{
    const auto grid = [] {
        std::vector<PiezoPxlPos> g(4);
        g[0].Init(100, 100, 0, 0);
        g[1].Init(130, 100, 0.55, 0.05);
        g[2].Init(100, 130, -0.05, 0.45);
        g[3].Init(130, 130, 0.6, 0.5);
        return g;
    };
    std::vector<PiezoPxlPos> measured = grid();
    std::vector<PiezoPxlPos> wanted = grid();
    for (PiezoPxlPos& p : wanted) {
        // Rounds the target to the nearest half pixel: 0.55 becomes 0.5, 0.05 becomes 0 and 0.45
        // becomes 0.5.
        p.pixelX = std::round(p.pixelX * 2) / 2;
        p.pixelY = std::round(p.pixelY * 2) / 2;
    }
    // A separate copy, because the update writes the new piezo positions into the array it is
    // given.
    std::vector<PiezoPxlPos> expected = wanted;
    PixelPosKalibrierung000().PiezoPosUpdate(2, 2, measured.data(), expected.data());

    DistanceScanImage005 m;
    // Int 4 holds the calibration variant; 7 has no model of its own and must give the same result
    // as PixelPosKalibrierung000.
    int ints[7] = {100, 10000, 0, 80, 7, 1, 0};
    m.SetParameter(ints, nullptr);
    m.nx = 2;
    m.ny = 2;
    // The object only points into the local vectors, and BerechnePosAbsolut writes its result back
    // into wanted.
    m.measured = measured.data();
    m.positions = wanted.data();
    m.BerechnePosAbsolut();
    for (int k = 0; k < 4; ++k) {
        // Compared exactly, since both sides must come from the same calculation on the same
        // input.
        EXPECT_EQ(wanted[k].piezoX, expected[k].piezoX) << k;
        EXPECT_EQ(wanted[k].piezoY, expected[k].piezoY) << k;
    }
}

TEST(ShiftMeasure, FacadeGreyOfZeroStillGivesHistograms)
{
    Pair pair;
    std::unique_ptr<ZaleqInterpolationsInterface> raw(CreateZaleqInterpolationsInterface(16383));
    int ints = 0;
    int doubles = 0;
    raw->GetParameterLen(1999, &ints, &doubles);
    // At least one element, so that element 0 exists even if the reported length were 0.
    std::vector<int> general(std::max(ints, 1));
    std::vector<double> generalDoubles(std::max(doubles, 1));
    // Reads the complete set first, so that writing it back changes only the first value.
    raw->GetParameter(1999, general.data(), generalDoubles.data());
    general[0] = 0;
    raw->SetParameter(1999, general.data(), generalDoubles.data());
    DistanceScanImage004 m(raw.get());
    // The constructor takes the largest grey over from the interface, so it has to be set to 0
    // before the object is created.
    EXPECT_EQ(m.maxGrey, 0);
    CBereich_Offset region = MeasureRegion();
    double dx = 0.0;
    double dy = 0.0;
    ASSERT_EQ(m.DistanceMeasure(&region, &pair.first.plane, &pair.second.plane, dx, dy), 0);
    EXPECT_NEAR(dx, -0.5, 0.15);
}

} // namespace

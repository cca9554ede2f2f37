#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <vector>

#include "imaging/algorithms/KastenFilterBM000.h"
#include "imaging/base/SchnelleMittelung.h"
#include "imaging/defects/BlemishKorrektur2.h"
#include "imaging/demosaic/WorkPlaneAllocation.h"
#include "imaging/facade/CCAP_Binning.h"
#include "tests/imaging/facade/FacadeFixture.h"

namespace {

struct Plane {
    Plane(int rows, int cols, uint16_t value = 0) : samples(static_cast<std::size_t>(rows) * cols, value)
    {
        matrix.Init(rows, cols, samples.data());
    }
    std::vector<uint16_t> samples;
    CI2Matrix matrix;
};

// A mosaic binned by 3 from constant red 3000, green 1200 and blue 600 (red at the origin): the
// three-colour un-mixing gives those values back.
Plane BinnedMosaic(int rows, int cols)
{
    Plane sensor(3 * rows, cols);
    for (int r = 0; r < 3 * rows; ++r)
        for (int c = 0; c < cols; ++c)
            sensor.samples[static_cast<std::size_t>(r) * cols + c] =
                r % 2 == 0 ? (c % 2 == 0 ? 3000 : 1200) : (c % 2 == 0 ? 1200 : 600);
    Plane binned(rows, cols);
    BMBinning().CreateBinning(&sensor.matrix, &binned.matrix, 3);
    return binned;
}

class FacadeBinning : public FacadeTest {
protected:
    void WriteBinningSet(std::initializer_list<int> values)
    {
        std::vector<int> ints(values);
        facade.SetParameter(5001, ints.data(), nullptr);
    }
    int Interpolate(int code, Plane& mosaic, Plane& a, Plane& b, Plane& c)
    {
        return facade.BinningInterpolate(code, 0, &mosaic.matrix, &a.matrix, &b.matrix, &c.matrix);
    }
};

}  // namespace

// The factory gives the binning factor 3 while set 5001 still reports the object's own 5.
TEST_F(FacadeBinning, FactoryFactorAndTheStoredSet)
{
    EXPECT_EQ(facade.binning.GetFactor(), 3);
    EXPECT_EQ(facade.binning.GetMode(), 2);
    int ints[6] = {};
    facade.GetParameter(5001, ints, nullptr);
    EXPECT_EQ(std::vector<int>(ints, ints + 6), (std::vector<int>{5, 0, 1, 1, 1, 1}));
    WriteBinningSet({5, 0, 1, 1, 1, 1});
    EXPECT_EQ(facade.binning.GetFactor(), 5);
}

// The planes reach the reconstruction as (C, B, A): A is red, C blue.
TEST_F(FacadeBinning, ReconstructionReadsTheCallersMosaicAndLetsItGo)
{
    Plane mosaic = BinnedMosaic(6, 12);
    for (const int code : {5003, 5004, 1}) {
        SCOPED_TRACE(code);
        Plane a(6, 4), b(6, 4), c(6, 4);
        ASSERT_EQ(Interpolate(code, mosaic, a, b, c), 0);
        EXPECT_EQ(a.samples, std::vector<uint16_t>(24, 3000));
        EXPECT_EQ(b.samples, std::vector<uint16_t>(24, 1200));
        EXPECT_EQ(c.samples, std::vector<uint16_t>(24, 600));
        EXPECT_EQ(facade.workPlane1.data, nullptr);
        EXPECT_EQ(facade.workPlane1.rows, 0);
    }
}

// Prepared: the box mean of the mosaic, low-passed with the mosaic when the first step is above 0,
// in a plane of the facade's own that a mosaic of the same size reuses.
TEST_F(FacadeBinning, PreparedMosaicKeepsItsPlane)
{
    Plane mosaic(8, 12);
    for (std::size_t i = 0; i < mosaic.samples.size(); ++i)
        mosaic.samples[i] = static_cast<uint16_t>(1000 + (i * 7919) % 3000);
    for (const int lowPass : {0, 2}) {
        SCOPED_TRACE(lowPass);
        WriteBinningSet({3, 1, 1, lowPass, 1, 1});
        Plane expected(8, 12);
        KastenFilterBM000 box;
        ASSERT_EQ(box.KastenMittelung(1, &mosaic.matrix, &expected.matrix), 1);
        if (lowPass > 0)
            BildTiefpass(lowPass, 1, &mosaic.matrix, &expected.matrix);
        Plane a(8, 4), b(8, 4), c(8, 4);
        ASSERT_EQ(Interpolate(5004, mosaic, a, b, c), 0);
        const uint16_t* kept = facade.workPlane1.data;
        ASSERT_NE(kept, nullptr);
        EXPECT_TRUE(std::equal(expected.samples.begin(), expected.samples.end(), kept));
        ASSERT_EQ(Interpolate(5004, mosaic, a, b, c), 0);
        EXPECT_EQ(facade.workPlane1.data, kept) << "same size: no new plane";
    }
}

TEST_F(FacadeBinning, PreparationFailuresWriteNothing)
{
    Plane mosaic = BinnedMosaic(8, 12);
    WriteBinningSet({3, 1, 1, 0, 1, 1});
    Plane a(8, 4, 7), b(8, 4, 7), c(8, 4, 7);
    gravimund::demosaic::FailWorkPlaneAllocationsAfter(0);
    EXPECT_EQ(Interpolate(5004, mosaic, a, b, c), 2);
    gravimund::demosaic::FailWorkPlaneAllocationsAfter(-1);
    EXPECT_EQ(facade.workPlane1.data, nullptr);
    EXPECT_EQ(a.samples, std::vector<uint16_t>(32, 7));

    // A box length the filter refuses: nothing is reconstructed from the unfilled plane.
    WriteBinningSet({3, 1, 0, 0, 1, 1});
    EXPECT_EQ(Interpolate(5004, mosaic, a, b, c), 7);
    EXPECT_EQ(facade.BinningInterpolateOhneUnterabtastung(5004, 0, &mosaic.matrix, &a.matrix, &b.matrix, &c.matrix),
              7);
    EXPECT_EQ(c.samples, std::vector<uint16_t>(32, 7));
}

// The double column (7, 3, 9) reaches the binning as columns 7 and 8: with cells of three columns
// the cell at 6 moves past both, to 10, and the next stays at 9.
TEST_F(FacadeBinning, RowDefectsReachTheTableFormsUntilCleared)
{
    CBlemishPixel2 list(100);
    list.doubleColumnDefects.Append(DoppelSpaltenDefekt(7, 3, 9));
    list.doubleColumnCount = 1;
    ASSERT_EQ(facade.SetRowDefect(&list), 0);
    EXPECT_TRUE(facade.rowDefect);
    EXPECT_EQ(facade.defectMap.columnDefects.count, 2);

    Plane mosaic = BinnedMosaic(6, 16);
    mosaic.samples[7] = mosaic.samples[16 + 7] = 9999;
    mosaic.samples[8] = mosaic.samples[16 + 8] = 9999;
    Plane a(6, 5), b(6, 5), c(6, 5);
    ASSERT_EQ(Interpolate(5004, mosaic, a, b, c), 0);
    EXPECT_EQ(std::vector<int>(facade.binning.Increments().begin(), facade.binning.Increments().begin() + 4),
              (std::vector<int>{3, 3, 7, -1}));
    EXPECT_EQ(a.samples[2], 3000) << "the cell skips the defective columns";

    ASSERT_EQ(facade.SetRowDefect(nullptr), 0);
    ASSERT_EQ(Interpolate(5004, mosaic, a, b, c), 0);
    EXPECT_NE(a.samples[2], 3000) << "without the list the regular cell reads them";
}

// A row of 2300 cells is longer than the table's first size.
TEST_F(FacadeBinning, LongRowsWithDefects)
{
    CBlemishPixel2 list(100);
    list.columnDefects.Append(SpaltenDefekt(3 * 2250, 0, 10));
    list.columnCount = 1;
    ASSERT_EQ(facade.SetRowDefect(&list), 0);
    Plane mosaic = BinnedMosaic(4, 3 * 2300 + 2);
    Plane a(4, 2300), b(4, 2300), c(4, 2300);
    ASSERT_EQ(Interpolate(5004, mosaic, a, b, c), 0);
    EXPECT_EQ(a.samples, std::vector<uint16_t>(a.samples.size(), 3000));
    EXPECT_EQ(c.samples, std::vector<uint16_t>(c.samples.size(), 600));
}

// Without subsampling the column defects are corrected on the mosaic first, with set 5001's
// offset shift, and the correction's offsets are put back.
TEST_F(FacadeBinning, WithoutSubsamplingCorrectsColumnsFirst)
{
    Plane mosaic = BinnedMosaic(6, 12);
    Plane a(6, 12), b(6, 12), c(6, 12);
    ASSERT_EQ(facade.BinningInterpolateOhneUnterabtastung(0, 0, &mosaic.matrix, &a.matrix, &b.matrix, &c.matrix), 0);
    EXPECT_EQ(a.samples[13], 3000);
    EXPECT_EQ(facade.workPlane1.data, nullptr);

    CBlemishPixel2 list(100);
    list.columnDefects.Append(SpaltenDefekt(6, 0, 5));
    list.columnCount = 1;
    ASSERT_EQ(facade.SetRowDefect(&list), 0);
    Plane broken = mosaic;
    broken.matrix.Init(6, 12, broken.samples.data());
    for (int r = 0; r < 6; ++r)
        broken.samples[static_cast<std::size_t>(r) * 12 + 6] = 9000;
    Plane expected = broken;
    expected.matrix.Init(6, 12, expected.samples.data());
    BlemishKorrektur2 correction;
    correction.upperLimit = 16383;
    correction.columnOffset += 2;
    correction.BinningKorrektur(&expected.matrix, &facade.defectMap.columnDefects, 3);
    const int row = facade.korrektur2.rowOffset, column = facade.korrektur2.columnOffset;
    ASSERT_EQ(facade.BinningInterpolateOhneUnterabtastung(0, 0, &broken.matrix, &a.matrix, &b.matrix, &c.matrix), 0);
    EXPECT_EQ(broken.samples, expected.samples);
    EXPECT_EQ(facade.korrektur2.rowOffset, row);
    EXPECT_EQ(facade.korrektur2.columnOffset, column);
}

TEST_F(FacadeBinning, MosaicBinningAndThinning)
{
    Plane sensor(9, 4, 300);
    for (int c = 0; c < 4; ++c)
        sensor.samples[c] = 600;
    Plane binned(3, 4);
    ASSERT_EQ(facade.BinningCreate(0, &sensor.matrix, &binned.matrix), 0);
    EXPECT_EQ(binned.samples[0], 400);
    EXPECT_EQ(binned.samples[4], 300);

    // Column 0 of every row (4 / 3 columns each), packed.
    Plane thinned(3, 3, 1);
    ASSERT_EQ(facade.BinningThinning(0, &sensor.matrix, &thinned.matrix), 0);
    EXPECT_EQ(thinned.samples, (std::vector<uint16_t>{600, 300, 300, 300, 300, 300, 300, 300, 300}));

    Plane in(2, 12, 500), out(2, 4);
    ASSERT_EQ(facade.BinningReconstruction(0, 0, &in.matrix, &out.matrix), 0);
    EXPECT_EQ(out.samples, std::vector<uint16_t>(8, 500));
    EXPECT_EQ(facade.BinningCreate(0, nullptr, &binned.matrix), 7);
}

// The step class writes set 5001 and runs the binning with its factor.
TEST_F(FacadeBinning, StepClassDrivesTheBinning)
{
    CCAP_Binning step(&facade);
    const int values[6] = {3, 0, 1, 1, 2, 1};
    std::copy(std::begin(values), std::end(values), step.BinningPrm);
    Plane mosaic = BinnedMosaic(6, 12);
    std::vector<uint16_t> red(24), green(24), blue(24);
    ASSERT_EQ(step.Interpolate(12, 6, 0, mosaic.samples.data(), 4, 6, red.data(), green.data(), blue.data()), 0);
    int ints[6] = {};
    facade.GetParameter(5001, ints, nullptr);
    EXPECT_EQ(std::vector<int>(ints, ints + 6), std::vector<int>(values, values + 6));
    EXPECT_EQ(facade.binning.GetFactor(), 3);
    EXPECT_EQ(red, std::vector<uint16_t>(24, 3000));
    EXPECT_EQ(blue, std::vector<uint16_t>(24, 600));

    std::vector<uint16_t> sensor(36, 100), binned(4, 0);
    ASSERT_EQ(step.Create(2, 18, sensor.data(), 2, 2, binned.data()), 0);
    EXPECT_EQ(binned, std::vector<uint16_t>(4, 100));
}

TEST_F(FacadeBinning, ColourSmoothingByCode)
{
    Plane in[3] = {{12, 12, 3000}, {12, 12, 2000}, {12, 12, 1000}};
    Plane out[3] = {{12, 12}, {12, 12}, {12, 12}};
    const auto smooth = [&](int code) {
        return facade.FarbGlaettung(code, &in[0].matrix, &in[1].matrix, &in[2].matrix, &out[0].matrix,
                                    &out[1].matrix, &out[2].matrix);
    };
    ASSERT_EQ(smooth(9003), 0);
    EXPECT_EQ(facade.GetTimeTable(9003), facade.farbGlaettung002.GetZeitTabelle());
    EXPECT_EQ(facade.GetTimeTable2(9003), facade.farbGlaettung002.GetZeitTabelle());
    EXPECT_EQ(facade.GetTimeTable3(9002), facade.farbGlaettung001.GetZeitTabelle());
    EXPECT_EQ(facade.GetTimeTable(9003)->count, 9);
    EXPECT_EQ(facade.GetTimeTable(9002)->count, 0) << "9003 ran 002 alone";
    EXPECT_EQ(out[1].samples, in[1].samples);
    EXPECT_EQ(facade.monitor.maxCount, 8);

    int ints[9] = {0, 0, 2000, 100, 5, 1, 40, 1, 0};
    double doubles[1] = {0.8};
    facade.SetParameter(2000, ints, doubles);
    for (FarbGlaettung001* smoothing : {&facade.farbGlaettung001, static_cast<FarbGlaettung001*>(&facade.farbGlaettung002)}) {
        EXPECT_EQ(smoothing->Iterations(), 5);
        EXPECT_EQ(smoothing->Threshold(), 40);
    }
    ASSERT_EQ(smooth(1), 0);
    EXPECT_EQ(facade.GetTimeTable(9002)->count, 15);

    // A callback that asks to stop, asked after every count.
    int callback[3] = {};
    const auto stop = +[](int, int) { return 1; };
    const auto pointer = reinterpret_cast<intptr_t>(stop);
    std::memcpy(callback, &pointer, sizeof pointer);
    callback[2] = 1;
    facade.SetParameter(1002, callback, nullptr);
    EXPECT_EQ(smooth(9002), 5);
}

/*
 * Checks how piezo positions are corrected from measured and wanted pixel positions, using a
 * simulated linear drive whose right answer is known. DriveScan supplies matching measured and
 * target arrays, and PiezoPosUpdate overwrites the piezo part of the targets with whole-numbered
 * positions. The four model variants run through the common base type, so one loop can compare
 * them. Refused layouts and rows without any step are covered as well.
 */
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "imaging/scan/PiezoPxlPos.h"
#include "imaging/scan/PixelPosKalibrierung000.h"
#include "imaging/scan/PixelPosKalibrierung001.h"
#include "imaging/scan/PixelPosKalibrierung002.h"
#include "imaging/scan/PixelPosKalibrierung003.h"

namespace {

TEST(PiezoPxlPos, UpdateScalesPiezoByPixelOverShift)
{
    PiezoPxlPos p(60, 90, 3, 1.5);
    // Each axis is multiplied by pixel / shift: 60 × 3 / 2 = 90 and 90 × 1.5 / 3 = 45. The pixel
    // values stay as they are.
    p.UpdatePiezoPos(2, 3);
    EXPECT_DOUBLE_EQ(p.piezoX, 90);
    EXPECT_DOUBLE_EQ(p.piezoY, 45);
    EXPECT_DOUBLE_EQ(p.pixelX, 3);
    EXPECT_DOUBLE_EQ(p.pixelY, 1.5);
}

TEST(PiezoPxlPos, SumSubtractsLikeDifference)
{
    const PiezoPxlPos a(10, 20, 0.5, -1);
    const PiezoPxlPos b(4, 25, 1.5, -3);
    PiezoPxlPos sum;
    PiezoPxlPos difference;
    // In spite of its name, InitSumme computes a − b, exactly like InitDifferenz: 10 − 4 = 6 and
    // 20 − 25 = −5.
    sum.InitSumme(&a, &b);
    difference.InitDifferenz(&a, &b);
    for (const PiezoPxlPos* p : {&sum, &difference}) {
        EXPECT_DOUBLE_EQ(p->piezoX, 6);
        EXPECT_DOUBLE_EQ(p->piezoY, -5);
        EXPECT_DOUBLE_EQ(p->pixelX, -1);
        EXPECT_DOUBLE_EQ(p->pixelY, 2);
    }
}

TEST(PixelPosKalibrierung, GrenzPruefungRoundsIntoTheLimits)
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // Halves round up (17.5 gives 18), and values outside are set to the nearer limit. NaN ends at
    // the lower limit, so it never reaches the drive as a position.
    const struct {
        double x, y, wantX, wantY;
    } cases[] = {
        {9.4, 60.0, 10, 50},   {99.49, 0.2, 99, 0},   {99.5, 49.5, 100, 50},
        {200.2, -3, 200, 0},   {17.49, 17.5, 17, 18}, {std::nan(""), std::nan(""), 10, 0},
        {kInf, -kInf, 200, 0}, {-kInf, kInf, 10, 50},
    };
    std::vector<PiezoPxlPos> measured(4);
    std::vector<PiezoPxlPos> target(4);
    for (const auto& c : cases) {
        PixelPosKalibrierung000 model(10, 200, 0, 50);
        // GrenzPruefung works on these fields, which have to be set by hand here because
        // PiezoPosUpdate is not called.
        model.nx = 1;
        model.ny = 1;
        model.measured = measured.data();
        model.target = target.data();
        target[0].piezoX = c.x;
        target[0].piezoY = c.y;
        model.GrenzPruefung();
        EXPECT_EQ(target[0].piezoX, c.wantX) << c.x;
        EXPECT_EQ(target[0].piezoY, c.wantY) << c.y;
    }
}

// A linear drive: pixel = piezo / 50 in both axes. The scan was taken with a gain and offset
// error of the piezo positions, so the measured pixel positions miss the targets.
struct DriveScan {
    DriveScan(int nx_, int ny_) : nx(nx_), ny(ny_), measured(nx_ * ny_), target(nx_ * ny_)
    {
        for (int k = 0; k < nx * ny; ++k) {
            // Exposure 1 should have been taken at x = 85 but used 85 × 1.04 + 3 = 91.4. It was
            // thus measured at 1.828 px instead of 1.7 px, and the model has to find the way back
            // to 85.
            const double usedX = IdealX(k) * 1.04 + 3;
            const double usedY = IdealY(k) * 0.97 - 2;
            measured[k].Init(usedX, usedY, usedX / 50, usedY / 50);
            target[k].Init(usedX, usedY, IdealX(k) / 50, IdealY(k) / 50);
        }
    }
    double IdealX(int k) const { return 60 + 25 * (k % nx); }
    double IdealY(int k) const { return 70 + 25 * (k / nx); }
    int nx, ny;
    std::vector<PiezoPxlPos> measured;
    std::vector<PiezoPxlPos> target;
};

TEST(PixelPosKalibrierung, VariantsFindThePiezoStepsOfALinearDrive)
{
    // 001 corrects every exposure by its own error; 002 and 003 place the targets relative to
    // the first exposure, which keeps its measured position.
    PixelPosKalibrierung001 v1;
    PixelPosKalibrierung002 v2;
    PixelPosKalibrierung003 v3;
    const struct {
        PixelPosKalibrierung000* model;
        bool fromFirst;
    } cases[] = {{&v1, false}, {&v2, true}, {&v3, true}};
    for (const auto& c : cases) {
        // The update overwrites the targets, so each variant needs a scan of its own.
        DriveScan scan(3, 3);
        ASSERT_EQ(c.model->PiezoPosUpdate(3, 3, scan.measured.data(), scan.target.data()), 0);
        EXPECT_EQ(scan.target[0].piezoX, std::trunc(scan.measured[0].piezoX + 0.5));
        EXPECT_EQ(scan.target[0].piezoY, std::trunc(scan.measured[0].piezoY + 0.5));
        // Variants that start from the first exposure keep its error: 65.4 − 60 = 5.4 in x.
        // Exposure 1 is then expected at 85 + 5.4 = 90.4.
        const double offsetX = c.fromFirst ? scan.measured[0].piezoX - scan.IdealX(0) : 0.0;
        const double offsetY = c.fromFirst ? scan.measured[0].piezoY - scan.IdealY(0) : 0.0;
        for (int k = 1; k < 9; ++k) {
            // Positions are rounded to whole units, which costs up to 0.5; the extra 0.01 covers
            // floating-point error.
            EXPECT_NEAR(scan.target[k].piezoX, scan.IdealX(k) + offsetX, 0.51) << k;
            EXPECT_NEAR(scan.target[k].piezoY, scan.IdealY(k) + offsetY, 0.51) << k;
        }
    }
}

TEST(PixelPosKalibrierung, ThreePointCorrectionIsExactAndHalvedAtRowStarts)
{
    DriveScan scan(3, 3);
    PixelPosKalibrierung000 model;
    ASSERT_EQ(model.PiezoPosUpdate(3, 3, scan.measured.data(), scan.target.data()), 0);
    for (int k = 1; k < 9; ++k) {
        const bool rowStart = k % 3 == 0;
        // At a row start only half of the correction is applied: exposure 3 used x = 65.4 where 60
        // was right, so 62.7 is expected.
        const double wantX = rowStart ? (scan.measured[k].piezoX + scan.IdealX(k)) / 2 : scan.IdealX(k);
        const double wantY = rowStart ? (scan.measured[k].piezoY + scan.IdealY(k)) / 2 : scan.IdealY(k);
        EXPECT_NEAR(scan.target[k].piezoX, wantX, 0.51) << k;
        EXPECT_NEAR(scan.target[k].piezoY, wantY, 0.51) << k;
    }
}

TEST(PixelPosKalibrierung, NoErrorKeepsEveryPiezoPosition)
{
    DriveScan scan(3, 2);
    for (int k = 0; k < 6; ++k) {
        // Without the 0.5 px added in the second row, all pixel positions would lie on the line y
        // = x / 4 and the three-point correction would have no second direction.
        scan.measured[k].Init(50.4 + 20 * k, 80.6 - 5 * k, k * 0.4, k * 0.1 + (k / 3) * 0.5);
        scan.target[k] = scan.measured[k];
    }
    PixelPosKalibrierung000 model;
    ASSERT_EQ(model.PiezoPosUpdate(3, 2, scan.measured.data(), scan.target.data()), 0);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(scan.target[k].piezoX, std::trunc(scan.measured[k].piezoX + 0.5));
        EXPECT_EQ(scan.target[k].piezoY, std::trunc(scan.measured[k].piezoY + 0.5));
    }
}

TEST(PixelPosKalibrierung, RefusedLayoutsLeaveTheTargetsUnchanged)
{
    // 002 and 003 need a first row that runs along x; 000 needs two rows and two columns.
    const struct {
        int variant, nx, ny;
        bool alongY;
    } cases[] = {{2, 3, 2, true}, {3, 3, 2, true}, {0, 3, 1, false}, {0, 1, 3, false}};
    for (const auto& c : cases) {
        DriveScan scan(c.nx, c.ny);
        // Swapping the target axes makes the first row run along y, the layout that 002 and 003
        // refuse.
        if (c.alongY)
            for (PiezoPxlPos& t : scan.target)
                std::swap(t.pixelX, t.pixelY);
        const std::vector<PiezoPxlPos> before = scan.target;
        PixelPosKalibrierung000 v0;
        PixelPosKalibrierung002 v2;
        PixelPosKalibrierung003 v3;
        PixelPosKalibrierung000* model = c.variant == 2 ? &v2 : c.variant == 3 ? &v3 : &v0;
        EXPECT_EQ(model->PiezoPosUpdate(c.nx, c.ny, scan.measured.data(), scan.target.data()), 1) << c.variant;
        // Not even rounding may happen on refusal: the first target stays at 65.4 and does not
        // become 65.
        for (size_t k = 0; k < before.size(); ++k) {
            EXPECT_EQ(scan.target[k].piezoX, before[k].piezoX);
            EXPECT_EQ(scan.target[k].piezoY, before[k].piezoY);
        }
    }
}

TEST(PixelPosKalibrierung, SingleRowPassesTheCrossAxisErrorOneToOne)
{
    DriveScan scan(3, 1);
    // This adds an error across the row, where a single row offers no second row to derive a scale
    // from.
    scan.target[2].pixelY += 0.5;
    PixelPosKalibrierung001 model(0, 255, 0, 255);
    ASSERT_EQ(model.PiezoPosUpdate(3, 1, scan.measured.data(), scan.target.data()), 0);
    // Along x the row's own scale (50 units per pixel), across it a scale of 1.
    EXPECT_NEAR(scan.target[2].piezoX, scan.IdealX(2), 0.51);
    // Here 65.9 + 0.582 + 0.5 = 66.982 is cut to 66. The row's scale of 50 would have moved the
    // position to about 95.
    EXPECT_NEAR(scan.target[2].piezoY,
                std::trunc(scan.measured[2].piezoY + (scan.target[2].pixelY - scan.measured[2].pixelY) + 0.5), 1e-9);
}

TEST(PixelPosKalibrierung, ZeroStepsKeepTheMeasuredPiezoPosition)
{
    PixelPosKalibrierung001 v1;
    PixelPosKalibrierung002 v2;
    PixelPosKalibrierung003 v3;
    for (PixelPosKalibrierung000* model :
         {static_cast<PixelPosKalibrierung000*>(&v1), static_cast<PixelPosKalibrierung000*>(&v2),
          static_cast<PixelPosKalibrierung000*>(&v3)}) {
        DriveScan scan(3, 2);
        // The row's last exposure landed where its first did: the row scale has no step.
        for (int k : {0, 1, 2})
            scan.measured[k].Init(100, 100, 1, 1);
        // Piezo and pixel steps of the first row are both 0, so a scale would be 0 / 0. The update
        // must still succeed.
        ASSERT_EQ(model->PiezoPosUpdate(3, 2, scan.measured.data(), scan.target.data()), 0);
        for (int k : {1, 2}) {
            // The target of exposure 1 started at 91.4, so 100 shows that the measured position
            // was taken over.
            EXPECT_EQ(scan.target[k].piezoX, 100) << k;
            EXPECT_EQ(scan.target[k].piezoY, 100) << k;
        }
    }
}

} // namespace

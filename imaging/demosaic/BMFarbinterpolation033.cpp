/*
 * Fills in green at the red and blue sites as two separate estimates, one along the row and one
 * along the column, and leaves the choice between them to a later step. Flat surroundings get one
 * shared mean; elsewhere the inherited curvature interpolation runs once per direction. The work
 * exists in two forms that have to agree: cell steps that handle one site at a time, and a row
 * form that hands whole rows to helpers together with a rule holding the same limits.
 */
#include "imaging/demosaic/BMFarbinterpolation033.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

namespace {

enum PlaneIndex { Red, Green, Blue };
enum WorkPlaneIndex { RowEstimate, ColumnEstimate };

}  // namespace

// The test is strict, so a difference equal to the threshold already counts as curved. With sums h
// = 200 and v = 204 and a threshold of 10, both estimates become 404 >> 2 = 101.
void BMFarbinterpolation033::FlatOrCurvature(uint16_t* p, uint16_t* rowEstimate, uint16_t* columnEstimate)
{
    const int h = p[-1] + p[1];
    const int v = p[-mosaicCols] + p[mosaicCols];
    if (std::abs(h - v) < changeThreshold) {
        *rowEstimate = *columnEstimate = static_cast<uint16_t>((h + v) >> 2);
        return;
    }
    *rowEstimate = static_cast<uint16_t>(KruemmungsInterpolation(p, 1));
    *columnEstimate = static_cast<uint16_t>(KruemmungsInterpolation(p, mosaicCols));
}

int BMFarbinterpolation033::GruenAufRotInterpolation()
{
    FlatOrCurvature(mosaicCell, workCell[RowEstimate].tl, workCell[ColumnEstimate].tl);
    return 1;
}

int BMFarbinterpolation033::GruenAufBlauInterpolation()
{
    FlatOrCurvature(mosaicCell + mosaicColsPlus1, workCell[RowEstimate].br, workCell[ColumnEstimate].br);
    return 1;
}

float BMFarbinterpolation033::FarbRekursion(int p1, int p2, int p3, int p4, int p5, int p6)
{
    return SignTestedRekursion(p1, p2, p3, p4, p5, p6);
}

gravimund::demosaic::PeakRule BMFarbinterpolation033::IterationRule() const
{
    // Only the estimate kind differs from 030's rule. It has to name the same formula as
    // FarbRekursion, so a subclass that changes one must change the other.
    gravimund::demosaic::PeakRule rule = BMFarbinterpolation030::IterationRule();
    rule.estimate = gravimund::demosaic::PeakEstimate::SignTested;
    return rule;
}

gravimund::demosaic::GreenRule BMFarbinterpolation033::GreenEstimateRule() const
{
    gravimund::demosaic::GreenRule rule;
    rule.threshold = changeThreshold;
    rule.minimum = minimum;
    rule.maximum = maximum;
    return rule;
}

BMFarbinterpolation014::Stage BMFarbinterpolation033::GreenEstimateStage(bool progress)
{
    // Without the row form the inherited stage runs, which works through the virtual cell steps
    // above.
    if (!gravimund::demosaic::PeakRowsRun())
        return BMFarbinterpolation030::GreenEstimateStage(progress);
    return Walk1RowStage([this](int cells) {
        // One offset serves all three planes, which therefore need the same layout as the green
        // plane.
        const std::ptrdiff_t tl = targetCell[Green].tl - green->data;
        uint16_t* const planes[3] = {green->data, workPlane[RowEstimate]->data, workPlane[ColumnEstimate]->data};
        for (int c = 0; c < cells; ++c) {
            const uint16_t* const m = mosaicCell + 2 * c;
            const uint16_t top = static_cast<uint16_t>(std::max<int>(m[1], minimum));
            const uint16_t bottom = static_cast<uint16_t>(std::max<int>(m[mosaicCols], minimum));
            // The measured greens go into both estimate planes as well, so each of them holds a
            // complete green image.
            for (uint16_t* plane : planes) {
                plane[tl + 1 + 2 * c] = top;
                plane[tl + targetCols + 2 * c] = bottom;
            }
        }
        const std::ptrdiff_t br = tl + targetColsPlus1;
        const gravimund::demosaic::GreenRule rule = GreenEstimateRule();
        // A negative return leaves lastResult alone. With blue = 5 and red = 4 the blue value is
        // kept; with both at 5 the red one is.
        int blueColumn = 0, redColumn = 0;
        const int blue = gravimund::demosaic::GreenEstimateRow(rule, mosaicCell + mosaicColsPlus1, mosaicCols,
                                                               planes[1] + br, planes[2] + br, cells, blueColumn);
        const int red = gravimund::demosaic::GreenEstimateRow(rule, mosaicCell, mosaicCols, planes[1] + tl,
                                                              planes[2] + tl, cells, redColumn);
        // The estimate last computed, as the cell steps leave it: a cell's red site after its blue one.
        if (red >= 0 && red >= blue)
            lastResult = redColumn;
        else if (blue >= 0)
            lastResult = blueColumn;
    }, 0, progress);
}

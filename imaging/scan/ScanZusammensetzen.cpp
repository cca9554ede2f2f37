/*
 * Spreads the samples of one Bayer exposure over colour planes at the scan period. Each exported
 * function describes what happens to the four colours in a small table; a placement step turns
 * position and Bayer code into a starting point per colour, and a common loop then walks the
 * sensor cells. Written colours replace what the plane held, while added ones accumulate on it, so
 * the earlier content of those planes matters and repeated calls sum up.
 */
#include "imaging/scan/ScanZusammensetzen.h"

#include <algorithm>
#include <cstdint>
#include <span>

#include "imaging/base/CI2Matrix.h"
#include "imaging/base/GeometryRecords.h"
#include "imaging/scan/ScanBayer.h"
#include "imaging/scan/ScanPlacementRows.h"

using namespace gravimund;
using namespace gravimund::scan;

namespace {

enum class Op { Drop, Write, Add };

// One entry per colour, in the order of Farbe. Two entries may name the same plane, which is how
// both greens meet in one.
struct Target {
    CI2Matrix* plane = nullptr;
    Op op = Op::Drop;
};

bool Usable(const CI2Matrix* m)
{
    return m != nullptr && m->data != nullptr && m->rows > 0 && m->cols > 0;
}

// Sensor samples that fit: n decreases by 2 while ⌊P/2⌋ × (n + 1) exceeds the plane.
int UsableExtent(int samples, int planeSize, int period)
{
    // Steps of 2 drop whole Bayer cells. With 10 samples, a plane of 20 and period 4, 2 × 11 = 22
    // is too much and 2 × 9 = 18 fits, so 8 remain. At period 1 the product is 0 and nothing is
    // dropped.
    int n = samples;
    while (n > 0 && static_cast<int64_t>(period / 2) * (n + 1) > planeSize)
        n -= 2;
    return std::max(n, 0);
}

// First and last cell index i for which base + i × period lies in 0..size − 1.
void CellRange(int64_t base, int period, int cells, int size, int& first, int& last)
{
    // Base -5, period 4 and size 10 give first = (5 + 3) / 4 = 2, at position 3, and last = 14 / 4
    // = 3, at position 7, if there are at least four cells. An empty range comes out as first >
    // last.
    first = base >= 0 ? 0 : static_cast<int>((-base + period - 1) / period);
    const int64_t top = size - 1 - base;
    last = top < 0 ? -1 : static_cast<int>(std::min<int64_t>(cells - 1, top / period));
}

std::span<uint16_t> Row(const CI2Matrix& m, int64_t r)
{
    return {m.data + r * m.cols, static_cast<size_t>(m.cols)};
}

// Places every colour of every usable cell: colour k of cell (i, j) goes to
// (x0[k] + i × PX, y0[k] + j × PY) of its target. One cell row at a time, so that its two sensor
// rows are read from the cache by every colour and the saturation count.
int Place(int bayer, const int32_t* values, const CI2Matrix* exposure, const Target (&targets)[kFarben],
          const int (&x0)[kFarben], const int (&y0)[kFarben], const CI2Matrix* geometry, int maxGrey,
          CI2Matrix* saturation)
{
    const int px = values[2];
    const int py = values[3];
    // The geometry plane sets the number of cells for all colours; the ranges computed per lane
    // then clip each colour to its own target.
    const int cellsX = UsableExtent(exposure->cols, geometry->cols, px) / 2;
    const int cellsY = UsableExtent(exposure->rows, geometry->rows, py) / 2;
    const CellOffset* offsets = kCellOffsets[bayer];
    const simd::Form form = simd::BestForm();
    // The colours that are placed, each with its cell columns and rows in its target.
    struct Lane {
        CellOp op;
        CellRow cells;
        const CI2Matrix* plane;
        int sensorRow;
        int y0;
        int firstJ;
        int lastJ;
    };
    Lane lanes[kFarben];
    int count = 0;
    for (int k = 0; k < kFarben; ++k) {
        const Target& t = targets[k];
        // A missing target only leaves its colour out; the others are still placed.
        if (t.op == Op::Drop || !Usable(t.plane))
            continue;
        Lane& lane = lanes[count++];
        lane.op = t.op == Op::Write ? CellOp::Write : CellOp::Add;
        lane.cells.inCol = offsets[k].col;
        lane.cells.outCol = x0[k];
        lane.cells.period = px;
        lane.plane = t.plane;
        lane.sensorRow = offsets[k].row;
        lane.y0 = y0[k];
        CellRange(x0[k], px, cellsX, t.plane->cols, lane.cells.first, lane.cells.last);
        CellRange(y0[k], py, cellsY, t.plane->rows, lane.firstJ, lane.lastJ);
    }
    // Counting covers the samples of usable cells only. Without a saturation plane both limits are
    // 0 and the counting loop never runs.
    const int satRows = Usable(saturation) ? std::min(2 * cellsY, saturation->rows) : 0;
    const int satCols = Usable(saturation) ? std::min(2 * cellsX, saturation->cols) : 0;
    for (int j = 0; j < cellsY; ++j) {
        // The lanes run one after another because two of them may share a plane, and the vector
        // form writes back whole stretches of a plane row.
        for (int l = 0; l < count; ++l) {
            Lane& lane = lanes[l];
            // Outside this range the target row would lie off the plane, and Row does not check
            // its index.
            if (j < lane.firstJ || j > lane.lastJ)
                continue;
            lane.cells.in = Row(*exposure, 2 * j + lane.sensorRow);
            lane.cells.out = Row(*lane.plane, lane.y0 + static_cast<int64_t>(j) * py);
            PlaceCells(form, lane.op, lane.cells);
        }
        // The saturation plane is indexed by sensor row and column, not by scan position, so
        // samples clipped from their targets are counted too. With satRows = 7, cell row 3 counts
        // row 6 and leaves out row 7.
        for (int r = 2 * j; r < std::min(2 * j + 2, satRows); ++r)
            CountSaturated(form, Row(*exposure, r).first(static_cast<size_t>(satCols)), Row(*saturation, r), maxGrey);
    }
    return 0;
}

bool Valid(int bayer, const int32_t* values, const CI2Matrix* exposure, const CI2Matrix* geometry)
{
    return ValidBayer(bayer) && values[2] >= 1 && values[3] >= 1 && Usable(exposure) && Usable(geometry);
}

// The placement that keeps each sample's physical place.
int PlaceScan(int bayer, const RGBScanPosition* pos, const CI2Matrix* exposure, const Target (&targets)[kFarben],
              int maxGrey = 0, CI2Matrix* saturation = nullptr)
{
    // Red's plane supplies the geometry, so without it nothing is placed, whatever the other
    // targets are.
    const CI2Matrix* geometry = targets[kRot].plane;
    if (pos == nullptr || !Valid(bayer, pos->values, exposure, geometry))
        return 1;
    const int32_t* v = pos->values;
    int x0[kFarben];
    int y0[kFarben];
    for (int k = 0; k < kFarben; ++k) {
        // Position (3, 5) with both periods 4 and Bayer code 0 starts red at (3, 5), Gr at (5, 5),
        // Gb at (3, 7) and blue at (5, 7); the next cell to the right adds 4 to each column.
        x0[k] = v[0] + kCellOffsets[bayer][k].col * (v[2] / 2);
        y0[k] = v[1] + kCellOffsets[bayer][k].row * (v[3] / 2);
    }
    return Place(bayer, v, exposure, targets, x0, y0, geometry, maxGrey, saturation);
}

// The red-anchored placement: offsets from red times ⌊PX/2⌋ on both axes.
int PlaceRed(int bayer, const RGBRotPosition* pos, const CI2Matrix* exposure, const Target (&targets)[kFarben])
{
    const CI2Matrix* geometry = targets[kRot].plane;
    if (pos == nullptr || !Valid(bayer, pos->values, exposure, geometry))
        return 1;
    const int32_t* v = pos->values;
    const int d = v[2] / 2;
    const CellOffset red = kCellOffsets[bayer][kRot];
    int x0[kFarben];
    int y0[kFarben];
    for (int k = 0; k < kFarben; ++k) {
        // Red lands exactly on the given position and other colours may start before it. Bayer
        // code 3 at (10, 20) with PX = 4 puts blue at (8, 18). A start below 0 is allowed, since
        // CellRange skips the cells that fall outside.
        x0[k] = v[0] + (kCellOffsets[bayer][k].col - red.col) * d;
        y0[k] = v[1] + (kCellOffsets[bayer][k].row - red.row) * d;
    }
    return Place(bayer, v, exposure, targets, x0, y0, geometry, 0, nullptr);
}

} // namespace

int ScanZusammensetzen3(int bayer, const RGBScanPosition* pos, const CI2Matrix* exposure, CI2Matrix* p1, CI2Matrix* p2,
                        CI2Matrix* p4)
{
    // Both greens add into p2 without any halving, so where they fall on the same position it
    // holds their sum modulo 2^16.
    return PlaceScan(bayer, pos, exposure, {{p1, Op::Write}, {p2, Op::Add}, {p2, Op::Add}, {p4, Op::Write}});
}

int ScanZusammensetzen4(int bayer, const RGBScanPosition* pos, const CI2Matrix* exposure, CI2Matrix* p1, CI2Matrix* p2,
                        CI2Matrix* p3, CI2Matrix* p4)
{
    return PlaceScan(bayer, pos, exposure, {{p1, Op::Write}, {p2, Op::Add}, {p3, Op::Add}, {p4, Op::Write}});
}

int ScanZusammensetzen4Saettigung(int bayer, const RGBScanPosition* pos, const CI2Matrix* exposure, CI2Matrix* p1,
                                  CI2Matrix* p2, CI2Matrix* p3, CI2Matrix* p4, int maxGrey, CI2Matrix* p5)
{
    // If p5 is missing the samples are placed all the same and only the counting is left out.
    return PlaceScan(bayer, pos, exposure, {{p1, Op::Write}, {p2, Op::Add}, {p3, Op::Add}, {p4, Op::Write}}, maxGrey,
                     p5);
}

int ScanZusammensetzenRot(int bayer, const RGBRotPosition* pos, const CI2Matrix* exposure, CI2Matrix* p1, CI2Matrix* p2,
                          CI2Matrix* p4)
{
    return PlaceRed(bayer, pos, exposure, {{p1, Op::Write}, {p2, Op::Add}, {p2, Op::Add}, {p4, Op::Write}});
}

int ScanZusammensetzenRotH(int bayer, const RGBRotPosition* pos, const CI2Matrix* exposure, CI2Matrix* p1,
                           CI2Matrix* p2, CI2Matrix* p4)
{
    // Only Gr, the green in red's sensor row, reaches p2, and it replaces the old value instead of
    // adding to it.
    return PlaceRed(bayer, pos, exposure, {{p1, Op::Write}, {p2, Op::Write}, {p2, Op::Drop}, {p4, Op::Write}});
}

int ScanZusammensetzenRotV(int bayer, const RGBRotPosition* pos, const CI2Matrix* exposure, CI2Matrix* p1,
                           CI2Matrix* p2, CI2Matrix* p4)
{
    // The counterpart takes Gb, the green in blue's sensor row, and leaves Gr out.
    return PlaceRed(bayer, pos, exposure, {{p1, Op::Write}, {p2, Op::Drop}, {p2, Op::Write}, {p4, Op::Write}});
}

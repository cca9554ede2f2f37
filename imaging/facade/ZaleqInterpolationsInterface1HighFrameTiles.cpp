// Tiled HighFrame interpolation: the kernel run over the region that the line's border geometry
// aligns to the HighFrame grid, border tiles whose outputs have the geometry's rows and columns,
// and the sides left out mirrored from the kernel or cleared. Unlike the colour forms, a failed
// tile does not stop the others: the last result is reported.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>

#include "imaging/base/RandBereiche001.h"
#include "imaging/base/RandBereiche002.h"
#include "imaging/base/RandBereiche003.h"
#include "imaging/base/RandSpiegelung.h"
#include "imaging/facade/ZaleqBorderTile.h"
#include "imaging/facade/ZaleqGuard.h"
#include "imaging/facade/ZaleqInterpolationsInterface1.h"

using namespace gravimund;
using Line = ZaleqInterpolationsInterface1::HighFrameLine;

namespace {

// A border geometry that also tells the region it aligned.
template <class Geometry>
class AligningBorders : public Geometry {
public:
    using Geometry::Geometry;
    const CBereich_Offset& Aligned() const { return this->region; }
};

struct HighFrameBorders {
    std::unique_ptr<RandBereiche000> borders;
    CBereich_Offset aligned;
};

// The geometry of a line: RandBereiche001 for the A line, 002 for the B line and the grey form,
// 003 for the D line, with the facade's geometry values g1 to g4.
template <class Geometry, class... G>
HighFrameBorders Make(const CI2Matrix& mosaic, const CBereich_Offset& region, G... g)
{
    auto borders = std::make_unique<AligningBorders<Geometry>>(mosaic, region, g...);
    const CBereich_Offset aligned = borders->Aligned();
    return {std::move(borders), aligned};
}

HighFrameBorders MakeBorders(Line line, const int* g, const CI2Matrix& mosaic, const CBereich_Offset& region)
{
    switch (line) {
    case Line::A: return Make<RandBereiche001>(mosaic, region, g[1], g[2]);
    case Line::D: return Make<RandBereiche003>(mosaic, region, g[1], g[2], g[3], g[4]);
    default: return Make<RandBereiche002>(mosaic, region, g[1], g[2], g[3], g[4]);
    }
}

int Positive(int value)
{
    return value > 0 ? value : 1;
}

int RowsOf(const CBereich& region)
{
    return region.lastRow - region.firstRow + 1;
}

int ColsOf(const CBereich& region)
{
    return region.lastCol - region.firstCol + 1;
}

// The kernel and the four tiles write only the line's output extent, and planes may be larger
// (the period-8 entries fill half the width their callers pass). The rest is cleared, as the
// cleared border mode clears it (the mirrored one fills it), so that the planes never keep what
// they held before and pieces of a frame run separately give the frame's planes.
void ClearPastOutput(RandBereiche000& borders, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue)
{
    CBereich_Offset source;
    CBereich right;
    CBereich bottom;
    borders.GetRechtenRandBereich(source, right);
    borders.GetUnterenRandBereich(source, bottom);
    CBereich output;
    output.Init(0, 0, right.lastCol, bottom.lastRow);
    SetMatrixRand(&output, 0, red, green, blue);
}

// The objects leave what they cannot compute unwritten: the part of a tile's outputs that goes
// back into the planes starts cleared, so that no output sample depends on what the tile's memory
// held before. Only that part: the rest of a tile's planes is its objects' reach, never copied.
void ClearTargetPart(const RandBereiche000& borders, ZaleqBorderTile& tile, int outputs)
{
    const RandBereiche000::TileStart start = borders.TargetStart();
    const CBereich& target = tile.Target();
    for (int i = 0; i < outputs; ++i) {
        CI2Matrix& plane = *tile.Output(i);
        const auto within = [](int64_t value, int size) { return std::clamp<int64_t>(value, 0, std::max(size, 0)); };
        const int64_t top = within(start.row, plane.rows);
        const int64_t bottom = within(start.row + (int64_t{target.lastRow} - target.firstRow + 1), plane.rows);
        const int64_t left = within(start.col, plane.cols);
        const int64_t right = within(start.col + (int64_t{target.lastCol} - target.firstCol + 1), plane.cols);
        for (int64_t row = top; row < bottom; ++row)
            std::fill(plane.data + row * plane.cols + left, plane.data + row * plane.cols + right, uint16_t{0});
    }
}

// The cleared border mode keeps only the core: the kernel need not compute the rows it would
// clear, only the core's rows and the rows its object reads and writes around them. The cut
// region and the plane rows it starts at; nothing when there is nothing to cut.
struct KernelCut {
    CBereich_Offset region;
    int planeRow;
};

std::optional<KernelCut> CutKernelRows(const CBereich_Offset& kernel, const CBereich& core,
                                       const RandBereiche000::Reach& reach, int rowGroup, int outRowsPerRow)
{
    if (core.lastRow < core.firstRow || core.firstRow < 0)
        return std::nullopt;
    // Whole row pairs before the core, so that the cut keeps the cells' rows. After it, the
    // tiles' reach counts the two rows an object leaves unprocessed at the end of a tile's copy;
    // inside the mosaic the rows go on below the cut, so it needs two fewer.
    const int skipped = std::max(0, core.firstRow / outRowsPerRow - reach.rowsBefore * rowGroup) & ~1;
    const int after = std::max(0, reach.rowsAfter * rowGroup - 2);
    const int64_t last =
        std::min<int64_t>(kernel.lastRow, int64_t{kernel.firstRow} + core.lastRow / outRowsPerRow + after);
    if (skipped == 0 && last == kernel.lastRow)
        return std::nullopt;
    KernelCut cut{kernel, skipped * outRowsPerRow};
    cut.region.firstRow = kernel.firstRow + skipped;
    cut.region.lastRow = static_cast<int>(last);
    return cut;
}

// Rows from row on of a plane, sharing its samples.
CI2Matrix RowsFrom(const CI2Matrix& plane, int row)
{
    CI2Matrix rows;
    rows.Init(plane.rows - row, plane.cols, plane.data + static_cast<std::ptrdiff_t>(row) * plane.cols);
    return rows;
}

}  // namespace

int ZaleqInterpolationsInterface1::HighFrameWithBorders(Line line, int code, CBereich_Offset* region,
                                                        CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green,
                                                        CI2Matrix* blue)
{
    const bool grey = line == Line::Grey;
    if (region == nullptr || mosaic == nullptr || red == nullptr || (!grey && (green == nullptr || blue == nullptr)))
        return kNotServed;
    HighFrameBorders geometry = MakeBorders(line, hfGeometry, *mosaic, *region);
    CBereich_Offset kernel = geometry.aligned;
    const auto run = [&](CBereich_Offset* area, CI2Matrix* m, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b) {
        switch (line) {
        case Line::A: return HFInterpolateA(code, area, m, r, g, b);
        case Line::B: return HFInterpolateB(code, area, m, r, g, b);
        case Line::D: return HFInterpolateD(code, area, m, r, g, b);
        default: return HFInterpolateGrau(code, area, m, r);
        }
    };
    int result = 0;
    std::optional<KernelCut> cut;
    if ((line == Line::A || line == Line::B) && hfBorderMode == 0 && hfTileReach && GetMaxRand(code) >= 1) {
        CBereich core;
        geometry.borders->SetRand(GetMaxRand(code));
        geometry.borders->SetKernBrc(core);
        cut = CutKernelRows(kernel, core, *hfTileReach, Positive(hfGeometry[1]),
                            line == Line::B ? Positive(hfGeometry[3]) : 1);
        if (cut && (cut->planeRow >= red->rows || cut->planeRow >= green->rows || cut->planeRow >= blue->rows))
            cut.reset();
    }
    if (cut) {
        CI2Matrix r = RowsFrom(*red, cut->planeRow), g = RowsFrom(*green, cut->planeRow),
                  b = RowsFrom(*blue, cut->planeRow);
        result = run(&cut->region, mosaic, &r, &g, &b);
        kernel = cut->region;
    } else {
        result = run(&kernel, mosaic, red, green, blue);
    }
    int a = 0, c = 0;
    SendCounters(code, a, c);
    const auto kernelStep = [&] { AddStep(1, "Kernbereich", RowsOf(kernel), ColsOf(kernel), a, c); };
    const auto tile = [&](const TileSideInfo& side, int step) {
        result = HighFrameTile(line, side.side, code, region, mosaic, red, green, blue);
        SendCounters(code, a, c);
        AddStep(step, side.entry, lastTileRows, lastTileCols, a, c);
    };

    if (grey) {
        kernelStep();
        if (hfBorderMode == 0)
            return result;
        for (size_t i = 0; i < kTileOrder.size(); ++i)
            tile(kTileOrder[i], 2 + static_cast<int>(i));
        return result;
    }
    if (line == Line::D) {
        static_cast<RandBereiche003&>(*geometry.borders).SetRand(2, 4);
    } else {
        const int width = GetMaxRand(code);
        if (width < 1) {
            kernelStep();
            AppendTimeTable(code);
            return result;
        }
        geometry.borders->SetRand(width);
    }
    CBereich core;
    geometry.borders->SetKernBrc(core);
    kernelStep();
    if (hfBorderMode == 0) {
        SetMatrixRand(&core, 0, red, green, blue);
        return result;
    }
    int lastStep = 1;
    int ran = 0;
    for (size_t i = 0; i < kTileOrder.size(); ++i) {
        if (!SideSelected(hfBorderMode, kTileOrder[i]))
            continue;
        lastStep = 2 + static_cast<int>(i);
        tile(kTileOrder[i], lastStep);
        ++ran;
    }
    if (ran == static_cast<int>(kTileOrder.size())) {
        ClearPastOutput(*geometry.borders, red, green, blue);
        return result;
    }
    for (CI2Matrix* plane : {red, green, blue})
        BVA_RandSpiegelung(&core, plane, ~hfBorderMode);
    AddStep(lastStep + 1, "Randspiegelung", lastTileRows, lastTileCols, a, c);
    return result;
}

int ZaleqInterpolationsInterface1::HighFrameTile(Line line, int side, int code, CBereich_Offset* region,
                                                 CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green,
                                                 CI2Matrix* blue)
{
    const bool grey = line == Line::Grey;
    if (region == nullptr || mosaic == nullptr || red == nullptr || (!grey && (green == nullptr || blue == nullptr)))
        return kNotServed;
    return Guarded([&] {
        HighFrameBorders geometry = MakeBorders(line, hfGeometry, *mosaic, *region);
        if (line == Line::D)
            static_cast<RandBereiche003&>(*geometry.borders).SetRand(2, 4);
        else
            geometry.borders->SetRand(GetMaxRand(code));
        if (hfTileReach)
            geometry.borders->SetReach(*hfTileReach);
        ZaleqBorderTile tile(*geometry.borders, side);
        const int g1 = Positive(hfGeometry[1]), g2 = Positive(hfGeometry[2]);
        const int g3 = Positive(hfGeometry[3]), g4 = Positive(hfGeometry[4]);
        int outRows = tile.Rows();
        int outCols = tile.Cols() / g2;
        if (line == Line::B || grey)
            outRows = tile.Rows() * g3;
        if (line == Line::D) {
            outRows = tile.Rows() * g3 / g1;
            outCols = tile.Cols() * g4 / g2;
        }
        tile.Allocate(grey ? 1 : 3, outRows, outCols);
        if (grey) {
            // The grey output reaches the plane's last column and row from the tiles beside them.
            if (side != kSideLeft)
                tile.Target().lastCol = red->cols - 1;
            if (side != kSideTop)
                tile.Target().lastRow = red->rows - 1;
        }
        ClearTargetPart(*geometry.borders, tile, grey ? 1 : 3);
        CI2Matrix* const colour[] = {red, green, blue};
        const std::span<CI2Matrix* const> planes(colour, grey ? 1 : 3);
        const int result = tile.Process(*mosaic, planes, [&](ZaleqBorderTile& t) {
            CBereich_Offset* local = &t.LocalRegion();
            switch (line) {
            case Line::A: return HFInterpolateA(code, local, t.Copy(), t.Output(0), t.Output(1), t.Output(2));
            case Line::B: return HFInterpolateB(code, local, t.Copy(), t.Output(0), t.Output(1), t.Output(2));
            case Line::D: return HFInterpolateD(code, local, t.Copy(), t.Output(0), t.Output(1), t.Output(2));
            default: return HFInterpolateGrau(code, local, t.Copy(), t.Output(0));
            }
        });
        if (result == kBorderCopyFailed)
            stepTable->AddEintrag(2, "Randcopy - Fehler");
        lastTileRows = tile.Rows();
        lastTileCols = tile.Cols();
        return result;
    });
}

int ZaleqInterpolationsInterface1::HFInterpolateAMitRand(int code, CBereich_Offset* region, CI2Matrix* mosaic,
                                                         CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue)
{
    return Guarded([&] { return HighFrameWithBorders(Line::A, code, region, mosaic, red, green, blue); });
}

int ZaleqInterpolationsInterface1::HFInterpolateBMitRand(int code, CBereich_Offset* region, CI2Matrix* mosaic,
                                                         CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue)
{
    return Guarded([&] { return HighFrameWithBorders(Line::B, code, region, mosaic, red, green, blue); });
}

int ZaleqInterpolationsInterface1::HFInterpolateDMitRand(int code, CBereich_Offset* region, CI2Matrix* mosaic,
                                                         CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue)
{
    return Guarded([&] { return HighFrameWithBorders(Line::D, code, region, mosaic, red, green, blue); });
}

int ZaleqInterpolationsInterface1::HFInterpolateGrauMitRand(int code, CBereich_Offset* region, CI2Matrix* mosaic,
                                                            CI2Matrix* grey)
{
    return Guarded([&] { return HighFrameWithBorders(Line::Grey, code, region, mosaic, grey, nullptr, nullptr); });
}

int ZaleqInterpolationsInterface1::HFInterpolateARand(int side, int code, CBereich_Offset* region, CI2Matrix* mosaic,
                                                      CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue)
{
    return HighFrameTile(Line::A, side, code, region, mosaic, red, green, blue);
}

int ZaleqInterpolationsInterface1::HFInterpolateBRand(int side, int code, CBereich_Offset* region, CI2Matrix* mosaic,
                                                      CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue)
{
    return HighFrameTile(Line::B, side, code, region, mosaic, red, green, blue);
}

int ZaleqInterpolationsInterface1::HFInterpolateDRand(int side, int code, CBereich_Offset* region, CI2Matrix* mosaic,
                                                      CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue)
{
    return HighFrameTile(Line::D, side, code, region, mosaic, red, green, blue);
}

int ZaleqInterpolationsInterface1::HFInterpolateGrauRand(int side, int code, CBereich_Offset* region,
                                                         CI2Matrix* mosaic, CI2Matrix* grey)
{
    return HighFrameTile(Line::Grey, side, code, region, mosaic, grey, nullptr, nullptr);
}

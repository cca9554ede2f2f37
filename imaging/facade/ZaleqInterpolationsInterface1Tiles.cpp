// Tiled colour and green interpolation: the whole region first (the kernel), then border tiles
// on heap copies of the mosaic whose surroundings are mirrored, and the sides left out mirrored
// from the kernel or cleared.
#include <cstdio>

#include "imaging/base/RandSpiegelung.h"
#include "imaging/facade/ZaleqBorderTile.h"
#include "imaging/facade/ZaleqGuard.h"
#include "imaging/facade/ZaleqInterpolationsInterface1.h"

using namespace gravimund;

namespace {

int RowsOf(const CBereich& region)
{
    return region.lastRow - region.firstRow + 1;
}

int ColsOf(const CBereich& region)
{
    return region.lastCol - region.firstCol + 1;
}

}  // namespace

void ZaleqInterpolationsInterface1::AddStep(int step, const char* name, int rows, int cols, int a, int c)
{
    char text[CTimeTable::kNameLength];
    std::snprintf(text, sizeof text, "%s : %d %d %d %d", name, rows, cols, a, c);
    stepTable->AddEintrag(step, text);
}

// GetSendCounter writes only the counters of the codes that keep them.
void ZaleqInterpolationsInterface1::SendCounters(int code, int& a, int& c)
{
    int b = 0;
    a = 0;
    c = 0;
    GetSendCounter(code, &a, &b, &c);
}

void ZaleqInterpolationsInterface1::AppendTimeTable(int code)
{
    if (const CTimeTable* table = GetTimeTable(code))
        collectingTable->AddTimeTable(*table);
}

int ZaleqInterpolationsInterface1::InterpolateMitRandspiegelung(int code, CBereich_Offset* region, CI2Matrix* mosaic,
                                                                CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue)
{
    if (region == nullptr || mosaic == nullptr || red == nullptr || green == nullptr || blue == nullptr)
        return kNotServed;
    if (const int result = InterpolateEinfach(code, region, mosaic, red, green, blue); result != 0)
        return result;
    int a = 0, c = 0;
    SendCounters(code, a, c);
    const int width = GetMaxRand(code);
    if (width < 1) {
        AddStep(1, "Kernbereich", RowsOf(*region), ColsOf(*region), a, c);
        AppendTimeTable(code);
        return 0;
    }
    RandBereiche000 borders(*mosaic, *region);
    borders.SetRand(width);
    CBereich core;
    borders.SetKernBrc(core);
    AddStep(1, "Kernbereich", RowsOf(*region), ColsOf(*region), a, c);
    AppendTimeTable(code);
    if (borderMode == 0) {
        SetMatrixRand(&core, 0, red, green, blue);
        return 0;
    }
    int step = 2;
    for (const TileSideInfo& side : kTileOrder) {
        if (!SideSelected(borderMode, side))
            continue;
        if (const int result = InterpolateRandBereich(side.side, code, region, mosaic, red, green, blue); result != 0)
            return result;
        SendCounters(code, a, c);
        AddStep(step++, side.entry, lastTileRows, lastTileCols, a, c);
    }
    if (step == 2 + static_cast<int>(kTileOrder.size()))
        return 0;
    for (CI2Matrix* plane : {red, green, blue})
        BVA_RandSpiegelung(&core, plane, ~borderMode);
    AddStep(step, "Randspiegelung", lastTileRows, lastTileCols, a, c);
    return 0;
}

int ZaleqInterpolationsInterface1::InterpolateRandBereich(int side, int code, CBereich_Offset* region,
                                                          CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green,
                                                          CI2Matrix* blue)
{
    if (red == nullptr || green == nullptr || blue == nullptr)
        return kNotServed;
    CI2Matrix* const planes[] = {red, green, blue};
    return ColourTile(side, code, region, mosaic, planes);
}

// The colour tile runs the code's plain interpolation, the green tile the green-only run.
int ZaleqInterpolationsInterface1::ColourTile(int side, int code, CBereich_Offset* region, CI2Matrix* mosaic,
                                              std::span<CI2Matrix* const> planes)
{
    if (region == nullptr || mosaic == nullptr)
        return kNotServed;
    return Guarded([&] {
        RandBereiche000 borders(*mosaic, *region);
        borders.SetRand(GetMaxRand(code));
        ZaleqBorderTile tile(borders, side);
        tile.Allocate(static_cast<int>(planes.size()), tile.Rows(), tile.Cols());
        const int result = tile.Process(*mosaic, planes, [&](ZaleqBorderTile& t) {
            if (planes.size() == 1)
                return InterpolateGruenD018(code, &t.LocalRegion(), t.Copy(), t.Output(0));
            return InterpolateEinfach(code, &t.LocalRegion(), t.Copy(), t.Output(0), t.Output(1), t.Output(2));
        });
        lastTileRows = tile.Rows();
        lastTileCols = tile.Cols();
        return result;
    });
}

int ZaleqInterpolationsInterface1::InterpolateMitRand(int code, CBereich_Offset* region, CI2Matrix* mosaic,
                                                      CI2Matrix* green)
{
    if (region == nullptr || mosaic == nullptr || green == nullptr)
        return kNotServed;
    if (const int result = InterpolateGruenD018(code, region, mosaic, green); result != 0)
        return result;
    int a = 0, c = 0;
    SendCounters(code, a, c);
    AddStep(1, "Kernbereich", RowsOf(*region), ColsOf(*region), a, c);
    AppendTimeTable(code);
    int step = 2;
    for (const TileSideInfo& side : kTileOrder) {
        if (const int result = InterpolateRand(side.side, code, region, mosaic, green); result != 0)
            return result;
        SendCounters(code, a, c);
        AddStep(step++, side.entry, lastTileRows, lastTileCols, a, c);
    }
    return 0;
}

int ZaleqInterpolationsInterface1::InterpolateRand(int side, int code, CBereich_Offset* region, CI2Matrix* mosaic,
                                                   CI2Matrix* green)
{
    if (green == nullptr)
        return kNotServed;
    CI2Matrix* const planes[] = {green};
    return ColourTile(side, code, region, mosaic, planes);
}

#include "imaging/base/RandBereiche002.h"

#include <algorithm>

RandBereiche002::RandBereiche002(const CI2Matrix& mosaic, const CBereich_Offset& area, int g1, int g2, int g3,
                                 int g4)
    : RandBereiche001(mosaic, area, g1, g2), outRowFactor(std::max(g3, 1)), outColFactor(std::max(g4, 1))
{
    height = static_cast<int>((int64_t{region.lastRow} - region.firstRow + 1) * outRowFactor);
    width = static_cast<int>((int64_t{region.lastCol} - region.firstCol + 1) / colStep);
}

RandBereiche002::~RandBereiche002() = default;

RandBereiche000::TileGeometry RandBereiche002::Geometry() const
{
    return ScaledGeometry(border, border, {rowFactor, colStep, outRowFactor, outColFactor}, height, width);
}

int RandBereiche002::GetLinkenRandBereich(CBereich_Offset& source, CBereich& target)
{
    return SideTile(Side::Left, Geometry(), source, target);
}

int RandBereiche002::GetRechtenRandBereich(CBereich_Offset& source, CBereich& target)
{
    return SideTile(Side::Right, Geometry(), source, target);
}

int RandBereiche002::GetOberenRandBereich(CBereich_Offset& source, CBereich& target)
{
    return SideTile(Side::Top, Geometry(), source, target);
}

int RandBereiche002::GetUnterenRandBereich(CBereich_Offset& source, CBereich& target)
{
    return SideTile(Side::Bottom, Geometry(), source, target);
}

RandBereiche000::TileStart RandBereiche002::TargetStart() const
{
    const int64_t e = Margin(border);
    const MarginGroups k = Margins(e, e);
    return {k.rowsBefore * outRowFactor, k.colsBefore};
}

int RandBereiche002::SetKernBrc(CBereich& core)
{
    return WriteCore(Geometry(), core);
}

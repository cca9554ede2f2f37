#include "imaging/base/RandBereiche003.h"

#include <algorithm>

RandBereiche003::RandBereiche003(const CI2Matrix& mosaic, const CBereich_Offset& area, int g1, int g2, int g3,
                                 int g4)
    : RandBereiche001(mosaic, area, g1, g2, true), outRowFactor(std::max(g3, 1)), outColFactor(std::max(g4, 1))
{
    height = static_cast<int>((int64_t{region.lastRow} - region.firstRow + 1) * outRowFactor / rowFactor);
    width = static_cast<int>((int64_t{region.lastCol} - region.firstCol + 1) * outColFactor / colStep);
}

RandBereiche003::~RandBereiche003() = default;

int RandBereiche003::SetRand(int newWidth)
{
    return SetRand(newWidth, newWidth);
}

int RandBereiche003::SetRand(int newWidth, int rowWidth)
{
    RandBereiche001::SetRand(newWidth);
    rowBorderWidth = std::max(rowWidth, 2);
    return 1;
}

RandBereiche000::TileGeometry RandBereiche003::Geometry() const
{
    return ScaledGeometry(rowBorderWidth, border, {rowFactor, colStep, outRowFactor, outColFactor}, height, width);
}

int RandBereiche003::GetLinkenRandBereich(CBereich_Offset& source, CBereich& target)
{
    return SideTile(Side::Left, Geometry(), source, target);
}

int RandBereiche003::GetRechtenRandBereich(CBereich_Offset& source, CBereich& target)
{
    return SideTile(Side::Right, Geometry(), source, target);
}

int RandBereiche003::GetOberenRandBereich(CBereich_Offset& source, CBereich& target)
{
    return SideTile(Side::Top, Geometry(), source, target);
}

int RandBereiche003::GetUnterenRandBereich(CBereich_Offset& source, CBereich& target)
{
    return SideTile(Side::Bottom, Geometry(), source, target);
}

RandBereiche000::TileStart RandBereiche003::TargetStart() const
{
    const MarginGroups k = Margins(Margin(rowBorderWidth), Margin(border));
    return {k.rowsBefore * outRowFactor, k.colsBefore * outColFactor};
}

int RandBereiche003::SetKernBrc(CBereich& core)
{
    return WriteCore(Geometry(), core);
}

#include "imaging/base/RandBereiche001.h"

#include <algorithm>

#include "imaging/base/CI2Matrix.h"

namespace {

// ceil(value / step) for step >= 1.
int64_t CeilDiv(int64_t value, int64_t step)
{
    return value >= 0 ? (value + step - 1) / step : -(-value / step);
}

// Adds step while value < 0, then subtracts it while value >= limit, in one step each.
int64_t Wrap(int64_t value, int64_t limit, int64_t step)
{
    if (value < 0)
        value += step * CeilDiv(-value, step);
    if (value >= limit)
        value -= step * CeilDiv(value - limit + 1, step);
    return value;
}

}  // namespace

RandBereiche001::RandBereiche001(const CI2Matrix& mosaic, const CBereich_Offset& area, int g1, int g2)
    : RandBereiche001(mosaic, area, g1, g2, false)
{
}

RandBereiche001::RandBereiche001(const CI2Matrix& mosaic, const CBereich_Offset& area, int g1, int g2,
                                 bool roundRows)
    : RandBereiche000(mosaic.rows, mosaic.cols, area), rowFactor(std::max(g1, 1)), colStep(std::max(g2, 1))
{
    const int64_t firstCol = int64_t{region.firstCol} + ((region.firstCol & 1) != (region.bayerOffset & 1) ? 1 : 0);
    const int64_t groups = CeilDiv(int64_t{region.lastCol} - region.firstCol + 1, colStep);
    region.firstCol = static_cast<int>(firstCol);
    region.lastCol = static_cast<int>(firstCol + colStep * groups - 1);
    if (roundRows) {
        const int64_t rowGroups = CeilDiv(int64_t{region.lastRow} - region.firstRow + 1, rowFactor);
        region.lastRow = static_cast<int>(region.firstRow + rowFactor * rowGroups - 1);
    }
    RandBereiche001::RandBereichMatrixAbgleich();
    height = static_cast<int>(int64_t{region.lastRow} - region.firstRow + 1);
    width = static_cast<int>(int64_t{region.lastCol} - region.firstCol + 1);
}

RandBereiche001::~RandBereiche001() = default;

RandBereiche000::TileGeometry RandBereiche001::Geometry() const
{
    return ScaledGeometry(border, border, {rowFactor, colStep, 1, 1}, height, width / colStep);
}

int RandBereiche001::GetLinkenRandBereich(CBereich_Offset& source, CBereich& target)
{
    return SideTile(Side::Left, Geometry(), source, target);
}

int RandBereiche001::GetRechtenRandBereich(CBereich_Offset& source, CBereich& target)
{
    return SideTile(Side::Right, Geometry(), source, target);
}

int RandBereiche001::GetOberenRandBereich(CBereich_Offset& source, CBereich& target)
{
    return SideTile(Side::Top, Geometry(), source, target);
}

int RandBereiche001::GetUnterenRandBereich(CBereich_Offset& source, CBereich& target)
{
    return SideTile(Side::Bottom, Geometry(), source, target);
}

int RandBereiche001::SetRotOffset(CBereich_Offset& area)
{
    // The HighFrame tiles take their offset by the same rule as the plain ones.
    return RandBereiche000::SetRotOffset(area);
}

int RandBereiche001::RandBereichMatrixAbgleich()
{
    const int64_t firstCol = Wrap(region.firstCol, mosaicCols, colStep);
    const int64_t lastCol = std::max(Wrap(region.lastCol, mosaicCols, colStep), firstCol);
    region.firstCol = static_cast<int>(firstCol);
    region.lastCol = static_cast<int>(lastCol);
    ClampRows();
    return 1;
}

int RandBereiche001::SetKernBrc(CBereich& core)
{
    return WriteCore(Geometry(), core);
}

#include "camaccess/processing/SampleWalk.h"

#include <algorithm>

namespace vyk::lumbrix {
namespace {

// How many of first, first + step, … lie below limit.
std::int32_t CountBelow(std::int64_t first, std::int64_t step, std::int64_t limit)
{
    return limit > first ? static_cast<std::int32_t>((limit - first - 1) / step + 1) : 0;
}

std::int32_t AtLeastOne(std::int32_t step) { return step < 1 ? 1 : step; }

// The walk from the window origin (left, top) plus the relative offset (dx, dy), output at
// (dx, dy); nothing when the origin lies outside the input.
SampleWalk Walk(std::int32_t left, std::int32_t top, std::int32_t dx, std::int32_t dy, std::int32_t columnStep,
                std::int32_t rowStep, std::int32_t outputStep, const SampleWindow& window, const WalkBounds& bounds,
                bool fieldRows)
{
    SampleWalk walk;
    if (left < 0 || top < 0) {
        return walk;
    }
    walk.column = left + dx;
    walk.row = top + dy;
    walk.columnStep = columnStep;
    walk.rowStep = rowStep;
    walk.outputColumn = dx;
    walk.outputRow = dy;
    walk.outputStep = outputStep;
    walk.fieldRows = fieldRows;
    walk.columns = std::min({CountBelow(dx, columnStep, window.width), CountBelow(walk.column, columnStep, bounds.inputWidth),
                             CountBelow(dx, outputStep, bounds.outputWidth)});
    walk.rows = std::min({CountBelow(dy, rowStep, window.height), CountBelow(walk.row, rowStep, bounds.inputHeight),
                          CountBelow(dy, outputStep, bounds.outputHeight)});
    if (walk.columns == 0 || walk.rows == 0) {
        walk.columns = walk.rows = 0;
    }
    return walk;
}

std::int32_t EvenDown(std::int32_t v) { return v & ~1; }

}  // namespace

SampleWalk PlaneWalk(const SampleWindow& window, const WalkBounds& bounds)
{
    return Walk(EvenDown(window.left), EvenDown(window.top), 0, 0, AtLeastOne(window.columnStep),
                AtLeastOne(window.rowStep), 1, window, bounds, false);
}

SampleWalk PlaneWalkAnyOrigin(const SampleWindow& window, const WalkBounds& bounds)
{
    return Walk(window.left, window.top, 0, 0, 1, 1, 1, window, bounds, false);
}

SampleWalk MosaicWalk(const SampleWindow& window, const WalkBounds& bounds, std::int32_t channel)
{
    SampleWalk walk = Walk(EvenDown(window.left), EvenDown(window.top), channel & 1, (channel >> 1) & 1,
                           2 * AtLeastOne(window.columnStep), 2 * AtLeastOne(window.rowStep), 2, window, bounds, false);
    walk.channel = channel & 3;
    return walk;
}

SampleWalk MosaicWalkAnyOrigin(const SampleWindow& window, const WalkBounds& bounds, std::int32_t channel)
{
    const std::int32_t dx = ((channel & 1) - window.left) & 1;
    const std::int32_t dy = (((channel >> 1) & 1) - window.top) & 1;
    SampleWalk walk = Walk(window.left, window.top, dx, dy, 2, 2, 2, window, bounds, false);
    walk.channel = channel & 3;
    return walk;
}

SampleWalk FieldWalk(const SampleWindow& window, const WalkBounds& bounds, std::int32_t fieldRows,
                     std::int32_t columnParity)
{
    const std::int32_t rowParity = fieldRows == kOddFieldRows ? 1 : 0;
    SampleWalk walk = Walk(EvenDown(window.left), EvenDown(window.top), columnParity & 1, rowParity,
                           2 * AtLeastOne(window.columnStep), 2 * AtLeastOne(window.rowStep), 2, window, bounds, true);
    walk.channel = rowParity * 2 + (columnParity & 1);
    return walk;
}

void CutToReference(SampleWalk& walk, const ShadingReference& reference)
{
    if (walk.rows == 0) {
        return;
    }
    if (reference.column < 0 || reference.row < 0) {
        walk.columns = walk.rows = 0;
        return;
    }
    walk.columns = std::min(walk.columns,
                            CountBelow(static_cast<std::int64_t>(reference.column) + walk.column, walk.columnStep, reference.width));
    walk.rows = std::min(walk.rows,
                         CountBelow(static_cast<std::int64_t>(reference.row) + walk.row, walk.rowStep, reference.height));
    if (walk.columns == 0 || walk.rows == 0) {
        walk.columns = walk.rows = 0;
    }
}

}  // namespace vyk::lumbrix

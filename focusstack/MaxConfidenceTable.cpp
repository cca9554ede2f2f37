/*
 * Sizes and empties the cell storage, keeping width and height in step with it because At checks
 * against them.
 */
#include "focusstack/MaxConfidenceTable.h"

namespace Kandolib {

void CMaxConfidenceTable::Init(uint32_t width, uint32_t height)
{
    cells_.assign(size_t{width} * height, MaxConfidenceCell{0.0f, 0.0f, 0, 0});
    width_ = width;
    height_ = height;
}

void CMaxConfidenceTable::Clear()
{
    cells_ = {};
    width_ = height_ = 0;
}

} // namespace Kandolib

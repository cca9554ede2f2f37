#pragma once
// What every defect search checks before it starts.
#include "imaging/base/CI2Matrix.h"

namespace gravimund::defects {

// An image and a target to search into; an image of positive size must hold its samples.
inline bool Searchable(const CI2Matrix* image, const void* target)
{
    return image != nullptr && target != nullptr && (image->data != nullptr || image->rows <= 0 || image->cols <= 0);
}

} // namespace gravimund::defects

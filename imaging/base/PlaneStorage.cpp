/*
 * Sizes and allocates sample blocks, turning negative or unrepresentable sizes into a null result.
 */
#include "imaging/base/PlaneStorage.h"

#include <cstdlib>

namespace gravimund {

int64_t BlockBytes(int rows, int cols, size_t elementSize)
{
    if (rows < 0 || cols < 0)
        return -1;
    const int64_t elements = static_cast<int64_t>(rows) * cols;
    // Dividing the limit tests the product without forming it, since signed overflow is undefined;
    // two ints multiplied always fit 64 bits.
    if (elementSize != 0 && elements > INT64_MAX / static_cast<int64_t>(elementSize))
        return -1;
    return elements * static_cast<int64_t>(elementSize);
}

void* MallocBlock(int rows, int cols, size_t elementSize)
{
    const int64_t bytes = BlockBytes(rows, cols, elementSize);
    if (bytes < 0 || static_cast<uint64_t>(bytes) > SIZE_MAX)
        return nullptr;
    return std::malloc(static_cast<size_t>(bytes));
}

}  // namespace gravimund

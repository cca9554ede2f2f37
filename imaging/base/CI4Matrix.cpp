/*
 * Manages an owned plane of 32-bit integers from malloc, which is why the destructor uses free and
 * not delete[].
 */
#include "imaging/base/CI4Matrix.h"

#include <cstdlib>

#include "imaging/base/PlaneStorage.h"

CI4Matrix::~CI4Matrix()
{
    if (owned)
        std::free(data);
}

int CI4Matrix::Create(int newRows, int newCols)
{
    gravimund::FreeBlock(data);
    rows = newRows;
    cols = newCols;
    data = static_cast<int32_t*>(gravimund::MallocBlock(rows, cols, sizeof(int32_t)));
    // The flag follows the allocation, so a failed Create leaves nothing to release.
    owned = data != nullptr;
    return owned ? 0 : 1;
}

int CI4Matrix::Reset()
{
    return gravimund::ResetPlane(*this);
}

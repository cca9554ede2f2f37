/*
 * Implements deep-copying matrix storage, with constructors and assignment all built on Create and
 * Init.
 */
#include "imaging/base/DMatrix.h"

#include <algorithm>

#include "imaging/base/PlaneStorage.h"

DMatrix::DMatrix(int newRows, int newCols)
{
    Create(newRows, newCols);
}

DMatrix::DMatrix(const DMatrix& other)
{
    Init(other);
}

DMatrix& DMatrix::operator=(const DMatrix& other)
{
    Init(other);
    return *this;
}

DMatrix::~DMatrix()
{
    delete[] data;
}

int DMatrix::Create(int newRows, int newCols)
{
    delete[] data;
    // Cleared before the allocation, so that an exception from it leaves no dangling pointer to be
    // deleted again.
    data = nullptr;
    rows = newRows;
    cols = newCols;
    if (rows > 0 && cols > 0)
        data = gravimund::NewBlock<double>(rows, cols);
    return 1;
}

int DMatrix::Init(const DMatrix& other)
{
    // Without this test, self-assignment would release the elements before copying them.
    if (&other == this)
        return 0;
    Create(other.rows, other.cols);
    if (data && other.data)
        std::copy_n(other.data, static_cast<size_t>(rows) * static_cast<size_t>(cols), data);
    return 0;
}

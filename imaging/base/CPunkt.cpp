/*
 * Stores positions and matrix sizes by plain field copies; a size is a snapshot and does not
 * follow later changes of the matrix.
 */
#include "imaging/base/CPunkt.h"

#include "imaging/base/C3I2Matrizen.h"
#include "imaging/base/CI2Matrix.h"

int CPunkt::Init(int column, int rowIndex)
{
    row = rowIndex;
    col = column;
    return 1;
}

int CPunkt::Set(const CPunkt& other)
{
    // Init takes the column first, hence the order here.
    return Init(other.col, other.row);
}

int CBildDimension::Init(const CI2Matrix& matrix)
{
    rows = matrix.rows;
    cols = matrix.cols;
    return 1;
}

int CBildDimension::Init(const C3I2Matrizen& planes)
{
    rows = planes.rows;
    cols = planes.cols;
    return 1;
}

int CBildDimension::Set(const CBildDimension& other)
{
    rows = other.rows;
    cols = other.cols;
    return 1;
}

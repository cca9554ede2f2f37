#include "imaging/base/LineInterpolation.h"

#include <cstdint>

#include "imaging/base/DMatrix.h"
#include "imaging/base/DVektor.h"

namespace {

// A line of elements: position p (0, 1, …) of the line is element start + p × step of data.
struct Line {
    double* data;
    int64_t start;
    int64_t step;
    double& operator[](int64_t p) const { return data[start + p * step]; }
};

// Fills positions first..first + count − 1 from the line through positions p1 and p2.
void FillLine(const Line& line, int64_t first, int64_t p1, int64_t p2, int64_t count)
{
    const double y1 = line[p1];
    const double y2 = line[p2];
    const double slope = (y2 - y1) / static_cast<double>(p2 - p1);
    for (int64_t i = 0; i < count; ++i)
        line[first + i] = y1 + slope * static_cast<double>(first + i - p1);
}

bool Within(int64_t index, int64_t size)
{
    return index >= 0 && index < size;
}

// The run first..first + count − 1 and both ends lie in 0..size − 1.
bool RunInside(int64_t size, int64_t first, int64_t count, int64_t p1, int64_t p2)
{
    return first >= 0 && count >= 0 && first + count <= size && Within(p1, size) && Within(p2, size);
}

int64_t VectorSize(const DVektor& v)
{
    return v.data ? v.size : 0;
}

// Fills block j of a vector measured every third element, starting at element offset.
void FillBlock(const DVektor& v, int64_t offset, int64_t j)
{
    const int64_t base = offset + 3 * j;
    if (base + 3 < VectorSize(v))
        FillLine(Line{v.data, 0, 1}, base + 1, base, base + 3, 2);
}

void FillBlocks(const DVektor& v, int64_t offset, int blocks)
{
    for (int64_t j = 0; j < blocks; ++j)
        FillBlock(v, offset, j);
}

}  // namespace

int SpaltenInterpolation(DMatrix& m, int row, int first, int left, int right, int count)
{
    if (!m.data || !Within(row, m.rows) || !RunInside(m.cols, first, count, left, right))
        return -1;
    FillLine(Line{m.data, int64_t{row} * m.cols, 1}, first, left, right, count);
    return 1;
}

int ZeilenInterpolation(DMatrix& m, int first, int col, int top, int bottom, int count)
{
    if (!m.data || !Within(col, m.cols) || !RunInside(m.rows, first, count, top, bottom))
        return -1;
    FillLine(Line{m.data, col, m.cols}, first, top, bottom, count);
    return 1;
}

namespace {

// A diagonal through (first, col) with columnStep +1 (falling right) or −1 (falling left); the
// line's position is the row. Every addressed element must lie in the matrix.
int DiagonalInterpolation(DMatrix& m, int first, int col, int top, int bottom, int count, int columnStep)
{
    if (!m.data || !RunInside(m.rows, first, count, top, bottom))
        return -1;
    const auto inside = [&](int64_t row) { return Within(col + (row - first) * columnStep, m.cols); };
    if (!inside(top) || !inside(bottom) || (count > 0 && (!inside(first) || !inside(int64_t{first} + count - 1))))
        return -1;
    // Element (r, col + (r − first) × step) is data[col − first × step + r × (cols + step)].
    FillLine(Line{m.data, col - int64_t{first} * columnStep, m.cols + columnStep}, first, top, bottom, count);
    return 1;
}

}  // namespace

int DiagonaleLORUInterpolation(DMatrix& m, int first, int col, int top, int bottom, int count)
{
    return DiagonalInterpolation(m, first, col, top, bottom, count, 1);
}

int DiagonaleROLUInterpolation(DMatrix& m, int first, int col, int top, int bottom, int count)
{
    return DiagonalInterpolation(m, first, col, top, bottom, count, -1);
}

int VektorInterpolation(DVektor& v, int first, int left, int right, int count)
{
    if (!RunInside(VectorSize(v), first, count, left, right))
        return -1;
    FillLine(Line{v.data, 0, 1}, first, left, right, count);
    return 1;
}

int RandVektorInterpolation0(DVektor& v, int blocks)
{
    FillBlocks(v, 0, blocks);
    const int64_t k = blocks;
    if (k >= 0 && VectorSize(v) >= 3 * k + 5)
        FillLine(Line{v.data, 0, 1}, 3 * k + 4, 3 * k, 3 * k + 3, 1);
    return 1;
}

int RandVektorInterpolation1(DVektor& v, int blocks)
{
    VektorInterpolation(v, 0, 1, 4, 5);
    for (int64_t j = 0; j < blocks; ++j) {
        if (3 * j + 8 <= VectorSize(v))
            FillBlock(v, 4, j);
    }
    return 1;
}

int RandVektorInterpolation2(DVektor& v, int blocks)
{
    FillBlocks(v, 0, blocks);
    return 1;
}

int RandVektorInterpolation3(DVektor& v, int blocks)
{
    FillBlocks(v, 0, blocks);
    const int64_t k = blocks;
    if (k >= 0 && VectorSize(v) >= 3 * k + 5)
        FillLine(Line{v.data, 0, 1}, 3 * k + 1, 3 * k, 3 * k + 4, 3);
    return 1;
}

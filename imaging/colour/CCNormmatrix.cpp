/*
 * Moves chart patches between vectors and matrices laid out like the chart, and replaces most
 * cells by values interpolated from a few support patches. The two Belegung0 functions work from
 * the outside in: first the borders from their supports, then the inner lines that cut the chart
 * into blocks, and last each block from its finished edges. CCNormQuadrantInterpolation does that
 * last step ring by ring. A filled matrix can go back to a vector in patch order or become a
 * 16-bit image.
 */
#include "imaging/colour/CCNormmatrix.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "imaging/base/CI2Matrix.h"
#include "imaging/base/DMatrix.h"
#include "imaging/base/DVektor.h"
#include "imaging/base/LineInterpolation.h"
#include "imaging/base/MatrixMaths.h"
#include "imaging/colour/FarbTripelVektor.h"
#include "imaging/colour/TripelKomponente.h"

namespace {

double& At(DMatrix& M, int r, int c)
{
    return M.data[static_cast<long>(r) * M.cols + c];
}

bool AtLeast(const DMatrix& M, int rows, int cols)
{
    return M.data != nullptr && M.rows >= rows && M.cols >= cols;
}

bool Shaped(const DMatrix& M, int rows, int cols)
{
    return M.data != nullptr && M.rows == rows && M.cols == cols;
}

// Patches run down the columns: with 12 rows, cell (2, 3) takes patch 2 + 3 · 12 = 38, and patch
// 113 lands in cell (5, 9).
void Layout(FarbTripelVektor& v, int c, DMatrix& M)
{
    for (int i = 0; i < M.rows; ++i)
        for (int j = 0; j < M.cols; ++j)
            At(M, i, j) = gravimund::colour::Component(v[i + j * M.rows], c);
}

// A border line with supports at the given ascending positions: the cells between two supports
// lie on the line through them, the cells before the first and after the last support on the
// line through the two nearest supports.
void FillFromSupports(DVektor& v, const std::vector<int>& supports)
{
    // Needs at least two supports, as supports[1] and the last but one are read below. Supports 0
    // and 3 leave cells 1 and 2 open, hence a count of 3 − 0 − 1 = 2.
    for (std::size_t s = 0; s + 1 < supports.size(); ++s)
        VektorInterpolation(v, supports[s] + 1, supports[s], supports[s + 1], supports[s + 1] - supports[s] - 1);
    const int first = supports.front(), last = supports.back();
    if (first > 0)
        VektorInterpolation(v, 0, first, supports[1], first);
    // In a line of 20 with its last support at 18, cell 19 is extrapolated from cells 15 and 18.
    if (last < v.size - 1)
        VektorInterpolation(v, last + 1, supports[supports.size() - 2], last, v.size - 1 - last);
}

// Every third position from first up to last.
std::vector<int> EveryThird(int first, int last)
{
    std::vector<int> positions;
    for (int p = first; p <= last; p += 3)
        positions.push_back(p);
    return positions;
}

// A run of cells of one row or column of a norm matrix and its supports, counted from the run's
// first cell.
struct Border {
    bool column;
    int line;
    int first;
    int count;
    std::vector<int> supports;
};

// Every run is taken from the matrix and filled first, then all are written back in order.
void FillBorders(DMatrix& m, const std::vector<Border>& borders)
{
    // Lines share corner cells, so writing back early would let a later run read filled values
    // instead of the original ones.
    std::vector<DVektor> runs;
    for (const Border& b : borders) {
        DVektor v(b.count);
        if (b.column)
            SpaltenAusschnitt(m, v, b.first, b.line);
        else
            ZeilenAusschnitt(m, v, b.line, b.first);
        FillFromSupports(v, b.supports);
        runs.push_back(v);
    }
    for (std::size_t i = 0; i < borders.size(); ++i) {
        if (borders[i].column)
            SpaltenEinbau(m, runs[i], borders[i].first, borders[i].line);
        else
            ZeilenEinbau(m, runs[i], borders[i].line, borders[i].first);
    }
}

// The block of `rows` × `cols` at (row, col), filled ring by ring and written back.
void FillBlock(DMatrix& M, int row, int col, int rows, int cols)
{
    // The ring fill takes the edges of its matrix as known and leaves them unchanged, so
    // neighbouring blocks may share edges and be filled in any order.
    DMatrix block(rows, cols);
    MatrixAusschnitt(M, block, row, col);
    CCNormQuadrantInterpolation(&block);
    MatrixEinbau(M, block, row, col);
}

double Mean(DMatrix& M, int r0, int c0, int r1, int c1)
{
    return (At(M, r0, c0) + At(M, r1, c1)) / 2;
}

} // namespace

int CC240VektorZuNormmatrix(FarbTripelVektor* v, int c, DMatrix* M)
{
    if (!AtLeast(*M, 12, 20) || v->GetCount() < 240)
        return -1;
    Layout(*v, c, *M);
    return 1;
}

int CCVektorZuNormmatrix(FarbTripelVektor* v, int c, DMatrix* M)
{
    if (M->data == nullptr || static_cast<long>(M->rows) * M->cols != v->GetCount())
        return -1;
    Layout(*v, c, *M);
    return 1;
}

int CC240NormmatrixZuNormVektor(DMatrix* M, DVektor* d)
{
    if (!AtLeast(*M, 12, 20) || d->size < 240)
        return -1;
    for (int i = 0; i < M->rows; ++i)
        for (int j = 0; j < M->cols; ++j) {
            const long k = i + static_cast<long>(j) * M->rows;
            // Same patch order as in Layout; the test skips cells of a larger matrix that would
            // fall beyond the end of d.
            if (k < d->size)
                d->data[k] = At(*M, i, j);
        }
    return 1;
}

int CCNormmatrixZuNormVektor(DMatrix* M, DVektor* d)
{
    if (M->data == nullptr || static_cast<long>(M->rows) * M->cols != d->size)
        return -1;
    for (int i = 0; i < M->rows; ++i)
        for (int j = 0; j < M->cols; ++j)
            d->data[i + j * M->rows] = At(*M, i, j);
    return 1;
}

int CCNormmatrixZuBildMatrix(int scale, int row, int col, DMatrix* M, CI2Matrix* img)
{
    if (M->data == nullptr || img->data == nullptr || img->rows != M->rows || img->cols != M->cols || row < 0 ||
        row >= M->rows || col < 0 || col >= M->cols)
        return -1;
    const double factor = scale / At(*M, row, col);
    const long n = static_cast<long>(M->rows) * M->cols;
    for (long k = 0; k < n; ++k) {
        const double v = factor * M->data[k];
        // The negated comparison also turns NaN into 0; converting a NaN or an out-of-range double
        // to uint16_t would be undefined. Fractions are cut off: 12345.9 becomes 12345.
        img->data[k] = !(v >= 0) ? 0 : (v > 65535 ? 65535 : static_cast<uint16_t>(v));
    }
    return 1;
}

int CC240NormMatrixBelegung0(DMatrix* M)
{
    if (!Shaped(*M, 12, 20))
        return -1;
    DMatrix& m = *M;
    // Column 0 rows 0-10, column 19 rows 1-11, rows 0 and 11.
    FillBorders(m, {{true, 0, 0, 11, EveryThird(0, 9)},
                    {true, 19, 1, 11, EveryThird(1, 10)},
                    {false, 0, 0, 20, EveryThird(0, 18)},
                    {false, 11, 0, 20, EveryThird(1, 19)}});

    // Rows 5 and 6 and columns 9 and 10 are the inner edges of the four quadrants. They run
    // between the border and the centre patches, so the borders must be filled first.
    for (int row : {5, 6}) {
        SpaltenInterpolation(m, row, 0, 0, 9, 10);
        SpaltenInterpolation(m, row, 10, 10, 19, 10);
    }
    for (int col : {9, 10}) {
        ZeilenInterpolation(m, 0, col, 0, 5, 6);
        ZeilenInterpolation(m, 6, col, 6, 11, 6);
    }
    for (int row : {0, 6})
        for (int col : {0, 10})
            FillBlock(m, row, col, 6, 10);
    return 1;
}

int CC140NormMatrixBelegung0(DMatrix* M)
{
    if (!Shaped(*M, 10, 14))
        return -1;
    DMatrix& m = *M;
    const std::vector<int> rows{0, 3, 6, 9}, columns{0, 3, 6, 9, 13};
    FillBorders(
        m, {{true, 0, 0, 10, rows}, {true, 13, 0, 10, rows}, {false, 0, 0, 14, columns}, {false, 9, 0, 14, columns}});

    // Order matters: the first lines join the borders to patches (4, 4) and (5, 9). Rows 4 and 5
    // between columns 4 and 9 come last, because their ends (4, 9) and (5, 4) are set by the
    // column lines before.
    SpaltenInterpolation(m, 4, 0, 0, 4, 5);
    SpaltenInterpolation(m, 5, 9, 9, 13, 5);
    ZeilenInterpolation(m, 0, 4, 0, 4, 5);
    ZeilenInterpolation(m, 4, 4, 4, 9, 6);
    ZeilenInterpolation(m, 0, 9, 0, 5, 6);
    ZeilenInterpolation(m, 5, 9, 5, 9, 5);
    SpaltenInterpolation(m, 4, 4, 4, 9, 6);
    SpaltenInterpolation(m, 5, 4, 4, 9, 6);

    FillBlock(m, 0, 0, 5, 5);
    FillBlock(m, 5, 9, 5, 5);
    FillBlock(m, 4, 0, 6, 5);
    FillBlock(m, 0, 9, 6, 5);
    FillBlock(m, 0, 4, 5, 6);
    FillBlock(m, 5, 4, 5, 6);
    return 1;
}

int CCNormQuadrantInterpolation(DMatrix* M)
{
    DMatrix& m = *M;
    if (m.data == nullptr || m.rows < 3 || m.cols < 3)
        return 1;
    // These four bound the cells still open; the ring just outside them holds known values.
    int top = 1, bottom = m.rows - 2, left = 1, right = m.cols - 2;
    for (;;) {
        if (top > bottom)
            return 1;
        if (top == bottom)
            break;
        if (left >= right) {
            if (left == right)
                for (int r = top; r <= bottom; ++r)
                    At(m, r, left) = Mean(m, r, left - 1, r, left + 1);
            return 1;
        }
        // Each corner is the mean of two diagonal neighbours that both lie on the known ring.
        At(m, top, left) = Mean(m, top - 1, left + 1, top + 1, left - 1);
        At(m, bottom, right) = Mean(m, bottom - 1, right + 1, bottom + 1, right - 1);
        At(m, bottom, left) = Mean(m, bottom - 1, left - 1, bottom + 1, left + 1);
        At(m, top, right) = Mean(m, top - 1, right - 1, top + 1, right + 1);
        const int w = right - left;
        const int h = bottom - top;
        // The longer direction shrinks first. A 6 × 10 block starts with w = 7 and h = 3: column
        // pairs 1 and 8, 2 and 7, 3 and 6 are filled in turn, which leaves columns 4 and 5 with w
        // = 1.
        if (w < h) {
            if (w < 2) {
                for (int r = top + 1; r <= bottom - 1; ++r)
                    SpaltenInterpolation(m, r, left, left - 1, right + 1, w + 1);
                break;
            }
            SpaltenInterpolation(m, top, left, left, right, w);
            SpaltenInterpolation(m, bottom, left, left, right, w);
            ++top;
            --bottom;
        } else if (h < 2) {
            for (int c = left + 1; c <= right - 1; ++c)
                ZeilenInterpolation(m, top, c, top - 1, bottom + 1, h + 1);
            right = left;
        } else {
            ZeilenInterpolation(m, top, left, top, bottom, h);
            ZeilenInterpolation(m, top, right, top, bottom, h);
            ++left;
            --right;
        }
    }
    if (left < right)
        for (int j = left; j <= right; ++j)
            At(m, top, j) = Mean(m, top - 1, j, top + 1, j);
    return 1;
}

int CC240NormQuadrantInterpolation(DMatrix* M)
{
    if (!Shaped(*M, 6, 10))
        return -1;
    DMatrix& m = *M;
    // Works inwards on columns 1 to 4 from the left and 8 to 5 from the right. Rows 1 and 4 are
    // set first in each pass, since rows 2 and 3 are interpolated between them.
    for (int i = 0; i <= 3; ++i) {
        const int a = 7 - i;
        DiagonaleROLUInterpolation(m, 1, i + 1, 0, 2, 1);
        DiagonaleROLUInterpolation(m, 4, a + 1, 3, 5, 1);
        DiagonaleLORUInterpolation(m, 4, i + 1, 3, 5, 1);
        DiagonaleLORUInterpolation(m, 1, a + 1, 0, 2, 1);
        ZeilenInterpolation(m, 2, i + 1, 1, 4, 2);
        ZeilenInterpolation(m, 2, a + 1, 1, 4, 2);
    }
    return 1;
}

#include "imaging/base/MatrixMaths.h"

#include <cmath>
#include <cstdint>

#include "imaging/base/DMatrix.h"
#include "imaging/base/DVektor.h"

namespace {

int64_t Elements(const DMatrix& m)
{
    return m.rows > 0 && m.cols > 0 && m.data ? int64_t{m.rows} * m.cols : 0;
}

int64_t Size(const DVektor& v)
{
    return v.size > 0 && v.data ? v.size : 0;
}

double& At(DMatrix& m, int row, int col)
{
    return m.data[int64_t{row} * m.cols + col];
}

double At(const DMatrix& m, int row, int col)
{
    return m.data[int64_t{row} * m.cols + col];
}

// A block of blockRows × blockCols at (row, col) lies inside a matrix of rows × cols.
bool BlockInside(int rows, int cols, int row, int col, int blockRows, int blockCols)
{
    return row >= 0 && col >= 0 && int64_t{row} + blockRows <= rows && int64_t{col} + blockCols <= cols &&
           blockRows >= 0 && blockCols >= 0;
}

// product = a × b for dimensions already checked; each element summed over k from 0. The rows
// of b are walked in k order so that the inner loop runs along them and the elements of a
// product row accumulate side by side, each in the same order as a sum of its own.
DMatrix Product(const DMatrix& a, const DMatrix& b)
{
    DMatrix product(a.rows, b.cols);
    const int n = b.cols;
    for (int r = 0; r < a.rows; ++r) {
        double* __restrict out = product.data + int64_t{r} * n;
        for (int c = 0; c < n; ++c)
            out[c] = 0.0;
        for (int k = 0; k < a.cols; ++k) {
            const double factor = At(a, r, k);
            const double* __restrict row = b.data + int64_t{k} * n;
            for (int c = 0; c < n; ++c)
                out[c] += factor * row[c];
        }
    }
    return product;
}

// Copies the elements of a result into an output of the same dimensions, keeping its storage.
void CopyElements(const DMatrix& from, DMatrix& to)
{
    for (int64_t i = 0; i < Elements(from); ++i)
        to.data[i] = from.data[i];
}

template <class Combine>
int ElementWise(const DMatrix& a, const DMatrix& b, DMatrix& c, Combine combine)
{
    const int64_t n = Elements(a);
    if (Elements(b) != n || Elements(c) != n)
        return -1;
    for (int64_t i = 0; i < n; ++i)
        c.data[i] = combine(a.data[i], b.data[i]);
    return 1;
}

}  // namespace

int MatrixAusschnitt(const DMatrix& big, DMatrix& small, int row, int col)
{
    if (!BlockInside(big.rows, big.cols, row, col, small.rows, small.cols))
        return -1;
    for (int r = 0; r < small.rows; ++r)
        for (int c = 0; c < small.cols; ++c)
            At(small, r, c) = At(big, row + r, col + c);
    return 1;
}

int MatrixEinbau(DMatrix& big, const DMatrix& small, int row, int col)
{
    if (!BlockInside(big.rows, big.cols, row, col, small.rows, small.cols))
        return -1;
    for (int r = 0; r < small.rows; ++r)
        for (int c = 0; c < small.cols; ++c)
            At(big, row + r, col + c) = At(small, r, c);
    return 1;
}

int ZeilenAusschnitt(const DMatrix& matrix, DVektor& vector, int row, int col)
{
    if (!BlockInside(matrix.rows, matrix.cols, row, col, 1, static_cast<int>(Size(vector))))
        return -1;
    for (int i = 0; i < Size(vector); ++i)
        vector.data[i] = At(matrix, row, col + i);
    return 1;
}

int ZeilenEinbau(DMatrix& matrix, const DVektor& vector, int row, int col)
{
    if (!BlockInside(matrix.rows, matrix.cols, row, col, 1, static_cast<int>(Size(vector))))
        return -1;
    for (int i = 0; i < Size(vector); ++i)
        At(matrix, row, col + i) = vector.data[i];
    return 1;
}

int SpaltenAusschnitt(const DMatrix& matrix, DVektor& vector, int row, int col)
{
    if (!BlockInside(matrix.rows, matrix.cols, row, col, static_cast<int>(Size(vector)), 1))
        return -1;
    for (int i = 0; i < Size(vector); ++i)
        vector.data[i] = At(matrix, row + i, col);
    return 1;
}

int SpaltenEinbau(DMatrix& matrix, const DVektor& vector, int row, int col)
{
    if (!BlockInside(matrix.rows, matrix.cols, row, col, static_cast<int>(Size(vector)), 1))
        return -1;
    for (int i = 0; i < Size(vector); ++i)
        At(matrix, row + i, col) = vector.data[i];
    return 1;
}

double MNorm(const DMatrix& matrix)
{
    double sum = 0.0;
    for (int64_t i = 0; i < Elements(matrix); ++i)
        sum += matrix.data[i] * matrix.data[i];
    return sum;
}

double MNorm1(const DMatrix& matrix)
{
    double largest = 0.0;
    for (int64_t i = 0; i < Elements(matrix); ++i)
        largest = std::fabs(matrix.data[i]) > largest ? std::fabs(matrix.data[i]) : largest;
    return largest;
}

int MatrixMultiplikation(const DMatrix& a, double x, DMatrix& c)
{
    const int64_t n = Elements(a);
    if (Elements(c) != n)
        return -1;
    for (int64_t i = 0; i < n; ++i)
        c.data[i] = x * a.data[i];
    return 1;
}

int MatrixMultiplikation(const DMatrix& a, const DMatrix& b, DMatrix& c)
{
    if (a.cols != b.rows)
        return -1;
    if (c.rows != a.rows)
        return -2;
    if (b.cols != c.cols)
        return -3;
    CopyElements(Product(a, b), c);
    return 1;
}

int MatrixVektorMultiplikation(const DMatrix& a, const DVektor& v, DVektor& w)
{
    if (a.cols != v.size)
        return -1;
    if (a.rows != w.size)
        return -2;
    DVektor result(w.size);
    for (int r = 0; r < a.rows; ++r) {
        double sum = 0.0;
        for (int k = 0; k < a.cols; ++k)
            sum += At(a, r, k) * v.data[k];
        result.data[r] = sum;
    }
    for (int r = 0; r < a.rows; ++r)
        w.data[r] = result.data[r];
    return 1;
}

int MatrixAddition(const DMatrix& a, const DMatrix& b, DMatrix& c)
{
    return ElementWise(a, b, c, [](double x, double y) { return x + y; });
}

int MatrixSubtraktion(const DMatrix& a, const DMatrix& b, DMatrix& c)
{
    return ElementWise(a, b, c, [](double x, double y) { return x - y; });
}

int VektorAddition(const DVektor& a, const DVektor& b, DVektor& c)
{
    if (a.size != b.size || a.size != c.size)
        return -1;
    for (int64_t i = 0; i < Size(a); ++i)
        c.data[i] = a.data[i] + b.data[i];
    return 1;
}

int MatrixTransponierung(const DMatrix& a, DMatrix& b)
{
    if (a.cols != b.rows)
        return -1;
    if (b.cols != a.rows)
        return -2;
    DMatrix transposed(a.cols, a.rows);
    for (int r = 0; r < a.rows; ++r)
        for (int c = 0; c < a.cols; ++c)
            At(transposed, c, r) = At(a, r, c);
    CopyElements(transposed, b);
    return 1;
}

int EinheitsMatrix(DMatrix& m, int n)
{
    m.Create(n, n);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            At(m, r, c) = r == c ? 1.0 : 0.0;
    return 1;
}

int MInvers(const DMatrix& a, DMatrix& r, double tolerance, int iterations)
{
    if (a.rows != a.cols)
        return -1;
    const int n = a.rows;
    if (r.cols != n)
        return -2;
    if (r.rows != n)
        return -3;

    const double s = 1.1 * std::sqrt(MNorm(a));
    DMatrix f(n, n);
    for (int64_t i = 0; i < Elements(a); ++i)
        f.data[i] = a.data[i] / s;
    DMatrix x(n, n);
    MatrixTransponierung(f, x);
    DMatrix identity;
    EinheitsMatrix(identity, n);

    if (tolerance + 1.0 > tolerance) {
        DMatrix residual(n, n);
        for (int step = 0; step < iterations; ++step) {
            const DMatrix xfx = Product(Product(x, f), x);
            DMatrix next(n, n);
            for (int64_t i = 0; i < Elements(next); ++i)
                next.data[i] = 2.0 * x.data[i] - xfx.data[i];
            MatrixSubtraktion(Product(next, f), identity, residual);
            const double error = MNorm1(residual);
            x.Init(next);
            if (error <= tolerance)
                break;
        }
    }
    for (int64_t i = 0; i < Elements(x); ++i)
        r.data[i] = x.data[i] / s;
    return 1;
}

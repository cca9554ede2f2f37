/*
 * Inverts and multiplies row-major matrices in buffers the caller owns, answering 0 for success
 * and a negative code for a bad shape or a singular input. Inversion works inside the output
 * buffer, so out and in may be the same matrix. Multiplication clears its output before it reads
 * the factors and therefore needs an output that overlaps neither.
 */
#include "driver/cameras/MatrixMath.h"

#include <cmath>
#include <new>
#include <utility>
#include <vector>

namespace vyk::driver {

namespace {

constexpr double kSingularPivot = 1e-12;

bool hasData(DMatrixRef m) { return m.data != nullptr && m.rows > 0 && m.columns > 0; }

}  // namespace

int32_t InvertMatrix(DMatrixRef out, DMatrixRef in)
{
    if (!hasData(in) || in.rows != in.columns) {
        return kMatrixNotSquare;
    }
    if (!hasData(out) || out.rows != in.rows || out.columns != in.columns) {
        return kMatrixSizeMismatch;
    }
    const int n = in.rows;
    std::vector<int> used, pivotRow, pivotColumn;
    try {
        used.assign(n, 0);
        pivotRow.assign(n, 0);
        pivotColumn.assign(n, 0);
    } catch (const std::bad_alloc&) {
        return kMatrixNoMemory;
    }
    auto a = [&](int row, int column) -> double& { return out.data[size_t(row) * n + column]; };
    for (int i = 0; i < n * n; ++i) {
        out.data[i] = in.data[i];
    }

    for (int step = 0; step < n; ++step) {
        double largest = 0.0;
        int row = 0;
        int column = 0;
        // Looks for the largest magnitude among the rows and columns that have not yet held a
        // pivot; used marks both, since the swap below brings the pivot row to the pivot column's
        // index.
        for (int j = 0; j < n; ++j) {
            if (used[j] == 1) {
                continue;
            }
            for (int k = 0; k < n; ++k) {
                // >= lets the later of two equal magnitudes win.
                if (used[k] == 0 && std::fabs(a(j, k)) >= largest) {
                    largest = std::fabs(a(j, k));
                    row = j;
                    column = k;
                }
            }
        }
        ++used[column];
        if (row != column) {
            for (int l = 0; l < n; ++l) {
                std::swap(a(row, l), a(column, l));
            }
        }
        pivotRow[step] = row;
        pivotColumn[step] = column;
        if (std::fabs(a(column, column)) <= kSingularPivot) {
            return kMatrixSingular;
        }
        const double inverse = 1.0 / a(column, column);
        // Writing 1 before the scaling leaves the reciprocal in the pivot's place, so the inverse
        // grows inside the same buffer and no identity matrix is carried along. For the 1 x 1
        // matrix 4, the element becomes 1 and then 0.25.
        a(column, column) = 1.0;
        for (int l = 0; l < n; ++l) {
            a(column, l) *= inverse;
        }
        for (int other = 0; other < n; ++other) {
            if (other == column) {
                continue;
            }
            const double factor = a(other, column);
            a(other, column) = 0.0;
            for (int l = 0; l < n; ++l) {
                a(other, l) -= a(column, l) * factor;
            }
        }
    }
    // A row swap made during the elimination corresponds to a column swap of the inverse. The
    // swaps are undone from the last step to the first, because later ones were made on top of
    // earlier ones.
    for (int step = n - 1; step >= 0; --step) {
        if (pivotRow[step] != pivotColumn[step]) {
            for (int k = 0; k < n; ++k) {
                std::swap(a(k, pivotRow[step]), a(k, pivotColumn[step]));
            }
        }
    }
    return 0;
}

int32_t MultiplyMatrix(DMatrixRef out, DMatrixRef a, DMatrixRef b)
{
    if (b.rows != a.columns || out.columns != b.columns || out.rows != a.rows) {
        return kMatrixSizeMismatch;
    }
    if (!hasData(out) || !hasData(a) || !hasData(b)) {
        return kMatrixSizeMismatch;
    }
    for (int j = 0; j < out.rows; ++j) {
        for (int k = 0; k < out.columns; ++k) {
            out.data[size_t(j) * out.columns + k] = 0.0;
        }
    }
    for (int j = 0; j < a.rows; ++j) {
        for (int k = 0; k < b.columns; ++k) {
            double& sum = out.data[size_t(j) * out.columns + k];
            for (int l = 0; l < a.columns; ++l) {
                sum += a.data[size_t(j) * a.columns + l] * b.data[size_t(l) * b.columns + k];
            }
        }
    }
    return 0;
}

}  // namespace vyk::driver

/*
 * Moves samples between a Bayer mosaic and colour planes, and makes smaller images by picking or
 * weighting source samples. The extraction and its reverse walk the same lattice positions. The
 * three reductions that work on whole cells share ForEachCell, which decides which source blocks
 * are used and hands their corners to a lambda that fills one 2 × 2 output cell; the plain and the
 * 2:3 reduction do their own range checks. In the reductions, output samples without a usable
 * source keep what they held, so a caller who needs a defined background has to fill dst first.
 */
#include "imaging/base/BayerEbenen.h"

#include <algorithm>
#include <cstdint>

#include "imaging/base/BayerPhase.h"
#include "imaging/base/PlaneAccess.h"
#include "imaging/base/PlaneSamples.h"

using gravimund::At;
using gravimund::HasSamples;
using gravimund::Put;
using gravimund::bayer::ColumnParity;
using gravimund::bayer::LayoutColour;
using gravimund::bayer::RowParity;

namespace {

// Tests a whole block by its first sample: a negative origin fails as well as a block that hangs
// over the last row or column.
bool Inside(const CI2Matrix* plane, int r, int c, int height, int width)
{
    return r >= 0 && c >= 0 && r + height <= plane->rows && c + width <= plane->cols;
}

bool BothExist(const CI2Matrix* a, const CI2Matrix* b)
{
    return HasSamples(a) && HasSamples(b);
}

// The cells (or blocks) the Bayer subsamplings read: from (row0, column0) at a pitch of 2s, the
// used rows and columns dropping by 2 while they reach beyond s times the output. Calls
// cell(k, l, r, c) for each output cell k, l whose source at (r, c) spans height × width inside
// src and whose 2 × 2 output lies inside dst. false when no row or column is left.
template <class Cell>
bool ForEachCell(int s, int row0, int column0, const CI2Matrix* src, const CI2Matrix* dst, int height, int width,
                 Cell cell)
{
    // Trimming by 2 keeps whole Bayer cells. With s = 2, row0 = 0, 10 source rows and 4 output
    // rows, 10 > 8 lowers the used rows to 8, and the loop below starts cells at rows 0 and 4. The
    // product is taken in 64 bits so that a large step cannot overflow it.
    int usedRows = src->rows;
    while (usedRows - row0 > static_cast<int64_t>(s) * dst->rows)
        usedRows -= 2;
    int usedCols = src->cols;
    while (usedCols - column0 > static_cast<int64_t>(s) * dst->cols)
        usedCols -= 2;
    if (usedRows < 2 || usedCols < 2)
        return false;
    for (int k = 0; row0 + 2 * s * k < usedRows; ++k)
        for (int l = 0; column0 + 2 * s * l < usedCols; ++l) {
            // The pitch 2s is even, so each block starts on the same mosaic colour as the one at
            // (row0, column0).
            const int r = row0 + 2 * s * k;
            const int c = column0 + 2 * s * l;
            // The loop limits bound only where a block starts. A negative origin, a block running
            // over the edge or an odd last output row is caught here, and that output cell is left
            // alone.
            if (Inside(src, r, c, height, width) && Inside(dst, 2 * k, 2 * l, 2, 2))
                cell(k, l, r, c);
        }
    return true;
}

}  // namespace

int ExtractFarbeAusBayermatrix(int p, const CI2Matrix* mosaic, CI2Matrix* plane)
{
    if (!BothExist(mosaic, plane) || plane->rows < mosaic->rows / 2 || plane->cols < mosaic->cols / 2)
        return -1;
    // Halving rounds down, so the last row or column of an odd-sized mosaic is left out: 5 rows
    // give 2 plane rows, read from rows 0 and 2 or from 1 and 3.
    for (int k = 0; k < mosaic->rows / 2; ++k)
        for (int j = 0; j < mosaic->cols / 2; ++j)
            Put(plane, k, j, At(mosaic, RowParity(p) + 2 * k, ColumnParity(p) + 2 * j));
    return 0;
}

int CopyFarbeInBayermatrix(int p, const CI2Matrix* plane, CI2Matrix* mosaic)
{
    // The positions of the mosaic's whole cells, those ExtractFarbeAusBayermatrix reads, so that
    // the two undo each other for every phase.
    if (!BothExist(mosaic, plane))
        return -1;
    const int rows = mosaic->rows / 2;
    const int cols = mosaic->cols / 2;
    // Checked before the first write, so a plane that is too small leaves the mosaic as it was.
    if (plane->rows < rows || plane->cols < cols)
        return -1;
    for (int k = 0; k < rows; ++k)
        for (int j = 0; j < cols; ++j)
            Put(mosaic, RowParity(p) + 2 * k, ColumnParity(p) + 2 * j, At(plane, k, j));
    return 0;
}

int CopyBayermatrixToRGB(int t, const CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue)
{
    CI2Matrix* planes[3] = {red, green, blue};
    // Runs ahead of the checks: planes that have samples are zeroed even if the mosaic or another
    // plane is missing.
    for (CI2Matrix* plane : planes)
        if (HasSamples(plane))
            std::fill(plane->data, plane->data + gravimund::SampleCount(plane->rows, plane->cols), uint16_t{0});
    if (!HasSamples(mosaic) || !HasSamples(red) || !HasSamples(green) || !HasSamples(blue))
        return 1;
    int rows = std::min(red->rows, mosaic->rows);
    int cols = std::min(red->cols, mosaic->cols);
    for (const CI2Matrix* plane : {green, blue}) {
        rows = std::min(rows, plane->rows);
        cols = std::min(cols, plane->cols);
    }
    // Admits complete cells alone: with 5 common rows the cells start at rows 0 and 2, and row 4
    // stays 0.
    for (int r = 0; r + 1 < rows; r += 2)
        for (int c = 0; c + 1 < cols; c += 2)
            for (int y = r; y < r + 2; ++y)
                for (int x = c; x < c + 2; ++x)
                    Put(planes[static_cast<int>(LayoutColour(t, y, x))], y, x, At(mosaic, y, x));
    return 1;
}

int BildUnterAbtastung(int step, int row0, int column0, const CI2Matrix* src, CI2Matrix* dst)
{
    if (step < 2)
        return -1;
    if (!BothExist(src, dst) || dst->rows <= 0 || dst->cols <= 0)
        return -2;
    for (int k = 0; k < dst->rows; ++k) {
        // Taken in 64 bits, since k × step may exceed an int. Rows grow with k, so the first one
        // past the end finishes the loop, while rows before the image are passed over: row0 = −3
        // with step 2 first writes at k = 2, from row 1.
        const int64_t r = row0 + int64_t{k} * step;
        if (r >= src->rows)
            break;
        if (r < 0)
            continue;
        for (int l = 0; l < dst->cols; ++l) {
            const int64_t c = column0 + int64_t{l} * step;
            if (c >= src->cols)
                break;
            if (c >= 0)
                Put(dst, k, l, At(src, static_cast<int>(r), static_cast<int>(c)));
        }
    }
    return 0;
}

int BildUnterAbtastung_2_3(int row0, int column0, const CI2Matrix* src, CI2Matrix* dst)
{
    if (!BothExist(src, dst) || dst->rows <= 0 || dst->cols <= 0)
        return -2;
    // The output size that the source after the origin can supply, capped by dst. An origin beyond
    // the end gives no positive size, and the loops do not run.
    const int width = std::min<int64_t>(dst->cols, (int64_t{src->cols} - column0) * 2 / 3);
    const int height = std::min<int64_t>(dst->rows, (int64_t{src->rows} - row0) * 2 / 3);
    int usedCols = width * 3 / 2;
    int usedRows = height * 3 / 2;
    while (usedRows > 0 && usedRows + row0 + 3 > src->rows)
        --usedRows;
    while (usedCols > 0 && usedCols + column0 + 3 > src->cols)
        --usedCols;
    for (int k = 0; 3 * k < usedRows; ++k) {
        for (int l = 0; 3 * l < usedCols; ++l) {
            const int y = row0 + 3 * k;
            const int x = column0 + 3 * l;
            if (!Inside(src, y, x, 3, 3))
                continue;
            const auto s = [&](int dy, int dx) { return At(src, y + dy, x + dx); };
            const int centre = s(1, 1);
            // The nested factors add up to 16, so the shift by 4 preserves a flat block: at 100
            // each value is (500 × 3 + 100) >> 4 = 100.
            const int values[2][2] = {
                {((s(0, 1) + 3 * s(0, 0) + s(1, 0)) * 3 + centre) >> 4,
                 ((s(0, 1) + 3 * s(0, 2) + s(1, 2)) * 3 + centre) >> 4},
                {((s(2, 1) + 3 * s(2, 0) + s(1, 0)) * 3 + centre) >> 4,
                 ((s(2, 1) + 3 * s(2, 2) + s(1, 2)) * 3 + centre) >> 4},
            };
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                    if (2 * k + dy < dst->rows && 2 * l + dx < dst->cols)
                        Put(dst, 2 * k + dy, 2 * l + dx, values[dy][dx]);
        }
    }
    return 0;
}

int BayerUnterAbtastung(int step, int row0, int column0, const CI2Matrix* src, CI2Matrix* dst)
{
    if (step < 2)
        return -1;
    if (!BothExist(src, dst))
        return -2;
    // Asks for only 2 × 2 source samples per cell, so the last cell may sit right at the edge
    // although the pitch is 2 × step.
    const bool any = ForEachCell(step, row0, column0, src, dst, 2, 2, [&](int k, int l, int r, int c) {
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx)
                Put(dst, 2 * k + dy, 2 * l + dx, At(src, r + dy, c + dx));
    });
    return any ? 0 : -2;
}

int BayerUnterAbtastung2(int n, int row0, int column0, const CI2Matrix* src, CI2Matrix* dst)
{
    if (n < 2)
        return -1;
    if (!BothExist(src, dst))
        return -2;
    const bool any = ForEachCell(n, row0, column0, src, dst, 2 * n, 2 * n, [&](int k, int l, int r, int c) {
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx) {
                int64_t sum = 0;
                // The stride of 2 inside the block stays on one colour. For n = 2 the offsets are
                // 0 and 2, and samples 10, 11, 12 and 14 give 47 / 4 = 11, truncated.
                for (int j = 0; j < n; ++j)
                    for (int i = 0; i < n; ++i)
                        sum += At(src, r + 2 * j + dy, c + 2 * i + dx);
                Put(dst, 2 * k + dy, 2 * l + dx, static_cast<int>(sum / (int64_t{n} * n)));
            }
    });
    return any ? 0 : -2;
}

int BayerHalbbildAbtastung(int p, int row0, int column0, const CI2Matrix* src, CI2Matrix* dst)
{
    if (!BothExist(src, dst))
        return -2;
    // Only the parity of phase plus origin counts, and it holds for the whole image because the
    // blocks lie 4 samples apart: p = 1, row0 = 0, column0 = 1 gives q = 0.
    const int q = (p + row0 + column0) & 1;
    const bool any = ForEachCell(2, row0, column0, src, dst, 4, 4, [&](int k, int l, int r, int c) {
        const auto b = [&](int y, int x) { return At(src, r + y, c + x); };
        // Either arrangement copies two output samples from single source samples and forms the
        // other two as truncated means of samples 2 apart; q then picks one arrangement.
        const int cell[2][2][2] = {
            {{b(0, 0), (b(0, 1) + b(0, 3)) >> 1}, {(b(3, 0) + b(1, 0)) >> 1, b(3, 2)}},
            {{(b(0, 0) + b(0, 2)) >> 1, b(0, 3)}, {b(3, 1), (b(3, 3) + b(1, 3)) >> 1}},
        };
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx)
                Put(dst, 2 * k + dy, 2 * l + dx, cell[q][dy][dx]);
    });
    return any ? 0 : -2;
}

/*
 * Runs a 3 × 3 filter over an image or a region of it, in two steps that share the object's
 * pointers. Randbehandlung copies the image's border pixels and sets the row pointers and width of
 * the remaining block; Kernfilterung then applies the kernel to that block and uses the pointers
 * up, so it needs a fresh Randbehandlung each time.
 */
#include "imaging/algorithms/CKrmGltFilter000.h"

#include <algorithm>

#include "imaging/algorithms/CKrmGltKerne.h"
#include "imaging/base/CI2Matrix.h"

CKrmGltFilter000::~CKrmGltFilter000() = default;

int CKrmGltFilter000::Filterung(CI2Matrix* newInput, CI2Matrix* newOutput)
{
    if (newInput == nullptr) {
        return 1;
    }
    CBereich whole;
    whole.Init(0, 0, newInput->cols - 1, newInput->rows - 1);
    return FilterungBereich(&whole, newInput, newOutput);
}

int CKrmGltFilter000::FilterungBereich(CBereich* newRegion, CI2Matrix* newInput, CI2Matrix* newOutput)
{
    if (newRegion == nullptr || newInput == nullptr || newOutput == nullptr || newInput->data == nullptr ||
        newOutput->data == nullptr) {
        return 1;
    }
    // An empty region counts as success and is tested before the bounds, so its coordinates may
    // lie outside the image.
    const CBereich& r = *newRegion;
    if (r.lastRow < r.firstRow || r.lastCol < r.firstCol) {
        return 0;
    }
    // The region is read from the input and written from the output's origin: it must lie
    // inside the one and fit the other.
    if (r.firstRow < 0 || r.firstCol < 0 || r.lastRow >= newInput->rows || r.lastCol >= newInput->cols ||
        r.lastRow - r.firstRow + 1 > newOutput->rows || r.lastCol - r.firstCol + 1 > newOutput->cols) {
        return 1;
    }
    input = newInput;
    output = newOutput;
    inputRows = newInput->rows;
    inputColumns = newInput->cols;
    outputColumns = newOutput->cols;
    region.Set(r);
    Randbehandlung();
    Kernfilterung();
    return 0;
}

int CKrmGltFilter000::Randbehandlung()
{
    const std::ptrdiff_t stride = inputColumns;
    const auto in = [&](int row, int column) { return input->data + row * stride + column; };
    // Output positions are relative to the region: with a region starting at row 5, column 7,
    // input pixel (6, 9) goes to output (1, 2).
    const auto out = [&](int row, int column) {
        return output->data + static_cast<std::ptrdiff_t>(row - region.firstRow) * outputColumns +
               (column - region.firstCol);
    };
    for (int row = region.firstRow; row <= region.lastRow; ++row) {
        if (row == 0 || row == inputRows - 1) {
            std::copy_n(in(row, region.firstCol), region.lastCol - region.firstCol + 1, out(row, region.firstCol));
            continue;
        }
        if (region.firstCol == 0) {
            *out(row, 0) = *in(row, 0);
        }
        if (region.lastCol == inputColumns - 1) {
            *out(row, region.lastCol) = *in(row, region.lastCol);
        }
    }
    // Keeps the block one pixel inside the image, so all eight neighbours exist; they may lie
    // outside the region. Rows 0 .. 4 of a 10-row image leave block rows 1 .. 4, and row 4 reads
    // row 5.
    const int firstRow = std::max(region.firstRow, 1);
    const int lastRow = std::min(region.lastRow, inputRows - 2);
    const int firstCol = std::max(region.firstCol, 1);
    const int lastCol = std::min(region.lastCol, inputColumns - 2);
    if (lastRow < firstRow || lastCol < firstCol) {
        // Equal pointers make ForBlock stop at once when the region holds border pixels only.
        inputRow = inputEnd = input->data;
        outputRow = output->data;
        blockWidth = 0;
        return 0;
    }
    inputRow = in(firstRow, firstCol);
    // Uses the same column as inputRow because ForBlock compares for inequality and must land on
    // this address exactly.
    inputEnd = in(lastRow + 1, firstCol);
    outputRow = out(firstRow, firstCol);
    blockWidth = lastCol - firstCol + 1;
    return 0;
}

int CKrmGltFilter000::Kernfilterung()
{
    using namespace gravimund::krmglt;
    ForBlock([](const Nachbarn& n) { return Axial(Messe(n, false, 0, Mittel::Basis)); });
    return 0;
}

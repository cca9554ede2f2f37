#pragma once
// Bayer mosaics whose rows were binned by an odd factor F = 2k + 1: each binned row averages F
// sensor rows, so that its colours are mixed with those of the neighbouring binned row. The class
// simulates such binning, thins mosaics, and un-mixes binned mosaics into a mosaic (two-row
// un-mixing) or into red, green and blue planes (three-colour un-mixing); all but the
// ReconstructionCI7 form also thin the columns by F, so that the output pixels are square.
//
// The phase (0..3) of a binned mosaic says where red lies in its 2 × 2 cells: bit 1 the row,
// bit 0 the column. Three forms place their cells by a table of column steps that skips listed
// defective columns (SetRowDefect); without a list ever given they take the regular step.
//
// Every reconstruction checks that the input holds what its outputs need and otherwise writes
// nothing. An object serves one call at a time.
#include <cstdint>
#include <vector>

#include "gravimund_export.h"
#include "imaging/base/CI2Matrix.h"

class SpaltenDefektVektor;

class GRAVIMUND_API BMBinning {
public:
    // Entries of the column-step table; it grows to the cells of a longer row.
    static constexpr int kTableEntries = 2222;

    BMBinning() = default;
    BMBinning(const BMBinning&) = default;
    BMBinning& operator=(const BMBinning&) = default;
    virtual ~BMBinning();

    // Samples of every row-th row and every step-th column, packed row by row into out's buffer.
    // 1 (nothing written) when step ≤ 1 and rowStep < 2, for a step below 1 or an out buffer too
    // small; else 0.
    virtual int Thinning(CI2Matrix* in, CI2Matrix* out, int step, int rowStep);
    // Each output row the truncated mean of count input rows. 1 (nothing written) unless count is
    // odd and at least 3 and in holds out.rows × count rows of out's width; else 0.
    virtual int CreateBinning(CI2Matrix* in, CI2Matrix* out, int count);
    // A mosaic from cells of 2 rows × 2F columns by the kernel's un-mixing.
    virtual void Reconstruction(CI2Matrix* in, CI2Matrix* out, int phase);
    // One 2 × 2 block of each plane per cell of 2 rows × 2F columns (CI3: cells by the table).
    virtual void ReconstructionCI1(CI2Matrix* in, CI2Matrix* blue, CI2Matrix* green, CI2Matrix* red, int phase);
    // One pixel per input row and F columns, the cell roles following each cell's own phase; the
    // last row copies the one above (CI4: column steps by the table).
    virtual void ReconstructionCI2(CI2Matrix* in, CI2Matrix* blue, CI2Matrix* green, CI2Matrix* red, int phase);
    virtual void ReconstructionCI3(CI2Matrix* in, CI2Matrix* blue, CI2Matrix* green, CI2Matrix* red, int phase);
    virtual void ReconstructionCI4(CI2Matrix* in, CI2Matrix* blue, CI2Matrix* green, CI2Matrix* red, int phase);
    // A mosaic by two-row un-mixing of columns 0 and 1 of each cell, odd sizes included (CI6:
    // cells by the table).
    virtual void ReconstructionCI5(CI2Matrix* in, CI2Matrix* out, int phase);
    virtual void ReconstructionCI6(CI2Matrix* in, CI2Matrix* out, int phase);
    // ReconstructionCI2 without column thinning; the last column and row copy their neighbours.
    virtual void ReconstructionCI7(CI2Matrix* in, CI2Matrix* blue, CI2Matrix* green, CI2Matrix* red, int phase);

    // Each setter rebuilds the table of the current mode.
    void SetFactor(int factor);
    int GetFactor() const { return factor_; }
    void SetMode(int mode);
    int GetMode() const { return mode_; }
    // The columns of the list's entries, in ascending order; null forgets the list.
    void SetRowDefect(SpaltenDefektVektor* list);
    // The column steps of cells step apart with the defective columns skipped; nothing without a
    // list.
    void CalculateIncrement(int step);
    // The current table (empty before a first computation).
    const std::vector<int>& Increments() const { return increments_; }

    // Upper limit of every output; the caller sets it before each call.
    uint16_t highest = 0xFFFF;

private:
    // Two-row un-mixing: the upper and the lower output of one column.
    int Upper(int u, int v) const;
    int Lower(int u, int v) const;
    // The table of the mode's step when the mode differs (or the table is shorter than cells).
    void UseTable(int mode, int cells);
    // First column of each of n cells of a row: regular steps, or the table's steps when
    // tabled and a table of at least n entries is there; in a buffer kept between calls.
    const std::vector<int64_t>& CellColumns(int n, int64_t step, bool tabled);
    // The planes of the block forms (CI1, CI3), of the pixel forms (CI2, CI4, CI7) and the
    // mosaic of the two-row forms (CI5, CI6).
    void Blocks(CI2Matrix* in, CI2Matrix* blue, CI2Matrix* green, CI2Matrix* red, int phase, bool tabled);
    void Pixels(CI2Matrix* in, CI2Matrix* blue, CI2Matrix* green, CI2Matrix* red, int phase, int64_t step,
                bool tabled);
    void TwoRowMosaic(CI2Matrix* in, CI2Matrix* out, bool tabled);
    // The table's step in a mode (0 in a mode without a table).
    int ModeStep(int mode) const;

    // Kernel of Reconstruction (1, 2 or 3).
    int kernel_ = 3;
    int factor_ = 5;
    int mode_ = 1;
    bool listGiven_ = false;
    int tableCells_ = kTableEntries;
    std::vector<int> increments_;
    std::vector<int> defects_;
    std::vector<int64_t> columns_;
};

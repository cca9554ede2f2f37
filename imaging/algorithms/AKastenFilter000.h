#pragma once
// The mean of a 2n × 2n box around every sample of a 16-bit image: the box is not centred, it
// covers n − 1 samples before and n after in each direction. Borders are mirrored with the edge
// sample repeated (index −k reads k − 1, L − 1 + k reads L − k). One pass: horizontal box sums of
// each row into a ring of 2n + 1 rows, running vertical sums per column, integer division by
// (2n)². The vertical sums are kept in 64 bits, so wide boxes cannot overflow.
#include <cstdint>
#include <vector>

#include "gravimund_export.h"

class CI2Matrix;

class GRAVIMUND_API AKastenFilter000 {
public:
    AKastenFilter000() = default;
    AKastenFilter000(const AKastenFilter000&) = default;
    AKastenFilter000& operator=(const AKastenFilter000&) = default;
    virtual ~AKastenFilter000();

    // Filters src into dst. Returns 1; raises the int 8 (sizes differ), 7 (n ≤ 0, columns − 2 <
    // 2n or rows − 2 < 2n) or 2 (memory) with nothing written.
    virtual int KastenMittelung(int n, const CI2Matrix* src, CI2Matrix* dst);
    // Checks sizes and n, derives the constants, allocates the cleared ring and column sums. 1.
    virtual int ParameterInitUndCheck();
    // Frees the ring and the column sums. 1.
    virtual int ParameterExit();
    // The passes, one source row (or for ZeilenFilter3 one output row) each; each returns 1:
    // rows 0 .. n − 2 into the ring and the column sums; row n − 1 doubles the sums (the
    // mirrored rows above row 0); row n completes output row 0; then one output row per source
    // row up to the last; ZeilenFilter3 the last n output rows from the ring.
    virtual int ZeilenFilter0();
    virtual int ZeilenFilter1();
    virtual int ZeilenFilter1_2();
    virtual int ZeilenFilter2();
    virtual int ZeilenFilter3();

    const CI2Matrix* source = nullptr;
    CI2Matrix* target = nullptr;
    int rows = 0;
    int columns = 0;
    int sourceRow = 0;  // the next source row a pass reads
    int targetRow = 0;  // the next output row written
    int ringLength = 0;
    std::vector<int32_t> ring;  // 2n + 1 rows of horizontal box sums, source row r at r mod (2n + 1)
    std::vector<int64_t> columnSums;
    int n = 0;
    int nMinus1 = 0;
    int size = 0;
    int64_t divisor = 0;

private:
    // The row's horizontal box sums into the ring slot of source row r; returns that slot.
    const int32_t* StoreRow(int r);
    const int32_t* RingRow(int r) const;
    void AddRow(const int32_t* row);
    // Column sums += entering − leaving, then the output row.
    void SlideAndWrite(const int32_t* entering, const int32_t* leaving);
    void WriteRow();
};

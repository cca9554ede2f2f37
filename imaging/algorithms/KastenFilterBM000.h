#pragma once
// Box mean of a Bayer mosaic, each of the four colours over its own (2r+1) × (2r+1) window of
// same-colour samples (neighbours two pixels apart, mirrored about the first and last sample of
// each colour). Only the even part of the image is filtered; an odd last row or column is
// copied unchanged.
#include <cstdint>

#include "gravimund_export.h"
#include "imaging/algorithms/BoxSums.h"

class CI2Matrix;

class GRAVIMUND_API KastenFilterBM000 {
public:
    KastenFilterBM000() = default;
    KastenFilterBM000(const KastenFilterBM000&) = default;
    KastenFilterBM000& operator=(const KastenFilterBM000&) = default;
    virtual ~KastenFilterBM000();

    // Returns 1, or the negative code of ParameterInitUndCheck with nothing written; raises the
    // int 2 when the memory cannot be had.
    virtual int KastenMittelung(int radius, CI2Matrix* input, CI2Matrix* output);
    // 1; -1 sizes differ, -2 r < 1, -3 4r+2 beyond the even column count, -4 the same for rows.
    virtual int ParameterInitUndCheck();
    virtual int ParameterExit();
    // One row of the phase for the even (parity 0) or odd rows, each with its own column sums.
    // Each returns 1.
    virtual int ZeilenFilter0(int parity);
    virtual int ZeilenFilter1(int parity);
    virtual int ZeilenFilter2(int parity);
    virtual int ZeilenFilter3(int parity);
    // The last input row, or the last input column, copied into the output. Return 1.
    virtual int CopyLetzteZeile();
    virtual int CopyLetzteSpalte();

    CI2Matrix* input = nullptr;
    CI2Matrix* output = nullptr;
    int rows = 0;
    int columns = 0;
    int evenRows = 0;
    int evenColumns = 0;
    const uint16_t* inputRow = nullptr;
    uint16_t* outputRow = nullptr;

private:
    // The running sums of the even and of the odd rows, narrow or wide.
    template <typename Sum>
    struct Parities {
        gravimund::box::ColumnSums<Sum> rows[2];
    };
    void Step(int phase, int parity);
    template <typename Sum>
    void Step(Parities<Sum>& sums, int phase, int parity);

    Parities<int32_t> narrowSums_;
    Parities<int64_t> wideSums_;
    bool wide_ = false;

public:
    int radius = 0;
    int window = 0;
    int windowArea = 0;
    int twiceRadius = 0;
};

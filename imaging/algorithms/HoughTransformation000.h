#pragma once
// The straight-line Hough transform of a 16-bit image: every marked pixel votes, for each of n
// directions θi = i·π/n, for the distance bin of the line through it. The votes go into the
// caller's matrix, one row per direction and one column per distance bin (distance 0 in the
// middle column), 16-bit and wrapping. Sine and cosine are integer tables scaled by 2^shift; the
// distance products are formed in 64 bits, so pixels far from the centre vote correctly too.
#include <cstdint>
#include <memory>

#include "gravimund_export.h"

class CI2Matrix;

class GRAVIMUND_API HoughTransformation000 {
public:
    HoughTransformation000() = default;
    HoughTransformation000(const HoughTransformation000&) = delete;
    HoughTransformation000& operator=(const HoughTransformation000&) = delete;
    virtual ~HoughTransformation000();

    // Votes every pixel of img whose sample is not 0 and either value < 0 or the sample equals
    // value. 0; 1 when the vote matrix's row count cannot be used as the direction count.
    virtual int BerechnungGeradenVotivmatrix(int value, const CI2Matrix* img, CI2Matrix* votes);
    // New tables for n directions: cos and sin of i·π/n times 2^shift, truncated. 0; 1 when n < 1,
    // shift is outside 0 … 30 (tables kept) or the memory is missing (then left without tables).
    virtual int InitWinkelVektoren(int n, int shift);
    // Frees the tables; n = 0. 0.
    virtual int ResetWinkelVektoren();
    // Clears the votes and rebuilds the tables when the matrix's rows differ from n. 0, or 1.
    virtual int InitVotivMatrix(CI2Matrix* votes);
    // One vote per direction for pixel (x column, y row); distances outside the matrix are
    // dropped. 0.
    virtual int AddPixelToVotivmatrix(int x, int y);
    // ints[0] directions, ints[1] shift: the tables are rebuilt only when they change. 0.
    virtual int SetParameter(const int* ints, const double* doubles);
    virtual int GetParameter(int* ints, double* doubles);

    int nWinkel = 0;
    int shift = 0;
    std::unique_ptr<int32_t[]> cosTabelle;
    std::unique_ptr<int32_t[]> sinTabelle;
    int cx = 0;
    int cy = 0;
    int distanzMitte = 0;
    uint16_t* votes = nullptr;
    int voteColumns = 0;
    int voteRows = 0;
};

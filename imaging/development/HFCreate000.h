#pragma once
// HighFrame builders that average row pairs: from every block of input rows they make one output
// cell row pair, each output row the truncated mean of two input rows of the same colours. The
// output starts with the colour of pattern offset 0 and keeps the input's columns.
//   HFCreate000: blocks of 12 rows, output rows from rows 0 + 2 and 7 + 9.
//   HFCreate001: blocks of 16 rows, output rows from rows 0 + 4 and 9 + 13.
#include <cstdint>

#include "gravimund_export.h"
#include "imaging/development/HighFrameState.h"

class GRAVIMUND_API HFCreate000 {
public:
    HFCreate000() = default;
    HFCreate000(const HFCreate000&) = delete;
    HFCreate000& operator=(const HFCreate000&) = delete;
    virtual ~HFCreate000();

    // Clamps the region in the caller's object and builds the output. 1; -1 with nothing written
    // when a plane is missing or the output has fewer rows or columns than the region yields.
    virtual int Create(CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output, int bayerOffset);

protected:
    // Start cell, rows and columns to process, strides. Returns the size report: bit 0 the output
    // has fewer columns than the input, bit 1 fewer rows than a sixth (HFCreate001: an eighth).
    virtual int Vorbereiten(int bayerOffset);
    virtual void Beginne();
    virtual void ZeileBeginnen();
    virtual void NaechsteZelle();
    virtual void NaechsteZeile();
    virtual void ZelleBerechnen();

    // The shared part of Vorbereiten: rows rounded down to even, then less trim.
    int Prepare(int bayerOffset, int trim, int blockHeight, const int (&rows)[4], int rowDivisor);

    HighFrameState state_;
    int blockHeight_ = 0;
    int64_t rowOffsets_[4] = {};  // the four rows a block averages, as multiples of the stride
    const uint16_t* inCell_ = nullptr;
    uint16_t* outCell_ = nullptr;
};

class GRAVIMUND_API HFCreate001 : public HFCreate000 {
public:
    ~HFCreate001() override;

protected:
    int Vorbereiten(int bayerOffset) override;
};

#pragma once
// HighFrame builders that keep row pairs: from every block of input rows two rows are copied into
// the next two output rows. The output starts with the colour of pattern offset 0 and keeps the
// input's columns.
//   HFCreate002: blocks of 4 rows, rows 0 and 1 (HFCreate003 copies them two values at a time).
//   HFCreate005: blocks of 8 rows, rows 0 and 3.
//   HFCreate008: blocks of 10 rows, rows 0 and 5.
#include <cstdint>

#include "gravimund_export.h"
#include "imaging/development/HighFrameState.h"

class GRAVIMUND_API HFCreate002 {
public:
    HFCreate002() = default;
    HFCreate002(const HFCreate002&) = delete;
    HFCreate002& operator=(const HFCreate002&) = delete;
    virtual ~HFCreate002();

    // Clamps the region in the caller's object and builds the output. 1 (HFCreate008: 0); -1 with
    // nothing written when a plane is missing or the output has fewer rows or columns than the
    // region yields.
    virtual int Create(CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output, int bayerOffset);

protected:
    // Start cell, rows and columns to process, strides. Returns 0.
    virtual int Vorbereiten(int bayerOffset);
    virtual void Beginne();
    virtual void NaechsteZeile();

    int Prepare(int bayerOffset, int rowMultiple, int blockHeight, int secondRow);
    // The loop shared by the variants; copy(from, to, count) moves one row. 0 or -1.
    template <class Copy>
    int Build(CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output, int bayerOffset, Copy copy);

    HighFrameState state_;
    int blockHeight_ = 0;
    int64_t secondRowOffset_ = 0;  // the second kept row, as a multiple of the stride
};

class GRAVIMUND_API HFCreate003 : public HFCreate002 {
public:
    ~HFCreate003() override;
    int Create(CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output, int bayerOffset) override;

protected:
    virtual void KopiereWerte(const uint16_t* from, uint16_t* to, int count);
};

class GRAVIMUND_API HFCreate005 : public HFCreate002 {
public:
    ~HFCreate005() override;
    int Create(CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output, int bayerOffset) override;

protected:
    int Vorbereiten(int bayerOffset) override;
};

class GRAVIMUND_API HFCreate008 : public HFCreate002 {
public:
    ~HFCreate008() override;
    int Create(CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output, int bayerOffset) override;

protected:
    int Vorbereiten(int bayerOffset) override;
};

#pragma once
// HighFrame builders that bin to half width: every output value is the truncated mean of four
// same-colour input values (two rows × columns j and j + 2). They shrink the rows and columns
// they process to what the output holds. The output starts with the colour of pattern offset 0.
//   HFCreate006: one output row per 5 input rows, from rows 0 and 2; as 5 is odd, consecutive
//                output rows alternate in parity and form a Bayer mosaic again.
//   HFCreate007: two output rows per 20 input rows from 2 rows below the start, from rows 0 + 6
//                and 11 + 15.
#include "gravimund_export.h"
#include "imaging/development/HighFrameState.h"

class GRAVIMUND_API HFCreate006 {
public:
    HFCreate006() = default;
    HFCreate006(const HFCreate006&) = delete;
    HFCreate006& operator=(const HFCreate006&) = delete;
    virtual ~HFCreate006();

    // Clamps the region in the caller's object and builds the output. 0; -1 when a plane is missing.
    virtual int Create(CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output, int bayerOffset);

protected:
    virtual int Vorbereiten(int bayerOffset);
    virtual void Beginne();
    // One output row from rows 0 and 2; then 5 input rows on.
    virtual void ZeileBerechnen();

    HighFrameState state_;
};

class GRAVIMUND_API HFCreate007 {
public:
    HFCreate007() = default;
    HFCreate007(const HFCreate007&) = delete;
    HFCreate007& operator=(const HFCreate007&) = delete;
    virtual ~HFCreate007();

    // Clamps the region in the caller's object and builds the output. 0; -1 when a plane is missing.
    virtual int Create(CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output, int bayerOffset);

protected:
    virtual int Vorbereiten(int bayerOffset);
    virtual void Beginne();
    // One output row from rows 0 and 6; then 11 input rows on.
    virtual void ZeileBerechnen();
    // One output row from rows 0 and 4; then 9 input rows on.
    virtual void ZeileBerechnen2();

    HighFrameState state_;
};

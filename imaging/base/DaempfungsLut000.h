#pragma once
// The damping curve shared by the noise and sharpening filters: flat near 0, so that small
// values (mostly noise) are pushed down, rising with slope 0.5 to count/32 at count/8 and
// joining the identity at count. Users read both members directly.
#include <cstdint>

#include "gravimund_export.h"

class GRAVIMUND_API DaempfungsLut000 {
public:
    DaempfungsLut000() = default;
    DaempfungsLut000(const DaempfungsLut000&) = delete;
    DaempfungsLut000& operator=(const DaempfungsLut000&) = delete;
    virtual ~DaempfungsLut000();

    // Berechne(count) when count differs from the stored count. Returns 0.
    virtual int Aktualisiere(int count);
    // Builds the table of count + 1 entries and stores count; a negative count changes nothing.
    // Returns 0.
    virtual int Berechne(int count);

    int count = 0;
    uint16_t* table = nullptr;
};

#pragma once
// A square-root table and a reciprocal-square-root weight table over the grey values 0..count,
// shared by the noise and sharpening filters. With the knee a, root shift b and weight shift c:
// root[i] = sqrt(i) × 2^b / sqrt(a), so that root[a] = 2^b; weight[i] = 2^c below a and
// 2^c × sqrt(a / i) from a on. Users read the members directly.
#include <cstdint>

#include "gravimund_export.h"

class GRAVIMUND_API WurzelLuts000 {
public:
    WurzelLuts000() = default;
    WurzelLuts000(const WurzelLuts000&) = delete;
    WurzelLuts000& operator=(const WurzelLuts000&) = delete;
    virtual ~WurzelLuts000();

    // Berechne when any of the four values differs from the stored ones. Returns 0.
    virtual int Aktualisiere(int a, int b, int c, int count);
    // Stores the four values and rebuilds both tables with count + 1 entries; a knee of 0 or
    // below counts as 1, and a negative count changes nothing. Returns 0.
    virtual int Berechne(int a, int b, int c, int count);

    int knee = 0;
    int rootShift = 0;
    int weightShift = 0;
    uint16_t* rootTable = nullptr;
    uint16_t* weightTable = nullptr;
    int count = 0x3FFF;
};

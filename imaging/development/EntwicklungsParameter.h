#pragma once
// The parameters every development variant takes: three ints (black offset, largest sample value,
// Bayer offset) and twelve doubles (the white values of red, green and blue, then the colour
// matrix in row order), and what the variants derive from them. The white-balance gain of a
// channel is wmax / w_c, 1 where w_c is not positive.
#include <cstdint>

#include "imaging/development/FarbTransformation_3x3.h"

namespace gravimund::development {

inline constexpr int kIntParameter = 3;
inline constexpr int kDoubleParameter = 12;
// Description lines lie in slots of this many characters.
inline constexpr int kBeschreibungsZeile = 80;

struct EntwicklungsParameter {
    int black = 0;
    int max = 16383;
    int offset = 0;
    double whites[3] = {};
    double colour[9] = {};
    // Colour matrix × the diagonal of the white-balance gains; the identity until set.
    double combined[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

    // Stores the arrays and derives the combined matrix. 1 (nothing stored) when an array is
    // missing, else 0.
    int Set(const int* ints, const double* doubles);
    // The values as set, never the combined matrix. 1 when an array is missing, else 0.
    int Get(int* ints, double* doubles) const;

    // The largest white value, taken as 1 when it is not positive.
    double WhiteMax() const;
    // trunc(w_c · max / wmax) per channel.
    FarbClipLevels ClipLevels() const;
    // trunc(wmax / w_c · 1024) per channel, 1024 where w_c is not positive.
    void GainsQ10(int gains[3]) const;
    // The checkerboard phase of the colour sites: 1 for Bayer offsets 0 and 3, 0 for 1 and 2.
    int GreenPhase() const;
    // Right shift that brings max + 1 to 256 or less.
    int Shift8() const;
};

// Truncation toward zero kept inside the int range (NaN gives 0): a tiny white value or a huge
// matrix entry stays defined.
int Truncated(double value);

// Writes 3 and 12. 0.
int ParameterLen(int* ints, int* doubles);

// Packs `count` description lines of kBeschreibungsZeile characters each into text.
int Beschreibung(int capacity, int* length, char* text, const char (*lines)[kBeschreibungsZeile], int count);

// The data record's four pointer-sized slots: green work plane, half-size planes, tone table,
// reserved.
struct DatenSatz {
    intptr_t slots[4] = {};
};

}  // namespace gravimund::development

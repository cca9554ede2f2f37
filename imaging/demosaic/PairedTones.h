#pragma once
// The paired correlation of the colour-tone line and its first tone form, for one site and for
// the cells of a row. A site's missing colour is correlated along each diagonal from the two
// diagonal neighbours, guided by a directional green (horizontal and vertical variant); the two
// diagonals are combined by each other's reliability, and the measured and the estimated colour
// become tones over the sum with the guide.
#include <cstddef>
#include <cstdint>

namespace gravimund::demosaic {

// Result (clamped to [minimum, maximum]) and reliability of one paired correlation: guide c
// between or outside lo and hi, values e (at lo's side) and d (at hi's side). T is the
// reciprocal table.
struct Paired {
    int result;
    int reliability;
};
Paired PairedCorrelation(const float* T, int64_t c, int64_t lo, int64_t hi, int64_t e, int64_t d, int minimum,
                         int maximum);

// Two diagonals' estimates, each weighed by the other's reliability, through the reciprocal
// table.
int64_t CombinedDiagonals(const float* T, int64_t e1, int64_t r1, int64_t e2, int64_t r2);

// A tone: value's share of sum in toneScale units (0 for a sum of 0 or less), kept to 16 bits.
inline uint16_t ToneShare(int64_t value, int64_t sum, int64_t toneScale)
{
    return static_cast<uint16_t>(sum > 0 ? toneScale * value / sum : 0);
}

// The first tone form of count cells of a row. Cell i's site is site[2i] in the mosaic, its
// variants' guides a[2i] (horizontal) and a[2i + 1] (vertical) in work plane A; its red tones go
// to red[2i], red[2i + 1] and its blue tones to blue[2i], blue[2i + 1] (the same slots). The
// diagonals run mosaicMinus / mosaicPlus apart in the mosaic and planeMinus / planePlus apart in
// A. redSite: the site measures red (else blue).
struct PairedToneRow {
    const uint16_t* site;
    const uint16_t* a;
    uint16_t* red;
    uint16_t* blue;
    int count;
    std::ptrdiff_t mosaicMinus;
    std::ptrdiff_t mosaicPlus;
    std::ptrdiff_t planeMinus;
    std::ptrdiff_t planePlus;
    bool redSite;
    int minimum;
    int maximum;
    int toneScale;
    const float* reciprocal;
};
void PairedFirstFormRow(const PairedToneRow& row);

} // namespace gravimund::demosaic

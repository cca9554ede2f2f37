#pragma once
// Black and white shading with reference images, and the white-shading gain image computed from
// a white reference. A gain image holds gains in units of 2^−s (2^s is 1.0). The corrections run
// over `count` samples of the image and its references, clamp to 0 … max and shift arithmetically;
// their products are formed in 64 bits, so large gains of bright samples cannot wrap.
#include <cstdint>

#include "gravimund_export.h"

class CI2Matrix;

// p = clamp(p + offset − black, 0, max).
GRAVIMUND_API void ShadingSchwarz(int64_t count, int max, int offset, uint16_t* image, const uint16_t* black);
// p = clamp(offset + (((p − offset) × gain) >> s), 0, max).
GRAVIMUND_API void ShadingWeiss(int64_t count, int max, int offset, int s, uint16_t* image, const uint16_t* gain);
// p = clamp(offset + ((gain × (p − black)) >> s), 0, max).
GRAVIMUND_API void ShadingSchwarzWeiss(int64_t count, int max, int offset, int s, uint16_t* image,
                                       const uint16_t* black, const uint16_t* gain);

// The reference level of each of the four Bayer sites (even row even column, even row odd
// column, odd row even column, odd row odd column) from histograms of limit + 1 bins: the largest
// level at which at most trunc(count × percentile ÷ 100) of the site's samples lie at or below it.
// Samples above limit count in bin limit. Returns how many samples were above limit.
GRAVIMUND_API int64_t BayerPerzentilWerteBerechnung(const CI2Matrix* white, int limit, double percentile,
                                                    int levels[4]);
// The gain image of a white reference: min(65535, trunc((L_site << s) ÷ max(1, white − black))).
// Returns 2 when the reference has an odd number of rows or columns, 3 when the gain image is of
// another size (or either is missing), writing nothing then; else 1 if a gain was limited to
// 65535 (0 if none) plus twice the count of samples above limit.
GRAVIMUND_API int64_t ShadingGainBild(const CI2Matrix* white, CI2Matrix* gain, int s, int black, int limit,
                                      double percentile);

#pragma once
// Histograms and levels of 16-bit images: plain histograms, percentile levels of the whole image
// or of its four Bayer channels, 2-D colour and log-chromaticity histograms of three-plane images,
// and three estimates of each colour plane's grey level for white balance. Each returns 0; a
// function that refuses its input writes nothing.
#include "gravimund_export.h"

class C3I2Matrizen;
class CI2Matrix;

// min(top + 1, bins) bins; sample v counts in the last of them when it lies beyond. Nothing for
// a missing image or fewer than one bin.
GRAVIMUND_API int Histogramm(const CI2Matrix* image, int top, int bins, int* histogram);
// The level where a walk from top downwards stops: it starts at level top with all n samples
// (counted in bin min(v, top)), takes away each level's count and steps down while more than
// trunc(n · percent / 100) samples remain and the level is above 0. Refused for top < 0.
GRAVIMUND_API int HistogrammPerzentil(const CI2Matrix* image, int top, double percent, int* level);
// The same level for each Bayer channel: even row and even column, even row and odd column, odd
// row and even column, odd and odd. Rows in pairs (an odd last row is left out). Refused for an
// odd column count or top < 0.
GRAVIMUND_API int BayerHistogrammPerzentil(const CI2Matrix* image, int top, double percent, int* levels);
// Three 2-D histograms in the output's planes (d = its column count): with s the smallest shift
// for which d · 2^s ≥ top, each pixel (a, b, c) counts at (row b >> s, column a >> s) of the
// first, (c >> s, a >> s) of the second and (c >> s, b >> s) of the third; counters stop at
// 65534. Refused when an index would fall outside the output.
GRAVIMUND_API int FarbHistogramm2D(int top, const C3I2Matrizen* rgb, C3I2Matrizen* histograms);
// The log-chromaticity histogram in an output of w columns (h = w / 2): pixels whose three values
// lie below top and whose values less black, shifted by s (h · 2^s ≥ top), are above 0 count at
// column L[a'] + h − L[b'], row L[c'] + h − L[b'] (L the logarithm table of h − 1) while it lies
// in 0 … w − 1; counters stop at 65534. Refused when w < 6 or a counted row lies below the
// output.
GRAVIMUND_API int ChromatizitaetsHistogramm(int top, int black, const C3I2Matrizen* rgb, CI2Matrix* histogram);

// Grey levels of the three planes through the logarithm table L of top and its inverse E, over
// the pixels whose three values are non-zero and below top: E of the rounded mean of L, of the
// green-weighted means, or of green's mean plus the mean log differences. 1, 1, 1 when no pixel
// takes part (or the weights sum to 0); refused for top above 65535.
GRAVIMUND_API int WeissSchaetzungLogMittel(int top, const C3I2Matrizen* rgb, double* out);
GRAVIMUND_API int WeissSchaetzungGruenGewichtet(int top, const C3I2Matrizen* rgb, double* out);
GRAVIMUND_API int WeissSchaetzungLogDifferenz(int top, const C3I2Matrizen* rgb, double* out);

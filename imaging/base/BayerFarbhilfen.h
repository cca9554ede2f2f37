#pragma once
// Colour helpers on a Bayer mosaic and its planes: white balance, a smoothed green plane and the
// filling of a colour lattice, colour differences against a green plane and their shrinking,
// removal of isolated peaks, a small sharpening, and half- and quarter-size RGB images. Phases,
// layouts and checkerboard phases as in BayerPhase.h; whites are three doubles, and a channel's
// factor is the largest white over its own (each in single precision).
#include "gravimund_export.h"

class CI2Matrix;
class C3I2Matrizen;

// In place, in single precision: p = black × (1 − k) + k × p for the factor k of the pixel's
// colour in layout t, limited to 0 … max and truncated. 0; -1 a white ≤ 0 or no mosaic (nothing
// written).
GRAVIMUND_API int BayerWeissAbgleich2(CI2Matrix* mosaic, int max, const double* whites, int t, int black);
// The same in 1/1024 fixed point: K = trunc(1024 k), p = ((1024 − K) × black + K × p) >> 10.
GRAVIMUND_API int BayerWeissAbgleich(CI2Matrix* mosaic, int max, const double* whites, int t, int black);
// The single-precision form on three planes with the first, second and third factor. -1 also
// when the planes differ in size.
GRAVIMUND_API int BayerWeissAbgleichKopie(CI2Matrix* first, CI2Matrix* second, CI2Matrix* third, int max,
                                          const double* whites, int black);

// A green plane of the mosaic's size: green sites (4 G + the four diagonals) >> 3, colour sites
// the mean of their four neighbours (two along the border, the row and the column neighbour in a
// corner), green sites of the border copied. 0; 1 the sizes differ or are below 2 × 2.
GRAVIMUND_API int BayerGruenEbene(const CI2Matrix* mosaic, CI2Matrix* green, int p);
// The row forms of these helpers write rows firstRow … endRow − 1 (within the plane) of the whole
// plane's result, reading the rows around them, so that steps that follow one another can run
// a few rows apart while those rows are still in the cache.
GRAVIMUND_API int BayerGruenEbene(const CI2Matrix* mosaic, CI2Matrix* green, int p, int firstRow, int endRow);
// In place: each site diagonal to colour phase p gets the mean of its diagonal neighbours inside
// the plane. 0.
GRAVIMUND_API int BayerGruenLueckenFuellen(CI2Matrix* plane, int p);
// Colour sites: out = mosaic + offset − green; green sites: |mosaic − green|. 0; 1 sizes differ.
GRAVIMUND_API int BayerFarbDifferenz(const CI2Matrix* mosaic, const CI2Matrix* green, CI2Matrix* out, int p,
                                     int offset);
GRAVIMUND_API int BayerFarbDifferenz(const CI2Matrix* mosaic, const CI2Matrix* green, CI2Matrix* out, int p, int offset,
                                     int firstRow, int endRow);
// Colour sites: the difference pulled towards offset by the threshold image's sample, never past
// it; green sites of out are not written. 0; 1 sizes differ.
GRAVIMUND_API int BayerFarbDifferenzInvers(const CI2Matrix* differences, const CI2Matrix* thresholds, CI2Matrix* out,
                                           int p, int offset);
GRAVIMUND_API int BayerFarbDifferenzInvers(const CI2Matrix* differences, const CI2Matrix* thresholds, CI2Matrix* out,
                                           int p, int offset, int firstRow, int endRow);
// In place on the sites with row + column even (checkerboard phase 0) or odd (1), rows 2 … rows
// − 3 and columns 2 … columns − 4: a site more than threshold above or below all eight
// same-colour neighbours at distance 2 gets their sum >> 3. 0.
GRAVIMUND_API int BayerPikFilter(CI2Matrix* mosaic, int p, int threshold);
// In place, row after row: rows above firstRow must hold this filter's result already.
GRAVIMUND_API int BayerPikFilter(CI2Matrix* mosaic, int p, int threshold, int firstRow, int endRow);
// dst = clamp(2p − ((4p + up + down + left + right) >> 3), 0, max) inside, src on the border.
// 0; 1 sizes differ.
GRAVIMUND_API int GaussSchaerfung(const CI2Matrix* src, CI2Matrix* dst, int max);
GRAVIMUND_API int GaussSchaerfung(const CI2Matrix* src, CI2Matrix* dst, int max, int firstRow, int endRow);

// One RGB pixel per 2 × 2 cell around the green of the cell's first row (p's row), from the
// even part of the mosaic. 0; -1 the output is smaller than half the mosaic.
GRAVIMUND_API int BayerZuHalbRGB(int p, const CI2Matrix* mosaic, C3I2Matrizen* rgb);
// The same with colour differences against an interpolated green plane of the mosaic's size.
GRAVIMUND_API int BayerZuHalbRGBKorrigiert(int p, const CI2Matrix* mosaic, const CI2Matrix* green, C3I2Matrizen* rgb);
// As the previous, the differences shrunk by the local mismatch of mosaic and green.
GRAVIMUND_API int BayerZuHalbRGBKorrigiert2(int p, const CI2Matrix* mosaic, const CI2Matrix* green,
                                            C3I2Matrizen* rgb);
// One RGB pixel per 4 × 4 block of layout t. 0; -1 the output is smaller than a quarter.
GRAVIMUND_API int BayerZuViertelRGB(int t, const CI2Matrix* mosaic, C3I2Matrizen* rgb);

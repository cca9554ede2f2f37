#pragma once
// Bayer mosaics taken apart into colour planes and put back, and smaller images: plain
// subsampling by a step, the 2:3 reduction, and subsamplings that keep, average or re-form the
// mosaic's 2 × 2 cells. Phases and layouts as in BayerPhase.h. Only positions inside both images
// are read or written.
#include "gravimund_export.h"

class CI2Matrix;

// plane(k, j) = mosaic(p / 2 + 2k, (p & 1) + 2j) for k < mosaic rows / 2, j < mosaic columns / 2.
// 0; -1 when the plane is smaller than that or an image is missing.
GRAVIMUND_API int ExtractFarbeAusBayermatrix(int p, const CI2Matrix* mosaic, CI2Matrix* plane);
// The reverse, over the same positions; the other mosaic samples are untouched. 0; -1 when the
// plane is smaller than half the mosaic.
GRAVIMUND_API int CopyFarbeInBayermatrix(int p, const CI2Matrix* plane, CI2Matrix* mosaic);
// Clears each plane, then copies every sample of each complete 2 × 2 cell of layout t into the
// plane of its colour at the same position (both greens into green); cells are taken as far as
// the red plane reaches and they fit the mosaic and every plane. Always 1.
GRAVIMUND_API int CopyBayermatrixToRGB(int t, const CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green,
                                       CI2Matrix* blue);
// dst(k, l) = src(row0 + k·step, column0 + l·step) where that lies inside src. 0; -1 step < 2;
// -2 dst has no rows or columns.
GRAVIMUND_API int BildUnterAbtastung(int step, int row0, int column0, const CI2Matrix* src, CI2Matrix* dst);
// 3 × 3 source blocks into 2 × 2 pixels, each weighing its corner 9, the two edge centres next
// to it 3 and the block centre 1, out of 16. 0; -2 dst has no rows or columns.
GRAVIMUND_API int BildUnterAbtastung_2_3(int row0, int column0, const CI2Matrix* src, CI2Matrix* dst);
// Every step-th 2 × 2 cell from (row0, column0) on. 0; -1 step < 2; -2 no source cell.
GRAVIMUND_API int BayerUnterAbtastung(int step, int row0, int column0, const CI2Matrix* src, CI2Matrix* dst);
// Each output cell the mean of n × n source cells, colour by colour, summed in 32 bits. 0; -1
// n < 2; -2 no source cell.
GRAVIMUND_API int BayerUnterAbtastung2(int n, int row0, int column0, const CI2Matrix* src, CI2Matrix* dst);
// One 2 × 2 output cell per 4 × 4 source block, re-formed for the block's Bayer phase p. 0; -2
// no source block.
GRAVIMUND_API int BayerHalbbildAbtastung(int p, int row0, int column0, const CI2Matrix* src, CI2Matrix* dst);

#pragma once
// Free functions of the flickering-pixel work: the same-colour contrast filters of a Bayer frame
// (how strongly a pixel stands out from its eight same-colour neighbours in one direction), the
// block filter of one four-shot plane (a 2 x 2 block brighter or darker than the columns on both
// sides), the extraction of accumulated marks by a threshold, and the dark subtraction that
// corrects the pixels reaching a threshold. They keep no state.
#include "gravimund_export.h"

class CBlemishPixel2;
class CI2Matrix;

// The contrast C(x, y) = |x - y| 1024 / (o + min(x, y)) of every pixel of rows 2 to rows - 3 to
// its eight same-colour neighbours, from column 4 on in pairs of columns whose right neighbours
// lie in the row. 3BM: all eight above Swl and agreeing with the direction its left neighbour
// sets, then the smallest contrast; 4BM: fewer than NachbarR2 failures (a contrast below Swl
// or a disagreeing neighbour), then 1 + the smallest. Both stored as their low 16 bits, 0
// elsewhere. -1 (nothing written) when Offset or Swl is below 1 or the sizes differ; 1 otherwise.
GRAVIMUND_API int BlinkerFilter3BM(int Swl, int Offset, CI2Matrix* in, CI2Matrix* out);
GRAVIMUND_API int BlinkerFilter4BM(int Swl, int Offset, int NachbarR2, CI2Matrix* in, CI2Matrix* out);
// Adds mark at the upper left pixel of every 2 x 2 block that is brighter or darker than the
// columns on both sides (row sums of two rows, their differences against a level of Faktor
// times the middle difference plus the shifted sum). -1 when the sizes differ, 0 otherwise.
GRAVIMUND_API int BlinkerFilter4Shot(int mark, int Faktor, int Shift, CI2Matrix* in, CI2Matrix* out);
// Empties the map's points and appends (row + rowOffset, column + columnOffset) of every pixel
// above threshold, in row-major order. Returns 0.
GRAVIMUND_API int ExtractBlinkerPixel(int threshold, CI2Matrix* image, CBlemishPixel2* map, int columnOffset,
                                      int rowOffset);
// result = image - dark (0 where negative), then every pixel whose image value is at least
// threshold is corrected in result as a point, in row-major order. -1 (result untouched) when
// the sizes differ; 0 otherwise.
GRAVIMUND_API int SchwarzabzugMitBlinkerkorrektur(int threshold, CI2Matrix* image, CI2Matrix* dark,
                                                  CI2Matrix* result);

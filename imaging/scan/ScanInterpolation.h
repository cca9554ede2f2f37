#pragma once
// Edge-directed interpolation of a colour plane C (red or blue) of an assembled scan against
// its green G: at each pixel the direction (horizontal or vertical, distance 2) in which C
// curves less is chosen, and C moves towards G plus the colour difference of that direction's
// neighbours, weighted by C's curvature against a second curvature (G's, or C − G's); results
// limited to [0, maxGrey]. The region-sized forms read C at the region's positions and G and
// the output in the region's size, copy a two-pixel border from C and return 1 with nothing
// written when the region leaves C or G or the output is not region-sized. The direct form
// works in place on the full planes in row order. A shift outside 0..31 counts as 31 or 0.
#include "gravimund_export.h"

class CBereich;
class CI2Matrix;

GRAVIMUND_API int ScanInterpolationHV(const CBereich* region, int maxGrey, const CI2Matrix* colour,
                                      const CI2Matrix* green, CI2Matrix* out);
// Weighted by the colour-difference curvature in place of green's.
GRAVIMUND_API int ScanInterpolationHVGewichtet(const CBereich* region, int maxGrey, const CI2Matrix* colour,
                                               const CI2Matrix* green, CI2Matrix* out);
// Corrects only where green's curvature shifted left by `shift` stays below the colour's.
GRAVIMUND_API int ScanInterpolationSchwelle(const CBereich* region, int maxGrey, int shift, const CI2Matrix* colour,
                                            const CI2Matrix* green, CI2Matrix* out);
// As ScanInterpolationSchwelle in place on colour, against green of the same size, over the
// region (cut to the plane) without its two-pixel border. 1 when the planes differ in size.
GRAVIMUND_API int ScanInterpolationSchwelleDirekt(const CBereich* region, int maxGrey, int shift, CI2Matrix* colour,
                                                  const CI2Matrix* green);

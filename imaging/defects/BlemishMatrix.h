#pragma once
// Drawing a defect map into a 16-bit marker image (non-zero marks a defect pixel) and joining
// the marks of each image column across short gaps. The map merge hands such an image to the
// cluster search.
#include "gravimund_export.h"

class CBlemishPixel;
class CBlemishPixel1;
class CBlemishPixel2;
class CI2Matrix;

// Points, then columns, then rows (each kind overwriting the earlier ones), with the given
// values; the image is not cleared first. Records with a coordinate outside the image are
// skipped. The cluster forms then draw every cluster lying wholly inside the image: its marked
// pixels with the cluster value, the others with the background unless that is negative. The
// level-2 form then draws the double columns with the column value, leaving out a top or bottom
// pixel that would join a mark only on one side. Return 1.
GRAVIMUND_API int ErzeugeBlemishMatrix(CBlemishPixel* map, CI2Matrix* image, int pointValue, int columnValue,
                                       int rowValue);
GRAVIMUND_API int ErzeugeBlemishMatrix(CBlemishPixel1* map, CI2Matrix* image, int pointValue, int columnValue,
                                       int rowValue, int clusterValue, int clusterBackground);
GRAVIMUND_API int ErzeugeBlemishMatrix(CBlemishPixel2* map, CI2Matrix* image, int pointValue, int columnValue,
                                       int rowValue, int clusterValue, int clusterBackground);

// In each column, a gap between two marks at a distance d with 2 <= d < L takes the lower mark's
// value, and a mark less than L rows above the bottom is extended to it; nothing is filled above
// a column's first mark. Returns 1.
GRAVIMUND_API int KorreliereBlemishSpalten(CI2Matrix* image, int L);

#pragma once
// Copying, sorting, combining and cleaning whole defect maps. The combinations work on the
// point, column and row lists of two maps of one image size and keep the pieces of overlapping
// runs apart: the union of (5, 10, 20) and (5, 15, 25) is (5, 10, 14), (5, 15, 20), (5, 21, 25).
#include "gravimund_export.h"

class CBlemishPixel;
class CBlemishPixel1;

// The target's points, columns and rows (the level-1 form also its clusters, masks copied)
// become copies of the source's counted records; counts and image size follow. Return 1.
GRAVIMUND_API int CopyBlemishPixel(CBlemishPixel* source, CBlemishPixel* target);
GRAVIMUND_API int CopyBlemishPixel(CBlemishPixel1* source, CBlemishPixel1* target);
// Points row by row, columns column by column then by first row, rows row by row then by first
// column; the level-1 form also the clusters by descending area. Return 1.
GRAVIMUND_API int SortiereBlemishPixel(CBlemishPixel* map);
GRAVIMUND_API int SortiereBlemishPixel(CBlemishPixel1* map);
// result := the pixels of A or B (Summe), of exactly one of them (Differenz), the points of both
// and the runs both hold identically (Durchschnitt); the result's other lists stay. 1, or 0 for
// maps of different sizes (the result's three lists then empty).
GRAVIMUND_API int SummeBlemishPixel(CBlemishPixel* a, CBlemishPixel* b, CBlemishPixel* result);
GRAVIMUND_API int DifferenzBlemishPixel(CBlemishPixel* a, CBlemishPixel* b, CBlemishPixel* result);
GRAVIMUND_API int DurchschnittBlemishPixel(CBlemishPixel* a, CBlemishPixel* b, CBlemishPixel* result);
// Clusters of one pixel, one column or one row become points, columns and rows; whatever of the
// points, columns and rows lies inside a remaining cluster is set in its bitmap and leaves the
// lists. Returns 1.
GRAVIMUND_API int BlemishClusterReinigung(CBlemishPixel1* map);

#pragma once
// Moving defects between clusters and the other kinds: degenerate clusters become points,
// columns, rows or double columns (from their bitmaps, or from a byte marker image of stride
// bytes per row whose markers are cleared as they are used), the parts of points, columns and
// rows inside cluster boxes are found (and set in the bitmaps), short double columns become
// clusters, and double columns are kept out of the image border.
#include "gravimund_export.h"

class CBlemishPixel2;
class ClusterDefektVektor;
class DoppelSpaltenDefektVektor;
class PunktDefektVektor;
class SpaltenDefektVektor;
class ZeilenDefektVektor;

// Every double column shorter than limit rows becomes a cluster of width 2 (all marked),
// appended to the clusters; the others keep their order; the counts follow. Returns 0.
GRAVIMUND_API int KonvertiereDoppelspaltenToCluster(CBlemishPixel2* map, int limit);

// Clusters of one pixel (points), of width 1 (columns) or height 1 (rows) leave the cluster list
// (the last cluster fills the gap) for one record of the target. Return the records added.
GRAVIMUND_API int ClusterAussortierung(ClusterDefektVektor* clusters, PunktDefektVektor* points);
GRAVIMUND_API int ClusterAussortierung(ClusterDefektVektor* clusters, SpaltenDefektVektor* columns);
GRAVIMUND_API int ClusterAussortierung(ClusterDefektVektor* clusters, ZeilenDefektVektor* rows);
// The same shapes (double columns: width 2), each run of set markers inside the box one record;
// the markers used are cleared (of a double column only the left column's).
GRAVIMUND_API int ClusterAussortierung(ClusterDefektVektor* clusters, PunktDefektVektor* points,
                                       unsigned char* markers, int stride);
GRAVIMUND_API int ClusterAussortierung(ClusterDefektVektor* clusters, SpaltenDefektVektor* columns,
                                       unsigned char* markers, int stride);
GRAVIMUND_API int ClusterAussortierung(ClusterDefektVektor* clusters, ZeilenDefektVektor* rows,
                                       unsigned char* markers, int stride);
GRAVIMUND_API int ClusterAussortierung(ClusterDefektVektor* clusters, DoppelSpaltenDefektVektor* doubleColumns,
                                       unsigned char* markers, int stride);

// For each source record and each cluster box it meets, in list order: the part inside the box
// is set in the bitmap and added to the target (once per cluster). Return the records added.
GRAVIMUND_API int ClusterTrennung(PunktDefektVektor* source, ClusterDefektVektor* clusters,
                                  PunktDefektVektor* target);
GRAVIMUND_API int ClusterTrennung(SpaltenDefektVektor* source, ClusterDefektVektor* clusters,
                                  SpaltenDefektVektor* target);
GRAVIMUND_API int ClusterTrennung(ZeilenDefektVektor* source, ClusterDefektVektor* clusters,
                                  ZeilenDefektVektor* target);

// Removes the double columns in the border of width B of an image of R rows and C columns (the
// last record fills the gap) and cuts the others' rows to B .. R - B - 1. Returns the count left.
GRAVIMUND_API int RandBegrenzung(DoppelSpaltenDefektVektor* doubleColumns, int R, int C, int B);

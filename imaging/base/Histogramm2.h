#pragma once
// Histograms of 16-bit planes in bins of equal width, their evaluation, the narrowest band that
// holds a share of the samples, and sums of histograms. A request of lowest, highest and step
// has n = (highest − lowest) / step + 2 bins in use: bin 0 takes the samples below lowest,
// bin (v − lowest) / step + 1 those from lowest to highest, bin n those above, so the arrays
// need n + 1 entries; entry i of the bin values is lowest − step + i × step. Regions run from
// their first row and column up to, not including, their end row and column.
#include "gravimund_export.h"

class CI2Matrix;

// Fills the first count bin values, clears the first count bins and counts the region. n; 0 when
// the plane is empty, the region does not lie inside it, count < n + 1, step < 1 or highest <
// lowest (nothing is written then).
GRAVIMUND_API int Bild2ByteHistogramm2(const CI2Matrix* plane, int firstRow, int endRow, int firstColumn,
                                       int endColumn, int count, int* binValues, int* histogram, int lowest,
                                       int highest, int step);
// The same per colour of a Bayer mosaic, the start moved to the phase of the Bayer offset (it may
// land one row or column before the one asked for); both greens into one histogram. 0 also when
// an end lies before its start or at or beyond the plane's last row or column, or a start is
// negative.
GRAVIMUND_API int Bild2ByteBayerHistogramm2(const CI2Matrix* plane, int firstRow, int endRow, int firstColumn,
                                            int endColumn, int count, int* binValues, int* red, int* green,
                                            int* blue, int lowest, int highest, int step, int bayerOffset);
// Weighted mean and standard deviation of bins 0 … n − 1 (the bin above the range left out),
// summed in floating point; both 0 for an empty histogram. Returns 1.
GRAVIMUND_API int HistogrammAuswertung2(int n, const int* binValues, const int* histogram, double& mean,
                                        double& deviation);
// The narrowest band of bins between the first filled bins at both ends (each searched among 30
// bins) that holds the share (limited to 0 … 1) of the samples between them. Returns 1.
GRAVIMUND_API int HistogrammBereich2(int n, int* histogram, double share, int& lowerBin, int& upperBin);
// sum[i] = the histograms at i, for i < n. Return 1.
GRAVIMUND_API int HistogrammAdd2(int n, const int* a, const int* b, const int* c, int* sum);
GRAVIMUND_API int HistogrammAdd2(int n, const int* a, const int* b, const int* c, const int* d, int* sum);

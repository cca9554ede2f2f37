#pragma once
// The counting behind the plane histograms (Histogramm2.h), for callers that keep their own
// arrays from one region to the next: a region's samples are added to histograms that are not
// cleared first, and the smallest and largest sample are kept, so that such a caller evaluates
// and clears only the bins the region filled.
#include <array>

class CI2Matrix;

namespace gravimund::histogram {

// The bins of a request of lowest, highest and step: bin 0 below lowest, n above highest.
struct Bins {
    int lowest;
    int highest;
    int step;
    int n;

    int Of(int v) const;
};

// Rows firstRow, firstRow + rowStep … below endRow by columns firstColumn, firstColumn +
// columnStep … below endColumn (each step 1 or 2).
struct Sites {
    int firstRow;
    int endRow;
    int rowStep;
    int firstColumn;
    int endColumn;
    int columnStep;
};

// The smallest and largest sample counted so far; none while smallest > largest.
struct SampleRange {
    int smallest = 65536;
    int largest = -1;
};

// Adds the plane's samples at the sites to histogram and widens range by them.
void Count(const CI2Matrix& plane, const Sites& sites, const Bins& bins, int* histogram, SampleRange& range);

// Whether Bild2ByteHistogramm2 counts this region of the plane (its bin checks aside).
bool RegionFits(const CI2Matrix* plane, int firstRow, int endRow, int firstColumn, int endColumn);
// The same for Bild2ByteBayerHistogramm2.
bool BayerRegionFits(const CI2Matrix* plane, int firstRow, int endRow, int firstColumn, int endColumn);
// The sites of a Bayer region in the order red, green of the red row, green of the blue row,
// blue, the start moved to the phase of the Bayer offset.
std::array<Sites, 4> BayerSites(int firstRow, int endRow, int firstColumn, int endColumn, int bayerOffset);

}  // namespace gravimund::histogram

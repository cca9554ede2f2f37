#pragma once
// The cluster defect searches: every pixel of a row is compared with a running level of its row's
// channel (even and odd offsets: the two colours of a Bayer row), forwards and backwards, and
// marked in a byte marker image when it deviates beyond the mark thresholds; the marks are then
// grouped into regions within a distance and sorted into points, columns, rows (double columns)
// and clusters. BlemishClusterSuche1 searches inside a border of three pixels and appends to a
// level-1 map; the BlemishClusterSuche3 family searches the whole image into a level-2 map,
// reports progress to a monitor (whose abort code it lets pass) and keeps a step log.
// Not thread-safe; an object serves one caller at a time.
#include <cstdint>
#include <vector>

#include "imaging/base/CBereich.h"
#include "imaging/defects/SchrittProtokoll.h"

class AblaufUeberwachung;
class CBlemishPixel1;
class CBlemishPixel2;
class CI2Matrix;
class CTimeTable;
class ClusterDefektVektor;
class DoppelSpaltenDefektVektor;

namespace gravimund::defects {

// The first marked (non-zero) cell of row at or after from, or n.
int NextMarked(const unsigned char* row, int from, int n);

// The state every cluster search shares: the walk, the running levels and thresholds, the
// marker image and the open regions, with the steps that do not differ between the classes.
class ClusterSucheBasis {
public:
    // Thresholds of one channel, in the order of the factors.
    struct Schwellen {
        double upperMark = 0.0;
        double upperNormal = 0.0;
        double lowerMark = 0.0;
        double lowerNormal = 0.0;
    };

    CI2Matrix* image = nullptr;
    int R = 0;
    int C = 0;
    int firstRow = 0;
    int firstColumn = 0;
    int walkedRows = 0;
    int walkedColumns = 0;
    int row = 0;
    int column = 0;
    const uint16_t* rowPixels = nullptr;
    unsigned char* rowMarkers = nullptr;
    unsigned char* marker = nullptr;
    int forwardStart = 0;
    int backwardStart = 0;
    double level[2] = {};
    Schwellen thresholds[2];
    double alpha = 0.8;
    // Upper mark, upper normal, lower mark, lower normal, as fractions of the level.
    double factors[4] = {0.1, 0.4, 0.1, 0.4};
    int distance = 8;
    // Open regions (the array grows beyond its first 30000) and the matches of one pixel.
    struct Region {
        int firstRow = 0;
        int firstCol = 0;
        int lastRow = 0;
        int lastCol = 0;
    };
    std::vector<Region> regions = std::vector<Region>(30000);
    int regionCount = 0;
    std::vector<int> matches = std::vector<int>(30000);
    // The marker image: markerOrigin is image pixel (0, 0); markerStride bytes per row.
    std::vector<unsigned char> markerImage;
    unsigned char* markerOrigin = nullptr;
    int markerStride = 0;

    void FreeMarkers();
    // Frees the marker image when the run ends, also when a step raises.
    struct MarkerRelease {
        ClusterSucheBasis& search;
        ~MarkerRelease() { search.FreeMarkers(); }
    };

protected:
    void RecomputeThresholds(int channel);
    // The running-mean start window over n pixels from p by dir; the offset after it.
    int MeanStart(const uint16_t* p, std::ptrdiff_t dir, int n);
    // Tests pixels from .. n - 1 (by dir) against the running levels; marks set to 1 stay.
    void MeanPass(const uint16_t* p, unsigned char* m, std::ptrdiff_t dir, int from, int n);
    // Whether region i matches the pixel (row, column): its box widened by d holds the pixel and
    // a mark lies in the box within d rows and columns of it.
    bool RegionMatches(const Region& region, int r, int c, int d) const;
    // The same test for a region given as a box.
    int BoxMatches(const CBereich* region, int r, int c, int d) const;
    // The grouping step at (r, c) in marker coordinates.
    void Group(int r, int c, int d);
    // Removes region i (the last one fills its slot); the new count, or -1 beyond the count.
    int RemoveRegion(int i);
    // Closes the regions whose last row lies above limit (all for INT_MAX) into clusters moved
    // back by offset; whether any closed.
    bool CloseRegions(int limit, ClusterDefektVektor* clusters, int offset);
    // A cleared marker image of rows x columns with a border; raises 2 when it cannot be had.
    void AllocateMarkers(int rows, int columns, int border);
    // The marks of a 16-bit marker image: 1 wherever it is non-zero.
    void CopyMarks(const CI2Matrix* marks, int rows, int columns);
    // Row r of the image and its markers in a marker image with the given border.
    void StartRow(int r, int border);
    // The running-mean level model on the current row.
    void MeanForwardStart();
    void MeanForwardPass();
    void MeanBackwardStart();
    void MeanBackwardPass();
    // Degenerate clusters of the map into points, columns, rows (and double columns).
    void SortOut(CBlemishPixel1& target, DoppelSpaltenDefektVektor* doubleColumns);
    // The map's counts from its lists (double columns aside).
    void SetCounts(CBlemishPixel1& target);
};

}  // namespace gravimund::defects

class BlemishClusterSuche1 : public gravimund::defects::ClusterSucheBasis {
public:
    BlemishClusterSuche1() = default;
    virtual ~BlemishClusterSuche1();

    // Marks and groups the image inside a border of three; appends points, columns and rows to
    // the map's lists and replaces its clusters. 1, or 0 without an image or a map.
    virtual int Suchen(CI2Matrix* image, CBlemishPixel1* map);
    virtual int ParameterInitUndCheck();
    virtual int InitPointer();
    virtual int InitMittelwerte();
    virtual int BlemishMarkierung();
    virtual int InitMittelwerteInvers();
    virtual int BlemishMarkierungInvers();
    virtual int BlemishClusterung();
    virtual int ClusterungBereichAussortierung();
    virtual int ClusterungBereichReinigung(int index);
    virtual int BlemishBereichsvergleich(CBereich* region, int row, int column, int distance);
    // Doubles 2-5: the four factors in percent. Return 1.
    virtual int SetParameter(int* ints, double* doubles);
    virtual int GetParameter(int* ints, double* doubles);

    CBlemishPixel1* map = nullptr;
};

class BlemishClusterSuche3 : public gravimund::defects::ClusterSucheBasis {
public:
    explicit BlemishClusterSuche3(AblaufUeberwachung* monitor);
    virtual ~BlemishClusterSuche3();

    // Return 1; raise 2 (no marker image), 6 (a row too narrow for its start windows) or the
    // monitor's abort code, after freeing the marker image.
    virtual int Suchen(CI2Matrix* image, CBlemishPixel2* map);
    virtual int Erzeugen(CI2Matrix* marks, CBlemishPixel2* map);
    // Counts of the pixels' relative levels: bin trunc((d / level + 1) x 1000), clamped to
    // 0 .. n - 1; bin values i. Returns 1, or 0 (nothing written) for n <= 0 or null arrays.
    virtual int SwlHistgramm(CI2Matrix* image, int n, int* binValues, int* counts);
    virtual int ParameterInitUndCheck();
    virtual int ParameterInitUndCheckSwlHist();
    virtual int ParameterExit();
    virtual int InitPointer();
    virtual int InitMittelwerte();
    virtual int BlemishMarkierung();
    virtual int InitMittelwerteInvers();
    virtual int BlemishMarkierungInvers();
    virtual int BlemishSwlHistogramm();
    virtual int BlemishClusterung();
    virtual int ClusterungBereichAussortierung();
    virtual int ClusterungBereichReinigung(int index);
    virtual int BlemishBereichsvergleich(CBereich* region, int row, int column, int distance);
    // Vertical length to the grouping distance, the others to 1; all four to it. Return 1.
    virtual int SetSpaltenKrlLen();
    virtual int SetClusterKrlLen();
    virtual int SetParameter(int* ints, double* doubles);
    virtual int GetParameter(int* ints, double* doubles);
    virtual int GetMaxSendCount(int rows, int columns);

    CTimeTable* GetZeitTabelle() { return log.Table(); }

    CBlemishPixel2* map = nullptr;
    AblaufUeberwachung* monitor;
    int markingInterval = 10000;
    int groupingInterval = 10000;
    // Horizontal, vertical, rising and falling diagonal.
    int lengthH = 8;
    int lengthV = 8;
    int length1 = 8;
    int length2 = 8;
    gravimund::defects::SchrittProtokoll log;

protected:
    // The pixels of one start window (a row needs two) and the marker image's border.
    int window = 10;
    int border = 0;
    // The histogram of SwlHistgramm while it runs.
    int* histogram = nullptr;
    int histogramBins = 0;

    // The geometry of a walk over the whole image; the map emptied and given its size.
    void WalkWholeImage();
    void EmptyMap();
    void SetInterval(int pixels);
    // Raises the monitor's abort code when its callback asks to stop.
    void Count(int pixels);
    // Stores image and map, resets the log and runs the set-up; false without both.
    bool Prepare(CI2Matrix* image, CBlemishPixel2* map);
    // Every row marked forwards and backwards; progress C per row.
    void MarkRows();
    // The bin of a deviation d from level.
    void CountBin(double d, double level);

private:
    // Groups the marks into the map's lists and sets its counts.
    void GroupMarks(bool counting);
};

#pragma once
// Base of the image-shift measurements of a piezo scan: parameters, the three green work planes,
// the edge test, the gradient-threshold calibration, edge marking, progress and timing, and the
// hand-off of the measured pixel positions to the pixel-position calibration. The subclasses
// estimate the shift of one exposure pair. Failures are raised as int codes (2 allocation,
// 9 too few usable data, the monitor's abort code). Not copyable: an object owns its time table
// and, when it made it, its raw-processing facade.
#include <cstdint>
#include <functional>
#include <memory>

#include "gravimund_export.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/scan/EdgeNeighbourhood.h"

class AblaufUeberwachung;
class CBereich_Offset;
class CTimeTable;
class PiezoPxlPos;
class ZaleqInterpolationsInterface;

class GRAVIMUND_API DistanceScanImage002 {
public:
    static constexpr int kDefaultMaxGrey = 16383;
    static constexpr int kPlaneCount = 3;
    static constexpr int kIntCount = 7;
    static constexpr int kDoubleCount = 4;

    // Borrows raw and takes the largest grey value from its set 1999; with null it makes a
    // facade of its own (16383), deleted with the object.
    explicit DistanceScanImage002(ZaleqInterpolationsInterface* raw = nullptr);
    DistanceScanImage002(const DistanceScanImage002&) = delete;
    DistanceScanImage002& operator=(const DistanceScanImage002&) = delete;
    virtual ~DistanceScanImage002();

    // Direction codes 0-800 of the reference plane's edge pixels into the current plane's
    // interior (0 elsewhere); returns the number of marked pixels.
    virtual int KantenMarkierung();
    // Edge marking of one exposure: its green plane over the region into green, the codes into
    // codes (both region-sized, the caller's). Returns the count.
    virtual int KantenMarkierung(CBereich_Offset* region, CI2Matrix* bayer, CI2Matrix* green, CI2Matrix* codes);
    virtual int ParameterInitUndCheck();
    virtual int ParameterExit();
    // Adopts two caller's planes as work planes 0 and 1; they are never released here.
    virtual int ParameterInitUndCheck1(CI2Matrix* a, CI2Matrix* b);
    virtual int ParameterExit1();
    virtual int InitPosAktuell();
    virtual int BerechnePosAbsolut();
    virtual int SchwellenKalibrierung();
    // n + trunc(n × c / 0.707107), limited to 0..2n.
    virtual int GetGradIndex(double c, int n);
    // Progress counts of one PositionsKorrektur: 3 × nx × ny + 2.
    virtual int GetMaxSendCount(int nx, int ny);
    virtual int UpdateZeitTabelle(const char* step);
    virtual int UpdateZeitTabelleUndAblaufUeberwachung(const char* step);
    // Send interval 1 and an empty table; the step counter runs on.
    virtual int InitZeitTabelleUndAblaufUeberwachung(const char* step);
    virtual int SetAblaufUeberwachung(AblaufUeberwachung* monitor);
    // kIntCount ints and kDoubleCount doubles, stored without range checks.
    virtual int SetParameter(int* ints, double* doubles);
    virtual int GetParameter(int* ints, double* doubles);

    int nx = 0;
    int ny = 0;
    CI2Matrix* exposures = nullptr;
    PiezoPxlPos* positions = nullptr;
    PiezoPxlPos* measured = nullptr;
    CBereich_Offset* region = nullptr;
    int exposureCount = 0;
    int rowStartExposure = 0;
    int currentExposure = 0;
    CI2Matrix planes[kPlaneCount];
    double planeMeans[kPlaneCount] = {};
    int rowStartPlane = 0;
    int referencePlane = 0;
    int currentPlane = 1;
    int planeCount = kPlaneCount;
    int maxGrey = kDefaultMaxGrey;
    int squaredThreshold = 1000000;
    int edgeTolerance = 100;
    int lowestDifference = -kDefaultMaxGrey;
    int minEdgePixels = 10000;
    int int3 = 80;
    int minVotes = 0;
    int summaryHalfWidth = 1;
    double limits[4] = {0.0, 255.0, 0.0, 255.0};
    double firstMean = 0.0;
    double currentMean = 0.0;
    int calibrationVariant = 0;
    int fitMethod = 0;
    int fitMethod2 = 0;
    double shiftX = 0.0;
    double shiftY = 0.0;
    AblaufUeberwachung* monitor = nullptr;
    int timeTableCounter = 0;
    std::unique_ptr<CTimeTable> timeTable;
    ZaleqInterpolationsInterface* raw = nullptr;

protected:
    // The largest grey value in use; one of 0 or below (set so on the facade) counts as 16383,
    // so that the histograms have bins.
    int Grey() const;
    // Region rows and columns (0 without a region).
    int RegionRows() const;
    int RegionCols() const;
    // The green plane of a Bayer mosaic over the region into a work plane, and that plane's
    // mean as its plane mean. Returns the mean.
    double GreenPlane(CI2Matrix* mosaic, int plane);
    // Raises 9 when the reference or current plane mean is 0 or below (a black exposure), which
    // the normalised difference q × mean(reference) / mean(current) − p would divide by.
    void CheckMeans() const;
    // Calls f(neighbourhood, normalised) for each interior pixel of the reference plane, with
    // normalised = the current plane's sample there × mean(reference) / mean(current), after
    // CheckMeans.
    template <class F> void ForPairPixels(F&& f) const
    {
        CheckMeans();
        gravimund::scan::ForPair(planes[referencePlane], planes[currentPlane], planeMeans[referencePlane],
                                 planeMeans[currentPlane], f);
    }
    // The scan walk over the stored nx × ny grid (after the work planes are allocated): green
    // plane and threshold of exposure 0, then each further exposure's green plane against its
    // grid neighbour (along the row, or the row start above) and shift() of that pair, chained
    // into the measured pixel positions; ends with the position calibration and its progress.
    // green(k, plane) makes exposure k's green plane with its progress steps.
    void ScanWalk(const std::function<void(int k, int plane)>& green, const std::function<void()>& shift);
    // Stores the arguments of a PositionsKorrektur; raises 9 for a grid or arrays it cannot
    // walk (fewer than 2 columns or 1 row, missing arrays).
    void StoreScan(CBereich_Offset* region, int nx, int ny, CI2Matrix* exposures, PiezoPxlPos* positions,
                   PiezoPxlPos* measured, double* means);
    // The preparation of a pair measurement: work planes, green plane and threshold of first
    // into plane 0, green plane of second into plane 1 (reference 0, current 1).
    void PreparePair(CBereich_Offset* region, CI2Matrix* first, CI2Matrix* second);

    double* means = nullptr;

private:
    void ReleasePlane(int index);

    bool planeOwned_[kPlaneCount] = {};
    std::unique_ptr<ZaleqInterpolationsInterface> ownRaw_;
};

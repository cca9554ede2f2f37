/*
 * Finds the pixel positions of a grid of exposures from the shifts between their green planes, and
 * turns a green plane into edge direction codes. StoreScan notes the caller's arrays,
 * ParameterInitUndCheck allocates the planes, and ScanWalk goes through the exposures with
 * callbacks that fill a plane and set shiftX and shiftY; PreparePair sets up the same state for
 * two images. The methods address planes through rowStartPlane, referencePlane and currentPlane,
 * which must be set before a call that reads them. Unusable input throws the int 9, a failed
 * allocation 2.
 */
#include "imaging/scan/DistanceScanImage002.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "imaging/base/AblaufUeberwachung.h"
#include "imaging/base/BildArithmetik.h"
#include "imaging/base/CBereich.h"
#include "imaging/base/CTimeTable.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"
#include "imaging/scan/EdgeNeighbourhood.h"
#include "imaging/scan/PiezoPxlPos.h"
#include "imaging/scan/PixelPosKalibrierung001.h"
#include "imaging/scan/PixelPosKalibrierung002.h"
#include "imaging/scan/PixelPosKalibrierung003.h"

using gravimund::scan::ForInterior;
using gravimund::scan::IntegerTolerance;
using gravimund::scan::Magnitude;
using gravimund::scan::Neighbourhood;

namespace {

constexpr int kGreenCode = 2133;
constexpr int kGeneralSet = 1999;

// The largest grey value of the facade's general set.
int FacadeMaxGrey(ZaleqInterpolationsInterface& raw)
{
    int ints = 0;
    int doubles = 0;
    // The lengths come first so that the buffers match the set. At least one zeroed int keeps
    // intValues[0] readable, and a result of 0 makes Grey() fall back to kDefaultMaxGrey.
    raw.GetParameterLen(kGeneralSet, &ints, &doubles);
    std::vector<int> intValues(std::max(ints, 1));
    std::vector<double> doubleValues(std::max(doubles, 1));
    raw.GetParameter(kGeneralSet, intValues.data(), doubleValues.data());
    return intValues[0];
}

} // namespace

DistanceScanImage002::DistanceScanImage002(ZaleqInterpolationsInterface* raw_)
    : timeTable(std::make_unique<CTimeTable>()), raw(raw_)
{
    // A facade created here belongs to ownRaw_; one passed in is borrowed, must outlive the
    // object, and supplies maxGrey from its general set.
    if (raw == nullptr) {
        ownRaw_.reset(CreateZaleqInterpolationsInterface(kDefaultMaxGrey));
        raw = ownRaw_.get();
    } else {
        maxGrey = FacadeMaxGrey(*raw);
    }
}

DistanceScanImage002::~DistanceScanImage002()
{
    for (int i = 0; i < kPlaneCount; ++i)
        ReleasePlane(i);
}

int DistanceScanImage002::Grey() const
{
    return maxGrey > 0 ? maxGrey : kDefaultMaxGrey;
}

int DistanceScanImage002::RegionRows() const
{
    return region != nullptr ? region->lastRow - region->firstRow + 1 : 0;
}

int DistanceScanImage002::RegionCols() const
{
    return region != nullptr ? region->lastCol - region->firstCol + 1 : 0;
}

void DistanceScanImage002::ReleasePlane(int index)
{
    // Clear is called just for planes allocated here. Borrowed ones are detached by resetting the
    // fields, so their owner keeps the buffer.
    if (planeOwned_[index])
        planes[index].Clear();
    planeOwned_[index] = false;
    planes[index].rows = 0;
    planes[index].cols = 0;
    planes[index].data = nullptr;
}

int DistanceScanImage002::ParameterInitUndCheck()
{
    // Reads nx, ny and region, which therefore have to be set before this call.
    exposureCount = nx * ny;
    const int rows = RegionRows();
    const int cols = RegionCols();
    if (rows < 1 || cols < 1)
        throw 9;
    for (int i = 0; i < kPlaneCount; ++i) {
        ReleasePlane(i);
        if (planes[i].Create(rows, cols) != 0)
            throw 2;
        // Set after Create has succeeded, so a throw halfway leaves flags that match the buffers
        // and the destructor can still release them.
        planeOwned_[i] = true;
        // A failed interpolation leaves a defined (black) plane, not whatever malloc gave.
        std::memset(planes[i].data, 0, sizeof(uint16_t) * static_cast<size_t>(rows) * cols);
    }
    lowestDifference = -Grey();
    return 0;
}

int DistanceScanImage002::ParameterExit()
{
    for (int i = 0; i < kPlaneCount; ++i)
        ReleasePlane(i);
    return 0;
}

int DistanceScanImage002::ParameterInitUndCheck1(CI2Matrix* a, CI2Matrix* b)
{
    // Both planes are walked pixel by pixel together: they must be region-sized buffers.
    const auto fits = [&](const CI2Matrix* m) {
        return m != nullptr && m->data != nullptr && m->rows == RegionRows() && m->cols == RegionCols();
    };
    if (!fits(a) || !fits(b))
        throw 9;
    for (int i = 0; i < 2; ++i)
        ReleasePlane(i);
    // planeOwned_ is false for both after ReleasePlane, so ParameterExit1 lets go of the caller's
    // planes without calling Clear on them.
    planes[0] = *a;
    planes[1] = *b;
    lowestDifference = -Grey();
    return 0;
}

int DistanceScanImage002::ParameterExit1()
{
    for (int i = 0; i < 2; ++i)
        ReleasePlane(i);
    return 0;
}

int DistanceScanImage002::InitPosAktuell()
{
    // Record 0 keeps the pixel position copied here and anchors the chain of shifts that ScanWalk
    // adds to it.
    for (int i = 0; i < nx * ny; ++i)
        measured[i] = positions[i];
    return 0;
}

int DistanceScanImage002::BerechnePosAbsolut()
{
    const double* l = limits;
    switch (calibrationVariant) {
    case 1:
        PixelPosKalibrierung001(l[0], l[1], l[2], l[3]).PiezoPosUpdate(nx, ny, measured, positions);
        break;
    case 2:
        PixelPosKalibrierung002(l[0], l[1], l[2], l[3]).PiezoPosUpdate(nx, ny, measured, positions);
        break;
    case 3:
        PixelPosKalibrierung003(l[0], l[1], l[2], l[3]).PiezoPosUpdate(nx, ny, measured, positions);
        break;
    default:
        // Any variant other than 1 to 3 ends up here, so an unknown number is not an error.
        PixelPosKalibrierung000(l[0], l[1], l[2], l[3]).PiezoPosUpdate(nx, ny, measured, positions);
        break;
    }
    return 0;
}

int DistanceScanImage002::SchwellenKalibrierung()
{
    const int grey = Grey();
    std::unique_ptr<int[]> histogram(new (std::nothrow) int[grey]());
    if (!histogram)
        throw 2;
    int largest = 0;
    // Reads the plane rowStartPlane, which must hold a green image. The squares are summed in
    // double, so large gradients cannot overflow an int on the way to the root.
    ForInterior(planes[rowStartPlane], [&](int64_t, const Neighbourhood& n) {
        const int gx = n.Gx();
        const int gy = n.Gy();
        const int m = Magnitude(static_cast<double>(gx) * gx + static_cast<double>(gy) * gy);
        if (!n.Straight(IntegerTolerance(m, edgeTolerance)))
            return;
        // The histogram has grey entries, so stronger gradients are collected in its last bin.
        const int bin = std::min(m, grey - 1);
        ++histogram[bin];
        largest = std::max(largest, bin);
    });
    // The bin found from the strong end, with minEdgePixels as the criterion, becomes the
    // threshold; it is stored squared because KantenMarkierung compares squared gradients.
    const int i = gravimund::scan::WalkDown(histogram.get(), largest, minEdgePixels);
    squaredThreshold = i * i;
    return 0;
}

int DistanceScanImage002::GetGradIndex(double c, int n)
{
    return gravimund::scan::DirectionBin(c, n, 2 * n);
}

int DistanceScanImage002::KantenMarkierung()
{
    // Reference and current plane must differ, since codes are written while neighbouring grey
    // values are still being read.
    CI2Matrix& current = planes[currentPlane];
    int count = 0;
    ForInterior(planes[referencePlane], [&](int64_t index, const Neighbourhood& n) {
        current.data[index] = 0;
        const int gx = n.Gx();
        const int gy = n.Gy();
        const int s = gx * gx + gy * gy;
        // Comparing squares spares the root for weak gradients and keeps a zero gradient away from
        // the divisions below. A threshold bin of 50 gives 2500, so gx = 30 with gy = 40 is still
        // refused.
        if (s <= squaredThreshold)
            return;
        const int m = Magnitude(s);
        if (!n.Straight(IntegerTolerance(m, edgeTolerance)))
            return;
        const double cx = static_cast<double>(gx) / m;
        const double cy = static_cast<double>(gy) / m;
        int code;
        // The larger component chooses the sector and the smaller one the index within it. gx =
        // 60, gy = −80 with m = 100 gives cx = 0.6, cy = −0.8, hence base 600 plus the index of
        // 0.6; equal components take the other branch.
        if (std::fabs(cy) > std::fabs(cx))
            code = GetGradIndex(cx, 100) + (cy >= 0 ? 200 : 600);
        else
            code = GetGradIndex(cy, 100) + (cx >= 0 ? 0 : 400);
        current.data[index] = static_cast<uint16_t>(code);
        ++count;
    });
    return count;
}

int DistanceScanImage002::KantenMarkierung(CBereich_Offset* region_, CI2Matrix* bayer, CI2Matrix* green,
                                           CI2Matrix* codes)
{
    region = region_;
    // Stands before the try because it throws before it touches a plane, so there is nothing to
    // detach.
    ParameterInitUndCheck1(green, codes);
    try {
        rowStartPlane = 0;
        referencePlane = 0;
        currentPlane = 1;
        // Without Bayer data the green plane is used as the caller filled it.
        if (bayer != nullptr && bayer->data != nullptr)
            raw->InterpolateMitZaehler(kGreenCode, region, bayer, &planes[0]);
        SchwellenKalibrierung();
        const int count = KantenMarkierung();
        ParameterExit1();
        return count;
    } catch (...) {
        ParameterExit1();
        throw;
    }
}

int DistanceScanImage002::GetMaxSendCount(int nx_, int ny_)
{
    return 3 * nx_ * ny_ + 2;
}

int DistanceScanImage002::UpdateZeitTabelle(const char* step)
{
    char text[CTimeTable::kNameLength * 2];
    // A long step name is cut to the buffer instead of running past it.
    std::snprintf(text, sizeof text, "%s : %d %d %d %d ", step, RegionRows(), RegionCols(), 0, 0);
    timeTable->AddEintrag(timeTableCounter, text);
    ++timeTableCounter;
    return 1;
}

int DistanceScanImage002::UpdateZeitTabelleUndAblaufUeberwachung(const char* step)
{
    UpdateZeitTabelle(step);
    // The monitor is optional; each recorded step counts as 1, in line with the interval of 1 set
    // at the start.
    if (monitor != nullptr)
        monitor->UpdatePixelCounter(1);
    return 0;
}

int DistanceScanImage002::InitZeitTabelleUndAblaufUeberwachung(const char* step)
{
    if (monitor != nullptr)
        monitor->SetSendCountIntervall(1);
    timeTable->Reset();
    UpdateZeitTabelleUndAblaufUeberwachung(step);
    return 0;
}

int DistanceScanImage002::SetAblaufUeberwachung(AblaufUeberwachung* monitor_)
{
    monitor = monitor_;
    return 1;
}

int DistanceScanImage002::SetParameter(int* ints, double* doubles)
{
    if (ints != nullptr) {
        edgeTolerance = ints[0];
        minEdgePixels = ints[1];
        minVotes = ints[2];
        int3 = ints[3];
        calibrationVariant = ints[4];
        summaryHalfWidth = ints[5];
        fitMethod = ints[6];
        // One entry sets both methods, while GetParameter returns fitMethod alone.
        fitMethod2 = ints[6];
    }
    if (doubles != nullptr)
        std::copy(doubles, doubles + kDoubleCount, limits);
    return 1;
}

int DistanceScanImage002::GetParameter(int* ints, double* doubles)
{
    if (ints != nullptr) {
        const int values[kIntCount] = {edgeTolerance,      minEdgePixels,    minVotes, int3,
                                       calibrationVariant, summaryHalfWidth, fitMethod};
        std::copy(values, values + kIntCount, ints);
    }
    if (doubles != nullptr)
        std::copy(limits, limits + kDoubleCount, doubles);
    return 1;
}

double DistanceScanImage002::GreenPlane(CI2Matrix* mosaic, int plane)
{
    // The interpolation's own result is not looked at: a plane it left black (also for a
    // missing mosaic) fails on its mean.
    if (mosaic != nullptr && mosaic->data != nullptr)
        raw->InterpolateMitZaehler(kGreenCode, region, mosaic, &planes[plane]);
    double mean = 0.0;
    BildMittelwert(&planes[plane], mean);
    // Kept per plane, so CheckMeans can look up the means by whatever roles the planes have at
    // that moment.
    planeMeans[plane] = mean;
    return mean;
}

void DistanceScanImage002::CheckMeans() const
{
    // Negated so that a NaN mean is refused along with 0.
    if (!(planeMeans[referencePlane] > 0.0) || !(planeMeans[currentPlane] > 0.0))
        throw 9;
}

void DistanceScanImage002::StoreScan(CBereich_Offset* region_, int nx_, int ny_, CI2Matrix* exposures_,
                                     PiezoPxlPos* positions_, PiezoPxlPos* measured_, double* means_)
{
    // nx must be at least 2 because ScanWalk measures a second exposure in each row. The checks
    // come before the assignments, so a refused call leaves the previous scan in place; the
    // pointers are just stored, so the arrays must outlive the walk.
    if (nx_ < 2 || ny_ < 1 || region_ == nullptr || exposures_ == nullptr || positions_ == nullptr ||
        measured_ == nullptr || means_ == nullptr)
        throw 9;
    region = region_;
    nx = nx_;
    ny = ny_;
    exposures = exposures_;
    positions = positions_;
    measured = measured_;
    means = means_;
}

// Chains the exposures by neighbours: along each row, and from one row start to the next. In a 3 ×
// 2 scan, 1 is measured against 0, 2 against 1, 3 against 0, 4 against 3 and 5 against 4, so
// errors add up over few steps.
void DistanceScanImage002::ScanWalk(const std::function<void(int, int)>& green, const std::function<void()>& shift)
{
    const auto next = [](int plane) { return (plane + 1) % kPlaneCount; };
    // Measures the current exposure into the current plane against the reference plane; its
    // pixel position is that of record `from` minus the shift.
    const auto measure = [&](int from) {
        // green has to fill the current plane before shift compares it with the reference and
        // leaves its result in shiftX and shiftY.
        green(currentExposure, currentPlane);
        shift();
        PiezoPxlPos& m = measured[currentExposure];
        // Record `from` must already be final, which the order of the walk ensures. A position of
        // 100 and a shift of 2 give 98.
        m.pixelX = measured[from].pixelX - shiftX;
        m.pixelY = measured[from].pixelY - shiftY;
    };
    InitPosAktuell();
    rowStartPlane = 0;
    rowStartExposure = 0;
    currentExposure = 1;
    // SchwellenKalibrierung reads rowStartPlane, so exposure 0 must be in plane 0 first; the
    // threshold for the walk comes from this image.
    green(0, 0);
    SchwellenKalibrierung();
    UpdateZeitTabelleUndAblaufUeberwachung("SchwellenKalibrierung");
    const int total = nx * ny;
    for (int row = 0; row < ny; ++row) {
        referencePlane = rowStartPlane;
        // The row start keeps its plane until the row is done, because the next row start is
        // measured against it. The other exposures alternate between the two planes after it,
        // which takes at least three planes.
        currentPlane = next(rowStartPlane);
        measure(currentExposure - 1);
        ++currentExposure;
        referencePlane = currentPlane;
        currentPlane = next(currentPlane);
        for (int k = 0; k < nx - 2; ++k) {
            measure(currentExposure - 1);
            ++currentExposure;
            // The exposure just measured becomes the reference, and the older plane is free to be
            // overwritten.
            std::swap(referencePlane, currentPlane);
        }
        // After the last row there is no further row start, and going on would index past the
        // arrays.
        if (currentExposure >= total)
            break;
        referencePlane = rowStartPlane;
        measure(rowStartExposure);
        rowStartExposure = currentExposure;
        ++currentExposure;
        // The new row start now holds the plane to protect, so the next row works in the planes
        // that follow it.
        rowStartPlane = currentPlane;
    }
    BerechnePosAbsolut();
    UpdateZeitTabelleUndAblaufUeberwachung("BerechnePosAbsolut");
}

void DistanceScanImage002::PreparePair(CBereich_Offset* region_, CI2Matrix* first, CI2Matrix* second)
{
    region = region_;
    // The planes must exist before GreenPlane interpolates into them, and their size comes from
    // region. They stay allocated until ParameterExit, a new initialisation or the destructor.
    ParameterInitUndCheck();
    rowStartPlane = 0;
    firstMean = GreenPlane(first, 0);
    // The threshold comes from the first image alone, which is why it is computed before the
    // second is loaded.
    SchwellenKalibrierung();
    // These roles stay set for the caller, who compares the second image in plane 1 with the first
    // in plane 0.
    referencePlane = 0;
    currentPlane = 1;
    currentMean = GreenPlane(second, 1);
}

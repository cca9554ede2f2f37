/*
 * Holds the inputs of a colour calibration and hands them back: the spectra with their sample
 * ranges, the reflectance table, the colour-space primaries and whites, the patch mask and the
 * chart's reference and measured values. Setters that take a pointer answer -1 for null before
 * they touch any state. Changing the primaries or the reference white rederives the matrices at
 * once through AktualisiereMatrizen, while the spectra, chart values and mask are only stored for
 * later operations. Several getters accept a null vector as a request for just the count or the
 * scalar values.
 */
#include "imaging/colour/ZaleqFarbmanagementInterface1.h"

#include <algorithm>

#include "imaging/colour/FarbmanagementKopien.h"
#include "imaging/colour/XYZSpektrum.h"
#include "imaging/facade/ZaleqGuard.h"

using gravimund::Guarded;
using namespace gravimund::colour;

namespace {

// Starting capacity of the reference and measured vectors and the length of the first patch mask,
// so the default exclusion of patches 216 to 227 lies inside it.
constexpr int kChartCapacity = 240;

} // namespace

// Leaves the object with usable defaults but does not call AktualisiereMatrizen, so the matrices
// stay zero even though primaries and whites are already set.
ZaleqFarbmanagementInterface1::ZaleqFarbmanagementInterface1()
    : xyzSpectrum_(50), sensorSpectrum_(50), table_(), illuminant_(1), filter_(1), reference_(kChartCapacity),
      measured_(kChartCapacity), noise_(0), mask_(0)
{
    for (DMatrix* m : {&fit_.B, &fit_.F, &fit_.M, &fit_.MA, &fit_.D1, &fit_.D2, &fit_.D2D1, &fit_.PD2D1, &fit_.PD2,
                       &fit_.P, &fit_.C})
        ZeroMatrix(*m, 3, 3);
    InitXYZSpektrum(&xyzSpectrum_, xyzRange_.first, xyzRange_.last, xyzRange_.step);
    int first = 0, last = 0, step = 0;
    // The sensor table gets the same initialisation as the colour-matching table; its range passes
    // through locals and is stored afterwards.
    InitXYZSpektrum(&sensorSpectrum_, first, last, step);
    sensorRange_ = {first, last, step};
    illuminant_.data[0] = 0;
    // A filter of 1 is neutral as a factor, so products with the filter equal those without it
    // until a real curve is set.
    filter_.data[0] = 1;
    // Primaries are given as chromaticities whose parts sum to 1, for example 0.64 + 0.33 + 0.03,
    // whereas the two whites below are tristimulus values scaled to Y = 1.
    primaries_[0] = CIE_XYZ(0.64, 0.33, 0.03);
    primaries_[1] = CIE_XYZ(0.29, 0.70, 0.01);
    primaries_[2] = CIE_XYZ(0.15, 0.06, 0.79);
    spaceWhite_ = CIE_XYZ(0.9505, 1, 1.0891);
    referenceWhite_ = CIE_XYZ(0.9642, 1, 0.8249);
    // The mask needs its length before the update, which writes only within mask_.size; on the
    // empty mask of the initialiser list no patch would be marked.
    mask_.Create(kChartCapacity, 0);
    // Called during construction, this virtual method resolves to this class's own version, so an
    // override in a derived class does not run here.
    AktualisierePatchMaske();
    modelObject_ = std::make_unique<KalibriereKoeffModell002>();
}

ZaleqFarbmanagementInterface1::~ZaleqFarbmanagementInterface1()
{
    table_.Clear();
}

int ZaleqFarbmanagementInterface1::GetVersion(int& major, int& minor, int& build)
{
    major = 1;
    minor = 9;
    build = 25;
    return 0;
}

int ZaleqFarbmanagementInterface1::GetLastError()
{
    return 0;
}

int ZaleqFarbmanagementInterface1::SetGwMax(int value)
{
    gwMax_ = value;
    return 0;
}

// Answers the stored value itself, not a status code.
int ZaleqFarbmanagementInterface1::GetGwMax()
{
    return gwMax_;
}

// The row count and white index are assigned after the copy, so an exception from CopyPlane leaves
// their old values in place.
int ZaleqFarbmanagementInterface1::SetRemissionsMatrix(CI2Matrix* table, int patchRows, int whiteIndex)
{
    if (table == nullptr)
        return -1;
    return Guarded([&] {
        CopyPlane(*table, table_);
        tablePatchRows_ = patchRows;
        tableWhiteIndex_ = whiteIndex;
        return 0;
    });
}

int ZaleqFarbmanagementInterface1::SetRemissionsMatrixZeilen(CI2Matrix* table, int value)
{
    return SetRemissionsMatrix(table, value, value);
}

int ZaleqFarbmanagementInterface1::GetRemissionsMatrix(CI2Matrix* table, int* patchRows, int* whiteIndex)
{
    Put(whiteIndex, tableWhiteIndex_);
    return GetRemissionsMatrixZeilen(table, patchRows);
}

int ZaleqFarbmanagementInterface1::GetRemissionsMatrixZeilen(CI2Matrix* table, int* patchRows)
{
    Put(patchRows, tablePatchRows_);
    // A null table is not an error here: the caller has already received the row count and simply
    // gets no plane.
    if (table == nullptr)
        return 0;
    return Guarded([&] {
        CopyPlane(table_, *table);
        return 0;
    });
}

// Shared by the illuminant and filter setters: curve and range refer to the member pair the caller
// picked. Both are stored as given, so the samples must match first, last and step.
int ZaleqFarbmanagementInterface1::SetCurve(DVektor* spectrum, int first, int last, int step, DVektor& curve,
                                            Range& range)
{
    if (spectrum == nullptr)
        return -1;
    return Guarded([&] {
        curve = *spectrum;
        range = {first, last, step};
        return 0;
    });
}

// Delivers the range before it looks at spectrum, so a null spectrum serves to query the range
// alone and answers 0, not a count.
int ZaleqFarbmanagementInterface1::GetCurve(DVektor* spectrum, int* first, int* last, int* step, const DVektor& curve,
                                            const Range& range)
{
    PutRange(range, first, last, step);
    if (spectrum == nullptr)
        return 0;
    return Guarded([&] {
        *spectrum = curve;
        return 0;
    });
}

int ZaleqFarbmanagementInterface1::SetLichtquellenSpektrum(DVektor* spectrum, int first, int last, int step)
{
    return SetCurve(spectrum, first, last, step, illuminant_, illuminantRange_);
}

int ZaleqFarbmanagementInterface1::GetLichtquellenSpektrum(DVektor* spectrum, int* first, int* last, int* step)
{
    return GetCurve(spectrum, first, last, step, illuminant_, illuminantRange_);
}

int ZaleqFarbmanagementInterface1::SetFilterSpektrum(DVektor* spectrum, int first, int last, int step)
{
    return SetCurve(spectrum, first, last, step, filter_, filterRange_);
}

int ZaleqFarbmanagementInterface1::GetFilterSpektrum(DVektor* spectrum, int* first, int* last, int* step)
{
    return GetCurve(spectrum, first, last, step, filter_, filterRange_);
}

int ZaleqFarbmanagementInterface1::SetXYZSpektrum(FarbTripelVektor* spectrum, int first, int last, int step)
{
    if (spectrum == nullptr)
        return -1;
    return Guarded([&] {
        xyzRange_ = {first, last, step};
        return CopyTriples(*spectrum, xyzSpectrum_);
    });
}

int ZaleqFarbmanagementInterface1::GetXYZSpektrum(FarbTripelVektor* spectrum, int* first, int* last, int* step)
{
    PutRange(xyzRange_, first, last, step);
    // With a null vector the answer is the number of stored triples, which lets a caller size its
    // vector before a second call; the range is delivered either way.
    if (spectrum == nullptr)
        return xyzSpectrum_.GetCount();
    return Guarded([&] { return CopyTriples(xyzSpectrum_, *spectrum); });
}

int ZaleqFarbmanagementInterface1::SetSensorSpektrum(FarbTripelVektor* spectrum, int first, int last, int step)
{
    if (spectrum == nullptr)
        return -1;
    return Guarded([&] {
        sensorRange_ = {first, last, step};
        return CopyTriples(*spectrum, sensorSpectrum_);
    });
}

int ZaleqFarbmanagementInterface1::GetSensorSpektrum(FarbTripelVektor* spectrum, int* first, int* last, int* step)
{
    PutRange(sensorRange_, first, last, step);
    if (spectrum == nullptr)
        return sensorSpectrum_.GetCount();
    return Guarded([&] { return CopyTriples(sensorSpectrum_, *spectrum); });
}

int ZaleqFarbmanagementInterface1::SetFarbraumPrimaervalenzen(CIE_XYZ* red, CIE_XYZ* green, CIE_XYZ* blue,
                                                              CIE_XYZ* white)
{
    // All four pointers are checked before the first assignment, so a missing one cannot leave new
    // primaries mixed with old ones.
    if (red == nullptr || green == nullptr || blue == nullptr || white == nullptr)
        return -1;
    return Guarded([&] {
        primaries_[0] = *red;
        primaries_[1] = *green;
        primaries_[2] = *blue;
        spaceWhite_ = *white;
        // The XYZ to RGB matrix depends on these primaries and the white, and the combined
        // matrices depend on it, so all are derived again and that result is the answer.
        return AktualisiereMatrizen();
    });
}

int ZaleqFarbmanagementInterface1::GetFarbraumPrimaervalenzen(CIE_XYZ* red, CIE_XYZ* green, CIE_XYZ* blue,
                                                              CIE_XYZ* white)
{
    Put(red, primaries_[0]);
    Put(green, primaries_[1]);
    Put(blue, primaries_[2]);
    Put(white, spaceWhite_);
    return 0;
}

int ZaleqFarbmanagementInterface1::SetReferenzWeiss(CIE_XYZ* white)
{
    if (white == nullptr)
        return -1;
    return Guarded([&] {
        referenceWhite_ = *white;
        // The derivation reads the working white, which a later fit sets from the chart, so the
        // new white goes into both fields; GetReferenzWeiss keeps answering the one set here.
        fit_.workingWhite = *white;
        double dy = 0;
        // The stored temperature is estimated from the white itself, and the distance dy is
        // dropped. GetWeissParameter then reports -1 as the kind.
        PlanckTemperaturY(white, &kelvin_, &dy);
        whiteKind_ = -1;
        return AktualisiereMatrizen();
    });
}

int ZaleqFarbmanagementInterface1::GetReferenzWeiss(CIE_XYZ* white)
{
    Put(white, referenceWhite_);
    return 0;
}

// Unlike SetReferenzWeiss, this takes kind and temperature from the caller and runs no temperature
// search.
int ZaleqFarbmanagementInterface1::SetWeissParameter(CIE_XYZ* white, int kind, double kelvin)
{
    if (white == nullptr)
        return -1;
    return Guarded([&] {
        referenceWhite_ = *white;
        fit_.workingWhite = *white;
        whiteKind_ = kind;
        kelvin_ = kelvin;
        return AktualisiereMatrizen();
    });
}

int ZaleqFarbmanagementInterface1::GetWeissParameter(CIE_XYZ* white, int* kind, double* kelvin)
{
    Put(white, referenceWhite_);
    Put(kind, whiteKind_);
    Put(kelvin, kelvin_);
    return 0;
}

// Replaces the mask but not the exclusion range: GetPatchAusschluss goes on reporting the last
// range, and the next SetPatchAusschluss overwrites the entries set here.
int ZaleqFarbmanagementInterface1::SetPatchMaske(IVektor* mask)
{
    if (mask == nullptr)
        return -1;
    return Guarded([&] {
        mask_.Create(*mask);
        return 0;
    });
}

// The range is half-open, so 216 and 228 exclude twelve patches, 216 to 227. The limits are stored
// unclamped and are reported back exactly as given.
int ZaleqFarbmanagementInterface1::SetPatchAusschluss(int first, int end)
{
    excludedFirst_ = first;
    excludedEnd_ = end;
    return AktualisierePatchMaske();
}

int ZaleqFarbmanagementInterface1::AktualisierePatchMaske()
{
    // Only entries inside the mask: the range may reach beyond a shorter chart's mask.
    std::fill_n(mask_.data, mask_.size, 0);
    // Clamping confines the loop to the mask: -5 and 10 mark entries 0 to 9, while 216 and 228 on
    // a mask of 140 entries mark none. An empty or reversed range just clears the mask.
    const int first = std::max(excludedFirst_, 0);
    const int end = std::min(excludedEnd_, mask_.size);
    for (int i = first; i < end; ++i)
        mask_.data[i] = 1;
    return 0;
}

int ZaleqFarbmanagementInterface1::GetPatchMaske(IVektor* mask)
{
    if (mask == nullptr)
        return -1;
    return Guarded([&] {
        mask->Create(mask_);
        return 0;
    });
}

int ZaleqFarbmanagementInterface1::GetPatchAusschluss(int* first, int* end)
{
    Put(first, excludedFirst_);
    Put(end, excludedEnd_);
    return 0;
}

int ZaleqFarbmanagementInterface1::SetEbenenVektor(Sensor_RGB* plane)
{
    if (plane == nullptr)
        return -1;
    plane_ = *plane;
    return 0;
}

int ZaleqFarbmanagementInterface1::GetEbenenVektor(Sensor_RGB* plane)
{
    Put(plane, plane_);
    return 0;
}

int ZaleqFarbmanagementInterface1::GetWeissWerte(CIE_XYZ* cameraWhite, Sensor_RGB* cameraWhiteRgb,
                                                 CIE_XYZ* adaptedChartWhite)
{
    Put(adaptedChartWhite, fit_.adaptedChartWhite);
    return GetKameraWeiss(cameraWhite, cameraWhiteRgb);
}

int ZaleqFarbmanagementInterface1::GetKameraWeiss(CIE_XYZ* cameraWhite, Sensor_RGB* cameraWhiteRgb)
{
    Put(cameraWhite, fit_.cameraWhite);
    Put(cameraWhiteRgb, fit_.cameraWhiteRgb);
    return 0;
}

// Changes only the stored white; no matrix is derived again here, in contrast to the setters for
// the reference white.
int ZaleqFarbmanagementInterface1::SetAdaptionsWeiss(CIE_XYZ* adaptedChartWhite)
{
    if (adaptedChartWhite == nullptr)
        return -1;
    fit_.adaptedChartWhite = *adaptedChartWhite;
    return 0;
}

// Fixes chart type 1 and white patch 113, the same values a new object starts with, and passes the
// vector's capacity to the copy where SetReferenzXYZ gives no third argument.
int ZaleqFarbmanagementInterface1::SetReferenzXYZCC240(FarbTripelVektor* reference)
{
    if (reference == nullptr)
        return -1;
    return Guarded([&] {
        chartType_ = 1;
        whiteIndex_ = 113;
        return CopyTriples(*reference, reference_, reference->GetCapacity());
    });
}

int ZaleqFarbmanagementInterface1::GetReferenzXYZWerte(FarbTripelVektor* out)
{
    if (out == nullptr)
        return -1;
    // At most the stored values, whatever the caller's count says.
    const int n = std::min(out->GetCount(), reference_.GetCount());
    for (int i = 0; i < n; ++i)
        static_cast<FarbTripel&>((*out)[i]) = reference_[i];
    return n;
}

int ZaleqFarbmanagementInterface1::SetReferenzXYZ(FarbTripelVektor* reference, int chartType, int whiteIndex)
{
    if (reference == nullptr)
        return -1;
    return Guarded([&] {
        chartType_ = chartType;
        whiteIndex_ = whiteIndex;
        return CopyTriples(*reference, reference_);
    });
}

// Chart type and white index are delivered even when reference is null; the answer is then the
// number of stored reference values.
int ZaleqFarbmanagementInterface1::GetReferenzXYZ(FarbTripelVektor* reference, int* chartType, int* whiteIndex)
{
    Put(chartType, chartType_);
    Put(whiteIndex, whiteIndex_);
    if (reference == nullptr)
        return reference_.GetCount();
    return Guarded([&] { return CopyTriples(reference_, *reference); });
}

// Only stores the measured values; it starts no fit and leaves the matrices as they are.
int ZaleqFarbmanagementInterface1::SetSensorRGB(FarbTripelVektor* measured)
{
    if (measured == nullptr)
        return -1;
    return Guarded([&] { return CopyTriples(*measured, measured_); });
}

int ZaleqFarbmanagementInterface1::GetSensorRGB(FarbTripelVektor* measured)
{
    if (measured == nullptr)
        return measured_.GetCount();
    return Guarded([&] { return CopyTriples(measured_, *measured); });
}

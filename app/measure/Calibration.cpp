/*
 * Fills units and calibrations from entered values, reporting whether the result is usable, and
 * gives display names that also cover a null pointer.
 */
#include "app/measure/Calibration.h"

#include "app/util/StringLookup.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kPixelUnitString = 275;
constexpr int kNoneString = 500;

} // namespace

bool Unit::Set(const std::string& unitName, float length)
{
    name = unitName;
    if (name.empty())
        return false;
    lengthInMm = length;
    return IsValid();
}

bool Calibration::Set(int width, const std::string& calibrationName, float length, float factor, int unitIndex)
{
    const float mm = length * factor;
    // NaN is caught separately because std::clamp would pass it through; a length of 0 becomes
    // kSmallestLength.
    lengthInMm = std::isnan(mm) ? kSmallestLength : std::clamp(mm, kSmallestLength, kLargestLength);
    imageWidth = std::max(1, width);
    entryUnit = unitIndex;
    name = calibrationName;
    // Zero pixels lies below the half-pixel limit in IsValid, which is how a nameless calibration
    // gets refused.
    if (name.empty())
        pixelLength = 0;
    return IsValid();
}

bool Calibration::SetPixelLength(float pixels)
{
    pixelLength = pixels;
    return IsValid();
}

std::string UnitName(const Unit* unit)
{
    // Loaded on the first call and kept for later ones.
    static const std::string pixels = LoadAppString(kPixelUnitString);
    return unit ? unit->name : pixels;
}

std::string CalibrationName(const Calibration* calibration)
{
    static const std::string none = LoadAppString(kNoneString);
    return calibration ? calibration->name : none;
}

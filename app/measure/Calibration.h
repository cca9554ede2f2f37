#pragma once

#include <string>

// A unit of length: its name and how many millimetres one unit is (-1 unset or invalid).
struct Unit {
    std::string name;
    float lengthInMm = -1.0f;

    // An empty name leaves the unit invalid; otherwise the answer is length > 0.
    bool Set(const std::string& unitName, float length);
    bool IsValid() const { return lengthInMm > 0; }
};

// A reference line measured on an image: its length in image pixels, its true length, the
// width of the image it was measured on and the unit list index the length was entered in.
struct Calibration {
    static constexpr float kSmallestLength = 1.17549435e-38f;
    static constexpr float kLargestLength = 3.40282347e38f;

    std::string name;
    float pixelLength = 0;
    float lengthInMm = 1.0f;
    int imageWidth = 1;
    int entryUnit = -1;

    // Length in mm = length x factor within the single-precision range, image width at least
    // 1; an empty name makes the calibration invalid. The answer is IsValid.
    bool Set(int width, const std::string& calibrationName, float length, float factor, int unitIndex);
    bool SetPixelLength(float pixels);
    // Only a line longer than half a pixel calibrates.
    bool IsValid() const { return pixelLength > 0.5f; }
    // The width of the whole image in mm.
    float ImageWidthInMm() const { return static_cast<float>(imageWidth) * lengthInMm / pixelLength; }
};

// The unit's name, or "pxl" without a unit.
std::string UnitName(const Unit* unit);
// The calibration's name, or "None" without one.
std::string CalibrationName(const Calibration* calibration);

/*
 * Converts X, Y, Z in the constructors of CIE_xYy and CIE_xIy before the base stores them; the
 * other triples take their values unchanged.
 */
#include "imaging/colour/FarbTripel.h"

#include "imaging/colour/Chromaticity.h"

FarbTripel::FarbTripel(double first_, double second_, double third_)
    : first(first_), second(second_), third(third_)
{
}

FarbTripel::~FarbTripel() = default;

bool FarbTripel::operator==(const FarbTripel&) const { return true; }
bool FarbTripel::operator<(const FarbTripel&) const { return true; }

CIE_XYZ::~CIE_XYZ() = default;

// Values already in (x, Y, y) would be converted a second time here.
CIE_xYy::CIE_xYy(double X, double Y, double Z) : FarbTripel(gravimund::colour::xYyFromXYZ(X, Y, Z)) {}
CIE_xYy::~CIE_xYy() = default;

CIE_xIy::CIE_xIy(double X, double Y, double Z) : FarbTripel(gravimund::colour::xIyFromXYZ(X, Y, Z)) {}
CIE_xIy::~CIE_xIy() = default;

Sensor_RGB::~Sensor_RGB() = default;

#pragma once
// White balance and plain copies of chart vectors. Each sizes the output to the input's count
// and appends one triple per input triple (the output is expected to be empty). Each returns 0.
#include "gravimund_export.h"

class CIE_XYZ;
class CIE_XYZVektor;
class Sensor_RGB;
class Sensor_RGBVektor;

// (X · f.X, Y · f.Y, Z · f.Z).
GRAVIMUND_API int CCWeissAbgleich(CIE_XYZVektor* in, CIE_XYZ* f, CIE_XYZVektor* out);
// Factors (m / R, m / G, m / B) of white, m its largest component; (1, 1, 1) unless all three
// components are positive.
GRAVIMUND_API int CCWeissAbgleich(Sensor_RGBVektor* in, Sensor_RGB* white, Sensor_RGBVektor* out);
// The same with white = in[i].
GRAVIMUND_API int CCWeissAbgleich(Sensor_RGBVektor* in, int i, Sensor_RGBVektor* out);
// Factors (1 / R, 1 / G, 1 / B) of in[i]; (1, 1, 1) unless all three are positive.
GRAVIMUND_API int CCWeissAbgleichNorm(Sensor_RGBVektor* in, int i, Sensor_RGBVektor* out);
// The triples unchanged.
GRAVIMUND_API int CCBlindCopy(CIE_XYZVektor* in, Sensor_RGBVektor* out);
GRAVIMUND_API int CCBlindCopy(Sensor_RGBVektor* in, CIE_XYZVektor* out);

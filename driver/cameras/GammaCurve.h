#pragma once

// A gamma curve with a finite slope at black, shared by the gamma features and the white
// balance of both camera families, and the lookup tables that apply it to samples.

#include <cstddef>
#include <cstdint>
#include <span>

namespace vyk::driver {

// Maps v to 0 for v <= 0, else ((p0 * v + 1) ^ p2 - 1) / p1. (1, 1, 1) is the identity.
struct GammaCurve {
    double p0;
    double p1;
    double p2;
};

// The curve of a gamma value above 0; the curves of g and 1/g are inverse to each other.
// A gamma that is not above 0 has no curve and gives the identity.
GammaCurve GammaCurveParams(double gamma);

double GammaCurveApply(const GammaCurve& curve, double v);

// Entry i of a table over the levels 0..top: floor(curve(i / top) x top + 0.5), within 0..top.
uint32_t GammaTableLevel(const GammaCurve& curve, size_t i, size_t top);

// Maps samples through a table in place; a sample beyond the table's last index (corrupt or
// unshifted data) takes the last entry. Nothing for an empty table.
void MapThroughTable(std::span<uint16_t> samples, std::span<const uint16_t> table);
void MapThroughTable(std::span<uint8_t> samples, std::span<const uint8_t> table);

}  // namespace vyk::driver

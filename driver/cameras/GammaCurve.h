#pragma once

// A gamma curve with a finite slope at black, shared by the gamma features and the white
// balance of both camera families.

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

}  // namespace vyk::driver

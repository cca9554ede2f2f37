#pragma once
// Reference illuminants: black-body (Planck) and CIE daylight spectra, their tristimulus values
// against colour-matching functions, and the correlated colour temperature of a triple along
// either locus. Wavelengths in nanometres, temperatures in kelvin.
//
// A spectrum has trunc((last − first) / step) + 1 samples at first + k · step. Colour-matching
// functions give entry i for the wavelength first + i · step of the same range. A range without
// samples (step not positive, last below first) or with more than 2^20 samples gives an empty
// spectrum (a zero triple) and the answer −3.
#include "gravimund_export.h"

class DVektor;
class FarbTripel;
class FarbTripelVektor;

GRAVIMUND_API int PlanckStrahlungsSpektrum(double T, double first, double last, double step, DVektor* out);
// out = Σ spectrum(λ_k) · cmf[k], componentwise.
GRAVIMUND_API int PlanckStrahlungsTripel(double T, double first, double last, double step, FarbTripelVektor* cmf,
                                         FarbTripel* out);
// The temperature whose black-body tristimulus lies in the direction of target, by bracketing
// and halving on the angle at the bracket's ends.
GRAVIMUND_API int PlanckStrahlungsTemperatur(double& T, double first, double last, double step,
                                             FarbTripelVektor* cmf, FarbTripel* target);
// The same search on the x chromaticity.
GRAVIMUND_API int PlanckStrahlungsTemperatur2(double& T, double first, double last, double step,
                                              FarbTripelVektor* cmf, FarbTripel* target);

// Daylight: −1 below 4000 K, −2 above 25000 K, with the output untouched.
GRAVIMUND_API int TageslichtStrahlungsSpektrum(double T, double first, double last, double step, DVektor* out);
GRAVIMUND_API int TageslichtStrahlungsTripel(double T, double first, double last, double step,
                                             FarbTripelVektor* cmf, FarbTripel* out);
GRAVIMUND_API int TageslichtStrahlungsTemperatur(double& T, double first, double last, double step,
                                                 FarbTripelVektor* cmf, FarbTripel* target);
GRAVIMUND_API int TageslichtStrahlungsTemperatur2(double& T, double first, double last, double step,
                                                  FarbTripelVektor* cmf, FarbTripel* target);

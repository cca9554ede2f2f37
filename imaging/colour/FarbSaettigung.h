#pragma once
// The saturation corrections of the comparison charts: the coloured part of a camera triple is
// moved by the factors q (adapted chart white / camera white per component).
#include "imaging/colour/FarbTripel.h"

namespace gravimund::colour {

// With mx and mn the largest and smallest component (nothing for mx ≤ 0). Saturation form:
// t = (mx − mn) / mx and each component times 1 − t + t q. Red-blue form: er = (R − mn) / mx,
// eb = (B − mn) / mx, the smaller taken off the larger and set to 0; B times er q_z + 1 − er, R
// times eb q_x + 1 − eb, G kept.
void SaettigungsKorrektur(FarbTripel& t, const double (&q)[3], bool redBlue);

}  // namespace gravimund::colour

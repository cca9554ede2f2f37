// The part tests, cutting and joining of the parallel runs, built later, answer 7 and change
// nothing.
#include "imaging/development/BildEntwicklungInterface1.h"

namespace {

// Any non-zero value reads two ways in the parallel functions: from a part test it means the image
// can be cut, from a cutting function that the cut failed.
constexpr int kNichtBedient = 7;

}  // namespace

// TeileFinden takes 7 as a yes, so with m_nTeile at 4 it stops at its first try with four active
// parts; below two parts it never asks.
int BildEntwicklungInterface1::TeilungMoeglichRGB(int) { return kNichtBedient; }
int BildEntwicklungInterface1::TeilungMoeglichRGB8(int) { return kNichtBedient; }
int BildEntwicklungInterface1::TeilungMoeglichBayer(int) { return kNichtBedient; }
int BildEntwicklungInterface1::TeilungMoeglichRGB2(int) { return kNichtBedient; }
// InterpolationParallel goes on only after 0; on 7 it returns BMRGBInterpolationI2's result before
// any part is run or the image pointers are swapped.
int BildEntwicklungInterface1::TeileBayerNachRGB(int) { return kNichtBedient; }
int BildEntwicklungInterface1::TeileAbtastung(int) { return kNichtBedient; }
int BildEntwicklungInterface1::TeileAbtastung2(int) { return kNichtBedient; }
int BildEntwicklungInterface1::TeileFast(int) { return kNichtBedient; }
int BildEntwicklungInterface1::TeileFast2(int) { return kNichtBedient; }
int BildEntwicklungInterface1::TeileHighFrame(int, int) { return kNichtBedient; }
int BildEntwicklungInterface1::TeileRGBMitKopie(int) { return kNichtBedient; }
int BildEntwicklungInterface1::TeileRGB(int) { return kNichtBedient; }
// Callers drop a join's result, so a non-zero answer here does not reach their failure count.
int BildEntwicklungInterface1::CopyParallelisierungsBildRGB() { return kNichtBedient; }
int BildEntwicklungInterface1::CopyParallelisierungsBildRGBHF(int) { return kNichtBedient; }
int BildEntwicklungInterface1::CopyParallelisierungsBildRGBFast() { return kNichtBedient; }

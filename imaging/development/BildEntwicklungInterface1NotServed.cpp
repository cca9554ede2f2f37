// Operations whose functions are built later answer 7 and change nothing.
#include "imaging/development/BildEntwicklungInterface1.h"

namespace {

constexpr int kNichtBedient = 7;

}  // namespace

int BildEntwicklungInterface1::SetSchwarzReferenz1(const CI2Matrix*) { return kNichtBedient; }
int BildEntwicklungInterface1::SetSchwarzReferenz2(const CI2Matrix*) { return kNichtBedient; }
int BildEntwicklungInterface1::SetWeissReferenz(const CI2Matrix*) { return kNichtBedient; }
int BildEntwicklungInterface1::GetSchwarzReferenz1(CI2Matrix*) { return kNichtBedient; }
int BildEntwicklungInterface1::GetSchwarzReferenz2(CI2Matrix*) { return kNichtBedient; }
int BildEntwicklungInterface1::GetSchwarzBild(CI2Matrix*) { return kNichtBedient; }
int BildEntwicklungInterface1::GetWeissReferenz(CI2Matrix*) { return kNichtBedient; }
int BildEntwicklungInterface1::GetWeissBild(CI2Matrix*) { return kNichtBedient; }
int BildEntwicklungInterface1::GetTonwertKurven(int, int&, int*, int*, int*, int*) { return kNichtBedient; }
int BildEntwicklungInterface1::EntferneWeissBildStand() { return kNichtBedient; }
int BildEntwicklungInterface1::WeissBildVeraltet(bool&) { return kNichtBedient; }
int BildEntwicklungInterface1::WeissReferenzVeraltet(bool&) { return kNichtBedient; }
int BildEntwicklungInterface1::BerechneWeissBild(const CI2Matrix*) { return kNichtBedient; }
int BildEntwicklungInterface1::BereiteWeissBildVor() { return kNichtBedient; }
int BildEntwicklungInterface1::EntferneSchwarzBildStand() { return kNichtBedient; }
int BildEntwicklungInterface1::SchwarzBildVeraltet(bool&, bool&) { return kNichtBedient; }
int BildEntwicklungInterface1::SchwarzReferenzVeraltet(bool&) { return kNichtBedient; }
int BildEntwicklungInterface1::BerechneSchwarzBild(const CI2Matrix*, const CI2Matrix*) { return kNichtBedient; }
int BildEntwicklungInterface1::BereiteSchwarzBildVor() { return kNichtBedient; }
int BildEntwicklungInterface1::ReduziereReferenz(int, const CI2Matrix*, CI2Matrix*) { return kNichtBedient; }
int BildEntwicklungInterface1::InitBMLUT() { return kNichtBedient; }
int BildEntwicklungInterface1::BereiteBMLUTVor() { return kNichtBedient; }
int BildEntwicklungInterface1::InitRGBLUT() { return kNichtBedient; }
int BildEntwicklungInterface1::BereiteRGBLUTVor() { return kNichtBedient; }
int BildEntwicklungInterface1::TeilungMoeglichRGB(int) { return kNichtBedient; }
int BildEntwicklungInterface1::TeilungMoeglichRGB8(int) { return kNichtBedient; }
int BildEntwicklungInterface1::TeilungMoeglichBayer(int) { return kNichtBedient; }
int BildEntwicklungInterface1::TeilungMoeglichRGB2(int) { return kNichtBedient; }
int BildEntwicklungInterface1::TeileBayerNachRGB(int) { return kNichtBedient; }
int BildEntwicklungInterface1::TeileAbtastung(int) { return kNichtBedient; }
int BildEntwicklungInterface1::TeileAbtastung2(int) { return kNichtBedient; }
int BildEntwicklungInterface1::TeileFast(int) { return kNichtBedient; }
int BildEntwicklungInterface1::TeileFast2(int) { return kNichtBedient; }
int BildEntwicklungInterface1::TeileHighFrame(int, int) { return kNichtBedient; }
int BildEntwicklungInterface1::TeileRGBMitKopie(int) { return kNichtBedient; }
int BildEntwicklungInterface1::TeileRGB(int) { return kNichtBedient; }
int BildEntwicklungInterface1::CopyParallelisierungsBildRGB() { return kNichtBedient; }
int BildEntwicklungInterface1::CopyParallelisierungsBildRGBHF(int) { return kNichtBedient; }
int BildEntwicklungInterface1::CopyParallelisierungsBildRGBFast() { return kNichtBedient; }
int BildEntwicklungInterface1::BereiteFastPufferVor() { return kNichtBedient; }
int BildEntwicklungInterface1::BereiteFastPufferVorCI1() { return kNichtBedient; }
int BildEntwicklungInterface1::GetFastWerte(int*, double*, void**) { return kNichtBedient; }

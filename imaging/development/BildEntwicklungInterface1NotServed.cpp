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
int BildEntwicklungInterface1::GetAusgabeGroesse(const int*, int*, int) { return kNichtBedient; }
int BildEntwicklungInterface1::GetScanAusgabeGroesse(const int*, int*) { return kNichtBedient; }
int BildEntwicklungInterface1::ReduziereWieBMRGBSchritt(CI2Matrix*, CI2Matrix*) { return kNichtBedient; }
int BildEntwicklungInterface1::EntwicklungRGB(C3I2Matrizen*) { return kNichtBedient; }
int BildEntwicklungInterface1::EntwicklungBM(CI2Matrix*) { return kNichtBedient; }
int BildEntwicklungInterface1::Entwicklung(CI2Matrix*, C3I2Matrizen*) { return kNichtBedient; }
int BildEntwicklungInterface1::ProcessingFast(CI2Matrix*, C3I1Matrix*) { return kNichtBedient; }
int BildEntwicklungInterface1::ProcessingCI2(CI2Matrix*, C3I2Matrizen*) { return kNichtBedient; }
int BildEntwicklungInterface1::EntwicklungScan(int, CI2Matrix**, C3I2Matrizen*) { return kNichtBedient; }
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
int BildEntwicklungInterface1::GetAusgabeGroesseFuerFunktion(int, int, const int*, int*, int) { return kNichtBedient; }
int BildEntwicklungInterface1::GetAusgabeBereichFuerFunktion(int, int, CBereich_Offset*, const int*, const int*) { return kNichtBedient; }
int BildEntwicklungInterface1::GetAusgabeBereich(int, int, CBereich_Offset*) { return kNichtBedient; }
int BildEntwicklungInterface1::GetAusgabeFaktor(int, int&) { return kNichtBedient; }
int BildEntwicklungInterface1::PruefeRGBGroesse(C3I2Matrizen*) { return kNichtBedient; }
int BildEntwicklungInterface1::PruefeBMGroesse(CI2Matrix*) { return kNichtBedient; }
int BildEntwicklungInterface1::PruefeBMundAusgabe(CI2Matrix*, C3I1Matrix*) { return kNichtBedient; }
int BildEntwicklungInterface1::PruefeGroesseFuerFunktion(int, int, CI2Matrix*, C3I2Matrizen*) { return kNichtBedient; }
int BildEntwicklungInterface1::PruefeBMRGBGroesse(CI2Matrix*, C3I2Matrizen*) { return kNichtBedient; }
int BildEntwicklungInterface1::ReduziereFuerFunktion(int, int, CI2Matrix*, CI2Matrix*) { return kNichtBedient; }
int BildEntwicklungInterface1::VorbereitenEntwicklung() { return kNichtBedient; }
int BildEntwicklungInterface1::FuehreBMPipelineAus() { return kNichtBedient; }
int BildEntwicklungInterface1::FuehreEinzelschrittAus(int) { return kNichtBedient; }
int BildEntwicklungInterface1::FuehreRGBPipelineAus() { return kNichtBedient; }
int BildEntwicklungInterface1::FuehreScanPipelineAus() { return kNichtBedient; }
int BildEntwicklungInterface1::LadeBMPipelineParameter() { return kNichtBedient; }
int BildEntwicklungInterface1::LadeEinzelschrittParameter(int) { return kNichtBedient; }
int BildEntwicklungInterface1::LadeRGBPipelineParameter() { return kNichtBedient; }
int BildEntwicklungInterface1::FunktionAusfuehren(int, int, int) { return kNichtBedient; }
int BildEntwicklungInterface1::LadeFunktionsParameterWennNoetig(int, int) { return kNichtBedient; }
int BildEntwicklungInterface1::BMOffsetKorrektur(int) { return kNichtBedient; }
int BildEntwicklungInterface1::BMSchwarzShading(int) { return kNichtBedient; }
int BildEntwicklungInterface1::BMWeissShading(int) { return kNichtBedient; }
int BildEntwicklungInterface1::BMSchwarzWeissShading(int) { return kNichtBedient; }
int BildEntwicklungInterface1::BMShadingNachTyp(int) { return kNichtBedient; }
int BildEntwicklungInterface1::BMWeissKorrektur(int) { return kNichtBedient; }
int BildEntwicklungInterface1::BMWeissKorrektur2(int) { return kNichtBedient; }
int BildEntwicklungInterface1::BMWeissKorrekturRGB(int) { return kNichtBedient; }
int BildEntwicklungInterface1::BMWeissKorrekturTint(int) { return kNichtBedient; }
int BildEntwicklungInterface1::BMDORVAProcessing(int) { return kNichtBedient; }
int BildEntwicklungInterface1::BMBlinkerKorrektur(int) { return kNichtBedient; }
int BildEntwicklungInterface1::BMBlemishKorrektur(int) { return kNichtBedient; }
int BildEntwicklungInterface1::BMLUTTransformation(int) { return kNichtBedient; }
int BildEntwicklungInterface1::InitBMLUT() { return kNichtBedient; }
int BildEntwicklungInterface1::BereiteBMLUTVor() { return kNichtBedient; }
int BildEntwicklungInterface1::BMRGBInterpolationI2(int) { return kNichtBedient; }
int BildEntwicklungInterface1::Abtastung(int) { return kNichtBedient; }
int BildEntwicklungInterface1::Abtastung2(int) { return kNichtBedient; }
int BildEntwicklungInterface1::Binning(int) { return kNichtBedient; }
int BildEntwicklungInterface1::HighFrame(int, int) { return kNichtBedient; }
int BildEntwicklungInterface1::BMRGBInterpolationFast(int) { return kNichtBedient; }
int BildEntwicklungInterface1::BMRGBInterpolationFast2(int) { return kNichtBedient; }
int BildEntwicklungInterface1::ScanAssemble(int) { return kNichtBedient; }
int BildEntwicklungInterface1::ScanComplete(int) { return kNichtBedient; }
int BildEntwicklungInterface1::ScanBalance(int) { return kNichtBedient; }
int BildEntwicklungInterface1::ScanOut(int) { return kNichtBedient; }
int BildEntwicklungInterface1::RGBOffsetKorrektur(int) { return kNichtBedient; }
int BildEntwicklungInterface1::RGBOffsetKorrektur2(int) { return kNichtBedient; }
int BildEntwicklungInterface1::RGBOffsetKorrektur3(int) { return kNichtBedient; }
int BildEntwicklungInterface1::Farbtransformation(int) { return kNichtBedient; }
int BildEntwicklungInterface1::FarbtransformationRG(int) { return kNichtBedient; }
int BildEntwicklungInterface1::FarbtransformationBG(int) { return kNichtBedient; }
int BildEntwicklungInterface1::FarbtransformationRB(int) { return kNichtBedient; }
int BildEntwicklungInterface1::FarbtransformationMitWeiss(int) { return kNichtBedient; }
int BildEntwicklungInterface1::FTMitWeissUndOffset(int) { return kNichtBedient; }
int BildEntwicklungInterface1::FTMitWeissOffsetLUT(int) { return kNichtBedient; }
int BildEntwicklungInterface1::LUTTransformation(int) { return kNichtBedient; }
int BildEntwicklungInterface1::LUTTransformationInvers(int) { return kNichtBedient; }
int BildEntwicklungInterface1::InitRGBLUT() { return kNichtBedient; }
int BildEntwicklungInterface1::BereiteRGBLUTVor() { return kNichtBedient; }
int BildEntwicklungInterface1::RGBRauschFilter(int) { return kNichtBedient; }
int BildEntwicklungInterface1::RGBSchaerfeFilter(int) { return kNichtBedient; }
int BildEntwicklungInterface1::InterpolationParallel(int) { return kNichtBedient; }
int BildEntwicklungInterface1::InterpolationFastParallel(int) { return kNichtBedient; }
int BildEntwicklungInterface1::InterpolationFast2Parallel(int) { return kNichtBedient; }
int BildEntwicklungInterface1::HighFrameParallel(int, int) { return kNichtBedient; }
int BildEntwicklungInterface1::AbtastungParallel(int) { return kNichtBedient; }
int BildEntwicklungInterface1::Abtastung2Parallel(int) { return kNichtBedient; }
int BildEntwicklungInterface1::RauschFilterParallel(int) { return kNichtBedient; }
int BildEntwicklungInterface1::SchaerfeFilterParallel(int) { return kNichtBedient; }
int BildEntwicklungInterface1::RGBOffsetKorrektur2Parallel(int) { return kNichtBedient; }
int BildEntwicklungInterface1::RGBOffsetKorrektur3Parallel(int) { return kNichtBedient; }
int BildEntwicklungInterface1::FarbtransformationParallel(int) { return kNichtBedient; }
int BildEntwicklungInterface1::FarbtransformationRGParallel(int) { return kNichtBedient; }
int BildEntwicklungInterface1::FarbtransformationMitWeissParallel(int) { return kNichtBedient; }
int BildEntwicklungInterface1::FTMitWeissUndOffsetParallel(int) { return kNichtBedient; }
int BildEntwicklungInterface1::FTMitWeissOffsetLUTParallel(int) { return kNichtBedient; }
int BildEntwicklungInterface1::LUTTransformationParallel(int) { return kNichtBedient; }
int BildEntwicklungInterface1::LUTTransformationInversParallel(int) { return kNichtBedient; }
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
int BildEntwicklungInterface1::ZerlegePipeline(const int*, int&, int*, int*, int*, int*) { return kNichtBedient; }
int BildEntwicklungInterface1::BauePipeline(int*, int, const int*, const int*, const int*, const int*) { return kNichtBedient; }
int BildEntwicklungInterface1::BrauchtZweitenPuffer(int&, int) { return kNichtBedient; }
int BildEntwicklungInterface1::ZaehleZweitpufferSchritte(int&, const int*) { return kNichtBedient; }
int BildEntwicklungInterface1::ZaehleAktiveSchritte(int&, const int*) { return kNichtBedient; }
int BildEntwicklungInterface1::GetSchrittFunktion(int&, int, const int*) { return kNichtBedient; }
int BildEntwicklungInterface1::BereiteFastPufferVor() { return kNichtBedient; }
int BildEntwicklungInterface1::BereiteFastPufferVorCI1() { return kNichtBedient; }
int BildEntwicklungInterface1::GetFastWerte(int*, double*, void**) { return kNichtBedient; }

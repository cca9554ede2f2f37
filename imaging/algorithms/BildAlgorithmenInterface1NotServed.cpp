// The operations whose algorithms are still to come answer "not served" and write nothing.
#include "imaging/algorithms/BildAlgorithmenInterface1.h"

#include "imaging/facade/ZaleqResults.h"

using gravimund::kNotServed;

int BildAlgorithmenInterface1::XORBildAnPunkt(int, const CPunkt*, const CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::XORBildUmPunkt(int, const int*, const CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::GrauwertKomplement(int, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::BildDifferenzPlusNull(const CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::BayerFarbDifferenz(int, int, CI2Matrix*, CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::BildProduktShift(int, const CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::VektorAmplitude(IVektor*, IVektor*, int) { return kNotServed; }
int BildAlgorithmenInterface1::BildAmplitude(CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::VektorAmplitudeZentriert(IVektor*, IVektor*, int) { return kNotServed; }
int BildAlgorithmenInterface1::BildAmplitudeZentriert(CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::VektorPhase(IVektor*, IVektor*, int) { return kNotServed; }
int BildAlgorithmenInterface1::BildPhase(CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::VektorPhaseZentriert(IVektor*, IVektor*, int) { return kNotServed; }
int BildAlgorithmenInterface1::BildAmplitudeOderPhaseZentriert(CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::VektorRuecktransformation(IVektor*, IVektor*, int) { return kNotServed; }
int BildAlgorithmenInterface1::BildRuecktransformation(CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::BildFaltung(CI2Matrix*, CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::BildEntfaltung(CI2Matrix*, CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::BildLeistungZentriert(CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::ZeilenAmplitude(CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::ZeilenAmplitudeGesamt(CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::ZeilenPhase(CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::ZeilenPhaseGesamt(CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::ZeilenRuecktransformation(CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::VektorAmplitude2(IVektor*, IVektor*, int) { return kNotServed; }
int BildAlgorithmenInterface1::VektorPhase2(IVektor*, IVektor*, int) { return kNotServed; }
int BildAlgorithmenInterface1::BildWavelet(CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::BildWaveletRuecktransformation(CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::ZeilenWavelet(CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::ZeilenWaveletGesamt(CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::ZeilenWaveletRuecktransformation(CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::HoughTransformation(int, const CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::KrmGltFilterung(CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::KrmGltFilterung2(CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::KrmGltFilterungBereich(int, CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::KrmGltFilterungTyp(CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::FarbDifferenzenHalbiert(CBereich*, CI2Matrix*, CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::FarbSummenHalbiertMitGrenze(CBereich*, CI2Matrix*, CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::FarbDifferenzenPaarweise(CBereich*, CI2Matrix*, CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::FarbDifferenzenZumMittelwert(CBereich*, CI2Matrix*, CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::FarbAbweichungsBetraege(CBereich*, CI2Matrix*, CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::SchnellerGradient(CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::SchnellerGradientBM(CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::DiagonalGradient(CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::ZeilenDifferenzBM(CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::ZeilenGradientBM(CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::SpaltenGradient(CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::SpaltenGradientBM(CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::BayerDifferenzBetragBildRGB(int, CI2Matrix*, C3I2Matrizen*, int) { return kNotServed; }
int BildAlgorithmenInterface1::BayerDifferenzBetragBildTyp(int, CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::BayerDifferenzBetragBild2Quellen(int, CI2Matrix*, CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::BildUnterAbtastung(int, int, int, CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::BildUnterAbtastung_2_3(int, int, CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::BildUnterAbtastungRGB(int, int, CI2Matrix*, CI2Matrix*, CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::BayerUnterAbtastung(int, int, int, CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::BayerUnterAbtastung2(int, int, int, CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::BayerHalbbildAbtastung(int, int, int, CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::PixelVervielfachung(int, CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::PixelVerdopplung(int, CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::BayerGaussGlaettung(int, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::BayerFarbeGaussGlaettung(int, int, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::GaussGlaettung(int, CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::TKastenGlaettung(int, CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::TKastenGlaettung2(int, CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::AKastenGlaettung(int, CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::MedianGlaettung(int, CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::SchachbrettFilterung(int, CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::GaussSchaerfungsFilter(int, CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::GaussZeilenGlaettung(int, CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::ZeilenGlaettung(int, CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::Digitalisierung(int, int, int, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::Segmentierung0(int, int, int, int, int, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::PixelClusterung(int, const CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::BayerWeissAbgleichKopie(int, const double*, int, const CI2Matrix*, CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::WeissAbgleich(int, const double*, int, int, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::BlackShading(int, int, CI2Matrix*, const CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::WhiteShading(int, int, CI2Matrix*, const CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::BlackWhiteShading(int, int, CI2Matrix*, const CI2Matrix*, const CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::ShadingGainBerechnung(int, int, const CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::TestBildRGB(int, C3I2Matrizen*, int) { return kNotServed; }
int BildAlgorithmenInterface1::TestBild(int, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::KreisMomente(const CBereich*, CI2Matrix*, CBildInfo2*, int) { return kNotServed; }
int BildAlgorithmenInterface1::KreisStatistik(const CBereich*, CI2Matrix*, CBildInfo*, int) { return kNotServed; }
int BildAlgorithmenInterface1::BayerBereichsMomente(const CBereich_Offset*, CI2Matrix*, CBildInfo2*, int) { return kNotServed; }
int BildAlgorithmenInterface1::BereichsMomente(const CBereich*, CI2Matrix*, CBildInfo2*, int) { return kNotServed; }
int BildAlgorithmenInterface1::BayerBereichsStatistik(const CBereich_Offset*, CI2Matrix*, CBildInfo*, int) { return kNotServed; }
int BildAlgorithmenInterface1::BereichsStatistik(const CBereich*, CI2Matrix*, CBildInfo*, int) { return kNotServed; }
int BildAlgorithmenInterface1::LabelBereich(int, CI2Matrix*, CBereich*, int) { return kNotServed; }
int BildAlgorithmenInterface1::LabelMomente(int, CI2Matrix*, CBildInfo2*, int) { return kNotServed; }
int BildAlgorithmenInterface1::BereichsMomenteAusBlock(CI2Matrix*, CBildInfo2*, int) { return kNotServed; }
int BildAlgorithmenInterface1::BereichsStatistikAusBlock(CI2Matrix*, CBildInfo*, int) { return kNotServed; }
int BildAlgorithmenInterface1::BayerBereichsMomenteAusBlock(CI2Matrix*, CBildInfo2*, int) { return kNotServed; }
int BildAlgorithmenInterface1::BayerBereichsStatistikAusBlock(CI2Matrix*, CBildInfo*, int) { return kNotServed; }
int BildAlgorithmenInterface1::KreisMomenteAusBlock(CI2Matrix*, CBildInfo2*, int) { return kNotServed; }
int BildAlgorithmenInterface1::KreisStatistikAusBlock(CI2Matrix*, CBildInfo*, int) { return kNotServed; }
int BildAlgorithmenInterface1::WeissSchaetzung(int, const C3I2Matrizen*, double*, int) { return kNotServed; }
int BildAlgorithmenInterface1::Histogramm(int, CI2Matrix*, int, int*, int) { return kNotServed; }
int BildAlgorithmenInterface1::HistogrammPerzentil(int, double, CI2Matrix*, int*, int) { return kNotServed; }
int BildAlgorithmenInterface1::BayerHistogrammPerzentil(int, double, CI2Matrix*, int*, int) { return kNotServed; }
int BildAlgorithmenInterface1::FarbHistogramm2D(int, const C3I2Matrizen*, C3I2Matrizen*, int) { return kNotServed; }
int BildAlgorithmenInterface1::ChromatizitaetsHistogramm(int, int, const C3I2Matrizen*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::CreateDWT(int) { return kNotServed; }

// The operations whose algorithms are still to come answer "not served" and write nothing.
#include "imaging/algorithms/BildAlgorithmenInterface1.h"

#include "imaging/facade/ZaleqResults.h"

using gravimund::kNotServed;

// Gives each of these members a body that does nothing but return kNotServed. The parameters are
// unnamed because none is read, so the arguments have no influence on the answer and pointers are
// not followed, not even null ones. Output images, vectors and result structures keep what they
// held before the call. A caller therefore has to look at the return value before using an output,
// since old contents cannot be told from a fresh result. No state of the object is read or
// changed, so the order of calls does not matter.
int BildAlgorithmenInterface1::XORBildAnPunkt(int, const CPunkt*, const CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::XORBildUmPunkt(int, const int*, const CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
// The one image passed in leaves the call with the samples it came with, so a caller that goes on
// regardless works with the unaltered picture.
int BildAlgorithmenInterface1::GrauwertKomplement(int, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::BildDifferenzPlusNull(const CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
// None of the three images is written, so they stay consistent with each other: there is no partly
// finished state to undo.
int BildAlgorithmenInterface1::BayerFarbDifferenz(int, int, CI2Matrix*, CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::BildProduktShift(int, const CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
// The vector forms answer just as the image forms do, so switching from one to the other gains a
// caller nothing here.
int BildAlgorithmenInterface1::VektorAmplitude(IVektor*, IVektor*, int) { return kNotServed; }
int BildAlgorithmenInterface1::BildAmplitude(CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::VektorAmplitudeZentriert(IVektor*, IVektor*, int) { return kNotServed; }
int BildAlgorithmenInterface1::BildAmplitudeZentriert(CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::VektorPhase(IVektor*, IVektor*, int) { return kNotServed; }
int BildAlgorithmenInterface1::BildPhase(CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::VektorPhaseZentriert(IVektor*, IVektor*, int) { return kNotServed; }
int BildAlgorithmenInterface1::BildAmplitudeOderPhaseZentriert(CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
// A forward step followed by this one does not give back the input: neither writes its output
// vector, so the second would be handed whatever the caller had put there.
int BildAlgorithmenInterface1::VektorRuecktransformation(IVektor*, IVektor*, int) { return kNotServed; }
int BildAlgorithmenInterface1::BildRuecktransformation(CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
// With three images in the signature, the caller may have allocated a result image in advance. It
// keeps its initial contents, and freeing it remains the caller's task.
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
// The same answer comes whether or not CreateDWT was called before, as no member here keeps
// anything for another.
int BildAlgorithmenInterface1::BildWavelet(CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::BildWaveletRuecktransformation(CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::ZeilenWavelet(CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::ZeilenWaveletGesamt(CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
int BildAlgorithmenInterface1::ZeilenWaveletRuecktransformation(CI2Matrix*, CI2Matrix*, int) { return kNotServed; }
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
// Sets nothing up and takes no memory, so there is nothing to release after it. The int has no
// effect on the answer.
int BildAlgorithmenInterface1::CreateDWT(int) { return kNotServed; }

/*
 * Declares one stateful object: images come from the caller, while parameters, timing entries and
 * workers stay in the object between calls. Control enters through the overridden functions.
 * Settings are found by block id through Block, and the Hough path shows the pattern for a worker:
 * create it if it is null, hand it the current block, then use it. The recursive low-pass keeps
 * its images and an active flag as members, so its calls form a sequence that begins with an
 * initialisation, and the order of frames matters there.
 */
#pragma once
// The general image-algorithm object behind BildAlgorithmenInterface: the twelve parameter
// blocks, the step timing table, the recursive low-pass and the image operations. Internal to
// the library; clients hold it as the interface.
#include <array>
#include <memory>

#include "imaging/algorithms/BildAlgorithmenInterface.h"
#include "imaging/algorithms/BildDWT01.h"
#include "imaging/algorithms/BildFFT01.h"
#include "imaging/algorithms/Parameterblock.h"
#include "imaging/base/CBereich.h"
#include "imaging/base/CI2Matrix.h"

// A forward declaration is enough here because the class holds just a unique_ptr to this type.
// Destroying that pointer needs the complete type, so the constructor and destructor must stay in
// the source file that includes the worker's header; defaulting them inline here would break files
// that include this header alone.
class HoughTransformation000;
class RekursiverTiefpass;

// Operations on one object share its members. CreateHough replaces the worker's parameters and
// ZeitStart resets the timing table, both without a lock, so two threads must not run such calls
// on the same object at the same time. Separate objects have their own blocks, workers and table.
class BildAlgorithmenInterface1 final : public BildAlgorithmenInterface {
public:
    // Creates the timing table at once and fills m_Bloecke with the default blocks, so both are
    // usable from the first call. The worker pointers start out null, which keeps construction
    // cheap for clients that never need them.
    BildAlgorithmenInterface1();
    // Copying could not be generated anyway, since the unique_ptr members are not copyable.
    // Declaring it deleted also suppresses the implicit move operations, so an object never
    // changes its address and the pointers returned by Block, which point into the object itself,
    // cannot be left behind by a move.
    BildAlgorithmenInterface1(const BildAlgorithmenInterface1&) = delete;
    BildAlgorithmenInterface1& operator=(const BildAlgorithmenInterface1&) = delete;
    // The body clears the two low-pass matrices, then the members are destroyed in reverse order
    // of declaration: the blocks and the Hough worker go first, the timing table last. Moving a
    // member in the private section changes this order.
    ~BildAlgorithmenInterface1() override;

    // Version and parameter blocks.
    int GetVersion(int* major, int* minor, int* build) override;
    // Returns 0 in every case and no member records an error, so the result says nothing about
    // whether an earlier operation succeeded.
    int GetLastError() override;
    // Both arrays arrive as bare pointers without a length, so their size cannot be checked from
    // the arguments. The caller has to match them to the block that id selects. The ids are sparse
    // numbers such as 1500, 1800 or 2000, not positions in the block array.
    int SetParameter(int id, const int* ints, const double* doubles) override;
    int GetParameter(int id, int* ints, double* doubles) override;
    bool IsParameterGeaendert(int id) override;
    int ResetParameterGeaendert(int id) override;
    int GetParameterLen(int id, int* ints, int* doubles) override;
    // The buffer is passed without its size, so providing enough room for the name is the caller's
    // duty.
    int GetParameterName(int id, char* name) override;
    int GetDefaultParameterName(int id, char* name) override;
    int SetParameterName(int id, const char* name) override;
    int GetParameterIdFromName(int* id, const char* name) override;
    int ExportParameterSatz(int id, int number, ProzessPrmListe* list) override;
    int ExportAlleParameterSaetze(int number, ProzessPrmListe* list) override;
    int ImportParameterSatz(int id, int number, ProzessPrmListe* list) override;
    int ImportAlleParameterSaetze(int number, ProzessPrmListe* list) override;
    int EntferneParameterSatz(int id, int number, ProzessPrmListe* list) override;
    int GetParameterSatzNummern(int id, int max, int* count, int* numbers, ProzessPrmListe* list) override;
    int GetParameterIdListe(int max, int* count, int* ids) override;
    // Needs two ints behind each pointer. out[0] receives the worker's nWinkel and out[1] the
    // truncated square root of size[0] * size[1]: 100 by 50 gives 5000 and so 70. If either
    // pointer is null, nothing is written and the result is still 0, so a caller cannot tell this
    // case from the return value. The Hough worker is created and reconfigured in either case.
    int GetHoughVotivMatrixGroesse(const int* size, int* out) override;

    // Copies and pastes.
    int CopyTeilbildRGB(const int* start, const C3I2Matrizen* src, C3I2Matrizen* dst, int) override;
    // The unnamed last int belongs to the signature that override checks against the interface.
    // Removing it in this class alone would stop the code from compiling, so it has to be changed
    // in both places or left as it is.
    int CopyTeilbild(const int* start, const CI2Matrix* src, CI2Matrix* dst, int) override;
    int CopyBildRGB(const C3I2Matrizen* src, C3I2Matrizen* dst, int) override;
    int CopyBild(const CI2Matrix* src, CI2Matrix* dst, int) override;
    // The position is a CPunkt here but a bare int pointer in CopyBildUmPunkt. The types do not
    // convert into each other, so the compiler catches a call that mixes up the two forms.
    int CopyBildAnPunkt(const CPunkt* point, const CI2Matrix* src, CI2Matrix* dst, int) override;
    int CopyBildZentriert(const CI2Matrix* src, CI2Matrix* dst, int) override;
    int CopyBildUmPunkt(const int* centre, const CI2Matrix* src, CI2Matrix* dst, int) override;
    int CopyBildInBereich(const CBereich* region, const CI2Matrix* src, CI2Matrix* dst, int) override;
    int CopyBildUeberSchwelleRGBAnPunkt(const CPunkt* point, const C3I2Matrizen* src, C3I2Matrizen* dst,
                                                int t1, int t2, int t3, int) override;
    int CopyBildUeberSchwelleAnPunkt(const CPunkt* point, const CI2Matrix* src, CI2Matrix* dst, int t,
                                             int) override;
    int CopyBildUeberSchwelleRGBUmPunkt(const int* centre, const C3I2Matrizen* src, C3I2Matrizen* dst,
                                                int t1, int t2, int t3, int) override;
    int CopyBildUeberSchwelleUmPunkt(const int* centre, const CI2Matrix* src, CI2Matrix* dst, int t,
                                             int) override;
    int XORBildAnPunkt(int a, const CPunkt* point, const CI2Matrix* src, CI2Matrix* dst, int) override;
    int XORBildUmPunkt(int a, const int* centre, const CI2Matrix* src, CI2Matrix* dst, int) override;

    // Pixel arithmetic.
    int BitShiftLinksMitGrenze(int s, int max, CI2Matrix* img, int) override;
    // The one image argument is not const and there is no separate destination, so a result can
    // only go back into img. A caller that still needs the original pixels must copy them
    // beforehand. The same holds for the other operations here that take a single img.
    int BitShiftLinks(int s, CI2Matrix* img, int) override;
    int BitShiftRechts(int s, CI2Matrix* img, int) override;
    int GrauwertAdditionRGBMitGrenze(int a, int max, C3I2Matrizen* rgb, int) override;
    int GrauwertAdditionRGB(int a, C3I2Matrizen* rgb, int mode) override;
    int GrauwertAdditionMitGrenze(int a, int max, CI2Matrix* img, int) override;
    int GrauwertAddition(int a, CI2Matrix* img, int) override;
    int GrauwertMultiplikation(float f, CI2Matrix* img, int) override;
    int GrauwertKomplement(int max, CI2Matrix* img, int) override;
    int BildFuellen(int a, CI2Matrix* img, int) override;
    int KontrastStreckungRGB(int low, int high, C3I2Matrizen* rgb, int) override;
    int KontrastStreckung(int low, int high, CI2Matrix* img, int) override;
    int ZeilenRotation(int n, CI2Matrix* img, int) override;
    int BayerKehrwertRGB(const int* v, int s, CI2Matrix* img, int) override;
    int Kehrwert(int a, int s, CI2Matrix* img, int) override;
    // Since src is const and dst is not, dst is the image that can change. Both have the same
    // pointer type, and a non-const matrix converts to const silently, so swapping the two
    // arguments can compile and overwrite the wrong image.
    int BildMischung(int w, const CI2Matrix* src, CI2Matrix* dst, int) override;
    int BildMischungMitGewichtsbild(int w, const CI2Matrix* src, CI2Matrix* dst, const CI2Matrix* weight,
                                            int) override;
    int BildMittelungGewichtet(int a, int b, const CI2Matrix* src, CI2Matrix* dst, int) override;
    int BildSummePlusKonstante(int a, const CI2Matrix* src, CI2Matrix* dst, int) override;
    int BildDifferenzPlusKonstante(int a, const CI2Matrix* src, CI2Matrix* dst, int) override;
    int BildDifferenzPlusNull(const CI2Matrix* src, CI2Matrix* dst, int) override;
    int BildDifferenzMitGrenze(int a, const CI2Matrix* src, CI2Matrix* dst, int) override;
    int BayerFarbDifferenz(int a, int b, CI2Matrix* m1, CI2Matrix* m2, CI2Matrix* m3, int) override;
    int RauschSchwellenFilter(int max, int s, int b, int c, int s2, int d, const CI2Matrix* src,
                              CI2Matrix* dst, int) override;
    int BildQuotientUmOffset(int a, int b, const CI2Matrix* src, CI2Matrix* dst, int) override;
    int BildProduktDurchKonstante(int a, const CI2Matrix* src, CI2Matrix* dst, int) override;
    int BildProduktShift(int s, const CI2Matrix* src, CI2Matrix* dst, int) override;

    // Frequency domain and wavelets.
    int VektorAmplitude(IVektor* input, IVektor* output, int) override;
    // Unlike in the pixel arithmetic above, input is not const in this group. The signature gives
    // no promise that it is unchanged after the call, so callers should not build on that without
    // checking the implementation.
    int BildAmplitude(CI2Matrix* input, CI2Matrix* output, int) override;
    int VektorAmplitudeZentriert(IVektor* input, IVektor* output, int) override;
    int BildAmplitudeZentriert(CI2Matrix* input, CI2Matrix* output, int) override;
    int VektorPhase(IVektor* input, IVektor* output, int) override;
    int BildPhase(CI2Matrix* input, CI2Matrix* output, int) override;
    int VektorPhaseZentriert(IVektor* input, IVektor* output, int) override;
    int BildAmplitudeOderPhaseZentriert(CI2Matrix* input, CI2Matrix* output, int amplitude) override;
    int VektorRuecktransformation(IVektor* input, IVektor* output, int) override;
    int BildRuecktransformation(CI2Matrix* input, CI2Matrix* output, int) override;
    // Input, kernel and output share one type, so the compiler cannot notice a wrong order. The
    // order is the same in BildEntfaltung.
    int BildFaltung(CI2Matrix* input, CI2Matrix* kernel, CI2Matrix* output, int) override;
    int BildEntfaltung(CI2Matrix* input, CI2Matrix* kernel, CI2Matrix* output, int) override;
    int BildLeistungZentriert(CI2Matrix* input, CI2Matrix* output, int shift) override;
    int ZeilenAmplitude(CI2Matrix* input, CI2Matrix* output, int) override;
    int ZeilenAmplitudeGesamt(CI2Matrix* input, CI2Matrix* output, int) override;
    int ZeilenPhase(CI2Matrix* input, CI2Matrix* output, int) override;
    int ZeilenPhaseGesamt(CI2Matrix* input, CI2Matrix* output, int) override;
    int ZeilenRuecktransformation(CI2Matrix* input, CI2Matrix* output, int) override;
    int VektorAmplitude2(IVektor* input, IVektor* output, int) override;
    int VektorPhase2(IVektor* input, IVektor* output, int) override;
    int BildWavelet(CI2Matrix* input, CI2Matrix* output, int a) override;
    int BildWaveletRuecktransformation(CI2Matrix* input, CI2Matrix* output, int a) override;
    int ZeilenWavelet(CI2Matrix* input, CI2Matrix* output, int a) override;
    int ZeilenWaveletGesamt(CI2Matrix* input, CI2Matrix* output, int a) override;
    int ZeilenWaveletRuecktransformation(CI2Matrix* input, CI2Matrix* output, int a) override;

    // Filters, colour differences, tone functions and gradients.
    int HoughTransformation(int value, const CI2Matrix* src, CI2Matrix* votes, int) override;
    int KrmGltFilterung(CI2Matrix* src, CI2Matrix* dst, int) override;
    int KrmGltFilterung2(CI2Matrix* src, CI2Matrix* dst, int) override;
    int KrmGltFilterungBereich(int a, CI2Matrix* src, CI2Matrix* dst, int kind) override;
    int KrmGltFilterungTyp(CI2Matrix* src, CI2Matrix* dst, int kind) override;
    // All three planes are non-const and no destination is passed, so any image result replaces
    // the planes handed in. The region comes first and max last, an order shared by the five
    // operations of this group that take a CBereich.
    int FarbDifferenzenHalbiert(CBereich* region, CI2Matrix* first, CI2Matrix* second, CI2Matrix* third,
                                        int max) override;
    int FarbSummenHalbiertMitGrenze(CBereich* region, CI2Matrix* first, CI2Matrix* second,
                                    CI2Matrix* third, int max) override;
    int FarbDifferenzenPaarweise(CBereich* region, CI2Matrix* first, CI2Matrix* second, CI2Matrix* third,
                                         int max) override;
    int FarbDifferenzenZumMittelwert(CBereich* region, CI2Matrix* first, CI2Matrix* second,
                                     CI2Matrix* third, int max) override;
    int FarbAbweichungsBetraege(CBereich* region, CI2Matrix* first, CI2Matrix* second, CI2Matrix* third,
                                        int max) override;
    int Farb_LogTon1(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int max, int n) override;
    int Farb_LogTon1Invers(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int max, int n) override;
    int Farb_Ton1(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int a) override;
    int Farb_Ton1Invers(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int a) override;
    int Farb_Ton2(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int a) override;
    int Farb_Ton2Invers(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int a) override;
    int SchnellerGradient(CI2Matrix* src, CI2Matrix* dst, int) override;
    int SchnellerGradientBM(CI2Matrix* src, CI2Matrix* dst, int) override;
    int DiagonalGradient(CI2Matrix* src, CI2Matrix* dst, int) override;
    int ZeilenDifferenzBM(CI2Matrix* src, CI2Matrix* dst, int) override;
    int ZeilenGradientBM(CI2Matrix* src, CI2Matrix* dst, int) override;
    int SpaltenGradient(CI2Matrix* src, CI2Matrix* dst, int) override;
    int SpaltenGradientBM(CI2Matrix* src, CI2Matrix* dst, int) override;
    int BayerDifferenzBetragBildRGB(int phase, CI2Matrix* src, C3I2Matrizen* dst, int) override;
    int BayerDifferenzBetragBildTyp(int phase, CI2Matrix* src, CI2Matrix* dst, int type) override;
    int BayerDifferenzBetragBild2Quellen(int phase, CI2Matrix* src1, CI2Matrix* src2, CI2Matrix* dst,
                                                 int) override;

    // Row and column difference images.
    int ZeilenDifferenzBild(int a, int step, const CI2Matrix* src, CI2Matrix* dst, int) override;
    int SpaltenDifferenzBild(int a, int step, const CI2Matrix* src, CI2Matrix* dst, int) override;
    int ZeilenLaplaceBild(int a, int step, const CI2Matrix* src, CI2Matrix* dst, int) override;
    int SpaltenLaplaceBild(int a, int step, const CI2Matrix* src, CI2Matrix* dst, int) override;

    // Resampling.
    int BildUnterAbtastung(int step, int row0, int column0, CI2Matrix* src, CI2Matrix* dst, int) override;
    int BildUnterAbtastung_2_3(int a, int b, CI2Matrix* src, CI2Matrix* dst, int) override;
    // The three results go to separate matrices, not to one C3I2Matrizen as in
    // BayerDifferenzBetragBildRGB, so the caller has to supply three objects.
    int BildUnterAbtastungRGB(int step, int phase, CI2Matrix* src, CI2Matrix* out1, CI2Matrix* out2,
                              CI2Matrix* out3, int) override;
    int BayerUnterAbtastung(int a, int b, int c, CI2Matrix* src, CI2Matrix* dst, int) override;
    int BayerUnterAbtastung2(int a, int b, int c, CI2Matrix* src, CI2Matrix* dst, int) override;
    int BayerHalbbildAbtastung(int a, int b, int c, CI2Matrix* src, CI2Matrix* dst, int) override;
    int PixelVervielfachung(int f, CI2Matrix* src, CI2Matrix* dst, int) override;
    int PixelVerdopplung(int max, CI2Matrix* src, CI2Matrix* dst, int kind) override;

    // Companding and tone curves on planes.
    int SRGBLutTransformation(int n, CI2Matrix* first, CI2Matrix* second, CI2Matrix* third,
                                      int variant) override;
    int SRGBInversLutTransformation(int n, CI2Matrix* first, CI2Matrix* second, CI2Matrix* third,
                                            int variant) override;
    int GammaLutTransformation(double g, int n, CI2Matrix* first, CI2Matrix* second, CI2Matrix* third,
                                       int) override;
    int GammaLutTransformationInvers(double g, int n, CI2Matrix* first, CI2Matrix* second,
                                     CI2Matrix* third, int) override;
    int WurzelKompression(int levels, int bits, CI2Matrix* img, int) override;
    int QuadratExpansion(int a, int bits, CI2Matrix* img, int) override;
    int WurzelQuantisierung(int levels, int bits, CI2Matrix* img, int) override;

    // Smoothing and sharpening.
    int BayerGaussGlaettung(int n, CI2Matrix* img, int) override;
    int BayerFarbeGaussGlaettung(int site, int n, CI2Matrix* img, int) override;
    int GaussGlaettung(int n, CI2Matrix* src, CI2Matrix* dst, int) override;
    int TKastenGlaettung(int n, CI2Matrix* src, CI2Matrix* dst, int) override;
    int TKastenGlaettung2(int n, CI2Matrix* src, CI2Matrix* dst, int) override;
    int AKastenGlaettung(int n, CI2Matrix* src, CI2Matrix* dst, int) override;
    int MedianGlaettung(int n, CI2Matrix* src, CI2Matrix* dst, int) override;
    int SchachbrettFilterung(int a, CI2Matrix* src, CI2Matrix* dst, int kind) override;
    int GaussSchaerfungsFilter(int max, CI2Matrix* src, CI2Matrix* dst, int) override;
    int GaussZeilenGlaettung(int n, CI2Matrix* src, CI2Matrix* dst, int) override;
    int ZeilenGlaettung(int n, CI2Matrix* src, CI2Matrix* dst, int) override;

    // Recursive low-pass.
    int InitRekursivenTiefpassReferenz(const CI2Matrix* frame, int flag) override;
    // Together with the TP image getter this gives access to state that outlives a single call.
    // That state belongs to the running sequence, so what can be read depends on the
    // initialisation and steps that came before.
    int GetRekursivenTiefpassReferenz(CI2Matrix* out, int) override;
    int GetRekursivenTiefpassTPBild(CI2Matrix* out, int) override;
    // The frame is non-const and is the sole image argument, whereas the initialisation takes its
    // frame as const. Pass a copy if the unfiltered frame is needed later. Steps of one sequence
    // must use the same object, because the sequence's state lives in its members.
    int RekursiverTiefpassStep(CI2Matrix* frame, int variant) override;

    // Segmentation.
    int Digitalisierung(int a, int b, int c, CI2Matrix* img, int) override;
    int Segmentierung0(int a, int b, int c, int d, int e, CI2Matrix* img, int) override;
    int PixelClusterung(int threshold, const CI2Matrix* src, CI2Matrix* labels, int) override;

    // Lookup tables of n + 1 entries.
    int LookUpTransformationRGB(int n, const uint16_t* lut, C3I2Matrizen* rgb, int) override;
    // Here n is the highest index and not the length: n = 255 needs 256 entries and n = 4095 needs
    // 4096. Allocating n entries leaves the array one short. Entries are uint16_t, so no table
    // value can exceed 65535.
    int LookUpTransformation(int n, const uint16_t* lut, CI2Matrix* img, int) override;
    int InversLookUpTransformationRGB(int n, const uint16_t* lut, C3I2Matrizen* rgb, int) override;
    int InversLookUpTransformation(int n, const uint16_t* lut, CI2Matrix* img, int) override;
    int LutAusParameterBlock(int n, uint16_t* out, int which) override;
    int LutStreckung(int start, int end, int n, uint16_t* values, int) override;
    int LutIdentitaet(int n, uint16_t* values, int) override;
    int LutGauss(int n, uint16_t* values, double a, double b, int) override;
    // The order is n, then g, while GammaLutTransformation takes g before n. Both types convert
    // into each other implicitly, so swapped arguments still compile: a g of 2.2 would arrive as n
    // = 2 and an n of 255 as g = 255.0.
    int LutGamma(int n, double g, uint16_t* values, int) override;
    int LutExponentiell(int n, uint16_t* values, int) override;
    int LutLogarithmisch(int n, uint16_t* values, int) override;
    int LutInvers(int n, const uint16_t* lut, uint16_t* out, int) override;
    int LutZweiSegmenteGemischt(int n, const double* knot, uint16_t* values, int) override;
    int LutKubischMitKnie(int n, const double* knot, uint16_t* values, int) override;
    int LutKubischMitZweiKnien(int n, const double* knots, uint16_t* values, int) override;
    // In this function knots is an int count and d points to the data. In LutKubischMitZweiKnien
    // the same name is the double array itself.
    int LutKubischStueckweise(int n, int knots, const double* d, uint16_t* values, int) override;
    int LutLinearStueckweise(int n, int knots, const double* d, uint16_t* values, int) override;
    int LutSRGB(int n, uint16_t* values, int) override;
    int LutZweiSegmenteMonoton(int n, const double* knot, uint16_t* values, int) override;

    // White balance, shading and test images.
    int BayerWeissAbgleichKopie(int a, const double* gains, int b, const CI2Matrix* src, CI2Matrix* out1,
                                CI2Matrix* out2, int) override;
    int WeissAbgleich(int a, const double* gains, int phase, int b, CI2Matrix* img, int mode) override;
    int BlackShading(int max, int offset, CI2Matrix* img, const CI2Matrix* black, int) override;
    int WhiteShading(int max, int offset, CI2Matrix* img, const CI2Matrix* gain, int) override;
    // Black and gain are both const matrices of the same type, so only their position tells them
    // apart; exchanging them compiles without a warning. img is the one that can be modified.
    int BlackWhiteShading(int max, int offset, CI2Matrix* img, const CI2Matrix* black,
                          const CI2Matrix* gain, int) override;
    int ShadingGainBerechnung(int limit, int black, const CI2Matrix* white, CI2Matrix* gain, int) override;
    int TestBildRGB(int pattern, C3I2Matrizen* rgb, int) override;
    int TestBild(int pattern, CI2Matrix* img, int) override;

    // Statistics.
    int KreisMomente(const CBereich* circle, CI2Matrix* img, CBildInfo2* out, int) override;
    int KreisStatistik(const CBereich* circle, CI2Matrix* img, CBildInfo* out, int) override;
    int BayerBereichsMomente(const CBereich_Offset* region, CI2Matrix* img, CBildInfo2* out, int) override;
    int BereichsMomente(const CBereich* region, CI2Matrix* img, CBildInfo2* out, int) override;
    int BayerBereichsStatistik(const CBereich_Offset* region, CI2Matrix* img, CBildInfo* out, int) override;
    int BereichsStatistik(const CBereich* region, CI2Matrix* img, CBildInfo* out, int) override;
    int LabelBereich(int label, CI2Matrix* img, CBereich* out, int) override;
    int LabelMomente(int label, CI2Matrix* img, CBildInfo2* out, int) override;
    // Without a region argument, the region has to come from the object's own state; BlockBereich
    // builds one from block 1800. The parameters must therefore be set on this object before the
    // call, and a later change to them affects the next result.
    int BereichsMomenteAusBlock(CI2Matrix* img, CBildInfo2* out, int) override;
    int BereichsStatistikAusBlock(CI2Matrix* img, CBildInfo* out, int) override;
    int BayerBereichsMomenteAusBlock(CI2Matrix* img, CBildInfo2* out, int) override;
    int BayerBereichsStatistikAusBlock(CI2Matrix* img, CBildInfo* out, int) override;
    int KreisMomenteAusBlock(CI2Matrix* img, CBildInfo2* out, int) override;
    int KreisStatistikAusBlock(CI2Matrix* img, CBildInfo* out, int) override;
    int WeissSchaetzung(int top, const C3I2Matrizen* rgb, double* out, int method) override;
    int Histogramm(int top, CI2Matrix* img, int bins, int* histogram, int) override;
    int HistogrammPerzentil(int top, double percent, CI2Matrix* img, int* level, int) override;
    int BayerHistogrammPerzentil(int top, double percent, CI2Matrix* img, int* levels, int) override;
    int FarbHistogramm2D(int top, const C3I2Matrizen* rgb, C3I2Matrizen* histograms, int) override;
    int ChromatizitaetsHistogramm(int a, int b, const C3I2Matrizen* rgb, CI2Matrix* histogram, int) override;

    // The object keeps ownership, so the caller must not delete the pointer or use it after the
    // object is gone. ZeitStart resets the same table, so read the entries before starting another
    // operation that logs.
    CTimeTable* GetZeitTabelle() override;

    // Extensions of the implementation, after the interface's operations.
    virtual int CreateDWT(int a);
    // Creates the worker when m_pHough is null and otherwise keeps it, but passes on block 2000
    // every time, so parameter changes reach an existing worker at the next call. The argument
    // comes back unchanged, which means the result is no status: CreateHough(-1) returns -1 on
    // success.
    virtual int CreateHough(int a);
    // Compares rows with rows and columns with columns, so 480 by 640 and 640 by 480 differ
    // despite equal pixel counts. Both pointers are dereferenced unchecked and must not be null.
    virtual bool CompareDimension(const CI2Matrix* a, const CI2Matrix* b);

private:
    // Searches m_Bloecke linearly for the id and returns null if there is none. The pointer leads
    // to the stored block and not to a copy, so writing through it changes the settings for later
    // operations. It stays valid as long as this object lives.
    Parameterblock* Block(int id);
    // The FFT worker, made on first use.
    BildFFT01& FFT();
    // Block 1800's region: its first four ints as CBereich::Init takes them, the Bayer offset
    // from int 4.
    CBereich_Offset BlockBereich();
    // Block 1500's gain shift s, limited to 0 … 31.
    int GainShift();
    // A raw-buffer box filter of src into dst when both have one size.
    template <typename Filter>
    void RawBox(int n, CI2Matrix* src, CI2Matrix* dst);
    // The timing of an operation that logs: the table is reset and gets "Start", then the name.
    void ZeitStart();
    // Call it after ZeitStart in the same operation. It does not reset the table, so without that
    // call the step would be added to the entries of the previous operation.
    void ZeitEnde(const char* step);

    // Set in the constructor and dereferenced without a check by ZeitStart and ZeitEnde, so it
    // must never become null, in contrast to the worker pointers below. Being declared first, it
    // is destroyed after all of them.
    std::unique_ptr<CTimeTable> m_pZeitTabelle;
    // The frequency-domain, wavelet and Hough workers: owned, and null until their operations
    // create them.
    std::unique_ptr<BildFFT01> m_pFFT;
    std::unique_ptr<BildDWT01> m_pDWT;
    std::unique_ptr<RekursiverTiefpass> m_pRekursiverTiefpass;
    // Held by value, as is m_TPZustand, so both keep their contents from one low-pass call to the
    // next and belong to this object alone. One object can thus carry one sequence at a time;
    // parallel image streams need an object each.
    CI2Matrix m_TPReferenz;
    CI2Matrix m_TPZustand;
    // Use it only after CreateHough has run, as GetHoughVotivMatrixGroesse does. That call both
    // guarantees a non-null pointer and brings the worker's parameters up to date.
    std::unique_ptr<HoughTransformation000> m_pHough;
    // Ids must be unique: Block stops at the first match, so a second block with the same id could
    // never be reached. The array has a fixed size and its elements never relocate, which is what
    // keeps the pointers from Block valid.
    std::array<Parameterblock, kParameterblockAnzahl> m_Bloecke;
    // A low-pass sequence has been started by an accepted initialisation.
    bool m_TPAktiv = false;
};

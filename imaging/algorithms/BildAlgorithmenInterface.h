#pragma once
// The general image-algorithm facade as its clients see it. An object is made by
// CreateBildAlgorithmenInterface and deleted through the virtual destructor by whoever made it;
// one object serves one thread at a time. Clients call the operations by name; the declaration
// order is nevertheless kept as the object's fixed order of operations (under the Itanium ABI
// the virtual destructor takes two slots where that order counts one).
//
// Images are caller-owned CI2Matrix planes or C3I2Matrizen triples; unless an operation says
// otherwise it returns 0 and a final int argument has no effect. The parameter blocks are
// numbered 1000, 1100, 1200, 1300, 1400, 1401, 1500, 1600, 1700, 1800, 1900 and 2000.
#include <cstdint>

#include "gravimund_export.h"

class C3I2Matrizen;
class CBereich;
class CBereich_Offset;
class CBildInfo;
class CBildInfo2;
class CI2Matrix;
class CPunkt;
class CTimeTable;
class IVektor;
class ProzessPrmListe;

class GRAVIMUND_API BildAlgorithmenInterface {
public:
    BildAlgorithmenInterface();
    BildAlgorithmenInterface(const BildAlgorithmenInterface&);
    BildAlgorithmenInterface& operator=(const BildAlgorithmenInterface&) = default;
    virtual ~BildAlgorithmenInterface();

    // Version and parameter blocks.
    virtual int GetVersion(int* major, int* minor, int* build) = 0;
    virtual int GetLastError() = 0;
    // Stores the block's values; each value that differs sets the block's changed flag.
    virtual int SetParameter(int id, const int* ints, const double* doubles) = 0;
    virtual int GetParameter(int id, int* ints, double* doubles) = 0;
    virtual bool IsParameterGeaendert(int id) = 0;
    virtual int ResetParameterGeaendert(int id) = 0;
    // The block's counts; 8 and 40 (the largest) for an unknown id.
    virtual int GetParameterLen(int id, int* ints, int* doubles) = 0;
    // Names are at most 255 characters and a NUL; an unknown id reads "IDBA_UNBEKANNT_PRM".
    virtual int GetParameterName(int id, char* name) = 0;
    virtual int GetDefaultParameterName(int id, char* name) = 0;
    // A null name restores the default name; a longer name is cut to 255 characters.
    virtual int SetParameterName(int id, const char* name) = 0;
    // The block whose default name this is, or −1.
    virtual int GetParameterIdFromName(int* id, const char* name) = 0;
    // Blocks are stored in a list as records keyed (2, id, number).
    virtual int ExportParameterSatz(int id, int number, ProzessPrmListe* list) = 0;
    virtual int ExportAlleParameterSaetze(int number, ProzessPrmListe* list) = 0;
    virtual int ImportParameterSatz(int id, int number, ProzessPrmListe* list) = 0;
    virtual int ImportAlleParameterSaetze(int number, ProzessPrmListe* list) = 0;
    virtual int EntferneParameterSatz(int id, int number, ProzessPrmListe* list) = 0;
    // The numbers stored for the block, in list order, at most max of them.
    virtual int GetParameterSatzNummern(int id, int max, int* count, int* numbers, ProzessPrmListe* list) = 0;
    // The block ids in id order, at most max: 0 when all fitted with room to spare, else 1.
    virtual int GetParameterIdListe(int max, int* count, int* ids) = 0;
    virtual int GetHoughVotivMatrixGroesse(const int* size, int* out) = 0;

    // Copies and pastes.
    virtual int CopyTeilbildRGB(const int* start, const C3I2Matrizen* src, C3I2Matrizen* dst, int) = 0;
    virtual int CopyTeilbild(const int* start, const CI2Matrix* src, CI2Matrix* dst, int) = 0;
    virtual int CopyBildRGB(const C3I2Matrizen* src, C3I2Matrizen* dst, int) = 0;
    virtual int CopyBild(const CI2Matrix* src, CI2Matrix* dst, int) = 0;
    virtual int CopyBildAnPunkt(const CPunkt* point, const CI2Matrix* src, CI2Matrix* dst, int) = 0;
    virtual int CopyBildZentriert(const CI2Matrix* src, CI2Matrix* dst, int) = 0;
    virtual int CopyBildUmPunkt(const int* centre, const CI2Matrix* src, CI2Matrix* dst, int) = 0;
    virtual int CopyBildInBereich(const CBereich* region, const CI2Matrix* src, CI2Matrix* dst, int) = 0;
    virtual int CopyBildUeberSchwelleRGBAnPunkt(const CPunkt* point, const C3I2Matrizen* src, C3I2Matrizen* dst,
                                                int t1, int t2, int t3, int) = 0;
    virtual int CopyBildUeberSchwelleAnPunkt(const CPunkt* point, const CI2Matrix* src, CI2Matrix* dst, int t,
                                             int) = 0;
    virtual int CopyBildUeberSchwelleRGBUmPunkt(const int* centre, const C3I2Matrizen* src, C3I2Matrizen* dst,
                                                int t1, int t2, int t3, int) = 0;
    virtual int CopyBildUeberSchwelleUmPunkt(const int* centre, const CI2Matrix* src, CI2Matrix* dst, int t,
                                             int) = 0;
    virtual int XORBildAnPunkt(int a, const CPunkt* point, const CI2Matrix* src, CI2Matrix* dst, int) = 0;
    virtual int XORBildUmPunkt(int a, const int* centre, const CI2Matrix* src, CI2Matrix* dst, int) = 0;

    // Pixel arithmetic.
    virtual int BitShiftLinksMitGrenze(int s, int max, CI2Matrix* img, int) = 0;
    virtual int BitShiftLinks(int s, CI2Matrix* img, int) = 0;
    virtual int BitShiftRechts(int s, CI2Matrix* img, int) = 0;
    virtual int GrauwertAdditionRGBMitGrenze(int a, int max, C3I2Matrizen* rgb, int) = 0;
    virtual int GrauwertAdditionRGB(int a, C3I2Matrizen* rgb, int mode) = 0;
    virtual int GrauwertAdditionMitGrenze(int a, int max, CI2Matrix* img, int) = 0;
    virtual int GrauwertAddition(int a, CI2Matrix* img, int) = 0;
    virtual int GrauwertMultiplikation(float f, CI2Matrix* img, int) = 0;
    virtual int GrauwertKomplement(int max, CI2Matrix* img, int) = 0;
    virtual int BildFuellen(int a, CI2Matrix* img, int) = 0;
    virtual int KontrastStreckungRGB(int low, int high, C3I2Matrizen* rgb, int) = 0;
    virtual int KontrastStreckung(int low, int high, CI2Matrix* img, int) = 0;
    virtual int ZeilenRotation(int n, CI2Matrix* img, int) = 0;
    virtual int BayerKehrwertRGB(const int* v, int s, CI2Matrix* img, int) = 0;
    virtual int Kehrwert(int a, int s, CI2Matrix* img, int) = 0;
    virtual int BildMischung(int w, const CI2Matrix* src, CI2Matrix* dst, int) = 0;
    virtual int BildMischungMitGewichtsbild(int w, const CI2Matrix* src, CI2Matrix* dst, const CI2Matrix* weight,
                                            int) = 0;
    virtual int BildMittelungGewichtet(int a, int b, const CI2Matrix* src, CI2Matrix* dst, int) = 0;
    virtual int BildSummePlusKonstante(int a, const CI2Matrix* src, CI2Matrix* dst, int) = 0;
    virtual int BildDifferenzPlusKonstante(int a, const CI2Matrix* src, CI2Matrix* dst, int) = 0;
    virtual int BildDifferenzPlusNull(const CI2Matrix* src, CI2Matrix* dst, int) = 0;
    virtual int BildDifferenzMitGrenze(int a, const CI2Matrix* src, CI2Matrix* dst, int) = 0;
    virtual int BayerFarbDifferenz(int a, int b, CI2Matrix* m1, CI2Matrix* m2, CI2Matrix* m3, int) = 0;
    virtual int RauschSchwellenFilter(int max, int s, int b, int c, int s2, int d, const CI2Matrix* src,
                                      CI2Matrix* dst, int) = 0;
    virtual int BildQuotientUmOffset(int a, int b, const CI2Matrix* src, CI2Matrix* dst, int) = 0;
    virtual int BildProduktDurchKonstante(int a, const CI2Matrix* src, CI2Matrix* dst, int) = 0;
    virtual int BildProduktShift(int s, const CI2Matrix* src, CI2Matrix* dst, int) = 0;

    // Frequency domain and wavelets.
    virtual int VektorAmplitude(IVektor* input, IVektor* output, int) = 0;
    virtual int BildAmplitude(CI2Matrix* input, CI2Matrix* output, int) = 0;
    virtual int VektorAmplitudeZentriert(IVektor* input, IVektor* output, int) = 0;
    virtual int BildAmplitudeZentriert(CI2Matrix* input, CI2Matrix* output, int) = 0;
    virtual int VektorPhase(IVektor* input, IVektor* output, int) = 0;
    virtual int BildPhase(CI2Matrix* input, CI2Matrix* output, int) = 0;
    virtual int VektorPhaseZentriert(IVektor* input, IVektor* output, int) = 0;
    virtual int BildAmplitudeOderPhaseZentriert(CI2Matrix* input, CI2Matrix* output, int amplitude) = 0;
    virtual int VektorRuecktransformation(IVektor* input, IVektor* output, int) = 0;
    virtual int BildRuecktransformation(CI2Matrix* input, CI2Matrix* output, int) = 0;
    virtual int BildFaltung(CI2Matrix* input, CI2Matrix* kernel, CI2Matrix* output, int) = 0;
    virtual int BildEntfaltung(CI2Matrix* input, CI2Matrix* kernel, CI2Matrix* output, int) = 0;
    virtual int BildLeistungZentriert(CI2Matrix* input, CI2Matrix* output, int shift) = 0;
    virtual int ZeilenAmplitude(CI2Matrix* input, CI2Matrix* output, int) = 0;
    virtual int ZeilenAmplitudeGesamt(CI2Matrix* input, CI2Matrix* output, int) = 0;
    virtual int ZeilenPhase(CI2Matrix* input, CI2Matrix* output, int) = 0;
    virtual int ZeilenPhaseGesamt(CI2Matrix* input, CI2Matrix* output, int) = 0;
    virtual int ZeilenRuecktransformation(CI2Matrix* input, CI2Matrix* output, int) = 0;
    virtual int VektorAmplitude2(IVektor* input, IVektor* output, int) = 0;
    virtual int VektorPhase2(IVektor* input, IVektor* output, int) = 0;
    virtual int BildWavelet(CI2Matrix* input, CI2Matrix* output, int a) = 0;
    virtual int BildWaveletRuecktransformation(CI2Matrix* input, CI2Matrix* output, int a) = 0;
    virtual int ZeilenWavelet(CI2Matrix* input, CI2Matrix* output, int a) = 0;
    virtual int ZeilenWaveletGesamt(CI2Matrix* input, CI2Matrix* output, int a) = 0;
    virtual int ZeilenWaveletRuecktransformation(CI2Matrix* input, CI2Matrix* output, int a) = 0;

    // Filters, colour differences, tone functions and gradients.
    virtual int HoughTransformation(int value, const CI2Matrix* src, CI2Matrix* votes, int) = 0;
    virtual int KrmGltFilterung(CI2Matrix* src, CI2Matrix* dst, int) = 0;
    virtual int KrmGltFilterung2(CI2Matrix* src, CI2Matrix* dst, int) = 0;
    virtual int KrmGltFilterungBereich(int a, CI2Matrix* src, CI2Matrix* dst, int kind) = 0;
    virtual int KrmGltFilterungTyp(CI2Matrix* src, CI2Matrix* dst, int kind) = 0;
    virtual int FarbDifferenzenHalbiert(CBereich* region, CI2Matrix* first, CI2Matrix* second, CI2Matrix* third,
                                        int max) = 0;
    virtual int FarbSummenHalbiertMitGrenze(CBereich* region, CI2Matrix* first, CI2Matrix* second,
                                            CI2Matrix* third, int max) = 0;
    virtual int FarbDifferenzenPaarweise(CBereich* region, CI2Matrix* first, CI2Matrix* second, CI2Matrix* third,
                                         int max) = 0;
    virtual int FarbDifferenzenZumMittelwert(CBereich* region, CI2Matrix* first, CI2Matrix* second,
                                             CI2Matrix* third, int max) = 0;
    virtual int FarbAbweichungsBetraege(CBereich* region, CI2Matrix* first, CI2Matrix* second, CI2Matrix* third,
                                        int max) = 0;
    virtual int Farb_LogTon1(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int max, int n) = 0;
    virtual int Farb_LogTon1Invers(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int max, int n) = 0;
    virtual int Farb_Ton1(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int a) = 0;
    virtual int Farb_Ton1Invers(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int a) = 0;
    virtual int Farb_Ton2(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int a) = 0;
    virtual int Farb_Ton2Invers(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int a) = 0;
    virtual int SchnellerGradient(CI2Matrix* src, CI2Matrix* dst, int) = 0;
    virtual int SchnellerGradientBM(CI2Matrix* src, CI2Matrix* dst, int) = 0;
    virtual int DiagonalGradient(CI2Matrix* src, CI2Matrix* dst, int) = 0;
    virtual int ZeilenDifferenzBM(CI2Matrix* src, CI2Matrix* dst, int) = 0;
    virtual int ZeilenGradientBM(CI2Matrix* src, CI2Matrix* dst, int) = 0;
    virtual int SpaltenGradient(CI2Matrix* src, CI2Matrix* dst, int) = 0;
    virtual int SpaltenGradientBM(CI2Matrix* src, CI2Matrix* dst, int) = 0;
    virtual int BayerDifferenzBetragBildRGB(int phase, CI2Matrix* src, C3I2Matrizen* dst, int) = 0;
    virtual int BayerDifferenzBetragBildTyp(int phase, CI2Matrix* src, CI2Matrix* dst, int type) = 0;
    virtual int BayerDifferenzBetragBild2Quellen(int phase, CI2Matrix* src1, CI2Matrix* src2, CI2Matrix* dst,
                                                 int) = 0;

    // Row and column difference images.
    virtual int ZeilenDifferenzBild(int a, int step, const CI2Matrix* src, CI2Matrix* dst, int) = 0;
    virtual int SpaltenDifferenzBild(int a, int step, const CI2Matrix* src, CI2Matrix* dst, int) = 0;
    virtual int ZeilenLaplaceBild(int a, int step, const CI2Matrix* src, CI2Matrix* dst, int) = 0;
    virtual int SpaltenLaplaceBild(int a, int step, const CI2Matrix* src, CI2Matrix* dst, int) = 0;

    // Resampling.
    virtual int BildUnterAbtastung(int step, int row0, int column0, CI2Matrix* src, CI2Matrix* dst, int) = 0;
    virtual int BildUnterAbtastung_2_3(int a, int b, CI2Matrix* src, CI2Matrix* dst, int) = 0;
    virtual int BildUnterAbtastungRGB(int step, int phase, CI2Matrix* src, CI2Matrix* out1, CI2Matrix* out2,
                                      CI2Matrix* out3, int) = 0;
    virtual int BayerUnterAbtastung(int a, int b, int c, CI2Matrix* src, CI2Matrix* dst, int) = 0;
    virtual int BayerUnterAbtastung2(int a, int b, int c, CI2Matrix* src, CI2Matrix* dst, int) = 0;
    virtual int BayerHalbbildAbtastung(int a, int b, int c, CI2Matrix* src, CI2Matrix* dst, int) = 0;
    virtual int PixelVervielfachung(int f, CI2Matrix* src, CI2Matrix* dst, int) = 0;
    virtual int PixelVerdopplung(int max, CI2Matrix* src, CI2Matrix* dst, int kind) = 0;

    // Companding and tone curves on planes.
    virtual int SRGBLutTransformation(int n, CI2Matrix* first, CI2Matrix* second, CI2Matrix* third,
                                      int variant) = 0;
    virtual int SRGBInversLutTransformation(int n, CI2Matrix* first, CI2Matrix* second, CI2Matrix* third,
                                            int variant) = 0;
    virtual int GammaLutTransformation(double g, int n, CI2Matrix* first, CI2Matrix* second, CI2Matrix* third,
                                       int) = 0;
    virtual int GammaLutTransformationInvers(double g, int n, CI2Matrix* first, CI2Matrix* second,
                                             CI2Matrix* third, int) = 0;
    virtual int WurzelKompression(int levels, int bits, CI2Matrix* img, int) = 0;
    virtual int QuadratExpansion(int a, int bits, CI2Matrix* img, int) = 0;
    virtual int WurzelQuantisierung(int levels, int bits, CI2Matrix* img, int) = 0;

    // Smoothing and sharpening.
    virtual int BayerGaussGlaettung(int n, CI2Matrix* img, int) = 0;
    virtual int BayerFarbeGaussGlaettung(int site, int n, CI2Matrix* img, int) = 0;
    virtual int GaussGlaettung(int n, CI2Matrix* src, CI2Matrix* dst, int) = 0;
    virtual int TKastenGlaettung(int n, CI2Matrix* src, CI2Matrix* dst, int) = 0;
    virtual int TKastenGlaettung2(int n, CI2Matrix* src, CI2Matrix* dst, int) = 0;
    virtual int AKastenGlaettung(int n, CI2Matrix* src, CI2Matrix* dst, int) = 0;
    virtual int MedianGlaettung(int n, CI2Matrix* src, CI2Matrix* dst, int) = 0;
    virtual int SchachbrettFilterung(int a, CI2Matrix* src, CI2Matrix* dst, int kind) = 0;
    virtual int GaussSchaerfungsFilter(int max, CI2Matrix* src, CI2Matrix* dst, int) = 0;
    virtual int GaussZeilenGlaettung(int n, CI2Matrix* src, CI2Matrix* dst, int) = 0;
    virtual int ZeilenGlaettung(int n, CI2Matrix* src, CI2Matrix* dst, int) = 0;

    // Recursive low-pass over a frame sequence (block 1100). The initialisation starts a
    // sequence with the frame as reference; it answers 1 and starts none when block 1100 is
    // outside the filter's limits. Before a sequence has started the steps change nothing and
    // the get operations answer 1, as they do for an output of another size.
    virtual int InitRekursivenTiefpassReferenz(const CI2Matrix* frame, int flag) = 0;
    virtual int GetRekursivenTiefpassReferenz(CI2Matrix* out, int) = 0;
    virtual int GetRekursivenTiefpassTPBild(CI2Matrix* out, int) = 0;
    // Filters the frame against the sequence; a negative variant takes block 1100's int 7.
    virtual int RekursiverTiefpassStep(CI2Matrix* frame, int variant) = 0;

    // Segmentation.
    virtual int Digitalisierung(int a, int b, int c, CI2Matrix* img, int) = 0;
    virtual int Segmentierung0(int a, int b, int c, int d, int e, CI2Matrix* img, int) = 0;
    virtual int PixelClusterung(int threshold, const CI2Matrix* src, CI2Matrix* labels, int) = 0;

    // Lookup tables of n + 1 entries.
    virtual int LookUpTransformationRGB(int n, const uint16_t* lut, C3I2Matrizen* rgb, int) = 0;
    virtual int LookUpTransformation(int n, const uint16_t* lut, CI2Matrix* img, int) = 0;
    virtual int InversLookUpTransformationRGB(int n, const uint16_t* lut, C3I2Matrizen* rgb, int) = 0;
    virtual int InversLookUpTransformation(int n, const uint16_t* lut, CI2Matrix* img, int) = 0;
    // The curve of block 1401 when which is 1, else of block 1400.
    virtual int LutAusParameterBlock(int n, uint16_t* out, int which) = 0;
    virtual int LutStreckung(int start, int end, int n, uint16_t* values, int) = 0;
    virtual int LutIdentitaet(int n, uint16_t* values, int) = 0;
    virtual int LutGauss(int n, uint16_t* values, double a, double b, int) = 0;
    virtual int LutGamma(int n, double g, uint16_t* values, int) = 0;
    virtual int LutExponentiell(int n, uint16_t* values, int) = 0;
    virtual int LutLogarithmisch(int n, uint16_t* values, int) = 0;
    virtual int LutInvers(int n, const uint16_t* lut, uint16_t* out, int) = 0;
    virtual int LutZweiSegmenteGemischt(int n, const double* knot, uint16_t* values, int) = 0;
    virtual int LutKubischMitKnie(int n, const double* knot, uint16_t* values, int) = 0;
    virtual int LutKubischMitZweiKnien(int n, const double* knots, uint16_t* values, int) = 0;
    virtual int LutKubischStueckweise(int n, int knots, const double* d, uint16_t* values, int) = 0;
    virtual int LutLinearStueckweise(int n, int knots, const double* d, uint16_t* values, int) = 0;
    virtual int LutSRGB(int n, uint16_t* values, int) = 0;
    virtual int LutZweiSegmenteMonoton(int n, const double* knot, uint16_t* values, int) = 0;

    // White balance, shading and test images.
    virtual int BayerWeissAbgleichKopie(int a, const double* gains, int b, const CI2Matrix* src, CI2Matrix* out1,
                                        CI2Matrix* out2, int) = 0;
    virtual int WeissAbgleich(int a, const double* gains, int phase, int b, CI2Matrix* img, int mode) = 0;
    virtual int BlackShading(int max, int offset, CI2Matrix* img, const CI2Matrix* black, int) = 0;
    virtual int WhiteShading(int max, int offset, CI2Matrix* img, const CI2Matrix* gain, int) = 0;
    virtual int BlackWhiteShading(int max, int offset, CI2Matrix* img, const CI2Matrix* black,
                                  const CI2Matrix* gain, int) = 0;
    virtual int ShadingGainBerechnung(int limit, int black, const CI2Matrix* white, CI2Matrix* gain, int) = 0;
    virtual int TestBildRGB(int pattern, C3I2Matrizen* rgb, int) = 0;
    virtual int TestBild(int pattern, CI2Matrix* img, int) = 0;

    // Statistics.
    virtual int KreisMomente(const CBereich* circle, CI2Matrix* img, CBildInfo2* out, int) = 0;
    virtual int KreisStatistik(const CBereich* circle, CI2Matrix* img, CBildInfo* out, int) = 0;
    virtual int BayerBereichsMomente(const CBereich_Offset* region, CI2Matrix* img, CBildInfo2* out, int) = 0;
    virtual int BereichsMomente(const CBereich* region, CI2Matrix* img, CBildInfo2* out, int) = 0;
    virtual int BayerBereichsStatistik(const CBereich_Offset* region, CI2Matrix* img, CBildInfo* out, int) = 0;
    virtual int BereichsStatistik(const CBereich* region, CI2Matrix* img, CBildInfo* out, int) = 0;
    virtual int LabelBereich(int label, CI2Matrix* img, CBereich* out, int) = 0;
    virtual int LabelMomente(int label, CI2Matrix* img, CBildInfo2* out, int) = 0;
    virtual int BereichsMomenteAusBlock(CI2Matrix* img, CBildInfo2* out, int) = 0;
    virtual int BereichsStatistikAusBlock(CI2Matrix* img, CBildInfo* out, int) = 0;
    virtual int BayerBereichsMomenteAusBlock(CI2Matrix* img, CBildInfo2* out, int) = 0;
    virtual int BayerBereichsStatistikAusBlock(CI2Matrix* img, CBildInfo* out, int) = 0;
    virtual int KreisMomenteAusBlock(CI2Matrix* img, CBildInfo2* out, int) = 0;
    virtual int KreisStatistikAusBlock(CI2Matrix* img, CBildInfo* out, int) = 0;
    virtual int WeissSchaetzung(int top, const C3I2Matrizen* rgb, double* out, int method) = 0;
    virtual int Histogramm(int top, CI2Matrix* img, int bins, int* histogram, int) = 0;
    virtual int HistogrammPerzentil(int top, double percent, CI2Matrix* img, int* level, int) = 0;
    virtual int BayerHistogrammPerzentil(int top, double percent, CI2Matrix* img, int* levels, int) = 0;
    virtual int FarbHistogramm2D(int top, const C3I2Matrizen* rgb, C3I2Matrizen* histograms, int) = 0;
    virtual int ChromatizitaetsHistogramm(int a, int b, const C3I2Matrizen* rgb, CI2Matrix* histogram, int) = 0;

    // The step timing table of the operations that log.
    virtual CTimeTable* GetZeitTabelle() = 0;
};

// A new object, or null when it cannot be allocated; the argument has no effect (callers pass
// 16383).
GRAVIMUND_API BildAlgorithmenInterface* CreateBildAlgorithmenInterface(int maxGrey);
// The object's version 3, 34, 1, then 1, 1, then 34, 1. Returns 0.
GRAVIMUND_API int GetBildAlgorithmenVersion(int& major, int& minor, int& build, int& a, int& b, int& c, int& d);

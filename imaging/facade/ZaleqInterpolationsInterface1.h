#pragma once
// The raw-processing facade's implementation. It owns every algorithm object it drives, the
// numbered parameter sets, the progress monitor, three step timing tables and its work planes.
// Internal to the library: clients see ZaleqInterpolationsInterface. The members are public so
// that the call frame and the tests reach the state the operations share.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "imaging/base/AblaufUeberwachung.h"
#include "imaging/base/CBereich.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/base/CTimeTable.h"
#include "imaging/base/DaempfungsLut000.h"
#include "imaging/base/RandBereiche000.h"
#include "imaging/base/WurzelLuts000.h"
#include "imaging/defects/BlemishBlinkerSuche.h"
#include "imaging/defects/BlemishClusterKorrektur.h"
#include "imaging/defects/BlemishClusterSuche4.h"
#include "imaging/defects/BlemishDSKorrektur.h"
#include "imaging/defects/BlemishKorrektur.h"
#include "imaging/defects/BlemishKorrektur2.h"
#include "imaging/defects/BlemishNLPSuche1.h"
#include "imaging/defects/BlemishSpaltenSuche.h"
#include "imaging/defects/BlemishSuche.h"
#include "imaging/defects/BlinkerKernParameter.h"
#include "imaging/defects/CBlemishPixel.h"
#include "imaging/defects/RGBBlemishClusterKorrektur.h"
#include "imaging/defects/RGBBlemishDSKorrektur.h"
#include "imaging/defects/RGBBlemishKorrektur.h"
#include "imaging/demosaic/BMBinning.h"
#include "imaging/demosaic/BMFarbinterpolation000.h"
#include "imaging/demosaic/BMFarbinterpolation14.h"
#include "imaging/demosaic/BMFarbinterpolation17.h"
#include "imaging/demosaic/BMFarbinterpolation017_ZBS.h"
#include "imaging/demosaic/BMFarbinterpolationD000.h"
#include "imaging/demosaic/BMFarbinterpolationG000.h"
#include "imaging/demosaic/FarbGlaettung.h"
#include "imaging/demosaic/HFFarbinterpolation001.h"
#include "imaging/demosaic/HFFarbinterpolation007.h"
#include "imaging/demosaic/HFFarbinterpolationA001.h"
#include "imaging/demosaic/HFFarbinterpolationA002.h"
#include "imaging/demosaic/HFFarbinterpolationA003.h"
#include "imaging/demosaic/HFFarbinterpolationB001.h"
#include "imaging/demosaic/HFFarbinterpolationB002.h"
#include "imaging/demosaic/HFFarbinterpolationB004.h"
#include "imaging/demosaic/HFFarbinterpolationB006.h"
#include "imaging/demosaic/HFFarbinterpolationB007.h"
#include "imaging/demosaic/HFFarbinterpolationB008.h"
#include "imaging/demosaic/HFFarbinterpolationC000.h"
#include "imaging/demosaic/HFFarbinterpolationD002.h"
#include "imaging/development/CKameraVerzeichnungskorrektur000.h"
#include "imaging/development/CToneMapping.h"
#include "imaging/development/RGBDynamikanpassung.h"
#include "imaging/facade/ZaleqCodes.h"
#include "imaging/facade/ZaleqDesmear.h"
#include "imaging/facade/ZaleqFilterChoice.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"
#include "imaging/facade/ZaleqLineTable.h"
#include "imaging/facade/ZaleqParameterSatz.h"
#include "imaging/filters/CNoisefilterSUSAN.h"
#include "imaging/filters/CNoisefilterZALEQ.h"
#include "imaging/filters/RGBMoireFilterVarianten.h"
#include "imaging/filters/SigmaMoireFilter000.h"

class ZaleqInterpolationsInterface1 : public ZaleqInterpolationsInterface {
public:
    ZaleqInterpolationsInterface1();
    ZaleqInterpolationsInterface1(const ZaleqInterpolationsInterface1&) = delete;
    ZaleqInterpolationsInterface1& operator=(const ZaleqInterpolationsInterface1&) = delete;
    ~ZaleqInterpolationsInterface1() override;

    // Versions, work planes, time tables, border widths and progress counts.
    virtual int GetVersion(int& major, int& minor, int& build, int& revision) override;
    virtual int GetVersion(int& major, int& minor, int& build) override;
    virtual int GetLastError() override;
    virtual int GetMaxRand(int code) override;
    virtual int GetInterpolationBeschreibung(int code, int line, int* count, char* text) override;
    virtual CTimeTable* GetTimeTable(int code) override;
    virtual CTimeTable* GetTimeTable2(int code) override;
    virtual CTimeTable* GetTimeTable3(int code) override;
    virtual int CreateBMFarbinterpolation(int number) override;
    virtual int CreateBMFarbinterpolationD(int number) override;
    virtual int CreateBMFarbinterpolationG(int number) override;
    virtual int AllocArbeitsMatrizen(CBereich_Offset* region, CI2Matrix* image) override;
    virtual int ClearArbeitsMatrizen() override;
    virtual int AddTimeTable(CTimeTable* table) override;
    virtual int SetArbeitsMatrixGroesse(int cols, int rows) override;
    virtual int SetArbeitsMatrixBereich(CBereich_Offset* region) override;
    virtual int SetArbeitsMatrizenGroesse(int cols, int rows) override;
    virtual int SetArbeitsMatrizenBereich(CBereich_Offset* region) override;
    virtual int LeereArbeitsMatrizen() override;
    virtual int SetSendCounter(int code, int c1, int c2, int c3, int maximum) override;
    virtual int GetSendCounter(int code, int* c1, int* c2, int* c3) override;
    virtual int GetMaxSendCount(int code, CBereich_Offset* region, CI2Matrix* image) override;
    virtual int GetMaxSendCountMitRand(int code, CBereich_Offset* region, CI2Matrix* image) override;

    // Parameter sets, progress and pointer parameters.
    virtual int SetZeigerParameter(int id, void** values) override;
    virtual int SetParameter(int id, int* ints, double* doubles) override;
    virtual int GetZeigerParameter(int id, void** values) override;
    virtual int GetParameter(int id, int* ints, double* doubles) override;
    virtual int GetParameterLen(int id, int* ints, int* doubles) override;
    virtual int GetParameterName(int id, char* name) override;
    virtual int GetDefaultParameterName(int id, char* name) override;
    virtual int SetParameterName(int id, const char* name) override;
    virtual int GetParameterIdFromName(int* id, const char* name) override;
    virtual int ExportParameterSatz(int id, int number, ProzessPrmListe2* list) override;
    virtual int ExportParameterSaetze(ProzessPrmListe2* list, int number) override;
    virtual int ImportParameterSatz(int id, int number, ProzessPrmListe2* list) override;
    virtual int ImportParameterSaetze(ProzessPrmListe2* list, int number) override;
    virtual int EntferneParameterSatz(int id, int number, ProzessPrmListe2* list) override;
    virtual int GetParameterSatzNummern(int id, int capacity, int* count, int* numbers, ProzessPrmListe2* list) override;
    virtual int GetParameterIdListe(int capacity, int* count, int* ids) override;

    // The processing operations.
    virtual int BlemishSuchen(int type, CI2Matrix* image, CBlemishPixel2* list) override;
    virtual int BlemishSucheTyp(int type, CI2Matrix* image, CBlemishPixel2* list) override;
    virtual int BlemishSucheTyp2(int type, CI2Matrix* image, CBlemishPixel2* list) override;
    virtual int ScanBlinkerSuche(int type, CBereich* region, CI2Matrix* image, CI2Matrix* marks) override;
    virtual int ScanBlinkerSucheBereich(int type, CI2Matrix* image, CI2Matrix* marks) override;
    virtual int BlinkerSuche(int type, CBereich* region, CI2Matrix* image, CBlemishPixel2* list) override;
    virtual int BlinkerSucheBereich(int type, CI2Matrix* image, CBlemishPixel2* list) override;
    virtual int BlinkerSucheUndKorrektur(int type, CI2Matrix* image, CI2Matrix* output) override;
    virtual int BlinkerSucheUndKorrekturPixel(int type, CI2Matrix* image) override;
    virtual int ExtractBlinkerPixel(int type, CI2Matrix* image, CBlemishPixel2* list, int first, int second) override;
    virtual int BlinkerSuche4Shot(int type, CBereich* region, CI2Matrix* first, CI2Matrix* second, CI2Matrix* third, intptr_t target) override;
    virtual int BlinkerSuche4ShotBereich(int type, CI2Matrix* first, CI2Matrix* second, CI2Matrix* third, intptr_t target) override;
    virtual int BlinkerSuche4Shot2(int type, CBereich* region, CI2Matrix* first, CI2Matrix* second, CI2Matrix* third, intptr_t target) override;
    virtual int BlinkerSuche4ShotBereich2(int type, CI2Matrix* first, CI2Matrix* second, CI2Matrix* third, intptr_t target) override;
    virtual int RauschBlinkerMarkieren(int type, CI2Matrix* image, CI2Matrix* image2, CI4Matrix* mask) override;
    virtual int RauschBlinkerMarkieren2(int type, CI2Matrix* image, CI4Matrix* mask) override;
    virtual int RauschBlinkerKorrigieren(int type, CI2Matrix* image, CI4Matrix* mask) override;
    virtual int BlinkerSucheMehrfach(int type, int count, CI2Matrix** images, int* values, CBlemishPixel2* list) override;
    virtual int BlemishSpaltenSuche(int type, CI2Matrix* image, CBlemishPixel2* list) override;
    virtual int BlemishKorrektur(int type, CI2Matrix* image, CBlemishPixel2* list) override;
    virtual int BlemishKorrekturTyp(int type, CI2Matrix* image, CBlemishPixel2* list) override;
    virtual int BlemishKorrekturEinfach(int type, CI2Matrix* image, CBlemishPixel2* list) override;
    virtual int BlemishSpaltenKorrektur(int type, int first, int count, CI2Matrix* image, CBlemishPixel2* list) override;
    virtual int BlemishSpaltenKorrektur2(int type, int first, int count, CI2Matrix* image, CBlemishPixel2* list) override;
    virtual int RGBBlemishKorrektur4Shot(int type, int value, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue, CBlemishPixel2* list) override;
    virtual int RGBBlemishKorrektur(int type, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue, CBlemishPixel2* list) override;
    virtual int InterpolateRoh(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue, CI2Matrix* extra1, CI2Matrix* extra2, CBereichsAbbildung* mapping) override;
    virtual int Interpolate(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) override;
    virtual int BMBildEntwicklungRGB8(int code, CI2Matrix* mosaic, C3I1Matrix* output) override;
    virtual int BMBildEntwicklung(int code, CI2Matrix* mosaic, C3I2Matrizen* output) override;
    virtual int InterpolateMitZaehler(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* green) override;
    virtual int GetZellenGroesse(int code) override;
    virtual int GetBMBildEntwicklungBeschreibung(int code, int line, int* count, char* text) override;
    virtual int CreateHFBild000(int unused, CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output) override;
    virtual int CreateHFBild001(int unused, CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output) override;
    virtual int CreateHFBild002(int unused, CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output) override;
    virtual int CreateHFBild005(int unused, CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output) override;
    virtual int CreateHFBild007(int unused, CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output) override;
    virtual int CreateHFBild006(int unused, CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output) override;
    virtual int CreateHFBild007b(int unused, CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output) override;
    virtual int CreateHFBild007c(int unused, CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output) override;
    virtual int CreateHFBild003(int unused, CBereich_Offset* region, intptr_t input, intptr_t output) override;
    virtual int CreateHFBild008(int unused, CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output) override;
    virtual int HFInterpolateA12(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) override;
    virtual int HFInterpolateA16(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) override;
    virtual int HFInterpolateA4(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) override;
    virtual int HFInterpolateA8(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) override;
    virtual int HFInterpolateA10(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) override;
    virtual int HFInterpolate_10_4__1_1(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) override;
    virtual int HFInterpolate_10_2__1_1(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) override;
    virtual int HFInterpolateB12(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) override;
    virtual int HFInterpolateB16(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) override;
    virtual int HFInterpolateB4(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) override;
    virtual int HFInterpolateB8(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) override;
    virtual int HFInterpolateD10(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) override;
    virtual int HFInterpolate_10_8__1_2(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) override;
    virtual int HFInterpolate_10_4__1_2(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) override;
    virtual int InterpolateBereich(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* grey) override;
    virtual int BinningInterpolate(int code, int value, CI2Matrix* binned, CI2Matrix* planeA, CI2Matrix* planeB, CI2Matrix* planeC) override;
    virtual int BinningInterpolateOhneUnterabtastung(int code, int value, CI2Matrix* binned, CI2Matrix* planeA, CI2Matrix* planeB, CI2Matrix* planeC) override;
    virtual int BinningReconstruction(int code, int value, CI2Matrix* image1, CI2Matrix* image2) override;
    virtual int BinningCreate(int code, CI2Matrix* source, CI2Matrix* target) override;
    virtual int BinningThinning(int code, CI2Matrix* source, CI2Matrix* target) override;
    virtual int SetRowDefect(CBlemishPixel2* list) override;
    virtual int SiebMoireFilter(int code, CBereich_Offset* region, CI2Matrix* redIn, CI2Matrix* greenIn, CI2Matrix* blueIn, CI2Matrix* redOut, CI2Matrix* greenOut, CI2Matrix* blueOut) override;
    virtual int BPMoireFilter(int code, CBereich_Offset* region, CI2Matrix* redIn, CI2Matrix* greenIn, CI2Matrix* blueIn, CI2Matrix* redOut, CI2Matrix* greenOut, CI2Matrix* blueOut) override;
    virtual int SigmaMoireFilter(int code, CI2Matrix* redIn, CI2Matrix* greenIn, CI2Matrix* blueIn, CI2Matrix* redOut, CI2Matrix* greenOut, CI2Matrix* blueOut) override;
    virtual int FarbGlaettung(int code, CI2Matrix* redIn, CI2Matrix* greenIn, CI2Matrix* blueIn, CI2Matrix* redOut, CI2Matrix* greenOut, CI2Matrix* blueOut) override;
    virtual int KameraVerzeichnungskorrekturRGB(int code, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) override;
    virtual int KameraVerzeichnungskorrektur(int code, CI2Matrix* redIn, CI2Matrix* greenIn, CI2Matrix* blueIn, CI2Matrix* redOut, CI2Matrix* greenOut, CI2Matrix* blueOut) override;
    virtual int RauschFilterBayermask(int code, CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output) override;
    virtual int RauschFilterRGB(int code, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) override;
    virtual int RauschFilter(int code, CBereich_Offset* region, CI2Matrix* redIn, CI2Matrix* greenIn, CI2Matrix* blueIn, CI2Matrix* redOut, CI2Matrix* greenOut, CI2Matrix* blueOut) override;
    virtual int RauschFilterEinzel(int code, CI2Matrix* plane) override;
    virtual int RauschFilter2(int code, CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output) override;
    virtual int SchaerfeFilterRGB(int code, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) override;
    virtual int SchaerfeFilter(int code, CBereich_Offset* region, CI2Matrix* redIn, CI2Matrix* greenIn, CI2Matrix* blueIn, CI2Matrix* redOut, CI2Matrix* greenOut, CI2Matrix* blueOut) override;
    virtual int ToneMappingRGB(int code, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) override;
    virtual int ToneMapping(int code, CBereich_Offset* region, CI2Matrix* redIn, CI2Matrix* greenIn, CI2Matrix* blueIn, CI2Matrix* redOut, CI2Matrix* greenOut, CI2Matrix* blueOut) override;
    virtual int ToneMappingEinzel(int code, CI2Matrix* plane) override;
    virtual int ToneMapping2(int code, CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output) override;
    virtual int FarbRauschTiefwertFilter(int code, CBereich* region, CI2Matrix* first, CI2Matrix* second, CI2Matrix* third) override;
    virtual int RGBDynamikanpassung(int code, int level, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) override;
    virtual int RGBDynamikanpassung2(int code, int* level, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) override;
    virtual int DesmearPur(int code, CI2Matrix* plane) override;
    virtual int Desmear(int code, CI2Matrix* plane) override;
    virtual int DesmearPurKodak(int code, CI2Matrix* plane) override;
    virtual int DesmearKodak(int code, CI2Matrix* plane) override;
    virtual int Destitch(int code, CI2Matrix* plane) override;
    virtual int RGBAbtastung(int code, int bayerOffset, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) override;
    virtual int RGBAbtastung2(int code, int bayerOffset, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) override;
    virtual int GaussKastenGlaettung(int code, CI2Matrix* redIn, CI2Matrix* greenIn, CI2Matrix* blueIn, CI2Matrix* redOut, CI2Matrix* greenOut, CI2Matrix* blueOut) override;
    virtual int VorschauAbtastung(int code, CI2Matrix* redIn, CI2Matrix* greenIn, CI2Matrix* blueIn, CI2Matrix* redOut, CI2Matrix* greenOut, CI2Matrix* blueOut) override;
    virtual int BlemishSucheTyp3(int type, CI2Matrix* image, CBlemishPixel2* list) override;
    virtual int BlemishKorrekturKern(int type, CI2Matrix* image, CBlemishPixel2* list) override;
    virtual int BlemishKorrekturMitRand(int type, CI2Matrix* image, CBlemishPixel2* list) override;
    virtual int BlemishKorrekturRand(int side, int type, CI2Matrix* image, CBlemishPixel2* list) override;
    virtual int InterpolateEinfach(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) override;
    virtual void SetRowStop(gravimund::demosaic::RowStop* stop) override { rowStop = stop; }
    virtual int InterpolateMitRandspiegelung(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) override;
    virtual int InterpolateRandBereich(int side, int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) override;
    virtual int InterpolateGruenD018(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* green) override;
    virtual int InterpolateMitRand(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* green) override;
    virtual int InterpolateRand(int side, int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* green) override;
    virtual int HFInterpolateA(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) override;
    virtual int HFInterpolateAMitRand(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) override;
    virtual int HFInterpolateARand(int side, int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) override;
    virtual int HFInterpolateB(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) override;
    virtual int HFInterpolateBMitRand(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) override;
    virtual int HFInterpolateBRand(int side, int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) override;
    virtual int HFInterpolateD(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) override;
    virtual int HFInterpolateDMitRand(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) override;
    virtual int HFInterpolateDRand(int side, int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) override;
    virtual int HFInterpolateGrau(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* grey) override;
    virtual int HFInterpolateGrauMitRand(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* grey) override;
    virtual int HFInterpolateGrauRand(int side, int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* grey) override;
    virtual int KantenGlaettung(int code, CI2Matrix* redIn, CI2Matrix* greenIn, CI2Matrix* blueIn, CI2Matrix* redOut, CI2Matrix* greenOut, CI2Matrix* blueOut) override;
    virtual int GetMaxSendCountBlemishSuche(int type, CI2Matrix* image, CBlemishPixel2* list) override;

    // Defect search.
    bool clusterSearch = true;
    BlemishSuche2 blemishSuche2{10000};
    BlemishSuche4 blemishSuche4{10000};
    BlemishClusterSuche1 clusterSuche1;
    std::unique_ptr<BlemishClusterSuche3> clusterSuche3;
    std::unique_ptr<BlemishClusterSuche4> clusterSuche4;
    std::unique_ptr<BlemishClusterSuche5> clusterSuche5;
    BlemishNLPSuche1 nlpSuche1;
    BlemishBlinkerSuche001 blinkerSuche001{16383};
    BlemishBlinkerSuche002 blinkerSuche002{16383};
    BlemishBlinkerSuche003 blinkerSuche003{16383};
    BlemishBlinkerSuche005 blinkerSuche005{16383};
    BlemishBlinkerSucheA001 blinkerSucheA001{16383};
    BlemishBlinkerSucheA002 blinkerSucheA002{16383};
    BlemishBlinkerSucheB001 blinkerSucheB001{16383};
    std::unique_ptr<BlinkerKernParameter> blinkerKernParameter;
    bool columnSearch = false;
    std::unique_ptr<BlemishSpaltenSuche1> spaltenSuche1;
    std::unique_ptr<BlemishSpaltenSuche2> spaltenSuche2;

    // Defect correction.
    BlemishKorrektur2 korrektur2;
    BlemishKorrektur003 korrektur003;
    BlemishKorrektur007 korrektur007;
    BlemishClusterKorrektur3 clusterKorrektur3;
    BlemishClusterGlaettung2 clusterGlaettung2;
    BlemishDSKorrektur000 dsKorrektur000;
    BlemishDSKorrektur004 dsKorrektur004;
    RGBBlemishKorrektur000 rgbKorrektur000;
    RGBBlemishKorrektur001 rgbKorrektur001;
    RGBBlemishDSKorrektur000 rgbDSKorrektur000;
    RGBBlemishDSKorrektur003 rgbDSKorrektur003;

    // Demosaicing: the region-mapped objects; the current objects of the 000, D and G lines and
    // their numbers (-1 none); the border mode of the tiled interpolation.
    BMFarbinterpolation14 regionMapped14;
    BMFarbinterpolation17 regionMapped17;
    std::unique_ptr<BMFarbinterpolation000> object000;
    int number000 = -1;
    std::unique_ptr<BMFarbinterpolationD000> objectD;
    int numberD = -1;
    std::unique_ptr<BMFarbinterpolationG000> objectG;
    int numberG = -1;
    int borderMode = 1;
    // The row stop of InterpolateEinfach's D-line runs (SetRowStop).
    gravimund::demosaic::RowStop* rowStop = nullptr;

    // The HighFrame objects: the single-pass line (001 keeps the period 12, the A objects take the
    // factor of the last A entry) and the row-doubling line (007 keeps 12, the B objects take the
    // factor of the last B or grey entry).
    HFFarbinterpolation001 hf001;
    HFFarbinterpolationA001 hfA001{12};
    HFFarbinterpolationA002 hfA002{12};
    HFFarbinterpolationA003 hfA003{12};
    HFFarbinterpolation007 hf007;
    HFFarbinterpolationB001 hfB001{12};
    HFFarbinterpolationB002 hfB002{12};
    HFFarbinterpolationB004 hfB004{12};
    HFFarbinterpolationB006 hfB006{12};
    HFFarbinterpolationB007 hfB007{12};
    HFFarbinterpolationB008 hfB008{12};
    // The four-column object (period 10).
    HFFarbinterpolationD002 hfD002{10};

    // The HighFrame lines of the tiled forms.
    enum class HighFrameLine { A, B, D, Grey };
    // HighFrame geometry (the factor and two number pairs of the border regions) and border mode.
    int hfGeometry[5] = {0, 0, 0, 0, 0};
    int hfBorderMode = 1;
    // The reach of the objects behind the running entry, to which the tiles of its tiled form are
    // cut. Empty (the full margins) when a tiled form is called on its own: a derived facade may
    // replace its region runs.
    std::optional<RandBereiche000::Reach> hfTileReach;
    // What the object a code runs with the current geometry reads and writes around an output
    // sample, in the tiles' groups; empty where it is not known (the tiles keep their margins).
    std::optional<RandBereiche000::Reach> HighFrameReach(HighFrameLine line, int code) const;

    // The binning object and whether a column-defect list was handed to it.
    BMBinning binning;
    bool rowDefect = false;

    // Noise filters and the two switches of the colour interpolation.
    CNoisefilterZALEQ noisefilterZaleq;
    CNoisefilterSUSAN noisefilterSusan;
    // Both from set 6001 and the largest grey value, as setting the set does.
    void ConfigureNoiseFilters();
    bool sieveMoire = false;
    bool relativeMode = false;

    // Moire filters.
    RGBMoireFilter002 moireFilter002{16383};
    RGBMoireFilter003 moireFilter003{16383};
    RGBMoireFilter005 moireFilter005{16383};
    RGBMoireFilter006 moireFilter006{16383};
    RGBMoireFilter007 moireFilter007{16383};
    SigmaMoireFilter003 sigmaMoireFilter003;
    SigmaMoireFilter004 sigmaMoireFilter004;
    FarbGlaettung001 farbGlaettung001;
    FarbGlaettung002 farbGlaettung002;

    // Dynamic range, tables and tone mapping.
    std::unique_ptr<RGBDynamikanpassungIfc> dynamikanpassung;
    int dynamikNumber = -1;
    // The largest grey value last given to the adaptation object (-1: none yet). Set 1999's
    // changed mark is the demosaicing objects' to read, so the adaptation keeps its own record.
    int dynamikMaximum = -1;
    DaempfungsLut000 daempfungsLut;
    WurzelLuts000 wurzelLuts;
    std::unique_ptr<CToneMapping> toneMapping;

    // The parameter sets, in this order.
    ZaleqParameterSatz<> satz1;
    ZaleqParameterSatz<30, 20> satz251;
    ZaleqParameterSatz<> satz501;
    ZaleqParameterSatz<> satz4001;
    ZaleqParameterSatz<> satz7001;
    ZaleqParameterSatz<> satz8001;
    ZaleqParameterSatz<> satz2000;
    ZaleqParameterSatz<> satz3001;
    ZaleqParameterSatz<> satz5001;
    ZaleqParameterSatz<> satz19001;
    ZaleqParameterSatz<40, 30> satz6001;
    ZaleqParameterSatz<> satz11001;
    ZaleqParameterSatz<> satz12001;
    ZaleqParameterSatz<> satz14001;
    ZaleqParameterSatz<> satz13001;
    ZaleqParameterSatz<> satz16001;
    ZaleqParameterSatz<> satz17001;
    ZaleqParameterSatz<> satz1999;
    ZaleqParameterSatz<> satz18001;
    ZaleqParameterSatz<> satz20001;
    ZaleqParameterSatz<20, 20, 4> satz21001;

    // Work area: plane 1 serves the binning operations, planes 2 to 4 hold copies of three input
    // planes; the work region has the size of the last sizing.
    CI2Matrix workPlane1;
    CI2Matrix workPlane2;
    CI2Matrix workPlane3;
    CI2Matrix workPlane4;
    CBereich_Offset workRegion;
    CBlemishPixel2 defectMap{10000};
    CKameraVerzeichnungskorrektur000 verzeichnungskorrektur;
    // The mosaic copy of the in-place defect strips, kept so that the four strips of every
    // correction reuse one block instead of fresh pages.
    std::vector<std::uint16_t> defectStrip;

    // The collecting table (the algorithm objects' tables are appended to it), the step table
    // (the facade's own entries) and the default table.
    std::unique_ptr<CTimeTable> collectingTable;
    std::unique_ptr<CTimeTable> stepTable;
    std::unique_ptr<CTimeTable> defaultTable;

    // Rows and columns of the last border tile; the nesting flags; the monitor.
    int lastTileRows = 0;
    int lastTileCols = 0;
    bool interpolationRunning = false;
    bool operationRunning = false;
    AblaufUeberwachung monitor{0};

private:
    // The stored values of one set, by its own number (aliases resolved before).
    struct SetStorage {
        int* ints;
        double* doubles;
        bool* changed;
        char* name;
    };
    SetStorage Storage(int setId);
    // Fills every set with its defaults and default name; part of the construction.
    void FillParameterDefaults();
    // Hands a stored set on to the objects it configures.
    void PassOn(int setId);
    // The control ids that write or read single values: true when id is one of them.
    bool SetControlValues(int id, int* ints);
    bool GetControlValues(int id, int* ints, double* doubles);
    // The progress settings, to the facade's monitor and to the objects that keep monitors of
    // their own.
    void SetProgressCallback(AblaufUeberwachung::CountMsg callback);
    void SetProgressContextCallback(AblaufUeberwachung::CountMsgmC callback);
    void SetCallbackInterval(int interval);
    void SetProgressContext(int context);
    // Makes the object of a 000-, D- or G-line code current: the create operation's result; 7
    // for a code of no line.
    int CreateLineObject(int code);
    // Makes the object of a line code current and runs f(object) on it: f's result, or what
    // making it current gave. Ints raised by f pass.
    template <class F>
    int OnLineObject(int code, F&& f);
    // Makes the object of a number current in its line, wires a new one and hands on the sets
    // changed since: 0, 7 (no such number) or 2.
    template <class Base>
    int MakeCurrent(std::unique_ptr<Base>& current, int& currentNumber,
                    std::span<const gravimund::ZaleqLineRow<Base>> rows, int number);
    // Wires a newly made object of its line, and hands on the sets changed since.
    void WireNew(BMFarbinterpolation000& object);
    void WireNew(BMFarbinterpolationD000& object);
    void WireNew(BMFarbinterpolationG000& object);
    // The D and G lines report to the facade's monitor.
    template <class Object>
    void WireMonitored(Object& object);
    template <class Object>
    void HandOnChangedSets(Object& object);
    // One border tile of the colour planes (three) or of the green plane (one).
    int ColourTile(int side, int code, CBereich_Offset* region, CI2Matrix* mosaic, std::span<CI2Matrix* const> planes);
    // One algorithm code over one region of the caller's planes; raises what the object raises.
    int RunInterpolation(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green,
                         CI2Matrix* blue);
    // A Bayer-mask variant of the second root built for this call with the maximum grey value:
    // f's result. Ints raised by f pass.
    int OnCallVariant(int code, const std::function<int(BMFarbinterpolation017_ZBS&)>& f);
    // The current G object over the whole mosaic, or over a copy of the region in work plane 3
    // when the red plane is not of the mosaic's size.
    int RunLineG(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green,
                 CI2Matrix* blue);
    // As OnLineObject, for the G line too (the queries of border widths, counts and tables).
    template <class F>
    int OnQueriedObject(int code, F&& f);
    // The green plane of BMFarbinterpolationD018 over one region.
    int RunGreenD018(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* green);
    // A step entry "name : rows columns a c".
    void AddStep(int step, const char* name, int rows, int cols, int a, int c);
    // The first and third send counter of a code; 0 where the code keeps none.
    void SendCounters(int code, int& a, int& c);
    // Appends the time table of the object behind a code to the collecting table.
    void AppendTimeTable(int code);
    // A HighFrame form's kernel run, its border tiles and the mirroring of the sides left out.
    int HighFrameWithBorders(HighFrameLine line, int code, CBereich_Offset* region, CI2Matrix* mosaic,
                             CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue);
    int HighFrameTile(HighFrameLine line, int side, int code, CBereich_Offset* region, CI2Matrix* mosaic,
                      CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue);
    // A HighFrame demosaicing entry: the geometry of its row (g3 and g4 kept when null), the
    // factor handed to the line's objects, a fresh step table and the tiled form.
    struct HighFrameEntryGeometry {
        int factor, g1, g2;
        const int* g3g4;
    };
    int HighFrameEntry(HighFrameLine line, HighFrameEntryGeometry geometry, int code, CBereich_Offset* region,
                       CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue);
    // A row resampling entry: a fresh step table, an object for the one call with the border
    // fill and maximum grey value of the sets, its run on the caller's region and planes.
    using ResamplingRun = int (HFFarbinterpolationC000::*)(CBereich_Offset*, CI2Matrix*, CI2Matrix*, CI2Matrix*,
                                                           CI2Matrix*);
    int HighFrameResampling(ResamplingRun run, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red,
                            CI2Matrix* green, CI2Matrix* blue);
    // The object that answers border widths and descriptions for a HighFrame code; null for
    // other codes.
    HighFrameBase* HighFrameObject(int code);
    // The table of a moire or sigma-moire filter code; null for any other code.
    CTimeTable* FilterTimeTable(int code);
    // The moire filter whose send counters a code presets and reads back; null for other codes.
    RGBMoireFilter006* CountedFilter(int code);
    // Sizes the given work planes to rows × columns, keeping a plane of that size; 0 or 2.
    int SizeWorkPlanes(std::initializer_list<CI2Matrix*> planes, int cols, int rows);
    // A step entry "name : rows columns first-row first-column" with last minus first as rows
    // and columns.
    void RegionStep(int step, const char* name, const CBereich_Offset& region);
    // The one-plane and mosaic noise runs over a region; filterResult passes the filter's result
    // on, else a finished run gives 0.
    int UnnestedNoise(int code, gravimund::NoiseForm form, CBereich_Offset* region, CI2Matrix* input,
                      CI2Matrix* output, bool filterResult);
    // The noise or tone-mapping run over copies of one or three whole planes, or the sharpening
    // or lens run over copies of three, into the planes.
    enum class WholePlaneInner { Noise, Sharpening, ToneMapping, LensCorrection };
    int WholePlaneRun(int code, std::span<CI2Matrix* const> planes, WholePlaneInner inner);
    // Raises the monitor to its maximum after a failed run, swallowing a second abort.
    void CompleteQuietly();
    // The defect corrections of a type on one image: the kernel chain with the double-column
    // step, or the short chain without it. Ints raised by the corrections pass.
    enum class DefectChain { Kernel, Short };
    void CorrectionChain(DefectChain chain, int type, CI2Matrix* image, CBlemishPixel2* list);
    // The blinking-pixel searches' frame: fresh collecting and step tables, "Start" and
    // "BlinkerSuche" entries with the region's size around search(), which returns the table
    // appended to the collecting table. Ints raised by the search pass to the caller's guard.
    int BlinkerSearchFrame(const CBereich& region, const std::function<const CTimeTable*()>& search);
    // Fresh collecting and step tables, "Start" and the named entry of rows × cols around work();
    // work's result.
    int StepFrame(int rows, int cols, const char* name, const std::function<int()>& work);
    // The held search of a type over region into list, given the largest grey value first; the
    // table of the search that ran.
    const CTimeTable* RunBlinkerSearch(int type, CBereich* region, CI2Matrix* image, CBlemishPixel2* list);
    // A four-shot search for the one call: its marks into a plane or its points into a map; a
    // null region is the first plane's whole image.
    enum class FourShotForm { Marks, Map };
    int FourShotSearch(FourShotForm form, int type, CBereich* region, CI2Matrix* first, CI2Matrix* second,
                       CI2Matrix* third, intptr_t target);
    // The hot-spot operations: an offset corrector for the one call, with the largest grey value
    // and the offset of set 1999, runs one step between "Start" and the closing entry.
    enum class OffsetStep { MarkDifference, Mark, Correct };
    int OffsetOperation(OffsetStep step, bool secondForm, CI2Matrix* image, CI2Matrix* image2, CI4Matrix* mask);
    // One development run: the interpolation flag, fresh tables, "Start" and "Ende" around
    // run(variant) with set 21001 handed over, the variant's table appended, set 21001's changed
    // flag and the interpolation flag cleared however it ends. The run's result, or a raised int.
    template <class Variant, class Run>
    int Develop(CI2Matrix* mosaic, Run&& run);
    // The frame of the raw corrections of one plane: a fresh step table, "Start" and "Ende" with
    // the plane's size around run(plane) under the nesting flag.
    int RawCorrectionFrame(CI2Matrix* plane, const std::function<int(CI2Matrix&)>& run);
    // One desmear form in the raw-correction frame, with the coefficients of set 13001 and the
    // largest grey value.
    int DesmearRun(gravimund::DesmearForm form, CI2Matrix* plane);
    // The tone mapping of one plane (kind 1) or three (kind 5): the object configured and sized
    // for the output, the inputs copied to work planes when their size differs from the output's.
    int ToneMappingRun(int code, CBereich_Offset* region, std::span<CI2Matrix* const> inputs,
                       std::span<CI2Matrix* const> outputs);
    // The dynamic adaptation object of a code (made, or replaced when the code changes) with the
    // current parameters and maximum.
    RGBDynamikanpassungIfc& DynamicAdaptation(int code);
};

template <class F>
int ZaleqInterpolationsInterface1::OnQueriedObject(int code, F&& f)
{
    if (!gravimund::IsLineG(code))
        return OnLineObject(code, f);
    if (const int made = CreateLineObject(code); made != 0)
        return made;
    return f(*objectG);
}

template <class F>
int ZaleqInterpolationsInterface1::OnLineObject(int code, F&& f)
{
    if (const int made = CreateLineObject(code); made != 0)
        return made;
    if (gravimund::IsLineD(code))
        return f(*objectD);
    return f(*object000);
}

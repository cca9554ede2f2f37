/*
 * Declares a class without data whose pure virtual calls reach ZaleqInterpolationsInterface1.
 * Settings and image work are separate calls: parameter sets, work planes, send counters and the
 * current algorithm objects stay in the facade and shape the operations that follow, so the order
 * of calls matters. A processing operation takes a code or type that selects the algorithm,
 * pointers to the caller's planes and often a region, and reports through an int, 0 for success.
 * Timing entries gathered on the way are read afterwards as time tables.
 */
#pragma once
// The raw-processing facade as its clients see it: every operation of the central
// raw-processing object, called by name. An object is made by CreateZaleqInterpolationsInterface
// and deleted through the virtual destructor by whoever made it. One object serves one thread at
// a time; each worker thread uses its own.
#include <cstdint>

#include "gravimund_export.h"

// Forward declarations are enough, because the interface handles these types by pointer alone. A
// client includes the full headers only of the types it creates or reads.
class C3I1Matrix;
class C3I2Matrizen;
class CBereich;
class CBereich_Offset;
class CBereichsAbbildung;
class CBlemishPixel2;
class CI2Matrix;
class CI4Matrix;
class CTimeTable;
class ProzessPrmListe2;
namespace gravimund::demosaic {
// Declared inside its namespace, since a declaration at global scope would introduce a different
// type from the one SetRowStop takes.
struct RowStop;
}

// The order of the virtual methods belongs to the binary contract: clients call through vtable
// slots, so inserting, removing or moving a method requires rebuilding every client with the same
// header.
class GRAVIMUND_API ZaleqInterpolationsInterface {
public:
    ZaleqInterpolationsInterface();
    // Copying touches the base alone, which holds no data. ZaleqInterpolationsInterface1 deletes
    // its own copy operations, so an object from the factory can't be duplicated, and assigning
    // through two base references leaves both facades' parameters and planes as they were.
    ZaleqInterpolationsInterface(const ZaleqInterpolationsInterface&);
    ZaleqInterpolationsInterface& operator=(const ZaleqInterpolationsInterface&);
    // Virtual so that deleting a base pointer runs the implementation's destructor, which releases
    // the algorithm objects, tables and work planes. The factory uses new, so a plain delete
    // matches it.
    virtual ~ZaleqInterpolationsInterface();

    // Writes the numbers into the caller's variables and returns 0; the implementation gives 2,
    // 70, 34 and 1. The shorter overload leaves out the last of them.
    virtual int GetVersion(int& major, int& minor, int& build, int& revision) = 0;
    virtual int GetVersion(int& major, int& minor, int& build) = 0;
    // The implementation gives a constant 0, so a failure shows only in the result of the call
    // that failed.
    virtual int GetLastError() = 0;
    virtual int SetZeigerParameter(int id, void** values) = 0;
    // The arrays come without lengths, so they must fit the set behind id; ask GetParameterLen
    // first, because sets differ in size (251, 6001 and 21001 are declared with sizes of their
    // own). In set 1999, ints[0] is the largest grey value the factory stored, so writing that set
    // can replace it.
    virtual int SetParameter(int id, int* ints, double* doubles) = 0;
    virtual int GetZeigerParameter(int id, void** values) = 0;
    virtual int GetParameter(int id, int* ints, double* doubles) = 0;
    virtual int GetParameterLen(int id, int* ints, int* doubles) = 0;
    // No buffer length is passed, so the caller must provide room for the whole name. Construction
    // gives the sets default names, which SetParameterName can replace.
    virtual int GetParameterName(int id, char* name) = 0;
    virtual int GetDefaultParameterName(int id, char* name) = 0;
    virtual int SetParameterName(int id, const char* name) = 0;
    virtual int GetParameterIdFromName(int* id, const char* name) = 0;
    // An entry in the list is addressed by id and number together, since one id can occur under
    // several numbers; GetParameterSatzNummern returns those present.
    virtual int ExportParameterSatz(int id, int number, ProzessPrmListe2* list) = 0;
    // Mind the argument order: the forms for all sets take the list before the number, the
    // single-set forms take it last.
    virtual int ExportParameterSaetze(ProzessPrmListe2* list, int number) = 0;
    virtual int ImportParameterSatz(int id, int number, ProzessPrmListe2* list) = 0;
    virtual int ImportParameterSaetze(ProzessPrmListe2* list, int number) = 0;
    virtual int EntferneParameterSatz(int id, int number, ProzessPrmListe2* list) = 0;
    // The caller states in capacity how many entries its array can take, and the count comes back
    // through a pointer. GetParameterIdListe follows the same pattern.
    virtual int GetParameterSatzNummern(int id, int capacity, int* count, int* numbers, ProzessPrmListe2* list) = 0;
    virtual int GetParameterIdListe(int capacity, int* count, int* ids) = 0;
    virtual int BlemishSuchen(int type, CI2Matrix* image, CBlemishPixel2* list) = 0;
    virtual int BlemishSucheTyp(int type, CI2Matrix* image, CBlemishPixel2* list) = 0;
    virtual int BlemishSucheTyp2(int type, CI2Matrix* image, CBlemishPixel2* list) = 0;
    // Of the paired searches, the form with the Bereich suffix has no region parameter; the one
    // without the suffix takes the region explicitly. The scan forms write to a second plane, the
    // BlinkerSuche forms to a defect list.
    virtual int ScanBlinkerSuche(int type, CBereich* region, CI2Matrix* image, CI2Matrix* marks) = 0;
    virtual int ScanBlinkerSucheBereich(int type, CI2Matrix* image, CI2Matrix* marks) = 0;
    virtual int BlinkerSuche(int type, CBereich* region, CI2Matrix* image, CBlemishPixel2* list) = 0;
    virtual int BlinkerSucheBereich(int type, CI2Matrix* image, CBlemishPixel2* list) = 0;
    // Input and output are separate planes here. The Pixel form below has only the one image, so a
    // caller who still needs the raw samples must copy them first.
    virtual int BlinkerSucheUndKorrektur(int type, CI2Matrix* image, CI2Matrix* output) = 0;
    virtual int BlinkerSucheUndKorrekturPixel(int type, CI2Matrix* image) = 0;
    virtual int ExtractBlinkerPixel(int type, CI2Matrix* image, CBlemishPixel2* list, int first, int second) = 0;
    // The target is an address passed as an integer, because four-shot searches leave either marks
    // in a plane or points in a defect map. The compiler can't check which is meant, so the caller
    // must match the object to the method. A null region stands for the whole first plane.
    virtual int BlinkerSuche4Shot(int type, CBereich* region, CI2Matrix* first, CI2Matrix* second, CI2Matrix* third, intptr_t target) = 0;
    virtual int BlinkerSuche4ShotBereich(int type, CI2Matrix* first, CI2Matrix* second, CI2Matrix* third, intptr_t target) = 0;
    virtual int BlinkerSuche4Shot2(int type, CBereich* region, CI2Matrix* first, CI2Matrix* second, CI2Matrix* third, intptr_t target) = 0;
    virtual int BlinkerSuche4ShotBereich2(int type, CI2Matrix* first, CI2Matrix* second, CI2Matrix* third, intptr_t target) = 0;
    // Marks from two images, where the second form uses one. The mask is what
    // RauschBlinkerKorrigieren takes, so marking has to come before correcting.
    virtual int RauschBlinkerMarkieren(int type, CI2Matrix* image, CI2Matrix* image2, CI4Matrix* mask) = 0;
    virtual int RauschBlinkerMarkieren2(int type, CI2Matrix* image, CI4Matrix* mask) = 0;
    virtual int RauschBlinkerKorrigieren(int type, CI2Matrix* image, CI4Matrix* mask) = 0;
    // The count is the only length in the signature, so images must hold at least that many plane
    // pointers.
    virtual int BlinkerSucheMehrfach(int type, int count, CI2Matrix** images, int* values, CBlemishPixel2* list) = 0;
    virtual int BlemishSpaltenSuche(int type, CI2Matrix* image, CBlemishPixel2* list) = 0;
    virtual int BlemishKorrektur(int type, CI2Matrix* image, CBlemishPixel2* list) = 0;
    virtual int BlemishKorrekturTyp(int type, CI2Matrix* image, CBlemishPixel2* list) = 0;
    virtual int BlemishKorrekturEinfach(int type, CI2Matrix* image, CBlemishPixel2* list) = 0;
    virtual int BlemishSpaltenKorrektur(int type, int first, int count, CI2Matrix* image, CBlemishPixel2* list) = 0;
    virtual int BlemishSpaltenKorrektur2(int type, int first, int count, CI2Matrix* image, CBlemishPixel2* list) = 0;
    virtual int RGBBlemishKorrektur4Shot(int type, int value, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue, CBlemishPixel2* list) = 0;
    virtual int RGBBlemishKorrektur(int type, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue, CBlemishPixel2* list) = 0;
    // Interpolate below is the same call without the two extra planes and the region mapping.
    virtual int InterpolateRoh(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue, CI2Matrix* extra1, CI2Matrix* extra2, CBereichsAbbildung* mapping) = 0;
    // Each line keeps one current algorithm object. Repeating a code reuses it, while another
    // number of the same line replaces it, so alternating codes costs a new object each time.
    virtual int Interpolate(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) = 0;
    // Set 21001 steers the development runs and must be filled beforehand. This form fills a
    // C3I1Matrix, the next a C3I2Matrizen.
    virtual int BMBildEntwicklungRGB8(int code, CI2Matrix* mosaic, C3I1Matrix* output) = 0;
    virtual int BMBildEntwicklung(int code, CI2Matrix* mosaic, C3I2Matrizen* output) = 0;
    virtual int InterpolateMitZaehler(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* green) = 0;
    // The result is a border width, not a status, so a non-zero value is no failure.
    virtual int GetMaxRand(int code) = 0;
    virtual int GetZellenGroesse(int code) = 0;
    virtual int GetInterpolationBeschreibung(int code, int line, int* count, char* text) = 0;
    virtual int GetBMBildEntwicklungBeschreibung(int code, int line, int* count, char* text) = 0;
    // The leading int sits where other operations take a code, but this family names it unused:
    // the variant is chosen by the method called.
    virtual int CreateHFBild000(int unused, CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output) = 0;
    virtual int CreateHFBild001(int unused, CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output) = 0;
    virtual int CreateHFBild002(int unused, CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output) = 0;
    virtual int CreateHFBild005(int unused, CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output) = 0;
    virtual int CreateHFBild007(int unused, CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output) = 0;
    virtual int CreateHFBild006(int unused, CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output) = 0;
    virtual int CreateHFBild007b(int unused, CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output) = 0;
    virtual int CreateHFBild007c(int unused, CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output) = 0;
    // Unlike its neighbours, this one takes both images as integers wide enough for an address, so
    // callers must cast and get no type check.
    virtual int CreateHFBild003(int unused, CBereich_Offset* region, intptr_t input, intptr_t output) = 0;
    virtual int CreateHFBild008(int unused, CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output) = 0;
    // These entries store their geometry in one array shared by all HighFrame lines and hand their
    // factor to the objects of their line. Both outlast the call, so a later HFInterpolateA works
    // with what the last entry left. Before the first entry the geometry is all zeros and the A
    // objects hold 12.
    virtual int HFInterpolateA12(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) = 0;
    virtual int HFInterpolateA16(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) = 0;
    virtual int HFInterpolateA4(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) = 0;
    virtual int HFInterpolateA8(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) = 0;
    virtual int HFInterpolateA10(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) = 0;
    virtual int HFInterpolate_10_4__1_1(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) = 0;
    virtual int HFInterpolate_10_2__1_1(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) = 0;
    virtual int HFInterpolateB12(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) = 0;
    virtual int HFInterpolateB16(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) = 0;
    virtual int HFInterpolateB4(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) = 0;
    virtual int HFInterpolateB8(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) = 0;
    virtual int HFInterpolateD10(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) = 0;
    virtual int HFInterpolate_10_8__1_2(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) = 0;
    virtual int HFInterpolate_10_4__1_2(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) = 0;
    virtual int InterpolateBereich(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* grey) = 0;
    // The binning operations share one BMBinning object, which the factory leaves in mode 2 with
    // factor 3, and work plane 1.
    virtual int BinningInterpolate(int code, int value, CI2Matrix* binned, CI2Matrix* planeA, CI2Matrix* planeB, CI2Matrix* planeC) = 0;
    virtual int BinningInterpolateOhneUnterabtastung(int code, int value, CI2Matrix* binned, CI2Matrix* planeA, CI2Matrix* planeB, CI2Matrix* planeC) = 0;
    virtual int BinningReconstruction(int code, int value, CI2Matrix* image1, CI2Matrix* image2) = 0;
    virtual int BinningCreate(int code, CI2Matrix* source, CI2Matrix* target) = 0;
    virtual int BinningThinning(int code, CI2Matrix* source, CI2Matrix* target) = 0;
    // Gives a defect list to the binning object, and the facade remembers that it did. Call it
    // before the binning runs it should apply to.
    virtual int SetRowDefect(CBlemishPixel2* list) = 0;
    // The three inputs come first, then the three outputs in the same colour order. All have one
    // type, so a swapped pair compiles silently.
    virtual int SiebMoireFilter(int code, CBereich_Offset* region, CI2Matrix* redIn, CI2Matrix* greenIn, CI2Matrix* blueIn, CI2Matrix* redOut, CI2Matrix* greenOut, CI2Matrix* blueOut) = 0;
    virtual int BPMoireFilter(int code, CBereich_Offset* region, CI2Matrix* redIn, CI2Matrix* greenIn, CI2Matrix* blueIn, CI2Matrix* redOut, CI2Matrix* greenOut, CI2Matrix* blueOut) = 0;
    virtual int SigmaMoireFilter(int code, CI2Matrix* redIn, CI2Matrix* greenIn, CI2Matrix* blueIn, CI2Matrix* redOut, CI2Matrix* greenOut, CI2Matrix* blueOut) = 0;
    virtual int FarbGlaettung(int code, CI2Matrix* redIn, CI2Matrix* greenIn, CI2Matrix* blueIn, CI2Matrix* redOut, CI2Matrix* greenOut, CI2Matrix* blueOut) = 0;
    // Works in place: the planes are first copied to work planes and the results written back over
    // the originals, because a correction reading neighbouring samples would otherwise meet values
    // it had already changed.
    virtual int KameraVerzeichnungskorrekturRGB(int code, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) = 0;
    virtual int KameraVerzeichnungskorrektur(int code, CI2Matrix* redIn, CI2Matrix* greenIn, CI2Matrix* blueIn, CI2Matrix* redOut, CI2Matrix* greenOut, CI2Matrix* blueOut) = 0;
    virtual int RauschFilterBayermask(int code, CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output) = 0;
    virtual int RauschFilterRGB(int code, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) = 0;
    virtual int RauschFilter(int code, CBereich_Offset* region, CI2Matrix* redIn, CI2Matrix* greenIn, CI2Matrix* blueIn, CI2Matrix* redOut, CI2Matrix* greenOut, CI2Matrix* blueOut) = 0;
    virtual int RauschFilterEinzel(int code, CI2Matrix* plane) = 0;
    virtual int RauschFilter2(int code, CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output) = 0;
    virtual int SchaerfeFilterRGB(int code, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) = 0;
    virtual int SchaerfeFilter(int code, CBereich_Offset* region, CI2Matrix* redIn, CI2Matrix* greenIn, CI2Matrix* blueIn, CI2Matrix* redOut, CI2Matrix* greenOut, CI2Matrix* blueOut) = 0;
    virtual int ToneMappingRGB(int code, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) = 0;
    // Inputs whose size differs from the output's are first copied to work planes, which takes
    // extra memory and time.
    virtual int ToneMapping(int code, CBereich_Offset* region, CI2Matrix* redIn, CI2Matrix* greenIn, CI2Matrix* blueIn, CI2Matrix* redOut, CI2Matrix* greenOut, CI2Matrix* blueOut) = 0;
    virtual int ToneMappingEinzel(int code, CI2Matrix* plane) = 0;
    virtual int ToneMapping2(int code, CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output) = 0;
    virtual int FarbRauschTiefwertFilter(int code, CBereich* region, CI2Matrix* first, CI2Matrix* second, CI2Matrix* third) = 0;
    // The level goes in by value; the second form takes a pointer, through which a level can also
    // come back. The adaptation object is kept for one code and replaced when the code changes.
    virtual int RGBDynamikanpassung(int code, int level, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) = 0;
    virtual int RGBDynamikanpassung2(int code, int* level, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) = 0;
    // From here to Destitch the single plane is both source and result. The desmear forms read
    // their coefficients from set 13001, so that set must be right before the call.
    virtual int DesmearPur(int code, CI2Matrix* plane) = 0;
    virtual int Desmear(int code, CI2Matrix* plane) = 0;
    virtual int DesmearPurKodak(int code, CI2Matrix* plane) = 0;
    virtual int DesmearKodak(int code, CI2Matrix* plane) = 0;
    virtual int Destitch(int code, CI2Matrix* plane) = 0;
    virtual int RGBAbtastung(int code, int bayerOffset, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) = 0;
    virtual int RGBAbtastung2(int code, int bayerOffset, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) = 0;
    virtual int GaussKastenGlaettung(int code, CI2Matrix* redIn, CI2Matrix* greenIn, CI2Matrix* blueIn, CI2Matrix* redOut, CI2Matrix* greenOut, CI2Matrix* blueOut) = 0;
    virtual int VorschauAbtastung(int code, CI2Matrix* redIn, CI2Matrix* greenIn, CI2Matrix* blueIn, CI2Matrix* redOut, CI2Matrix* greenOut, CI2Matrix* blueOut) = 0;
    // Gives a pointer instead of a status. The facade owns its tables, so the caller must not
    // delete one or use it after the facade is gone.
    virtual CTimeTable* GetTimeTable(int code) = 0;
    virtual CTimeTable* GetTimeTable2(int code) = 0;
    virtual CTimeTable* GetTimeTable3(int code) = 0;
    virtual int BlemishSucheTyp3(int type, CI2Matrix* image, CBlemishPixel2* list) = 0;
    virtual int BlemishKorrekturKern(int type, CI2Matrix* image, CBlemishPixel2* list) = 0;
    virtual int BlemishKorrekturMitRand(int type, CI2Matrix* image, CBlemishPixel2* list) = 0;
    // The forms for one border take the side before the type or code. Both are ints, so exchanging
    // them still compiles.
    virtual int BlemishKorrekturRand(int side, int type, CI2Matrix* image, CBlemishPixel2* list) = 0;
    virtual int InterpolateEinfach(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) = 0;
    // The row stop that InterpolateEinfach's runs of the D line's row wavefronts read (null:
    // none): another thread may then stop such a run and compute the rows below the stop itself.
    virtual void SetRowStop(gravimund::demosaic::RowStop* stop) = 0;
    virtual int InterpolateMitRandspiegelung(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) = 0;
    virtual int InterpolateRandBereich(int side, int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) = 0;
    virtual int InterpolateGruenD018(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* green) = 0;
    virtual int InterpolateMitRand(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* green) = 0;
    virtual int InterpolateRand(int side, int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* green) = 0;
    virtual int HFInterpolateA(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) = 0;
    // Runs the kernel area, then the border tiles, and mirrors the sides left out;
    // HFInterpolateARand computes a single tile. The B, D and grey forms divide the work the same
    // way.
    virtual int HFInterpolateAMitRand(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) = 0;
    virtual int HFInterpolateARand(int side, int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) = 0;
    virtual int HFInterpolateB(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) = 0;
    virtual int HFInterpolateBMitRand(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) = 0;
    virtual int HFInterpolateBRand(int side, int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) = 0;
    virtual int HFInterpolateD(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) = 0;
    virtual int HFInterpolateDMitRand(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) = 0;
    virtual int HFInterpolateDRand(int side, int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue) = 0;
    // Grey shares the row-doubling objects with the B line, so a B entry and a grey entry
    // overwrite each other's factor.
    virtual int HFInterpolateGrau(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* grey) = 0;
    virtual int HFInterpolateGrauMitRand(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* grey) = 0;
    virtual int HFInterpolateGrauRand(int side, int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* grey) = 0;
    virtual int KantenGlaettung(int code, CI2Matrix* redIn, CI2Matrix* greenIn, CI2Matrix* blueIn, CI2Matrix* redOut, CI2Matrix* greenOut, CI2Matrix* blueOut) = 0;
    // Makes the object of a number current: 0 on success, 7 for an unknown number, 2 when memory
    // runs out. The 000, D and G lines have separate current objects, so a change in one leaves
    // the others alone.
    virtual int CreateBMFarbinterpolation(int number) = 0;
    virtual int CreateBMFarbinterpolationD(int number) = 0;
    virtual int CreateBMFarbinterpolationG(int number) = 0;
    virtual int AllocArbeitsMatrizen(CBereich_Offset* region, CI2Matrix* image) = 0;
    virtual int ClearArbeitsMatrizen() = 0;
    virtual int AddTimeTable(CTimeTable* table) = 0;
    // Columns come before rows: 6000 columns by 4000 rows is (6000, 4000). A plane that already
    // has the size is kept, which spares an allocation.
    virtual int SetArbeitsMatrixGroesse(int cols, int rows) = 0;
    virtual int SetArbeitsMatrixBereich(CBereich_Offset* region) = 0;
    virtual int SetArbeitsMatrizenGroesse(int cols, int rows) = 0;
    virtual int SetArbeitsMatrizenBereich(CBereich_Offset* region) = 0;
    virtual int LeereArbeitsMatrizen() = 0;
    // Presets the counters of a moire filter that keeps them; GetSendCounter reads them back by
    // the same code.
    virtual int SetSendCounter(int code, int c1, int c2, int c3, int maximum) = 0;
    virtual int GetSendCounter(int code, int* c1, int* c2, int* c3) = 0;
    virtual int GetMaxSendCount(int code, CBereich_Offset* region, CI2Matrix* image) = 0;
    virtual int GetMaxSendCountMitRand(int code, CBereich_Offset* region, CI2Matrix* image) = 0;
    virtual int GetMaxSendCountBlemishSuche(int type, CI2Matrix* image, CBlemishPixel2* list) = 0;
};

// A new facade for samples up to maxGrey (16383 for 14-bit data).
GRAVIMUND_API ZaleqInterpolationsInterface* CreateZaleqInterpolationsInterface(int maxGrey);
// The size in bytes of the object the factory makes.
GRAVIMUND_API int GetSizeOfZaleqInterpolationsInterface();

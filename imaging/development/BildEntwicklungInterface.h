#pragma once
// The development object as its clients see it: a pipeline of numbered processing functions over
// Bayer and RGB images, configured through numbered parameter blocks and a parameter list of
// stored settings. An object is made by CreateBildEntwicklungInterface and deleted through the
// virtual destructor by whoever made it; one object serves one thread at a time. Clients call the
// operations by name; the declaration order is kept as the object's fixed order of operations.
//
// Blocks: 1000 Bayer pipeline, 2000 RGB pipeline, 3000 Bayer-to-RGB step, 4000 image correction,
// 5000 pipeline selection, 6000 image state, 7000 parallel execution, 8000 function strengths,
// 9000 execution log (read only), 10000 scan pipeline, 11000 scan output, 12000 and 13000 the
// single-step developments. A pipeline block is a step count n, then n steps of four ints:
// function id, parameter record number, algorithm number, skip flag.
// Unless an operation says otherwise it returns 0.
#include "gravimund_export.h"

class C3I1Matrix;
class C3I2Matrizen;
class CBlemishPixel2;
class CI2Matrix;
class CTimeTable;
class ProzessPrmListe;

class GRAVIMUND_API BildEntwicklungInterface {
public:
    BildEntwicklungInterface();
    BildEntwicklungInterface(const BildEntwicklungInterface&) = delete;
    BildEntwicklungInterface& operator=(const BildEntwicklungInterface&) = delete;
    virtual ~BildEntwicklungInterface();

    // Version and parameter blocks.
    virtual int GetVersion(int& major, int& minor, int& build) = 0;
    virtual int GetLastError() = 0;
    // Unknown ids and 9000 are ignored; 7000 sets the part count, 8000 applies the strengths.
    virtual int SetParameter(int id, const int* ints, const double* doubles) = 0;
    virtual int GetParameter(int id, int* ints, double* doubles) = 0;
    virtual int GetParameterLen(int id, int& ints, int& doubles) = 0;
    virtual int GetParameterName(int id, char* name) = 0;
    // Blocks as records (3, id, nr) of a parameter list; the …Liste forms use the attached list.
    virtual int ExportParameterSatz(int id, int nr, ProzessPrmListe* list) = 0;
    virtual int ExportAlleParameterSaetze(ProzessPrmListe* list, int nr) = 0;
    virtual int ImportParameterSatz(int id, int nr, ProzessPrmListe* list) = 0;
    virtual int ImportAlleParameterSaetze(ProzessPrmListe* list, int nr) = 0;
    virtual int ExportParameterSatzListe(int id, int nr) = 0;
    virtual int ExportAlleParameterSaetzeListe(int nr) = 0;
    virtual int ImportParameterSatzListe(int id, int nr) = 0;
    virtual int ImportAlleParameterSaetzeListe(int nr) = 0;
    // The record numbers of block id, at most max, sorted ascending.
    virtual int GetParameterSatzNummern(int id, int max, int& n, int* nrs, ProzessPrmListe* list) = 0;
    virtual int GetParameterSatzNummernListe(int id, int max, int& n, int* nrs) = 0;
    virtual int EntferneParameterSatz(int id, int nr, ProzessPrmListe* list) = 0;
    virtual int EntferneParameterSatzListe(int id, int nr) = 0;
    // Resets every block, attaches the list (not owned) and loads the selected records from it.
    virtual int SetProzessPrmListe(ProzessPrmListe* list) = 0;
    virtual int GetProzessPrmListe(ProzessPrmListe*& list) = 0;

    // Processing functions and their parameter sets (held by the facades the object owns).
    virtual int ExportFunktionsParameter(int function, int nr) = 0;
    virtual int LadeFunktionsParameter(int function, int nr) = 0;
    virtual int EntferneFunktionsParameter(int function, int nr) = 0;
    virtual int GetFunktionsParameterNummern(int function, int max, int& n, int* nrs) = 0;
    // −1, then the function's algorithm numbers (at most 25 values).
    virtual int GetAlgorithmusListe(int function, int unused, int& n, int* values) = 0;
    // The function's preset algorithm numbers (at most 3 values).
    virtual int GetAlgorithmusVorgaben(int function, int unused, int& n, int* values, int unused2) = 0;
    virtual int GetFunktionsName(int function, char* name) = 0;
    virtual int GetFunktionsNummer(int& function, const char* name) = 0;
    virtual int GetFunktionsArt(int function, int& kind) = 0;
    virtual int HatStaerkeZuordnung(int function, int& has) = 0;
    virtual int GetAlgorithmusBeschreibung(int function, int algorithm, int line, int& n, char* text) = 0;
    virtual int SetFunktionsParameterUngueltig(int function) = 0;
    virtual int SetFunktionsParameter(int function, int nr, const int* ints, const double* doubles) = 0;
    virtual int GetFunktionsParameter(int function, int nr, int* ints, double* doubles) = 0;
    virtual int GetFunktionsParameterLen(int function, int& ints, int& doubles) = 0;

    // Strength maps: per function, a record number chosen by ISO value and strength column.
    virtual int ExportStaerkeZuordnung(int function, int nr) = 0;
    virtual int ImportStaerkeZuordnung(int function, int nr) = 0;
    virtual int EntferneStaerkeZuordnung(int function, int nr) = 0;
    virtual int GetStaerkeZuordnungNummern(int function, int max, int& n, int* nrs) = 0;
    virtual int GetStaerkeAnzahl(int function, int& n) = 0;
    // 0 when block 8000 has an entry for the function, else 1.
    virtual int SetFunktionsStaerke(int function, int staerke, int skip) = 0;
    virtual int GetFunktionsStaerke(int function, int& staerke) = 0;
    virtual int GetFunktionsStaerkeUndSkip(int function, int& staerke, int& skip) = 0;
    virtual int SetStaerkeZuordnung(int function, const int* ints, const double* doubles) = 0;
    virtual int GetStaerkeZuordnung(int function, int* ints, double* doubles) = 0;
    virtual int GetStaerkeZuordnungLen(int function, int& ints, int& doubles) = 0;
    virtual int SetFunktionsParameterFuerISO(int function, int staerke, int iso, const int* ints,
                                             const double* doubles) = 0;
    virtual int GetFunktionsParameterFuerISO(int function, int staerke, int iso, int* ints, double* doubles) = 0;
    virtual int GetParameterNummerFuerISO(int function, int staerke, int iso, int& nr) = 0;

    // Parallel modes and the defect list.
    virtual int GetParallelName(int mode, char* name) = 0;
    virtual int GetParallelNummer(int& mode, const char* name) = 0;
    virtual int PruefeParallelNummer(int mode, int& result) = 0;
    virtual int SetBlemishListe(CBlemishPixel2* list) = 0;
    virtual int GetBlemishListe(CBlemishPixel2*& list) = 0;

    // Reference images (views of the caller's images) and tone curves.
    virtual int SetSchwarzReferenz1(const CI2Matrix* reference) = 0;
    virtual int SetSchwarzReferenz2(const CI2Matrix* reference) = 0;
    virtual int SetWeissReferenz(const CI2Matrix* reference) = 0;
    virtual int GetSchwarzReferenz1(CI2Matrix* out) = 0;
    virtual int GetSchwarzReferenz2(CI2Matrix* out) = 0;
    virtual int GetSchwarzBild(CI2Matrix* out) = 0;
    virtual int GetWeissReferenz(CI2Matrix* out) = 0;
    virtual int GetWeissBild(CI2Matrix* out) = 0;
    virtual int GetTonwertKurven(int capacity, int& n, int* basis, int* rgb, int* invers, int* kurve) = 0;

    // Output sizes (width, height) and the runs. A run returns the sum of its steps' results.
    virtual int GetAusgabeGroesse(const int in[2], int out[2], int o) = 0;
    virtual int GetScanAusgabeGroesse(const int in[2], int out[2]) = 0;
    virtual int ReduziereWieBMRGBSchritt(CI2Matrix* in, CI2Matrix* out) = 0;
    virtual int EntwicklungRGB(C3I2Matrizen* rgb) = 0;
    virtual int EntwicklungBM(CI2Matrix* bayer) = 0;
    virtual int Entwicklung(CI2Matrix* bayer, C3I2Matrizen* rgb) = 0;
    virtual int ProcessingFast(CI2Matrix* bayer, C3I1Matrix* rgb8) = 0;
    virtual int ProcessingCI2(CI2Matrix* bayer, C3I2Matrizen* rgb) = 0;
    virtual int EntwicklungScan(int n, CI2Matrix** bayer, C3I2Matrizen* rgb) = 0;
    virtual int ResetDurchlauf() = 0;
    virtual CTimeTable* GetZeitTabelle() = 0;
};

// A new object, or null when it cannot be allocated; the argument has no effect.
GRAVIMUND_API BildEntwicklungInterface* CreateBildEntwicklungInterface(int unused);
// The object's version 1, 0, 0, then 1, 1, then the second and third again. Returns 0.
GRAVIMUND_API int GetBildEntwicklungVersion(int& major, int& minor, int& build, int& a, int& b, int& c, int& d);

#pragma once
// The Siemens-star analysis facade: four named parameter sets (1000 star, 1100 circular
// sampling, 1200 contrast, 1300 processing) with export and import as parameter-list records
// keyed {9, id, number}, and four analyses that each run a SiemensSternAnalyse00 with the
// current parameters. The star's work region and circle live in the general facade's sets
// "IDBA_BAI_BEREICH_PRM" and "IDBA_BAI_KREIS_BEREICH_PRM". Deleted through the virtual
// destructor by whoever made it.
#include "gravimund_export.h"

class BildAlgorithmenInterface;
class CI2Matrix;
class CTimeTable;
class ProzessPrmListe;
class VektorMatrixAlgorithmenInterface;
struct SiemensSternErgebnis;

class GRAVIMUND_API SiemensSternAnalyseInterface {
public:
    SiemensSternAnalyseInterface(BildAlgorithmenInterface* general, VektorMatrixAlgorithmenInterface* vectors)
        : general_(general), vectors_(vectors)
    {
    }
    SiemensSternAnalyseInterface(const SiemensSternAnalyseInterface&) = default;
    SiemensSternAnalyseInterface& operator=(const SiemensSternAnalyseInterface&) = default;
    virtual ~SiemensSternAnalyseInterface();

    virtual int GetVersion(int* major, int* minor, int* build) = 0;
    virtual int GetLastError() = 0;
    virtual int SetParameter(int id, int* ints, double* doubles) = 0;
    virtual int GetParameter(int id, int* ints, double* doubles) = 0;
    virtual int GetParameterLen(int id, int* ints, int* doubles) = 0;
    virtual int GetParameterName(int id, char* text) = 0;
    virtual int GetDefaultParameterName(int id, char* text) = 0;
    virtual int SetParameterName(int id, const char* name) = 0;
    virtual int GetParameterIdFromName(int* id, const char* name) = 0;
    virtual int ExportParameterSatz(int id, int number, ProzessPrmListe* list) = 0;
    virtual int ExportAlleParameterSaetze(ProzessPrmListe* list, int number) = 0;
    virtual int ImportParameterSatz(int id, int number, ProzessPrmListe* list) = 0;
    virtual int ImportAlleParameterSaetze(ProzessPrmListe* list, int number) = 0;
    virtual int EntferneParameterSatz(int id, int number, ProzessPrmListe* list) = 0;
    virtual int GetParameterSatzNummern(int id, int capacity, int* count, int* numbers, ProzessPrmListe* list) = 0;
    virtual int GetParameterIdListe(int capacity, int* count, int* ids) = 0;
    // 1 when the search fails (modes 2 and 3), else 0 with the circle moved to the centre.
    virtual int SucheSternZentrum(CI2Matrix* image, int mode) = 0;
    virtual int BerechneKontrastKarte(CI2Matrix* image, CI2Matrix* map, int unused) = 0;
    // Kind 1: the mean contrast per radius 0, 1, 2 …; otherwise along the circle's edge angle.
    // At most capacity entries; their number into count.
    virtual int BerechneKontrastProfil(CI2Matrix* image, int capacity, int* count, int* radii, int* contrasts,
                                       int kind) = 0;
    virtual int BerechneAufloesung(CI2Matrix* image, CI2Matrix* overlay, SiemensSternErgebnis* result,
                                   int unused) = 0;
    virtual CTimeTable* GetZeitTabelle() = 0;

protected:
    BildAlgorithmenInterface* general_;
    VektorMatrixAlgorithmenInterface* vectors_;
};

// Makes its own general and vector facades (null when memory runs out); the int is not used.
GRAVIMUND_API SiemensSternAnalyseInterface* CreateSiemensSternAnalyseInterface(int unused);
// Uses the given facades without owning them.
GRAVIMUND_API SiemensSternAnalyseInterface* CreateSiemensSternAnalyseInterface(
    BildAlgorithmenInterface* general, VektorMatrixAlgorithmenInterface* vectors, int unused);

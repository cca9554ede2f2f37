#pragma once
// The general image-algorithm facade as its clients see it, called by name. An object is made
// by CreateBildAlgorithmenInterface and deleted through the virtual destructor by whoever made
// it; one object serves one thread at a time. This declaration holds the bookkeeping operations
// and the recursive low-pass over frame sequences; the image operations between them come with
// their own families.
#include "gravimund_export.h"

class CI2Matrix;
class CTimeTable;
class ProzessPrmListe;

class GRAVIMUND_API BildAlgorithmenInterface {
public:
    BildAlgorithmenInterface();
    BildAlgorithmenInterface(const BildAlgorithmenInterface&);
    BildAlgorithmenInterface& operator=(const BildAlgorithmenInterface&) = default;
    virtual ~BildAlgorithmenInterface();

    virtual int GetVersion(int* major, int* minor, int* build) = 0;
    virtual int GetLastError() = 0;
    virtual int SetParameter(int id, const int* ints, const double* doubles) = 0;
    virtual int GetParameter(int id, int* ints, double* doubles) = 0;
    virtual bool IsParameterGeaendert(int id) = 0;
    virtual int ResetParameterGeaendert(int id) = 0;
    virtual int GetParameterLen(int id, int* ints, int* doubles) = 0;
    virtual int GetParameterName(int id, char* name) = 0;
    virtual int GetDefaultParameterName(int id, char* name) = 0;
    virtual int SetParameterName(int id, const char* name) = 0;
    virtual int GetParameterIdFromName(int* id, const char* name) = 0;
    virtual int ExportParameterSatz(int id, int number, ProzessPrmListe* list) = 0;
    virtual int ExportAlleParameterSaetze(int number, ProzessPrmListe* list) = 0;
    virtual int ImportParameterSatz(int id, int number, ProzessPrmListe* list) = 0;
    virtual int ImportAlleParameterSaetze(int number, ProzessPrmListe* list) = 0;
    virtual int EntferneParameterSatz(int id, int number, ProzessPrmListe* list) = 0;
    virtual int GetParameterSatzNummern(int id, int max, int* count, int* numbers, ProzessPrmListe* list) = 0;
    virtual int GetParameterIdListe(int max, int* count, int* ids) = 0;
    virtual int GetHoughVotivMatrixGroesse(const int* size, int* out) = 0;

    // Starts a low-pass sequence with the frame as its reference.
    virtual int InitRekursivenTiefpassReferenz(const CI2Matrix* frame, int flag) = 0;
    virtual int GetRekursivenTiefpassReferenz(CI2Matrix* out, int ignored) = 0;
    virtual int GetRekursivenTiefpassTPBild(CI2Matrix* out, int ignored) = 0;
    // Filters the frame against the sequence and leaves the result in it.
    virtual int RekursiverTiefpassStep(CI2Matrix* frame, int variant) = 0;

    virtual CTimeTable* GetZeitTabelle() = 0;
};

// A new object; the argument has no effect (callers pass 16383).
GRAVIMUND_API BildAlgorithmenInterface* CreateBildAlgorithmenInterface(int maxGrey);

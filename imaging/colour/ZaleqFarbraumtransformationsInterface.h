#pragma once
// The colour-space facade: RGB ↔ (Cr, Y, Cb) on three 16-bit planes, the colour differences
// offset by half the value range. It has no parameter sets of its own but answers the library's
// parameter-set operations; its records in a parameter list are keyed {8, id, key}.
// Virtual operations are declared in their slot order.
#include "gravimund_export.h"

class CI2Matrix;
class CTimeTable;
class ProzessPrmListe2;

class GRAVIMUND_API ZaleqFarbraumtransformationsInterface {
public:
    ZaleqFarbraumtransformationsInterface();
    ZaleqFarbraumtransformationsInterface(const ZaleqFarbraumtransformationsInterface&);
    ZaleqFarbraumtransformationsInterface& operator=(const ZaleqFarbraumtransformationsInterface&) = delete;
    virtual ~ZaleqFarbraumtransformationsInterface();
    virtual int GetVersion(int& major, int& minor, int& build) = 0;
    virtual int GetLastError() = 0;
    virtual int SetParameter(int id, const int* ints, const double* doubles) = 0;
    virtual int GetParameter(int id, int* ints, double* doubles) = 0;
    virtual int GetParameterLen(int id, int& ints, int& doubles) = 0;
    virtual int GetParameterName(int id, char* name) = 0;
    virtual int SetParameterName(int id, const char* name) = 0;
    virtual int ExportParameterSatz(int id, int key, ProzessPrmListe2* list) = 0;
    virtual int ExportAlleParameterSaetze(ProzessPrmListe2* list, int key) = 0;
    virtual int ImportParameterSatz(int id, int key, ProzessPrmListe2* list) = 0;
    virtual int ImportAlleParameterSaetze(ProzessPrmListe2* list, int key) = 0;
    virtual int EntferneParameterSatz(int id, int key, ProzessPrmListe2* list) = 0;
    virtual int GetParameterSatzSchluessel(int id, int max, int& n, int* keys, ProzessPrmListe2* list) = 0;
    virtual int RGBzuYCbCr(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, int max, int ignored) = 0;
    virtual int YCbCrzuRGB(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, int max, int ignored) = 0;
    virtual CTimeTable* GetTimeTable() = 0;
};

// A new ZaleqFarbraumtransformationsInterface1, or null when it cannot be allocated; the
// argument is not used.
GRAVIMUND_API ZaleqFarbraumtransformationsInterface* CreateZaleqFarbraumtransformationsInterface(int unused);

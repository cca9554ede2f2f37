#pragma once
// Stand-in for the general algorithm object, replaced by this subsystem's own: it keeps the
// low-pass block 1100 with its changed flag, logs its other calls, and its low-pass leaves the
// frames as they are.
#include <array>

#include "imaging/algorithms/BildAlgorithmenInterface.h"
#include "imaging/facade/StandInObject.h"

class CI2Matrix;

class BildAlgorithmenInterface1 final : public BildAlgorithmenInterface, private gravimund::StandInObject {
public:
    BildAlgorithmenInterface1();

    int GetVersion(int* major, int* minor, int* build) override;
    int GetLastError() override { return 0; }
    int SetParameter(int id, const int* ints, const double* doubles) override;
    int GetParameter(int id, int* ints, double* doubles) override;
    bool IsParameterGeaendert(int id) override;
    int ResetParameterGeaendert(int id) override;
    int GetParameterLen(int id, int* ints, int* doubles) override;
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
    int GetHoughVotivMatrixGroesse(const int* size, int* out) override;
    int InitRekursivenTiefpassReferenz(const CI2Matrix* frame, int flag) override;
    int GetRekursivenTiefpassReferenz(CI2Matrix* out, int ignored) override;
    int GetRekursivenTiefpassTPBild(CI2Matrix* out, int ignored) override;
    int RekursiverTiefpassStep(CI2Matrix* frame, int variant) override;
    CTimeTable* GetZeitTabelle() override { return StandInObject::GetZeitTabelle(); }

    // Extensions of the implementation, after the interface's operations.
    virtual int CreateDWT(int a);
    virtual int CreateHough(int a);
    virtual bool CompareDimension(const CI2Matrix* a, const CI2Matrix* b);

private:
    static constexpr int kLowPassBlock = 1100;
    std::array<int, 8> lowPass_{2, 12, 6, 32, 6, 1, 6, 2};
    bool lowPassChanged_ = true;
};

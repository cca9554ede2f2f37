#include "imaging/algorithms/BildAlgorithmenInterface1.h"

#include <algorithm>
#include <cstring>

#include "imaging/base/CI2Matrix.h"

namespace {

constexpr const char* kLowPassName = "IDBA_REKURSIVER_TIEFPASS_PRM";
constexpr const char* kUnknownName = "IDBA_UNBEKANNT_PRM";

}  // namespace

BildAlgorithmenInterface1::BildAlgorithmenInterface1() : StandInObject("BildAlgorithmenInterface1", 16383, Table::Own)
{
}

int BildAlgorithmenInterface1::GetVersion(int* major, int* minor, int* build)
{
    *major = 3;
    *minor = 34;
    *build = 1;
    return 0;
}

int BildAlgorithmenInterface1::SetParameter(int id, const int* ints, const double*)
{
    if (id != kLowPassBlock || ints == nullptr)
        return 0;
    for (std::size_t i = 0; i < lowPass_.size(); ++i) {
        if (lowPass_[i] != ints[i]) {
            lowPass_[i] = ints[i];
            lowPassChanged_ = true;
        }
    }
    return 0;
}

int BildAlgorithmenInterface1::GetParameter(int id, int* ints, double*)
{
    if (id == kLowPassBlock && ints != nullptr)
        std::copy(lowPass_.begin(), lowPass_.end(), ints);
    return 0;
}

bool BildAlgorithmenInterface1::IsParameterGeaendert(int id) { return id == kLowPassBlock && lowPassChanged_; }

int BildAlgorithmenInterface1::ResetParameterGeaendert(int id)
{
    if (id == kLowPassBlock)
        lowPassChanged_ = false;
    return 0;
}

int BildAlgorithmenInterface1::GetParameterLen(int id, int* ints, int* doubles)
{
    const bool lowPass = id == kLowPassBlock;
    if (ints != nullptr)
        *ints = 8;
    if (doubles != nullptr)
        *doubles = lowPass ? 0 : 40;
    return 0;
}

int BildAlgorithmenInterface1::GetParameterName(int id, char* name) { return GetDefaultParameterName(id, name); }

int BildAlgorithmenInterface1::GetDefaultParameterName(int id, char* name)
{
    if (name != nullptr)
        std::strcpy(name, id == kLowPassBlock ? kLowPassName : kUnknownName);
    return 0;
}

int BildAlgorithmenInterface1::SetParameterName(int id, const char*)
{
    Log("SetParameterName", {id});
    return 0;
}

int BildAlgorithmenInterface1::GetParameterIdFromName(int* id, const char* name)
{
    *id = name != nullptr && std::strcmp(name, kLowPassName) == 0 ? kLowPassBlock : -1;
    return 0;
}

int BildAlgorithmenInterface1::ExportParameterSatz(int id, int number, ProzessPrmListe*)
{
    Log("ExportParameterSatz", {id, number});
    return 0;
}

int BildAlgorithmenInterface1::ExportAlleParameterSaetze(int number, ProzessPrmListe*)
{
    Log("ExportAlleParameterSaetze", {number});
    return 0;
}

int BildAlgorithmenInterface1::ImportParameterSatz(int id, int number, ProzessPrmListe*)
{
    Log("ImportParameterSatz", {id, number});
    return 0;
}

int BildAlgorithmenInterface1::ImportAlleParameterSaetze(int number, ProzessPrmListe*)
{
    Log("ImportAlleParameterSaetze", {number});
    return 0;
}

int BildAlgorithmenInterface1::EntferneParameterSatz(int id, int number, ProzessPrmListe*)
{
    Log("EntferneParameterSatz", {id, number});
    return 0;
}

int BildAlgorithmenInterface1::GetParameterSatzNummern(int id, int, int* count, int*, ProzessPrmListe*)
{
    Log("GetParameterSatzNummern", {id});
    *count = 0;
    return 0;
}

int BildAlgorithmenInterface1::GetParameterIdListe(int max, int* count, int* ids)
{
    *count = 0;
    if (max <= 0)
        return 1;
    ids[(*count)++] = kLowPassBlock;
    return 0;
}

int BildAlgorithmenInterface1::GetHoughVotivMatrixGroesse(const int* size, int*)
{
    Log("GetHoughVotivMatrixGroesse", {size != nullptr});
    return 0;
}

int BildAlgorithmenInterface1::InitRekursivenTiefpassReferenz(const CI2Matrix* frame, int flag)
{
    Log("InitRekursivenTiefpassReferenz", {frame != nullptr ? frame->rows : 0, flag});
    return 0;
}

int BildAlgorithmenInterface1::GetRekursivenTiefpassReferenz(CI2Matrix*, int)
{
    Log("GetRekursivenTiefpassReferenz");
    return 1;
}

int BildAlgorithmenInterface1::GetRekursivenTiefpassTPBild(CI2Matrix*, int)
{
    Log("GetRekursivenTiefpassTPBild");
    return 1;
}

int BildAlgorithmenInterface1::RekursiverTiefpassStep(CI2Matrix* frame, int variant)
{
    Log("RekursiverTiefpassStep", {frame != nullptr ? frame->rows : 0, variant});
    return 0;
}

int BildAlgorithmenInterface1::CreateDWT(int a) { return a; }

int BildAlgorithmenInterface1::CreateHough(int a) { return a; }

bool BildAlgorithmenInterface1::CompareDimension(const CI2Matrix* a, const CI2Matrix* b)
{
    return a->rows == b->rows && a->cols == b->cols;
}

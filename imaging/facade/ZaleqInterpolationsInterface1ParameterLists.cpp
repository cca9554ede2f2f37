// Parameter sets stored in and loaded from parameter-record lists. A set's record has the key
// {0, id, number}, the set's values at the lengths GetParameterLen answers and its current name.
// The callback of id 1002 is a function address of this process: it is neither written into a
// list (which may be saved to a file) nor taken from one.
#include <algorithm>

#include "imaging/base/ProzessPrmListe2.h"
#include "imaging/facade/ZaleqInterpolationsInterface1.h"
#include "imaging/facade/ZaleqParameterTable.h"

using gravimund::kOtherIdDoubles;
using gravimund::kOtherIdInts;

namespace {

// The longest name a stored record carries.
constexpr int kStoredNameLength = 239;
constexpr int kCallbackId = 1002;

struct SetKey {
    SetKey(int id, int number) : values{0, id, number} {}
    int values[3];
};

}  // namespace

int ZaleqInterpolationsInterface1::ExportParameterSatz(int id, int number, ProzessPrmListe2* list)
{
    if (list == nullptr || id == kCallbackId)
        return 0;
    int intCount = 0;
    int doubleCount = 0;
    GetParameterLen(id, &intCount, &doubleCount);
    int ints[kOtherIdInts] = {};
    double doubles[kOtherIdDoubles] = {};
    GetParameter(id, ints, doubles);
    char name[ZaleqParameterSatz<>::kNameCapacity];
    GetParameterName(id, name);
    name[kStoredNameLength] = '\0';

    const SetKey key(id, number);
    ProzessPrm record;
    record.Init(3, key.values, intCount, ints, doubleCount, doubles, name);
    list->DeletePrmByKey(3, key.values);
    list->AddPrm(record);
    return 0;
}

// A record shorter than the set leaves the positions it lacks as they are; values beyond the
// set's lengths are not read.
int ZaleqInterpolationsInterface1::ImportParameterSatz(int id, int number, ProzessPrmListe2* list)
{
    if (list == nullptr || id == kCallbackId)
        return 0;
    const SetKey key(id, number);
    ProzessPrm record;
    if (list->FindPrmByKey(3, key.values, record) != 0)
        return 0;
    int ints[kOtherIdInts] = {};
    double doubles[kOtherIdDoubles] = {};
    GetParameter(id, ints, doubles);
    if (record.iPrm != nullptr)
        std::copy_n(record.iPrm, std::clamp(record.iPrmLen, 0, kOtherIdInts), ints);
    if (record.dPrm != nullptr)
        std::copy_n(record.dPrm, std::clamp(record.dPrmLen, 0, kOtherIdDoubles), doubles);
    SetParameterName(id, record.name);
    SetParameter(id, ints, doubles);
    return 0;
}

int ZaleqInterpolationsInterface1::ExportParameterSaetze(ProzessPrmListe2* list, int number)
{
    for (const int id : gravimund::StoredParameterSets())
        ExportParameterSatz(id, number, list);
    return 0;
}

int ZaleqInterpolationsInterface1::ImportParameterSaetze(ProzessPrmListe2* list, int number)
{
    for (const int id : gravimund::StoredParameterSets())
        ImportParameterSatz(id, number, list);
    return 0;
}

int ZaleqInterpolationsInterface1::EntferneParameterSatz(int id, int number, ProzessPrmListe2* list)
{
    if (list != nullptr)
        list->DeletePrmByKey(3, SetKey(id, number).values);
    return 0;
}

int ZaleqInterpolationsInterface1::GetParameterSatzNummern(int id, int capacity, int* count, int* numbers,
                                                           ProzessPrmListe2* list)
{
    int written = 0;
    if (list != nullptr && numbers != nullptr) {
        for (const ProzessPrmKnoten* node = list->first; node != list->endMarker && written < capacity;
             node = node->next) {
            const ProzessPrm& record = node->record;
            if (record.oPrmLen >= 3 && record.oPrm != nullptr && record.oPrm[0] == 0 && record.oPrm[1] == id)
                numbers[written++] = record.oPrm[2];
        }
    }
    if (count != nullptr)
        *count = written;
    return 0;
}

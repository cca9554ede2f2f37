/*
 * Stores, finds, deletes and lists parameter sets in a ProzessPrmListe under the three-int key
 * {facade, id, number}. A null list is accepted throughout: writes do nothing, the lookup returns
 * false and the listing counts zero.
 */
#include "imaging/scan/ParameterSatzListe.h"

#include <climits>

#include "imaging/base/ProzessPrm.h"
#include "imaging/base/ProzessPrmListe.h"

namespace gravimund::scan {

void SatzExportieren(ProzessPrmListe* list, int facade, int id, int number, int intCount, const int* ints,
                     int doubleCount, const double* doubles, const char* name)
{
    if (list == nullptr)
        return;
    const int key[3] = {facade, id, number};
    ProzessPrm record;
    record.Init(3, key, intCount, ints, doubleCount, doubles, name);
    // Without this delete the old record would stay in the list beside the new one.
    list->DeletePrmByKey(3, key);
    list->InsertPrm(INT_MAX, record);
}

bool SatzFinden(ProzessPrmListe* list, int facade, int id, int number, int intCount, int doubleCount,
                ProzessPrm& record)
{
    const int key[3] = {facade, id, number};
    // A record from a list file may be shorter than the set: it would be read past its end.
    return list != nullptr && list->FindPrmByKey(3, key, record) == 0 && record.iPrmLen >= intCount &&
           record.dPrmLen >= doubleCount;
}

void SatzEntfernen(ProzessPrmListe* list, int facade, int id, int number)
{
    const int key[3] = {facade, id, number};
    if (list != nullptr)
        list->DeletePrmByKey(3, key);
}

void SatzNummern(ProzessPrmListe* list, int facade, int id, int capacity, int* count, int* numbers)
{
    int n = 0;
    ProzessPrm record;
    // GetPrmAt's first non-zero result ends the walk. Records with fewer than three key ints are
    // passed over, because oPrm[0] to oPrm[2] are read here.
    for (int i = 0; list != nullptr && numbers != nullptr && n < capacity && list->GetPrmAt(i, record) == 0; ++i)
        if (record.oPrmLen >= 3 && record.oPrm[0] == facade && record.oPrm[1] == id)
            numbers[n++] = record.oPrm[2];
    if (count != nullptr)
        *count = n;
}

}  // namespace gravimund::scan

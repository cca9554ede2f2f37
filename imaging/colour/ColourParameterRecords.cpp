/*
 * Stores, finds, removes and lists parameter records under three-int keys in a list that the
 * caller owns. A null list is accepted throughout and acts as an empty one.
 */
#include "imaging/colour/ColourParameterRecords.h"

#include "imaging/base/ProzessPrm.h"
#include "imaging/base/ProzessPrmListe2.h"

namespace gravimund::colour {

void StoreRecord(ProzessPrmListe2* list, const RecordKey& key, int intCount, const int* ints, int doubleCount,
                 const double* doubles, const char* name)
{
    if (list == nullptr) {
        return;
    }
    ProzessPrm record;
    record.Init(3, key.values, intCount, ints, doubleCount, doubles, name);
    // Deleting comes before adding, since the new record carries the same key and a later delete
    // could hit it.
    list->DeletePrmByKey(3, key.values);
    list->AddPrm(record);
}

bool FindRecord(ProzessPrmListe2* list, const RecordKey& key, ProzessPrm& out)
{
    return list != nullptr && list->FindPrmByKey(3, key.values, out) == 0;
}

void RemoveRecord(ProzessPrmListe2* list, const RecordKey& key)
{
    if (list != nullptr) {
        list->DeletePrmByKey(3, key.values);
    }
}

void CollectKeys(ProzessPrmListe2* list, int kind, int id, int max, int& n, int* keys)
{
    n = 0;
    if (list == nullptr || keys == nullptr) {
        return;
    }
    for (const ProzessPrmKnoten* node = list->first; node != nullptr && node != list->endMarker && n < max;
         node = node->next) {
        const ProzessPrm& record = node->record;
        // The length and pointer tests come first because shorter keys may be in the list, and
        // oPrm[2] is read below.
        if (record.oPrmLen >= 3 && record.oPrm != nullptr && record.oPrm[0] == kind && record.oPrm[1] == id) {
            keys[n++] = record.oPrm[2];
        }
    }
}

}  // namespace gravimund::colour

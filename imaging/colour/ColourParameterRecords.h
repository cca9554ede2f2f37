#pragma once
// The parameter-set records of the colour facades in a parameter-record list: keyed
// {facade kind, set id, caller's key} (kind 1 the colour-transform facade, 8 the colour-space
// facade).
class ProzessPrm;
class ProzessPrmListe2;

namespace gravimund::colour {

struct RecordKey {
    RecordKey(int kind, int id, int key) : values{kind, id, key} {}
    int values[3];
};

// Replaces the record of that key by one with these values and name.
void StoreRecord(ProzessPrmListe2* list, const RecordKey& key, int intCount, const int* ints, int doubleCount,
                 const double* doubles, const char* name);
// The record of that key: true when found.
bool FindRecord(ProzessPrmListe2* list, const RecordKey& key, ProzessPrm& out);
void RemoveRecord(ProzessPrmListe2* list, const RecordKey& key);
// The third key ints of the records whose keys start {kind, id}, at most max of them; n is set
// to the number written.
void CollectKeys(ProzessPrmListe2* list, int kind, int id, int max, int& n, int* keys);

}  // namespace gravimund::colour

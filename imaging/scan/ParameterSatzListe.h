#pragma once
// The parameter-list records of the scan facades: each set is stored as a ProzessPrm keyed by
// the three ints {facade code, set id, caller's number}.
class ProzessPrm;
class ProzessPrmListe;

namespace gravimund::scan {

// Replaces the record of the key with one of the given values and name, appended at the end.
void SatzExportieren(ProzessPrmListe* list, int facade, int id, int number, int intCount, const int* ints,
                     int doubleCount, const double* doubles, const char* name);
// The record of the key when the list holds one with at least the given counts.
bool SatzFinden(ProzessPrmListe* list, int facade, int id, int number, int intCount, int doubleCount,
                ProzessPrm& record);
void SatzEntfernen(ProzessPrmListe* list, int facade, int id, int number);
// The numbers of the set's records in list order, at most capacity of them; their count.
void SatzNummern(ProzessPrmListe* list, int facade, int id, int capacity, int* count, int* numbers);

}  // namespace gravimund::scan

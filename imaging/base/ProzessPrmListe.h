#pragma once
// A doubly linked list of parameter records, searched by key or name, sorted by key,
// interpolated between neighbouring keys, and stored as a tab-separated text or a buffer of
// 32-bit words. Every record copied into or out of the list is a deep copy. Positions count from
// 0 at the first node. Made by CreateProzessPrmListe and deleted through the virtual destructor.
#include <string>

#include "gravimund_export.h"
#include "imaging/base/ProzessPrm.h"

class GRAVIMUND_API ProzessPrmListe {
public:
    ProzessPrmListe() = default;
    ProzessPrmListe(const ProzessPrmListe&) = delete;
    ProzessPrmListe& operator=(const ProzessPrmListe&) = delete;
    virtual ~ProzessPrmListe();

    // Removes every record. Returns 0.
    virtual int DeleteAll() = 0;
    // Removes the first record: 0, or 1 for an empty list.
    virtual int DeleteFirst() = 0;
    // Inserts a copy as the new first record. Returns 0.
    virtual int AddPrm(const ProzessPrm& record) = 0;
    // A negative position (or an empty list) inserts first; otherwise the copy goes directly
    // after the record at position, or at the end for a position at or beyond the last. Returns 0.
    virtual int InsertPrm(int position, const ProzessPrm& record) = 0;
    // The first record whose first n keys equal key[0..n − 1] (the first record for n ≤ 0):
    // 0, or 1 when none.
    virtual int FindPrmByKey(int n, const int* key, ProzessPrm& out) = 0;
    // 0, or 1 for a position outside the list.
    virtual int GetPrmAt(int position, ProzessPrm& out) = 0;
    // The first record with that name: 0, or 1 when none.
    virtual int FindPrmByName(const char* name, ProzessPrm& out) = 0;
    // Replaces the record at position: 0, or 1 for a position outside the list.
    virtual int SetPrmAt(int position, const ProzessPrm& record) = 0;
    virtual int DeletePrmByKey(int n, const int* key) = 0;
    virtual int DeletePrmAt(int position) = 0;
    virtual int DeletePrmByName(const char* name) = 0;
    // Stable ascending sort by key: 0, or 1 for fewer than two records.
    virtual int SortPrm() = 0;
    // Among records with two keys, the first key nearest a, then the second key nearest b (the
    // first in list order on ties): 0, −1 for an empty list, −3 when no record has two keys.
    virtual int GetNearestPrm(int a, int b, ProzessPrm& out) = 0;
    // The record at (a, b), blended bilinearly between its four neighbours on the key grid (a
    // corner copied outside the grid): 0, or −1 for an empty list. Sorts the list.
    virtual int InterpolatePrm(int a, int b, ProzessPrm& out) = 0;
    // The text form written to folder/name (name alone for an empty folder): 0, or −1 when the
    // file cannot be opened.
    virtual int Speichern(const std::string& folder, const std::string& name) = 0;
    // Reads the text form from folder/name, inserting each record first: 0, or −1 when the file
    // cannot be opened or its text ends early or is malformed (the records read so far stay).
    virtual int Laden(const std::string& folder, const std::string& name) = 0;
    // Reads the word buffer into the emptied list: the number of words read, or 1 for an
    // unsupported version or a buffer shorter than its header (the list unchanged).
    virtual int LeseBinaer(int capacity, const int* buffer) = 0;
    // Writes the word buffer: the number of words, or −(words needed) when capacity is too small
    // (nothing written).
    virtual int SchreibeBinaer(int capacity, int* buffer) = 0;
    // The number of words SchreibeBinaer needs.
    virtual int GetBufferLen() = 0;
    // As Laden, from a zero-terminated text; the integer is not used.
    virtual int LadenAusText(int unused, const char* text) = 0;

    int count = 0;
    ProzessPrmKnoten* first = nullptr;
    ProzessPrmKnoten* endMarker = nullptr;
    std::string fileName;
    std::string folder;
};

GRAVIMUND_API ProzessPrmListe* CreateProzessPrmListe();

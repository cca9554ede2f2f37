#pragma once
// A list of ints kept in an array that the caller provides and owns.
#include "gravimund_export.h"

class GRAVIMUND_API IntVektorListe {
public:
    IntVektorListe() = default;
    IntVektorListe(const IntVektorListe&) = default;
    IntVektorListe& operator=(const IntVektorListe&) = default;
    virtual ~IntVektorListe();

    // Stores at the end when there is room, else drops the value. Returns 0.
    virtual int Append(int value) = 0;
    // Moves the entries from index on up by one and stores the value at index; an index at or
    // beyond the count appends; a full list drops the value. 1 for a negative index, else 0.
    virtual int Insert(int index, int value) = 0;
    // Removes the entry at index; an index at or beyond the count changes nothing. 1 for a
    // negative index, else 0.
    virtual int Delete(int index) = 0;
    // The smallest non-negative number that is not an entry. Returns 0.
    virtual int FindFirstUnusedIndex(int& result) = 0;
    // The index of the last entry equal to value, −1 when none. Returns 0.
    virtual int GetIndexFromValue(int& index, int value) = 0;
    // Sorts the entries ascending. Returns 0.
    virtual int SortAufsteigend() = 0;

    // Adopts the caller's array of capacity ints whose first count entries are in use. Returns 0.
    int Init(int capacity, int count, int* items);
    // Forgets the array (it is not released). Returns 0.
    int Clear();

    int capacity = 0;
    int count = 0;
    int* items = nullptr;
};

class GRAVIMUND_API IntVektorListe2 : public IntVektorListe {
public:
    ~IntVektorListe2() override;

    int Append(int value) override;
    int Insert(int index, int value) override;
    int Delete(int index) override;
    int FindFirstUnusedIndex(int& result) override;
    int GetIndexFromValue(int& index, int value) override;
    int SortAufsteigend() override;
};

// A new empty list; null when the allocation fails. The caller deletes it.
GRAVIMUND_API IntVektorListe* CreateIntVektorListe();

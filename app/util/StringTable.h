#pragma once

#include <cstdint>

// One entry of a string list; the list ends with an entry whose id is -1.
struct StringTableEntry {
    std::int32_t id = -1;
    std::int32_t value = 0;
    const char* text = nullptr;
};

// A view on a string list: a static list it does not own (state 1) or an owned array whose
// entries own their texts (state 2, texts and array made with new[]).
struct StringTable {
    enum State : int { kEmpty = 0, kStatic = 1, kOwned = 2 };

    // Frees an owned array first; counts the entries up to and including the end entry.
    static void Init(StringTable& table, StringTableEntry* list);
    static void Free(StringTable& table);

    StringTableEntry* list = nullptr;
    int count = 0;
    int state = kEmpty;
};

// Pointer helpers of the table code.
inline void StoreInt(int& target, int value)
{
    target = value;
}

// The stored pointer; the holder is null afterwards.
template <typename T> T* TakeOwnership(T*& holder)
{
    T* taken = holder;
    holder = nullptr;
    return taken;
}

// Deletes the owned array and clears the holder.
template <typename T> void FreeArray(T*& holder)
{
    delete[] holder;
    holder = nullptr;
}

#pragma once

#include <cstdint>
#include <span>

// The tables of a resource library. Every library of ours exports one entry,
// VykRc_Find(type, id, &data, &size), that hands out a table entry by type and id.

// Entry types (the numbers of the classic resource types).
enum RcType : int32_t {
    kRcString = 6,
    kRcData = 10,
};

// One string of a string table: UTF-8 text by id.
struct RcString {
    int id;
    const char* text;
};

// The text of `id` in a table sorted by id, or nullptr.
const char* FindRcString(std::span<const RcString> table, int id);

// The body of a library's entry over its string table: 1 with the text and its byte count
// (without the terminating zero) for a string it holds, else 0.
int FindRcEntry(std::span<const RcString> strings, int32_t type, int32_t id, const void** data, uint32_t* size);

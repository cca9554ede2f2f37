#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>

// The tables of a resource library. Every library of ours exports one entry,
// VykRc_Find(type, id, &data, &size), that hands out a table entry by type and id.

// Entry types (the numbers of the classic resource types).
enum RcType : int32_t {
    kRcBitmap = 2,       // a device-independent bitmap: info header, then the rows bottom-up
    kRcMenu = 4,         // a menu (app/resources/RcMenu.h)
    kRcString = 6,       // UTF-8 text
    kRcAccelerator = 9,  // an accelerator table (app/resources/RcAccel.h)
    kRcData = 10,        // a data block
    kRcToolBar = 241,    // 16-bit words: version, image width, image height, count, command ids
};

// One string of a string table: UTF-8 text by id.
struct RcString {
    int id;
    const char* text;
};

// One block of any other type. Tables of blocks are sorted by type, then id.
struct RcBlock {
    int32_t type;
    int32_t id;
    const void* data;
    uint32_t size;
};

// Whether a string table is sorted by id, as the look-ups need; for a static_assert on each table.
constexpr bool IsRcStringTableSorted(std::span<const RcString> table)
{
    return std::is_sorted(table.begin(), table.end(), [](const RcString& a, const RcString& b) { return a.id < b.id; });
}

// The text of `id` in a table sorted by id, or nullptr.
const char* FindRcString(std::span<const RcString> table, int id);
// Block (`type`, `id`) of a sorted block table, or nullptr.
const RcBlock* FindRcBlock(std::span<const RcBlock> table, int32_t type, int32_t id);

// The body of a library's entry: 1 with the text and its byte count (without the terminating
// zero) for a string it holds, or the block's address and size for a block it holds, else 0.
int FindRcEntry(std::span<const RcString> strings, int32_t type, int32_t id, const void** data, uint32_t* size);
int FindRcEntry(std::span<const RcString> strings, std::span<const RcBlock> blocks, int32_t type, int32_t id,
                const void** data, uint32_t* size);

// Resources that are loaded by name ("REFRESHU") carry a fixed id in our tables; 0 for a name
// that has none.
int RcNamedId(std::string_view name);

#pragma once

#include "platform/twain/TwainRecords.h"

#include <array>
#include <cstdint>
#include <vector>

// The source's capability table: 42 rows built when the source opens and emptied when it
// closes, answering DAT_CAPABILITY. The value lists live beside the table for the life of the
// object, so what a client sets stays set across a close and a new open until a reset.
class TwainCapTable {
public:
    using TW_CAPABILITY = vyk::platform::twain::TW_CAPABILITY;
    using TW_IDENTITY = vyk::platform::twain::TW_IDENTITY;
    using TW_UINT16 = vyk::platform::twain::TW_UINT16;
    using TW_INT32 = vyk::platform::twain::TW_INT32;

    static constexpr int kRows = 42;

    TwainCapTable();

    // Fills the rows (the value lists keep what they hold).
    void Initialize();
    void Clear();
    bool IsEmpty() const { return rows_[0].cap == 0; }

    // One DAT_CAPABILITY triplet; leaves the condition code in `conditionCode`. `client` is the
    // identity of the client that opened the source (older protocols get TWCC_BADCAP).
    TW_UINT16 Handle(TW_UINT16 msg, TW_CAPABILITY& capability, const TW_IDENTITY& client, TW_UINT16& conditionCode);

    // The current pixel type (what ICAP_BITDEPTH answers by).
    TW_UINT16 CurrentPixelType() const;

private:
    // A value list in C form: `count` values of the row's item type.
    struct ValueList {
        TW_INT32 count = 0;
        std::vector<std::uint8_t> bytes;
    };
    struct Values {
        ValueList allowed;
        ValueList defaults;
        ValueList current;
    };
    struct Entry {
        TW_UINT16 cap = 0;
        TW_UINT16 itemType = 0;
        TW_UINT16 getContainer = 0;
        TW_UINT16 currentContainer = 0;
        TW_INT32 flags = 0;
        Values* values = nullptr;
    };

    const Entry* Find(TW_UINT16 cap) const;
    TW_UINT16 Operate(TW_UINT16 msg, const Entry& entry, TW_CAPABILITY& capability, TW_UINT16& conditionCode);
    TW_UINT16 Answer(TW_UINT16 container, const Entry& entry, const ValueList& list, TW_CAPABILITY& capability,
                     TW_UINT16& conditionCode) const;
    TW_UINT16 Set(const Entry& entry, TW_CAPABILITY& capability, TW_UINT16& conditionCode);

    // Value storage by row; rows that share another row's values have none of their own.
    std::array<Values, kRows> storage_;
    std::array<Entry, kRows + 1> rows_{};
};

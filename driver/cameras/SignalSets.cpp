/*
 * Holds rows of signal entries in one flat vector, with row headers and pointer arrays that refer
 * into it. A table is first sized by Create or filled from a model's template row by
 * BuildForModel; the setters then look entries up by id, kind or position and change them in
 * place. A failed search gives -1, Entry turns that into null and the setters do nothing, so an
 * absent signal needs no check by the caller. The free functions at the end classify camera types,
 * run modes and states.
 */
#include "driver/cameras/SignalSets.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace vyk::driver {

namespace {

constexpr SignalEntry E(int32_t on, int32_t bit, int32_t id, int32_t kind) { return SignalEntry{on, bit, id, kind, 0, 0, 0}; }

// The ids ascend in this row and in the two below, which the forward search for ids in Apply
// relies on.
constexpr std::array<SignalEntry, 14> kRowA = {
    E(0, 0, 2, 2),  E(0, 0, 3, 15), E(0, 0, 4, 13),  E(0, 0, 5, 8),   E(1, 0, 6, 9),   E(0, 0, 9, 1),  E(0, 0, 10, 2),
    E(1, 0, 11, 5), E(0, 0, 12, 1), E(0, 0, 14, 16), E(0, 0, 15, 14), E(1, 0, 18, 10), E(0, 0, 19, 1), E(1, 1, 20, 11)};
constexpr std::array<SignalEntry, 11> kRowB = {E(0, 0, 2, 2),   E(0, 0, 3, 1),  E(0, 0, 5, 3),  E(1, 0, 6, 9),
                                               E(1, 0, 11, 5),  E(0, 0, 12, 1), E(0, 0, 13, 5), E(0, 0, 15, 1),
                                               E(1, 0, 18, 10), E(0, 0, 19, 1), E(1, 1, 20, 11)};
// Here each id equals its position, 0 to 20, whereas the two rows above leave ids out.
constexpr std::array<SignalEntry, 21> kRowC = {
    E(0, 0, 0, 0),  E(0, 0, 1, 0),  E(0, 0, 2, 2),  E(0, 0, 3, 3),  E(0, 0, 4, 2),  E(0, 0, 5, 3),  E(1, 0, 6, 0),
    E(0, 0, 7, 1),  E(0, 0, 8, 3),  E(0, 0, 9, 1),  E(0, 0, 10, 2), E(0, 0, 11, 3), E(0, 0, 12, 1), E(0, 0, 13, 2),
    E(0, 0, 14, 3), E(0, 0, 15, 1), E(0, 0, 16, 0), E(0, 0, 17, 0), E(1, 0, 18, 0), E(0, 0, 19, 0), E(0, 1, 20, 0)};

// Trigger modes 3, 4 and 5 are settings 5, 6 and 7; modes above 5 switch the setting off.
int32_t SettingOfMode(int32_t mode)
{
    if (mode > 5) {
        return 0;
    }
    // Modes below 3 pass through unchanged.
    return mode >= 3 ? mode + 2 : mode;
}

bool IsMicroScanModel(int32_t modelIndex) { return modelIndex == 2 || modelIndex == 5 || modelIndex == 8 || modelIndex == 24; }

}  // namespace

std::span<const SignalEntry> SignalRowA() { return kRowA; }
std::span<const SignalEntry> SignalRowB() { return kRowB; }
std::span<const SignalEntry> SignalRowC() { return kRowC; }

// Replaces the earlier table even when it fails, so rows and entry pointers obtained before the
// call must not be used after it. Sizes of 0 or less and a lack of memory both answer 7 and leave
// the table empty.
int32_t SignalSetTable::Create(int32_t rows, int32_t entriesPerRow)
{
    Destroy();
    if (rows <= 0 || entriesPerRow <= 0) {
        return 7;
    }
    try {
        const auto total = static_cast<std::size_t>(rows) * static_cast<std::size_t>(entriesPerRow);
        entries_.assign(total, SignalEntry{});
        entryPointers_.resize(total);
        headers_.assign(static_cast<std::size_t>(rows), SignalSet{});
        headerPointers_.resize(static_cast<std::size_t>(rows));
    } catch (const std::bad_alloc&) {
        Destroy();
        return 7;
    }
    // Addresses are taken only now that the vectors have their final size; growing one later would
    // leave these pointers dangling.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        entryPointers_[i] = &entries_[i];
    }
    // Must precede the header loop, which finds each row's first pointer through perRow_: with 14
    // entries per row, row 2 starts at pointer 28.
    rows_ = rows;
    perRow_ = entriesPerRow;
    for (std::size_t r = 0; r < headers_.size(); ++r) {
        headers_[r].SequenceCount = entriesPerRow;
        headers_[r].SequenceEntries = reinterpret_cast<void**>(&entryPointers_[r * static_cast<std::size_t>(perRow_)]);
        headerPointers_[r] = &headers_[r];
    }
    return 0;
}

// Changes only what the header reports: the row keeps its perRow_ entries, and the searches ignore
// the count.
void SignalSetTable::SetRowHeader(int32_t row, int32_t count, int32_t word)
{
    if (ValidRow(row)) {
        headers_[static_cast<std::size_t>(row)].SequenceCount = count;
        headers_[static_cast<std::size_t>(row)].SequenceWord = word;
    }
}

void SignalSetTable::Destroy()
{
    entries_ = {};
    entryPointers_ = {};
    headers_ = {};
    headerPointers_ = {};
    rows_ = 0;
    perRow_ = 0;
}

int32_t SignalSetTable::CopyRow(int32_t row, std::span<const SignalEntry> entries)
{
    if (!ValidRow(row)) {
        return 8;
    }
    // A shorter source leaves the end of the row as it was; a longer one is cut at the row's
    // width.
    const std::size_t n = std::min(entries.size(), static_cast<std::size_t>(perRow_));
    std::copy_n(entries.begin(), n, entries_.begin() + static_cast<std::ptrdiff_t>(row) * perRow_);
    return 0;
}

void SignalSetTable::BuildForModel(int32_t modelIndex)
{
    int32_t rows = 0;
    std::span<const SignalEntry> source;
    if (IsMicroScanModel(modelIndex)) {
        // One row per shot covers the 36 shots of the largest scan layout.
        rows = 40;
        source = kRowA;
    } else if (modelIndex == 3 || modelIndex == 4 || modelIndex == 6 || modelIndex == 7) {
        rows = 2;
        source = kRowA;
    } else if (modelIndex == 10) {
        rows = 2;
        source = kRowB;
    } else if (modelIndex == 22 || modelIndex == 23) {
        rows = 2;
        source = kRowC;
    } else {
        // Create has not run at this point, so an unlisted model leaves an existing table as it
        // is.
        return;
    }
    if (Create(rows, static_cast<int32_t>(source.size())) != 0) {
        return;
    }
    for (int32_t r = 0; r < rows; ++r) {
        CopyRow(r, source);
    }
}

const SignalSet& SignalSetTable::GetRow(int32_t row) const
{
    return ValidRow(row) ? headers_[static_cast<std::size_t>(row)] : empty_;
}

// Takes an index into the whole table, not a position in a row: position 3 of row 1 is index 17
// when rows have 14 entries.
SignalEntry* SignalSetTable::Entry(int32_t entryIndex)
{
    return entryIndex >= 0 && static_cast<std::size_t>(entryIndex) < entries_.size()
               ? &entries_[static_cast<std::size_t>(entryIndex)]
               : nullptr;
}

const SignalEntry* SignalSetTable::Entry(int32_t entryIndex) const
{
    return const_cast<SignalSetTable*>(this)->Entry(entryIndex);
}

void SignalSetTable::SetEntryMode(int32_t entryIndex, int32_t mode)
{
    SignalEntry* entry = Entry(entryIndex);
    if (!entry) {
        return;
    }
    entry->on = mode != 0 ? 1 : 0;
    entry->bit = 0;
    entry->word5 = 0;
    entry->setting = SettingOfMode(mode);
}

void SignalSetTable::SetValue(int32_t entryIndex, int32_t value)
{
    SignalEntry* entry = Entry(entryIndex);
    if (!entry) {
        return;
    }
    entry->on = value != 0 ? 1 : 0;
    entry->setting = value;
    entry->word5 = 0;
}

// Tests the positions from start up to, but not including, end, and answers the table index of the
// first match, which Entry accepts directly.
template <class Match>
int32_t SignalSetTable::Find(int32_t row, int32_t start, int32_t end, Match match) const
{
    // The end is bounded by the row, so no search reads the next row or past the table.
    const int32_t last = std::min(end, perRow_);
    if (!ValidRow(row) || start < 0 || start >= last) {
        return -1;
    }
    for (int32_t position = start; position < last; ++position) {
        const int32_t index = row * perRow_ + position;
        if (match(entries_[static_cast<std::size_t>(index)])) {
            return index;
        }
    }
    return -1;
}

int32_t SignalSetTable::FindKindOne(int32_t row, int32_t start, int32_t end) const
{
    return Find(row, start, end, [](const SignalEntry& e) { return e.kind == 1; });
}

int32_t SignalSetTable::FindId(int32_t row, int32_t id, int32_t start, int32_t end) const
{
    return Find(row, start, end, [id](const SignalEntry& e) { return e.id == id; });
}

void SignalSetTable::ApplyRunMode(int32_t row, int32_t runMode)
{
    // The entries below are addressed by position up to 7, hence the minimum width of 8.
    if (!ValidRow(row) || perRow_ < 8) {
        return;
    }
    SignalEntry* entries = &entries_[static_cast<std::size_t>(row * perRow_)];
    const auto set = [](SignalEntry& e, bool on, int32_t setting) {
        e.on = on ? 1 : 0;
        e.setting = setting;
    };
    switch (runMode) {
    // Mode 5 also switches entry 0 off, then shares the exchange of entry 6 for entry 7 with modes
    // 0 to 4. Modes 6 and 7 do the reverse, with settings 5 and 6 traded between entries 0 and 6.
    case 5:
        entries[0].on = 0;
        [[fallthrough]];
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
        entries[6].on = 0;
        entries[7].on = 1;
        break;
    case 6:
        set(entries[0], true, 6);
        set(entries[6], true, 5);
        entries[7].on = 0;
        break;
    case 7:
        set(entries[0], true, 5);
        set(entries[6], true, 6);
        entries[7].on = 0;
        break;
    default:
        break;
    }
}

void SignalSetTable::SetId11Value(int32_t modelIndex, int32_t row, int32_t value)
{
    if (modelIndex != 22 && modelIndex != 23) {
        return;
    }
    // Unlike SetValue, this switches the entry on even for the value 0.
    if (SignalEntry* entry = Entry(FindId(row, 11, 0, 21))) {
        entry->on = 1;
        entry->bit = 0;
        entry->setting = value;
    }
}

int32_t SignalSetTable::Apply(int32_t modelIndex, int32_t row, uint32_t bits, int32_t mode,
                              const std::array<int32_t, 3>& values)
{
    if ((modelIndex >= 2 && modelIndex <= 10) || modelIndex == 24) {
        // Has to come before the loop over ids: it clears bit in the first entry of kind 2, which
        // in kRowA and kRowB is id 2, and that loop then writes the same field.
        SetEntryMode(Find(row, 0, perRow_, [](const SignalEntry& e) { return e.kind == 2; }), mode);
        int32_t from = 0;
        for (const int32_t value : values) {
            // The values go to successive entries of kind 1: ids 9, 12 and 19 in kRowA, ids 3, 12
            // and 15 in kRowB.
            const int32_t index = FindKindOne(row, from, perRow_);
            if (index < 0) {
                break;
            }
            SetValue(index, value);
            // Turns the table index back into a position in the row and steps past it: index 19 in
            // row 1 of 14 entries is position 5, so the search resumes at 6.
            from = index - row * perRow_ + 1;
        }
        const std::array<int32_t, 3> ids = modelIndex == 10 ? std::array<int32_t, 3>{2, 6, 15}
                                                            : std::array<int32_t, 3>{2, 6, 11};
        from = 0;
        for (std::size_t k = 0; k < ids.size(); ++k) {
            const int32_t index = FindId(row, ids[k], from, perRow_);
            if (SignalEntry* entry = Entry(index)) {
                // Bit k belongs to ids[k]: bits = 5 gives 1 to the first and third id and 0 to the
                // second. An id that is not found leaves the search start where it was.
                entry->bit = static_cast<int32_t>((bits >> k) & 1u);
                from = index - row * perRow_ + 1;
            }
        }
    } else if (modelIndex == 22 || modelIndex == 23) {
        // For these two models bits and the third value have no effect.
        SetEntryMode(FindId(row, 4, 0, perRow_), mode);
        SetValue(FindId(row, 9, 0, perRow_), values[0]);
        SetValue(FindId(row, 12, 0, perRow_), values[1]);
    }
    return 0;
}

// Types 1 and 4 give 1 whatever the flag, type 0 gives 0, and other types follow the flag.
int32_t ReadoutSpeedIndex(int32_t type, bool flag) { return type == 4 || type == 1 || (flag && type != 0) ? 1 : 0; }

bool IsColorCameraType(int32_t type)
{
    return type != 3 && type != 7 && type != 9 && type != 12 && type != 14 && type != 21;
}

int32_t AcquisitionStateFromRunMode(int32_t runMode)
{
    // Mode 3 becomes state 2, while 4 and modes above 7 become 0. Modes 5 to 7 keep their number
    // and so count as continuous in IsContinuousState, as does 1.
    if (runMode == 4 || runMode > 7) {
        return 0;
    }
    return runMode == 3 ? 2 : runMode;
}

bool IsContinuousState(int32_t state) { return state == 1 || state > 4; }

bool HasDefectTable(const LumxProcessingParameters* parameters)
{
    if (!parameters || !parameters->DefectData) {
        return false;
    }
    // The copy reads two 32-bit words without requiring alignment, so DefectData must point to at
    // least 8 bytes. A zero in either word counts as no table.
    int32_t words[2];
    std::memcpy(words, parameters->DefectData, sizeof(words));
    return words[0] != 0 && words[1] != 0;
}

}  // namespace vyk::driver

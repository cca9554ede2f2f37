#pragma once

// The signal sets of the FireWire cameras: which camera signals an acquisition uses (trigger
// input and output, delays, fixed timing, scanner signals). A table holds one row per set,
// built from the default rows of the camera's model and adjusted before an acquisition or a
// shading reference; each row's header travels in the camera access library's records.

#include "camaccess/api/Lumbrix.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vyk::driver {

// One signal: on (0/1), bit (0/1), signal id, signal kind, setting and two words that the
// default rows leave 0.
struct SignalEntry {
    int32_t on;
    int32_t bit;
    int32_t id;
    int32_t kind;
    int32_t setting;
    int32_t word5;
    int32_t word6;
};

// A row as the camera access library takes it: the fields of its frame-sequence block.
#pragma pack(push, 4)
struct SignalSet {
    int32_t SequenceCount;       // entries in the row
    int32_t SequenceWord;        // 0
    void** SequenceEntries;      // the row's entry pointers
    uint8_t SequenceRest[512];   // 0
};
#pragma pack(pop)
static_assert(offsetof(SignalSet, SequenceEntries) ==
              offsetof(LumxAcquisitionParameters, SequenceEntries) - offsetof(LumxAcquisitionParameters, SequenceCount));
static_assert(sizeof(SignalSet) ==
              offsetof(LumxAcquisitionParameters, BinningMode) - offsetof(LumxAcquisitionParameters, SequenceCount));

// The default rows A (14 entries), B (11) and C (21).
std::span<const SignalEntry> SignalRowA();
std::span<const SignalEntry> SignalRowB();
std::span<const SignalEntry> SignalRowC();

class SignalSetTable {
public:
    SignalSetTable() = default;
    SignalSetTable(const SignalSetTable&) = delete;
    SignalSetTable& operator=(const SignalSetTable&) = delete;

    // 0, or 7 (the table left empty) for a count that is not positive or missing memory.
    int32_t Create(int32_t rows, int32_t entriesPerRow);
    void Destroy();
    // Copies at most a row's length of entries into the row: 0, or 8 for a row outside.
    int32_t CopyRow(int32_t row, std::span<const SignalEntry> entries);
    // The rows of a model: micro-scanning models 40 rows of A, models 3, 4, 6, 7 two of A, 10
    // two of B, 22 and 23 two of C; other models leave the table as it is.
    void BuildForModel(int32_t modelIndex);
    // The row's header, or the table's all-zero header for a row outside the table.
    const SignalSet& GetRow(int32_t row) const;
    // The rows' headers one after the other, as a scan's shot sequences (null when empty).
    void** RowHeaders() { return headerPointers_.empty() ? nullptr : reinterpret_cast<void**>(headerPointers_.data()); }
    // The row's count and first word; nothing for a row outside.
    void SetRowHeader(int32_t row, int32_t count, int32_t word);
    // Entry by table-wide index (row × entries per row + position); nothing outside the table.
    void SetEntryMode(int32_t entryIndex, int32_t mode);
    // Table-wide index of the first entry from start below end (bounded by the row) whose
    // kind is 1, resp. whose id is `id`; -1 for none or a start outside [0, end) of the row.
    int32_t FindKindOne(int32_t row, int32_t start, int32_t end) const;
    int32_t FindId(int32_t row, int32_t id, int32_t start, int32_t end) const;
    // Entries 0, 6 and 7 of the row by run mode.
    void ApplyRunMode(int32_t row, int32_t runMode);
    void SetId11Value(int32_t modelIndex, int32_t row, int32_t value);
    // Trigger mode, three values and three bit flags into a row, by model: 0.
    int32_t Apply(int32_t modelIndex, int32_t row, uint32_t bits, int32_t mode, const std::array<int32_t, 3>& values);

    int32_t Rows() const { return rows_; }
    int32_t EntriesPerRow() const { return perRow_; }
    // Null outside the table.
    SignalEntry* Entry(int32_t entryIndex);
    const SignalEntry* Entry(int32_t entryIndex) const;

private:
    template <class Match>
    int32_t Find(int32_t row, int32_t start, int32_t end, Match match) const;
    bool ValidRow(int32_t row) const { return row >= 0 && row < rows_; }
    void SetValue(int32_t entryIndex, int32_t value);

    std::vector<SignalEntry> entries_;
    std::vector<SignalEntry*> entryPointers_;
    int32_t rows_ = 0;
    int32_t perRow_ = 0;
    std::vector<SignalSet> headers_;
    std::vector<SignalSet*> headerPointers_;
    SignalSet empty_{};
};

// Small predicates the camera families share.
int32_t ReadoutSpeedIndex(int32_t type, bool flag);
bool IsColorCameraType(int32_t type);
int32_t AcquisitionStateFromRunMode(int32_t runMode);
bool IsContinuousState(int32_t state);
// True when the record's defect table has both of its first two words set.
bool HasDefectTable(const LumxProcessingParameters* parameters);

}  // namespace vyk::driver

/*
 * Answers questions about camera types from constant tables and from a set of tables derived once
 * from the acquisition-mode rows. InitCatalogueTables builds the derived set and then publishes it
 * through an atomic flag; the mode-index and binning lookups go through that flag and give neutral
 * answers until it is set. Every (type, mode id) pair is mapped to one flat index, made of the
 * start of the type's range plus the id, and the binning table is addressed by it. The
 * name-reference, type-tag and mode-name queries work without initialisation.
 */
#include "driver/api/CameraCatalogue.h"

#include "driver/api/AcqModeTable.h"
#include "driver/api/CameraTypeRecord.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

namespace vyk::driver {

namespace {

// The position of a row is the index callers ask for, so a row inserted in the middle renumbers
// all rows after it.
constexpr std::array<CameraNameRefRow, 29> kNameRefs{{
    {0, 0, "Kelvora C4plus"},
    {1, 0, "Kelvora C6plus"},
    {2, 0, "Kelvora C24plus"},
    {2, 1, "Kelvora CW"},
    {2, 2, "Kelvora CWcool"},
    {2, 3, "Kelvora CWscan"},
    {3, 0, "Kelvora MWscan"},
    {3, 1, "Kelvora MWcool"},
    {3, 2, "Kelvora MW"},
    {4, 0, "Kelvora CQ4"},
    {5, 0, "Kelvora C9"},
    {6, 0, "Kelvora CW USB"},
    {7, 0, "Kelvora MW USB"},
    {8, 0, "Kelvora CQ6 USB c"},
    {9, 0, "Kelvora CQ6 USB m"},
    {10, 0, "Kelvora CQ4 USB"},
    {11, 0, "Kelvora CQ2 USB c"},
    {12, 0, "Kelvora CQ2 USB m"},
    {13, 0, "Kelvora CY USB"},
    {14, 0, "Kelvora MY USB"},
    {15, 0, "Kelvora Bryndal core 4"},
    {15, 1, "Kelvora Bryndal core 4c"},
    {16, 0, "Kelvora Bryndal core 6"},
    {16, 1, "Kelvora Bryndal core 6c"},
    {2, 4, "ZNT700"},
    {17, 0, "Pellarion 13C"},
    {18, 0, "Pellarion 13M"},
    {19, 0, "ZNT770"},
    {20, 0, "ZNT700"},
}};

// Indexed by type. The last entry doubles as the fallback tag in AwbTestImageName, so it has to
// stay last.
constexpr std::array<const char*, kCameraTypeCount> kTypeTags{
    "C4FW",   "C6FW",   "C24FW",  "M24FW",  "CQ4FW", "C9FW",  "CWUSB",  "MWUSB",  "CCQ6USB", "MCQ6USB",    "CQ4USB",
    "CCQ2USB", "MCQ2USB", "CYUSB", "MYUSB", "C4USB", "C6USB", "PL13C", "PL13M", "ZNT770", "camunkown",
};

constexpr size_t kModeNameBytes = sizeof(AcqModeProps::AcqModeName);

// Types 0 and 1 share one index range, and the partner editions 19 and 20 use type 2's.
constexpr int32_t numberedType(int32_t type) { return type == 19 || type == 20 ? 2 : type; }

constexpr bool knownType(int32_t type) { return type >= 0 && type < kCameraTypeCount; }

// Built once by InitCatalogueTables and read only after `ready` says so.
struct CatalogueTables {
    std::array<std::array<char, kModeNameBytes>, kAcqModeRowCount> modeNames{};
    std::array<int32_t, kCameraTypeCount> start{};
    std::vector<uint32_t> binning;  // up to the last index of the rows before the first type-19 row
};

CatalogueTables tables;
std::once_flag tablesOnce;
// Set with release after the tables are complete and read with acquire, so a thread that sees true
// also sees the finished contents.
std::atomic<bool> tablesReady{false};

const CatalogueTables* readyTables() { return tablesReady.load(std::memory_order_acquire) ? &tables : nullptr; }

void buildTables()
{
    const auto rows = AcqModeTable();
    for (size_t i = 0; i < rows.size(); ++i) {
        auto& name = tables.modeNames[i];
        name.fill(0);
        if (rows[i].label) {
            // The buffer was zeroed and one byte is held back, so a label that is too long is cut
            // and still terminated.
            std::strncpy(name.data(), rows[i].label, kModeNameBytes - 1);
        }
    }

    // The highest mode id of a type is the length of its index range, because ids above 0 count
    // from 1.
    std::array<int32_t, kCameraTypeCount> maxId{};
    for (const AcqModeRow& row : rows) {
        maxId[row.type] = std::max(maxId[row.type], row.props.AcqModeId);
    }
    // Types 0 and 1 both start at 0, so the range of type 2 must begin after the longer of the
    // two.
    maxId[1] = std::max(maxId[0], maxId[1]);
    // This length enters only start[20], the sum that follows type 19.
    maxId[19] = std::max(maxId[19], maxId[2]);
    tables.start[0] = tables.start[1] = 0;
    for (int32_t k = 2; k < kCameraTypeCount; ++k) {
        // With highest ids 3 for type 0 and 5 for type 1, start[2] is 5, and mode 1 of type 2 gets
        // index 6.
        tables.start[k] = tables.start[k - 1] + maxId[k - 1];
    }

    // The loop ends at the first type-19 row, so the result depends on the order of the mode
    // table; later rows add nothing to the binning table.
    for (size_t i = 0; i < rows.size() && rows[i].type != 19; ++i) {
        const int32_t id = rows[i].props.AcqModeId;
        // Ids of 0 or less share slot 0. The first row may fill it, and later rows with id 0 are
        // skipped so that they don't overwrite its factor.
        if (i == 0 || id != 0) {
            const int32_t type = numberedType(int32_t(rows[i].type));
            const size_t index = id <= 0 ? 0 : size_t(id + tables.start[size_t(type)]);
            if (index >= tables.binning.size()) {
                // The table grows as indexes appear, and slots that no row fills stay 0.
                tables.binning.resize(index + 1, 0);
            }
            tables.binning[index] = rows[i].props.BinningFactor;
        }
    }
}

}  // namespace

std::span<const CameraNameRefRow> CameraNameRefTable() { return kNameRefs; }

int32_t GetCameraNameRef(puxCameraNameRef& ref)
{
    if (ref.index < 0 || ref.index >= kReportedNameRefRows) {
        return puxErrRange;
    }
    const CameraNameRefRow& row = kNameRefs[size_t(ref.index)];
    ref.type = row.type;
    ref.subtype = row.subtype;
    // Clearing the whole field first leaves no bytes of an earlier name behind and supplies the
    // terminator after the cut copy.
    std::memset(ref.name, 0, sizeof ref.name);
    std::strncpy(ref.name, row.name, sizeof ref.name - 1);
    return puxOK;
}

std::span<const char* const> CameraTypeTags() { return kTypeTags; }

void InitCatalogueTables()
{
    std::call_once(tablesOnce, [] {
        buildTables();
        // Stored inside the once-call: a concurrent caller waits in call_once and returns only
        // when the tables are usable.
        tablesReady.store(true, std::memory_order_release);
    });
}

const char* CatalogueModeName(size_t row)
{
    const CatalogueTables* t = readyTables();
    return t && row < kAcqModeRowCount ? t->modeNames[row].data() : "";
}

int32_t ModeRowIndex(int32_t type, int32_t id)
{
    // The type is mapped before the range test. Mode 3 of type 20 therefore becomes start[2] + 3,
    // the same index as mode 3 of type 2.
    type = numberedType(type);
    if (id <= 0 || !knownType(type)) {
        return 0;
    }
    const CatalogueTables* t = readyTables();
    // Before initialisation the plain id is returned, without the offset of its type.
    return t ? id + t->start[size_t(type)] : id;
}

int32_t ModeFromRowIndex(int32_t type, int32_t row)
{
    type = numberedType(type);
    const CatalogueTables* t = readyTables();
    if (!t || type < 0 || type + 1 >= kCameraTypeCount) {
        return 0;
    }
    const int32_t first = t->start[size_t(type)];
    // A range excludes its start and includes the start of the next type. If start[2] is 5 and
    // start[3] is 12, rows 6 to 12 are modes 1 to 7 of type 2.
    return first < row && row <= t->start[size_t(type) + 1] ? row - first : 0;
}

std::span<const int32_t> ModeRowStarts()
{
    // Gives callers a span of the same length before initialisation, so indexing by type stays in
    // bounds.
    static constexpr std::array<int32_t, kCameraTypeCount> kNone{};
    const CatalogueTables* t = readyTables();
    return t ? std::span<const int32_t>(t->start) : std::span<const int32_t>(kNone);
}

std::span<const uint32_t> BinningTable()
{
    const CatalogueTables* t = readyTables();
    return t ? std::span<const uint32_t>(t->binning) : std::span<const uint32_t>();
}

uint32_t BinningFactorOfRow(int32_t row)
{
    const auto table = BinningTable();
    return row >= 0 && size_t(row) < table.size() ? table[size_t(row)] : 0;
}

void GetModeName(ModeNameQuery& query)
{
    const auto rows = AcqModeTable();
    const auto first = std::find_if(rows.begin(), rows.end(),
                                    [&](const AcqModeRow& row) { return int32_t(row.type) == query.type; });
    if (first == rows.end()) {
        return;
    }
    // Takes the rows of a type as one unbroken block; a row of the same type after another type
    // would not be searched.
    const auto end = std::find_if(first, rows.end(), [&](const AcqModeRow& row) { return int32_t(row.type) != query.type; });
    if (end - first > type_info::kMaxModes) {
        return;
    }
    for (auto row = first; row != end; ++row) {
        // The loop has no early exit, so the last named row with this id wins. Without a match
        // query.name keeps its old contents.
        if (row->props.AcqModeId == query.id && row->name) {
            std::memset(query.name, 0, sizeof query.name);
            std::strncpy(query.name, row->name, sizeof query.name - 1);
        }
    }
}

int32_t UsbCameraVariant(int32_t, std::span<const uint8_t> entry)
{
    constexpr size_t kMarkByte = 120;
    constexpr size_t kVariantWord = 68;
    // A size above 120 also covers the four bytes read at 68.
    if (entry.size() <= kMarkByte) {
        return 0;
    }
    const uint8_t mark = entry[kMarkByte];
    if (mark != 'O' && mark != 'R') {
        return 0;
    }
    uint32_t word;
    std::memcpy(&word, entry.data() + kVariantWord, sizeof word);
    // 0x02000000 gives 2, while 0x05000000 gives 1.
    return ((word >> 24) & 7) == 2 ? 2 : 1;
}

}  // namespace vyk::driver

/*
 * Translates between a camera's numbered feature values, as the driver reports them, and the words
 * of a FrameFeatureRecord, and sends changed values back. Init comes first: it fetches the ids,
 * limits and masks on which the set and binning methods rely. ReadSet decodes a set into a record,
 * Fill overwrites such a record from acquisition parameters, and WriteSet limits and encodes a
 * record into staged changes that reach the driver only through Commit. There is one staging area,
 * so a WriteSet has to be committed before the next one replaces it. StartOffset and
 * QuantisedValue use only their arguments and fixed numbers.
 */
#include "camaccess/api/FrameFeatureSet.h"

#include "camaccess/api/CodeMaps.h"
#include "camaccess/api/DriverBinding.h"

#include <algorithm>
#include <span>

namespace vyk::lumbrix {

namespace {

// Query sends one of these selectors, or a plain set index to ask for the values of that set.
constexpr std::int32_t kSelectIds = 0x0B000000;
constexpr std::int32_t kSelectMinimum = 0x01000000;
constexpr std::int32_t kSelectMaximum = 0x02000000;
constexpr std::int32_t kSelectMask = 0x03000000;
constexpr std::int32_t kSelectConfig = 0x10000000;
// A signal's number is its feature id minus 80, so id 95 is signal 15. The same number selects its
// bit in the enable and active words.
constexpr std::int32_t kFirstSignal = 80;
constexpr std::int32_t kLastSignal = 100;

// Bits of a feature value (from `shift`, `bits` wide) and the record field they go to: the
// 32-bit word at `offset`, from bit `at`.
struct Field {
    std::int32_t feature;
    std::uint8_t shift;
    std::uint8_t bits;
    std::uint16_t offset;
    std::uint8_t at;
};

// One feature can fill several words, and two features can share one. Feature 1 with bits 0x2100
// gives 2 in word 64 (bits 12 to 15) and 1 in word 68 (bits 8 to 11), while features 26 and 27 are
// the low and high halves of word 232. A record word without a row here, such as 160, is not sent
// by WriteSet.
constexpr Field kFields[] = {
    {0, 0, 1, 0, 0},     {0, 1, 1, 44, 0},    {0, 2, 1, 8, 0},     {0, 3, 2, 12, 0},    {0, 5, 2, 16, 0},
    {0, 8, 1, 20, 0},    {0, 9, 1, 24, 0},    {0, 10, 1, 40, 0},   {0, 11, 1, 28, 0},   {0, 12, 1, 32, 0},
    {0, 13, 1, 36, 0},   {0, 14, 2, 4, 0},    {1, 0, 1, 48, 0},    {1, 1, 3, 52, 0},    {1, 4, 1, 56, 0},
    {1, 5, 3, 60, 0},    {1, 8, 4, 68, 0},    {1, 12, 4, 64, 0},   {2, 0, 1, 72, 0},    {2, 1, 3, 76, 0},
    {2, 8, 1, 80, 0},    {2, 9, 2, 84, 0},    {2, 12, 1, 88, 0},   {2, 13, 1, 92, 0},   {2, 14, 1, 96, 0},
    {2, 15, 1, 984, 0},  {3, 0, 3, 972, 0},   {3, 3, 1, 968, 0},   {3, 4, 4, 976, 0},   {3, 8, 4, 980, 0},
    {4, 0, 2, 280, 0},   {6, 0, 2, 284, 0},   {5, 0, 32, 224, 0},  {7, 0, 32, 228, 0},  {16, 0, 1, 100, 0},
    {16, 1, 1, 104, 0},  {16, 2, 1, 108, 0},  {16, 3, 2, 112, 0},  {16, 5, 3, 116, 0},  {16, 8, 3, 120, 0},
    {17, 0, 1, 124, 0},  {18, 0, 1, 128, 0},  {18, 1, 1, 132, 0},  {18, 2, 1, 136, 0},  {24, 0, 1, 140, 0},
    {24, 1, 1, 144, 0},  {24, 2, 1, 148, 0},  {24, 3, 1, 152, 0},  {24, 5, 1, 156, 0},  {26, 0, 16, 232, 0},
    {27, 0, 16, 232, 16}, {28, 0, 16, 236, 0}, {29, 0, 16, 236, 16}, {32, 0, 16, 292, 0}, {33, 0, 16, 292, 16},
    {34, 0, 16, 296, 0}, {35, 0, 16, 296, 16}, {42, 0, 16, 288, 0},  {43, 0, 16, 288, 16}, {44, 0, 16, 252, 0},
    {45, 0, 16, 252, 16}, {46, 0, 32, 264, 0}, {47, 0, 32, 268, 0},  {48, 0, 16, 168, 0},  {49, 0, 16, 168, 16},
    {50, 0, 32, 256, 0}, {51, 0, 32, 260, 0},  {52, 0, 32, 164, 0},  {53, 0, 32, 172, 0},  {54, 0, 16, 240, 0},
    {55, 0, 16, 240, 16}, {56, 0, 16, 244, 0}, {57, 0, 16, 244, 16}, {58, 0, 16, 248, 0},  {59, 0, 16, 248, 16},
    {60, 0, 16, 272, 0}, {61, 0, 16, 272, 16}, {62, 0, 16, 276, 0},  {63, 0, 16, 276, 16}, {64, 0, 32, 176, 0},
    {65, 0, 32, 180, 0}, {66, 0, 32, 184, 0},  {67, 0, 32, 188, 0},  {68, 0, 32, 192, 0},  {69, 0, 32, 196, 0},
    {70, 0, 32, 200, 0}, {71, 0, 32, 204, 0},  {72, 0, 32, 208, 0},  {73, 0, 32, 212, 0},  {74, 0, 32, 216, 0},
    {75, 0, 32, 220, 0}, {76, 0, 4, 300, 0},   {76, 4, 4, 304, 0},   {76, 8, 4, 308, 0},   {76, 12, 4, 312, 0},
    {77, 0, 4, 316, 0},  {77, 4, 4, 320, 0},   {77, 8, 4, 324, 0},   {77, 12, 4, 328, 0},
};

// Shifting a 32-bit value by 32 is undefined in C++, so a full-width field gets its mask from the
// separate case.
constexpr std::uint32_t lowMask(unsigned bits) { return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1; }

// Order in which features are decoded, limited and sent. Signals stand last and ascending, so
// ReadSet lists them by number. An id that is absent here is neither put in a record nor written
// back.
constexpr std::int32_t kOrder[] = {
    0,  1,  52, 2,  3,  4,  16, 17, 18, 24, 48, 49, 46, 47, 50, 51, 54, 55, 56, 57, 58, 59, 44, 45, 42, 43,
    60, 61, 62, 63, 26, 27, 28, 29, 32, 33, 34, 35, 5,  7,  6,  64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74,
    75, 76, 77, 53, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99};
static_assert(std::size(kOrder) == 76);

// Field tables of features limited field by field, and of signal features by signal type.
constexpr std::uint32_t kFields0[] = {0x1, 0x4, 0x18, 0xE0, 0x100, 0x200, 0x400, 0x800, 0x1000, 0x2000, 0xC000};
constexpr std::uint32_t kFields1[] = {0x1, 0x6, 0x10, 0x60, 0xF000, 0xF00};
constexpr std::uint32_t kFields2[] = {0x1, 0xE, 0x100, 0x600, 0x1000, 0x2000, 0x4000, 0x8000};
constexpr std::uint32_t kFields3[] = {0x7, 0x8, 0xF0, 0xF00};
constexpr std::uint32_t kFields4[] = {0x3};
constexpr std::uint32_t kFields16[] = {0x1, 0x2, 0x4, 0x18, 0xE0, 0x700};
constexpr std::uint32_t kFields17[] = {0x1};
constexpr std::uint32_t kFields18[] = {0x1, 0x2, 0x4};
constexpr std::uint32_t kFields24[] = {0x1, 0x2, 0x4, 0x8, 0x20};
// With one-bit fields the limits act on each bit alone: a bit set in the minimum is forced on, and
// a bit clear in the maximum is forced off.
constexpr std::uint32_t kFieldsBits[] = {0x1,   0x2,   0x4,   0x8,   0x10,   0x20,   0x40,   0x80,
                                         0x100, 0x200, 0x400, 0x800, 0x1000, 0x2000, 0x4000, 0x8000};
// Features 27 and 29 are upper halves of their words, so bits 0 to 4 are signals 16 to 20 and
// 0x8000 is bit 31 of the word.
constexpr std::uint32_t kFields27[] = {0x1, 0x2, 0x4, 0x8, 0x10, 0x8000};
// Neighbouring fields overlap by four bits, so a later field is judged on bits that an earlier one
// may already have replaced.
constexpr std::uint32_t kFields76[] = {0xFF, 0xFF0, 0xFF00, 0xFF000};
constexpr std::uint32_t kSignal0[] = {0xF, 0x70, 0x380};
constexpr std::uint32_t kSignal1[] = {0xF, 0x30, 0xC0, 0x300};
constexpr std::uint32_t kSignal2[] = {0xF, 0xF0, 0xFF00};
constexpr std::uint32_t kSignal3[] = {0xF, 0xF0};
constexpr std::uint32_t kSignal5[] = {0xF, 0xFF00};

std::span<const std::uint32_t> fieldTable(std::int32_t feature)
{
    switch (feature) {
    case 0:
        return kFields0;
    case 1:
        return kFields1;
    case 2:
        return kFields2;
    case 3:
        return kFields3;
    case 4:
    case 6:
        return kFields4;
    case 16:
        return kFields16;
    case 17:
        return kFields17;
    case 18:
        return kFields18;
    case 24:
        return kFields24;
    case 26:
    case 28:
        return kFieldsBits;
    case 27:
    case 29:
        return kFields27;
    case 76:
    case 77:
        return kFields76;
    default:
        return {};
    }
}

std::span<const std::uint32_t> signalFieldTable(std::uint32_t type)
{
    switch (type) {
    case 0:
        return kSignal0;
    case 1:
        return kSignal1;
    case 2:
    case 4:
    case 6:
        return kSignal2;
    case 3:
        return kSignal3;
    case 5:
        return kSignal5;
    default:
        return {};
    }
}

// Limits each field in place. No shifting is needed, because value, minimum and maximum are cut by
// the same field bits and compare in the right order. With field 0xF000, a value of 0x5000 and a
// maximum of 0x4000 give 0x4000, and the other fields keep their bits.
std::uint32_t limitFields(std::span<const std::uint32_t> fields, std::uint32_t value, std::uint32_t mask,
                          std::uint32_t minimum, std::uint32_t maximum)
{
    // Bits outside the mask are dropped first, even those that belong to no field in the table.
    value &= mask;
    for (std::uint32_t f : fields) {
        // A field that the mask covers only in part is not limited; it keeps whatever masked bits
        // the value had.
        if ((f & mask) != f) {
            continue;
        }
        const std::uint32_t bits = value & f;
        if (bits < (minimum & f)) {
            value = (value & ~f) | (minimum & f);
        } else if (bits > (maximum & f)) {
            value = (value & ~f) | (maximum & f);
        }
    }
    return value;
}

bool unsignedClamped(std::int32_t id)
{
    return id == 5 || id == 7 || (id >= 32 && id <= 35) || (id >= 42 && id <= 45) || id == 48 || id == 49 ||
           (id >= 52 && id <= 75);
}

// Reads the low 16 bits as two's complement: 0x7FFF stays 32767 and 0xFFFF becomes -1. Higher bits
// are ignored.
std::int32_t signed16(std::uint32_t value)
{
    value &= 0xFFFF;
    return value > 0x7FFF ? static_cast<std::int32_t>(value) - 0x10000 : static_cast<std::int32_t>(value);
}

// Type code of a signal feature from its minimum's low four bits.
std::uint32_t signalTypeCode(std::uint32_t minimum)
{
    constexpr std::uint32_t kCodes[] = {2, 1, 3, 0, 7, 8, 12};
    const std::uint32_t low = minimum & 0xF;
    return low < std::size(kCodes) ? kCodes[low] : 0;
}

// ApplySignal accepts a changed type code only within one group. Codes 4 and 7 are both in group 2
// and may replace each other, while 8 is in group 3 and may not replace either.
int typeGroup(std::uint32_t code)
{
    switch (code) {
    case 1:
        return 0;
    case 2:
        return 1;
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 15:
    case 16:
    case 17:
        return 2;
    case 0:
    case 8:
    case 9:
    case 10:
    case 11:
        return 3;
    case 12:
    case 13:
    case 14:
        return 4;
    default:
        // The negative result keeps an unlisted code apart from the listed groups: code 20 gives
        // -21, which matches another 20 but not a 21.
        return -1 - static_cast<int>(code);  // a group of its own
    }
}

// Spreads one feature value over its record words. An id without rows in kFields, such as a
// signal's, leaves the record as it was.
void decodeValue(std::int32_t id, std::uint32_t value, FrameFeatureRecord& record)
{
    for (const Field& f : kFields) {
        if (f.feature != id) {
            continue;
        }
        const std::uint32_t mask = lowMask(f.bits);
        // Only the field's own bits are cleared, because the rest of the word may belong to
        // another feature: decoding feature 27 must keep the half of word 232 that feature 26
        // filled.
        const std::uint32_t word = record.Word(f.offset) & ~(mask << f.at);
        record.SetWord(f.offset, word | (((value >> f.shift) & mask) << f.at));
    }
}

// Reverse of decodeValue. Each word is cut to the width of its field, so 17 in a four-bit field
// goes out as 1, and feature bits that no row covers come back as zero.
std::uint32_t encodeValue(std::int32_t id, const FrameFeatureRecord& record)
{
    std::uint32_t value = 0;
    for (const Field& f : kFields) {
        if (f.feature == id) {
            value |= ((record.Word(f.offset) >> f.at) & lowMask(f.bits)) << f.shift;
        }
    }
    return value;
}

// The entry of a signal number in a record's signal list, -1 when there is none.
int signalEntry(const FrameFeatureRecord& record, std::uint32_t signal)
{
    // The count is read from the record's bytes, so it is capped to keep the loop inside the 21
    // entries. If a signal is listed twice, the first entry is used.
    const int count = std::min(record.SignalCount(), FrameFeatureRecord::kMaxSignals);
    for (int i = 0; i < count; ++i) {
        if (record.SignalWord(i, 2) == signal) {
            return i;
        }
    }
    return -1;
}

}  // namespace

int FrameFeatureSet::Position(std::int32_t id) const
{
    for (int i = 0; i < m_nFeatures; ++i) {
        if (m_ids[static_cast<std::size_t>(i)] == id) {
            return i;
        }
    }
    return -1;
}

// A feature that the camera lacks gives 0, the same as one with no usable bits, so callers can
// test for support with a single comparison.
std::int32_t FrameFeatureSet::Mask(std::int32_t id) const
{
    const int position = Position(id);
    return position < 0 ? 0 : m_mask[static_cast<std::size_t>(position)];
}

// Fetches one value per feature into `values`, which must already hold m_nFeatures elements. With
// 50 features and a piece of 20 it makes three calls, for 20, 20 and 10. It returns the driver's
// raw result, which the callers map, and a failure can leave the earlier pieces already stored.
std::int32_t FrameFeatureSet::Query(std::int32_t selector, std::vector<std::int32_t>& values, int piece) const
{
    for (std::size_t start = 0; start < static_cast<std::size_t>(m_nFeatures); start += static_cast<std::size_t>(piece)) {
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(piece), m_nFeatures - start);
        AmbrFeatureList list{};
        list.Count = static_cast<std::int32_t>(n);
        list.Selector = selector;
        for (std::size_t i = 0; i < n; ++i) {
            list.Pairs[i].Id = m_ids[start + i];
        }
        const std::int32_t result = ambr::QueryFrame(m_idLo, m_idHi, &list);
        if (result != 0) {
            return result;
        }
        for (std::size_t i = 0; i < n; ++i) {
            // Values are matched by place in the list and not by id, so the answer has to keep the
            // order of the request.
            values[start + i] = list.Pairs[i].Value;
        }
    }
    return 0;
}

std::int32_t FrameFeatureSet::Init(std::uint32_t idLo, std::uint32_t idHi)
{
    // Everything is reset before the driver is asked. If the id query then fails, the set has no
    // features and LoadSet answers 13 instead of serving values of an earlier camera.
    m_loaded.fill(false);
    m_default = {};
    m_configWords = {0, 1, 0};
    m_nFeatures = 0;
    m_nSignals = 0;
    m_changes.clear();
    m_bHalveVertical = false;

    AmbrFeatureList list{};
    list.Count = kMaxFeatures;
    list.Selector = kSelectIds;
    std::int32_t result = ambr::QueryFrame(idLo, idHi, &list);
    if (result != 0) {
        return MapDriverResult(result);
    }
    // Query addresses the camera through these members, so they have to be set before the range
    // queries below.
    m_idLo = idLo;
    m_idHi = idHi;
    // A camera that reports more features than the set holds is cut to their number.
    m_nFeatures = std::clamp(list.Count, 0, kMaxFeatures);
    for (int i = 0; i < m_nFeatures; ++i) {
        m_ids[static_cast<std::size_t>(i)] = list.Pairs[i].Id;
    }

    std::vector<std::int32_t> values(static_cast<std::size_t>(m_nFeatures));
    // The arrays are filled by position, so element i of the minimum, maximum and mask belongs to
    // the id at m_ids[i].
    const std::pair<std::int32_t, std::array<std::int32_t, kMaxFeatures>*> ranges[] = {
        {kSelectMinimum, &m_min}, {kSelectMaximum, &m_max}, {kSelectMask, &m_mask}};
    for (const auto& [selector, target] : ranges) {
        result = Query(selector, values, kQueryPiece);
        if (result != 0) {
            return MapDriverResult(result);
        }
        std::copy(values.begin(), values.end(), target->begin());
    }

    for (int i = 0; i < m_nFeatures; ++i) {
        const std::int32_t id = m_ids[static_cast<std::size_t>(i)];
        // The masks are decoded like values, so each word of m_default holds the usable bits of
        // its field, and zero where the camera offers none.
        decodeValue(id, static_cast<std::uint32_t>(m_mask[static_cast<std::size_t>(i)]), m_default);
        if (id >= kFirstSignal && id <= kLastSignal) {
            ++m_nSignals;
        }
    }
    m_bHalveVertical = (Mask(16) & 0x2) != 0;

    AmbrFeatureList config{};
    config.Count = 3;
    config.Selector = kSelectConfig;
    // This query is optional: if it fails, the words stay 0, 1, 0 and Init still succeeds. The
    // second and third answers change places on storing, since Commit takes word 1 for its last
    // call and word 2 for the calls before it.
    if (ambr::QueryFrame(idLo, idHi, &config) == 0 && config.Count > 0) {
        m_configWords[0] = config.Pairs[0].Value;
        if (config.Count > 1) {
            m_configWords[2] = config.Pairs[1].Value;
        }
        if (config.Count > 2) {
            m_configWords[1] = config.Pairs[2].Value;
        }
    }
    return 0;
}

// Fetches a set once and then serves the stored copy until Init resets it; a successful Commit
// keeps that copy up to date. The index is not checked here, so callers must have done so.
std::int32_t FrameFeatureSet::LoadSet(std::int32_t index)
{
    if (m_nFeatures == 0) {
        return 13;
    }
    if (m_loaded[static_cast<std::size_t>(index)]) {
        return 0;
    }
    // The values arrive in a temporary, so a query that fails halfway neither changes the stored
    // set nor marks it as loaded.
    std::vector<std::int32_t> values(static_cast<std::size_t>(m_nFeatures));
    const std::int32_t result = Query(index, values, kSetPiece);
    if (result != 0) {
        return MapDriverResult(result);
    }
    std::copy(values.begin(), values.end(), m_values[static_cast<std::size_t>(index)].begin());
    m_loaded[static_cast<std::size_t>(index)] = true;
    return 0;
}

// Positions of the features that this camera has, in kOrder's order. They index the arrays of ids,
// limits, masks and values alike.
std::vector<int> FrameFeatureSet::OrderedPositions() const
{
    std::vector<int> positions;
    for (std::int32_t id : kOrder) {
        if (positions.size() >= static_cast<std::size_t>(kMaxFeatures)) {
            break;
        }
        if (const int position = Position(id); position >= 0) {
            positions.push_back(position);
        }
    }
    return positions;
}

// A bad index or a null record gives 2 and touches nothing. After that check the record is
// cleared, so a failed load leaves it all zero.
std::int32_t FrameFeatureSet::ReadSet(std::int32_t index, FrameFeatureRecord* record)
{
    if (index < 0 || index >= kSets || !record) {
        return 2;
    }
    *record = {};
    if (const std::int32_t result = LoadSet(index); result != 0) {
        return result;
    }
    const auto& values = m_values[static_cast<std::size_t>(index)];
    for (int position : OrderedPositions()) {
        const std::int32_t id = m_ids[static_cast<std::size_t>(position)];
        const auto value = static_cast<std::uint32_t>(values[static_cast<std::size_t>(position)]);
        if (id >= kFirstSignal && id <= kLastSignal) {
            // The count doubles as the index of the next free entry. It is raised only after the
            // entry's words are written.
            const int entry = record->SignalCount();
            if (entry >= FrameFeatureRecord::kMaxSignals) {
                continue;
            }
            const auto signal = static_cast<std::uint32_t>(id - kFirstSignal);
            record->SetSignalWord(entry, 2, signal);
            // The type comes from the feature's minimum and not from the set's value, so it is the
            // same in every set.
            record->SetSignalWord(entry, 3, signalTypeCode(static_cast<std::uint32_t>(m_min[static_cast<std::size_t>(position)])));
            record->SetSignalWord(entry, 4, value);
            record->SetWord(FrameFeatureRecord::kSignalCount, static_cast<std::uint32_t>(entry + 1));
        } else {
            decodeValue(id, value, *record);
        }
    }
    // The entries' enabled and active words follow the record's bits.
    for (int i = 0; i < record->SignalCount(); ++i) {
        const std::uint32_t signal = record->SignalWord(i, 2);
        record->SetSignalWord(i, 0, (record->Word(FrameFeatureRecord::kActiveWord) >> signal) & 1);
        record->SetSignalWord(i, 1, (record->Word(FrameFeatureRecord::kEnableWord) >> signal) & 1);
    }
    return 0;
}

// Brings a value into the range of the feature at `position`, which must be valid. The feature's
// id selects the way: field by field, as one unsigned number, as a signed 16-bit number, or by the
// signal's type. A value that fits none of these is returned unchanged, without even being masked.
std::uint32_t FrameFeatureSet::Limit(int position, std::uint32_t value) const
{
    const auto p = static_cast<std::size_t>(position);
    const std::int32_t id = m_ids[p];
    const auto minimum = static_cast<std::uint32_t>(m_min[p]);
    const auto maximum = static_cast<std::uint32_t>(m_max[p]);
    const auto mask = static_cast<std::uint32_t>(m_mask[p]);
    if (const auto fields = fieldTable(id); !fields.empty()) {
        return limitFields(fields, value, mask, minimum, maximum);
    }
    if (unsignedClamped(id)) {
        // std::clamp is undefined when the lower bound exceeds the upper one. Raising the upper
        // bound to the minimum prevents that, and a reversed range then yields the minimum.
        return std::clamp(value, minimum, std::max(minimum, maximum));
    }
    // These features can be negative. With limits 0xFFE0 and 0x0064, meaning -32 to 100, the value
    // 0xFFF0 is -16 and stays, whereas an unsigned comparison would see a minimum above the
    // maximum.
    if (id == 46 || id == 47 || id == 50 || id == 51) {
        const std::int32_t lo = signed16(minimum);
        const std::int32_t hi = signed16(maximum);
        const std::int32_t clamped = std::clamp(signed16(value), lo, std::max(lo, hi));
        return static_cast<std::uint32_t>(clamped) & 0xFFFF;
    }
    if (id >= kFirstSignal && id <= kLastSignal) {
        if (const auto fields = signalFieldTable(minimum & 0xF); !fields.empty()) {
            return limitFields(fields, value, mask, minimum, maximum);
        }
    }
    return value;
}

// Compares a record with the stored set and lists the features that differ, without calling the
// driver for the change itself. Changes left over from an earlier call are discarded, whichever
// set they were for.
std::int32_t FrameFeatureSet::WriteSet(std::int32_t index, const FrameFeatureRecord* record)
{
    if (index < 0 || index >= kSets || !record) {
        return 2;
    }
    if (const std::int32_t result = LoadSet(index); result != 0) {
        return result;
    }
    m_staging = m_values[static_cast<std::size_t>(index)];
    m_changes.clear();
    m_nChangeSet = index;
    for (int position : OrderedPositions()) {
        const auto p = static_cast<std::size_t>(position);
        const std::int32_t id = m_ids[p];
        std::uint32_t value = 0;
        if (id >= kFirstSignal && id <= kLastSignal) {
            const int entry = signalEntry(*record, static_cast<std::uint32_t>(id - kFirstSignal));
            // A signal that the record does not list keeps its present value, so a record with few
            // signals does not reset the others.
            value = entry < 0 ? static_cast<std::uint32_t>(m_staging[p]) : record->SignalWord(entry, 4);
        } else {
            value = encodeValue(id, *record);
        }
        const auto limited = static_cast<std::int32_t>(Limit(position, value));
        // The comparison follows the limiting, so a request beyond the range causes no change when
        // the feature already stands at its limit: asking for 12 where 10 is both the maximum and
        // the current value sends nothing.
        if (limited != m_staging[p]) {
            m_staging[p] = limited;
            m_changes.push_back({id, limited});
        }
    }
    return 0;
}

// Sends the pending changes in pieces and does nothing when there are none. The stored set is
// replaced only after every piece has been accepted, so after a failure the next call starts again
// from the first change.
std::int32_t FrameFeatureSet::Commit()
{
    if (m_changes.empty()) {
        return 0;
    }
    for (std::size_t start = 0; start < m_changes.size(); start += kSetPiece) {
        const std::size_t n = std::min<std::size_t>(kSetPiece, m_changes.size() - start);
        // The last piece carries a different configuration word from the rest. With three pieces,
        // the calls use words 2, 2 and 1; a single piece uses word 1 straight away.
        const bool last = start + n == m_changes.size();
        AmbrFeatureList list{};
        list.Count = static_cast<std::int32_t>(n);
        list.Selector = m_nChangeSet;
        for (std::size_t i = 0; i < n; ++i) {
            list.Pairs[i] = {m_changes[start + i].id, m_changes[start + i].value};
        }
        const std::int32_t result = ambr::ConfigureFrameEx(m_idLo, m_idHi, &list, m_configWords[last ? 1 : 2]);
        if (result != 0) {
            // The staging values and the change list stay for the next commit.
            return MapDriverResult(result);
        }
    }
    m_values[static_cast<std::size_t>(m_nChangeSet)] = m_staging;
    m_changes.clear();
    return 0;
}

// Copies as many entries as fit and reports the number copied, not the number that exist. A null
// list or a negative capacity gives a count of 0.
void FrameFeatureSet::GetFeatureList(LumxFeatureListEntry* list, std::int32_t capacity, std::int32_t* count) const
{
    const std::int32_t n = list ? std::clamp(capacity, 0, m_nFeatures) : 0;
    for (std::int32_t i = 0; i < n; ++i) {
        const auto p = static_cast<std::size_t>(i);
        list[i] = {m_ids[p], m_min[p], m_max[p], m_mask[p]};
    }
    if (count) {
        *count = n;
    }
}

// On entry control.Count is the room in Entries, and on return it is the number written. Output is
// ordered by signal number rather than by entry, and the first null target ends it. Signals stop
// at 30 because Fill uses bit 31 of the active word for something else.
void FrameFeatureSet::ToAcqControl(const FrameFeatureRecord& record, LumxAcqControl& control) const
{
    const std::uint32_t enable = record.Word(FrameFeatureRecord::kEnableWord);
    const std::uint32_t active = record.Word(FrameFeatureRecord::kActiveWord);
    std::int32_t written = 0;
    for (std::uint32_t signal = 0; signal <= 30 && written < control.Count && control.Entries; ++signal) {
        const int entry = signalEntry(record, signal);
        if (entry < 0) {
            continue;
        }
        std::uint32_t* target = control.Entries[written];
        if (!target) {
            break;
        }
        for (int w = 0; w < 7; ++w) {
            target[w] = record.SignalWord(entry, w);
        }
        // These two words come from the record's bit words and replace the copies in the entry,
        // which may be older if the bits were changed after ReadSet.
        target[1] = (enable >> signal) & 1;
        target[0] = (active >> signal) & 1;
        ++written;
    }
    control.Count = written;
    control.Flag = static_cast<std::int32_t>((active >> 15) & 1);
}

// Applies one seven-word signal entry to the record: its bits, its list entry, and the field
// routed to it. It returns 1 for a signal it refuses. A record without signals accepts any entry
// with 0 and stays unchanged.
std::int32_t FrameFeatureSet::ApplySignal(const std::uint32_t (&e)[7], FrameFeatureRecord& record) const
{
    if (record.SignalCount() <= 0) {
        return 0;
    }
    const std::uint32_t signal = e[2];
    // The limit keeps the shifts in setBit within 32 bits and leaves bit 31 to Fill.
    if (signal > 30) {
        return 1;
    }
    const auto setBit = [&](std::size_t offset, bool on) {
        const std::uint32_t word = record.Word(offset);
        record.SetWord(offset, on ? word | (1u << signal) : word & ~(1u << signal));
    };
    setBit(FrameFeatureRecord::kEnableWord, e[1] == 1);
    setBit(FrameFeatureRecord::kActiveWord, e[0] == 1);
    // With a zero type word the list entry is left alone, but the bits above and the routing below
    // still take effect.
    if (e[3] != 0) {
        const int entry = signalEntry(record, signal);
        if (entry < 0) {
            return 1;
        }
        const std::uint32_t own = record.SignalWord(entry, 3);
        if (own != e[3] && typeGroup(own) != typeGroup(e[3])) {
            return 1;
        }
        for (int w = 0; w < 7; ++w) {
            record.SetSignalWord(entry, w, e[w]);
        }
    }
    if (signal == 20 && e[1] == 1) {
        record.SetWord(152, 1);
        return 0;
    }
    // The routing words name the signal whose value goes to each field; pairs of 16-bit
    // values fill two fields.
    constexpr std::size_t kTargets[] = {240, 168, 244, 248, 256, 264, 272, 276, 288};
    // Only the first routing word that names the signal counts. A zero word names signal 0 and
    // does not mean "none".
    for (std::size_t i = 0; i < std::size(kTargets); ++i) {
        if (record.Word(FrameFeatureRecord::kSignalRouting + 4 * i) != signal) {
            continue;
        }
        // Features 50, 51, 46 and 47 each have a word of their own, so the halves are split:
        // 0x00100020 puts 0x20 in word 256 and 0x10 in word 260. The other targets either take the
        // packed value as it is, such as word 240 with features 54 and 55, or are a single word.
        if (kTargets[i] == 256 || kTargets[i] == 264) {
            record.SetWord(kTargets[i], e[4] & 0xFFFF);
            record.SetWord(kTargets[i] + 4, e[4] >> 16);
        } else {
            record.SetWord(kTargets[i], e[4]);
        }
        break;
    }
    return 0;
}

namespace {

bool dualReadoutMode(std::int32_t mode)
{
    return (mode >= 257 && mode <= 259) || mode == 273 || mode == 274 || (mode >= 290 && mode <= 295) ||
           mode == 308 || (mode >= 310 && mode <= 313) || mode == 320 || mode == 321;
}

}  // namespace

// Writes an acquisition's settings into a record, which should come from ReadSet: words that a
// branch skips keep what they held, and signals are applied only if the record lists some. The
// steps depend on their order, because later ones read words 0, 100, 128 and 160 that earlier ones
// set.
void FrameFeatureSet::Fill(const LumxAcquisitionParameters& acq, const FillInputs& in, FrameFeatureRecord& r) const
{
    const auto put = [&](std::size_t offset, std::int64_t value) { r.SetWord(offset, static_cast<std::uint32_t>(value)); };
    const std::int32_t mode = acq.AcquisMode;

    // 1. Readout halving, caller words, cleared flags.
    put(160, m_bHalveVertical ? 1 : 0);
    for (std::size_t i = 0; i < in.words80.size(); ++i) {
        put(80 + 4 * i, in.words80[i]);
    }
    put(984, in.word984);
    for (std::size_t offset : {0u, 72u, 76u, 100u, 112u, 128u, 132u, 136u}) {
        put(offset, 0);
    }
    put(280, in.word280);
    put(288, 1000);
    put(44, in.word44);

    // 2. Alternative frame and dual readout.
    if (acq.AltFrame != 0 && Mask(73) != 0 && Mask(75) != 0) {
        put(0, 1);
    }
    if (Mask(69) != 0 && Mask(71) != 0) {
        if (dualReadoutMode(mode)) {
            put(100, 1);
        }
        if (mode == 277 || mode == 278) {
            put(128, 1);
        }
    }
    if (r.Word(100) == 0) {
        put(116, in.word116);
    }
    // These modes do not use halving. Word 160 has to be cleared before step 4 divides the window
    // by it.
    if (mode == 275 || mode == 276) {
        put(100, 0);
        put(160, 0);
        put(112, 2);
    }

    // 3. Sub-mode and trigger.
    if (in.subMode >= 0 && in.subMode <= 3) {
        put(284, in.subMode);
    } else if (in.subMode == 4) {
        put(132, 1);
    } else if (in.subMode == 5) {
        put(136, 1);
    }
    if (in.forcedTrigger) {
        put(280, 3);
    }

    // 4. The window in the feature group that the readout uses.
    std::int64_t left = in.x;
    std::int64_t top = in.y;
    // The right and bottom edges are one past the window. The sums are 64-bit, so large inputs do
    // not overflow.
    std::int64_t right = std::int64_t{in.x} + in.width;
    std::int64_t bottom = std::int64_t{in.y} + in.height;
    std::size_t window = 176;
    // Word 0 is tested first, so the alternative frame takes the window even when a dual readout
    // flag is set, and its edges are not halved.
    if (r.Word(0) != 0) {
        window = 208;
    } else if (r.Word(100) != 0 || r.Word(128) != 0) {
        window = 192;
        put(160, 0);
    } else {
        // Word 160 is 0 or 1, so this divides by 1 or 2. With halving, a top of 100 and a height
        // of 1000 give 50 and 550. Left and right stay in full columns.
        top /= r.Word(160) + 1;
        bottom /= r.Word(160) + 1;
    }
    if (mode == 311 || mode == 312) {
        top /= 5;
        bottom /= 5;
    }
    put(window, left);
    put(window + 4, top);
    put(window + 8, right);
    put(window + 12, bottom);

    // 5. Readout words, exposure and gains.
    put(108, 1);
    // This has to follow step 4, which may still have cleared word 160.
    put(104, r.Word(160) == 1 ? 0 : 1);
    put(164, r.Word(160) == 1 ? 2 : 1);
    put(12, acq.AcquisExtra);
    put(24, in.subMode == 1 && in.secondExtra == 0 ? 0 : in.word24);
    put(40, in.secondExtra);
    put(224, in.gain1);
    put(228, in.gain2);
    put(36, in.exposure);

    // 6. Transfer format.
    if (acq.Reduc8Bit == 16) {
        put(16, 2);
        put(20, 1);
        put(4, 0);
    } else if (acq.Reduc8Bit == 0) {
        put(16, 0);
    } else if (in.cameraType == 9) {
        put(16, 1);
        put(20, 1);
    } else {
        put(16, 2);
        put(20, 0);
        // The word holds the reduction minus one, except that 4 shares the value 2 with 3.
        put(4, acq.Reduc8Bit == 4 ? 2 : acq.Reduc8Bit - 1);
    }
    put(28, acq.SoftwareGain != 0 ? 1 : 0);
    // The mode has the last word on the format, so it must come after the choice by Reduc8Bit.
    if (mode == 289) {
        put(16, 2);
        put(20, 0);
        put(28, 1);
    }

    // 7. Binning and sub-sampling.
    std::int32_t binX = in.modeBinX;
    std::int32_t binY = in.modeBinY;
    // Only mode 0 takes binning from the caller; other modes bring their own factors. With
    // BinningMode 1 the horizontal factor is kept at 1.
    if (mode == 0 && (acq.BinningMode == 1 || acq.BinningMode == 2)) {
        binX = acq.BinningMode == 1 ? 1 : acq.BinningX;
        binY = acq.BinningY;
        put(48, 1);
        put(52, 0);
    } else {
        put(48, in.modeWord48);
        put(52, in.modeWord52);
    }
    put(56, in.modeFactor != 0 ? 1 : 0);
    // The factor is stored less one, so 1 to 8 fit the field's three bits. Word 56 tells a factor
    // of 1 from none, since both store 0 here.
    put(60, in.modeFactor != 0 ? in.modeFactor - 1 : 0);
    put(64, binX);
    put(68, binY);
    for (std::size_t offset : {304u, 308u, 312u, 320u}) {
        put(offset, 0);
    }
    put(300, 1);
    put(316, 1);
    if (acq.BinningMode == 2) {
        // Splits the binning into a sub-sampled part and the rest, as checkRemainder does.
        // BinningX 4 with SubSampX 3 gives 3 and 1; a SubSampX of 0 counts as 1 and gives 1 and 3.
        const std::int32_t subX = acq.SubSampX == 0 ? 1 : std::min(acq.SubSampX, acq.BinningX);
        put(300, subX);
        put(304, acq.BinningX - subX);
        if (in.cameraType == 18 || in.cameraType == 19 || in.cameraType == 21) {
            const std::int32_t subY = acq.SubSampY == 0 ? 1 : std::min(acq.SubSampY, acq.BinningY);
            put(316, subY);
            put(320, acq.BinningY - subY);
        } else {
            // Other camera types take the vertical factor whole, and word 320 stays at the zero
            // written above.
            put(316, acq.BinningY == 0 ? 1 : acq.BinningY);
        }
    }
    for (std::size_t offset : {140u, 144u, 148u, 156u, 124u, 324u, 328u}) {
        put(offset, 0);
    }
    put(152, 1);

    // 8. The acquisition's frame-sequence entries as signals.
    if (m_nSignals > 0) {
        const int entries = std::clamp(acq.SequenceCount, 0, FrameFeatureRecord::kMaxSignals);
        // A null entry is skipped, and an entry that ApplySignal refuses does not stop the fill.
        // If a signal appears twice, the later entry is applied over the earlier one.
        for (int i = 0; acq.SequenceEntries && i < entries; ++i) {
            if (const auto* entry = static_cast<const std::uint32_t (*)[7]>(acq.SequenceEntries[i])) {
                ApplySignal(*entry, r);
            }
        }
        // The word is read only now because ApplySignal changes its bits. Bit 31 belongs to no
        // signal and is sent as bit 15 of feature 29.
        const std::uint32_t active = r.Word(FrameFeatureRecord::kActiveWord);
        put(FrameFeatureRecord::kActiveWord, acq.SequenceWord == 1 ? active | 0x80000000u : active & 0x7FFFFFFFu);
    }

    // 9. Ticks and the set's flags.
    put(168, acq.stdTicks);
    put(172, acq.addTicks);
    put(972, 0);
    // Three parts of the flags go to separate words: bit 15, bits 0 to 3 and bits 6 to 9. Flags of
    // 0x8045 give 1, 5 and 1.
    put(968, (in.setFlags >> 15) & 1);
    put(976, in.setFlags & 0xF);
    put(980, (in.setFlags >> 6) & 0xF);
    put(8, 0);
}

namespace {

// Whether `value` fits the field `field` of a mask, between the minimum's and the
// maximum's bits of that field.
bool fitsField(std::uint32_t value, std::uint32_t field, std::uint32_t mask, std::uint32_t minimum,
               std::uint32_t maximum)
{
    return (value & ~(mask & field)) == 0 && value >= (minimum & field) && value <= (maximum & field);
}

}  // namespace

// Returns the refusals as bits: 1 for horizontal, 2 for vertical, 0 when both fit. It starts from
// 3 and clears a bit on success, so a camera without feature 1 refuses both. With mask 0xFF00,
// minimum 0x1100 and maximum 0x4400, factors 4 and 8 give 2.
std::int32_t FrameFeatureSet::CanBin(std::int32_t horizontal, std::int32_t vertical) const
{
    std::int32_t answer = 3;
    const int p = Position(1);
    if (p < 0 || m_mask[static_cast<std::size_t>(p)] == 0) {
        return answer;
    }
    const auto mask = static_cast<std::uint32_t>(m_mask[static_cast<std::size_t>(p)]);
    const auto minimum = static_cast<std::uint32_t>(m_min[static_cast<std::size_t>(p)]);
    const auto maximum = static_cast<std::uint32_t>(m_max[static_cast<std::size_t>(p)]);
    if (fitsField(static_cast<std::uint32_t>(horizontal) << 12, 0xF000, mask, minimum, maximum)) {
        answer &= ~1;
    }
    if (fitsField(static_cast<std::uint32_t>(vertical) << 8, 0x0F00, mask, minimum, maximum)) {
        answer &= ~2;
    }
    return answer;
}

namespace {

// `first` is the verdict on the sub-sampled part and `second` the verdict on what remains of the
// factor.
struct RemainderCheck {
    bool first;
    bool second;
};

// Tests the split that Fill would write for factor `a` with sub-sampling `b`. For 5 and 2 the
// parts are 2 and 3, and the second is tested as 0x30; a `b` of 0 gives 1 and 4.
RemainderCheck checkRemainder(std::int32_t a, std::int32_t b, std::uint32_t mask, std::uint32_t minimum,
                              std::uint32_t maximum)
{
    const std::int32_t e = b == 0 ? 1 : std::min(a, b);
    return {fitsField(static_cast<std::uint32_t>(e), 0xFF, mask, minimum, maximum),
            fitsField(static_cast<std::uint32_t>(a - e) << 4, 0xFF0, mask, minimum, maximum)};
}

}  // namespace

// Bit 1 stands for the horizontal part, 4 for the horizontal rest and 2 for the vertical factor,
// which is tested whole. A missing feature leaves its bits set, so it counts as a refusal.
std::int32_t FrameFeatureSet::CanBin3(std::int32_t horizontal, std::int32_t remainder, std::int32_t vertical) const
{
    std::int32_t answer = 7;
    if (const int p = Position(76); p >= 0) {
        const auto i = static_cast<std::size_t>(p);
        const RemainderCheck check = checkRemainder(horizontal, remainder, static_cast<std::uint32_t>(m_mask[i]),
                                                    static_cast<std::uint32_t>(m_min[i]),
                                                    static_cast<std::uint32_t>(m_max[i]));
        answer &= check.first ? ~1 : ~0;
        answer &= check.second ? ~4 : ~0;
    }
    if (const int p = Position(77); p >= 0) {
        const auto i = static_cast<std::size_t>(p);
        if (fitsField(static_cast<std::uint32_t>(vertical), 0xFF, static_cast<std::uint32_t>(m_mask[i]),
                      static_cast<std::uint32_t>(m_min[i]), static_cast<std::uint32_t>(m_max[i]))) {
            answer &= ~2;
        }
    }
    return answer;
}

// Like CanBin3, but the vertical factor is split too: 2 stands for its first part and 8 for its
// rest. An answer of 8 means that only the vertical rest does not fit.
std::int32_t FrameFeatureSet::CanBin4(std::int32_t horizontal, std::int32_t hRemainder, std::int32_t vertical,
                                      std::int32_t vRemainder) const
{
    std::int32_t answer = 15;
    const struct {
        std::int32_t feature, a, b, firstBit, secondBit;
    } checks[] = {{76, horizontal, hRemainder, 1, 4}, {77, vertical, vRemainder, 2, 8}};
    for (const auto& c : checks) {
        const int p = Position(c.feature);
        if (p < 0) {
            continue;
        }
        const auto i = static_cast<std::size_t>(p);
        const RemainderCheck check = checkRemainder(c.a, c.b, static_cast<std::uint32_t>(m_mask[i]),
                                                    static_cast<std::uint32_t>(m_min[i]),
                                                    static_cast<std::uint32_t>(m_max[i]));
        answer &= check.first ? ~c.firstBit : ~0;
        answer &= check.second ? ~c.secondBit : ~0;
    }
    return answer;
}

namespace {

// Step `c`, group length `g` and base `s` for one row. QuantisedValue uses column 1 for inputs
// below the base of column 0; in rows where the columns are equal, the choice makes no difference.
struct TimingRow {
    std::int64_t c[2];
    std::int64_t g[2];
    std::int64_t s[2];
};

constexpr TimingRow kTiming[9] = {
    {{3835, 3835}, {474, 474}, {5675, 5675}},     {{4690, 3835}, {144, 113}, {431360, 5675}},
    {{4690, 3835}, {144, 43}, {162910, 5675}},    {{4690, 3835}, {144, 43}, {162910, 5675}},
    {{4690, 3835}, {144, 43}, {162910, 5675}},    {{4690, 3835}, {144, 43}, {162910, 5675}},
    {{4459, 4459}, {303, 303}, {6844, 6844}},     {{4690, 4690}, {144, 144}, {6440, 6440}},
    {{4690, 4690}, {144, 144}, {431360, 431360}},
};

}  // namespace

// Only row 8 computes an offset: it makes offset plus `b` equal to 436050 plus whole steps of
// 4690, rounding down. For a = 440000 and b = 1000 the sum 441000 drops to 440740 and the offset
// is 439740; a sum below 436050 is raised to it. Feeding an offset back as `a` returns it
// unchanged. Other valid rows give 0, an invalid row gives -1, and the return value is 0
// throughout.
std::int32_t FrameFeatureSet::StartOffset(std::int64_t a, std::int64_t b, std::int32_t row, std::int64_t* offset)
{
    if (row < 0 || row > 8) {
        *offset = -1;
        return 0;
    }
    if (row != 8) {
        *offset = 0;
        return 0;
    }
    const std::int64_t s = a + b;
    *offset = s < 436050 ? 436050 - b : (s - 436050) / 4690 * 4690 + 436050 - b;
    return 0;
}

// Moves `a` onto the row's grid of values. In row 0, 10000 becomes 5675 + 2 * 3835 = 13345. An
// invalid row returns -1 with a result of 0, while -2 leaves the result untouched.
std::int32_t FrameFeatureSet::QuantisedValue(std::int64_t a, std::int64_t b, std::int64_t c, std::int32_t row,
                                             std::int64_t* result)
{
    if (row < 0 || row > 8) {
        *result = 0;
        return -1;
    }
    std::int64_t start = 0;
    StartOffset(b, c, row, &start);
    // `b` must already be an offset as StartOffset returns it for the same `c` and row, which
    // means 0 in rows 0 to 7.
    if (start != b) {
        return -2;
    }
    const TimingRow& t = kTiming[row];
    // Row 8's grid counts from before the offset, so `b` is added here and taken off again at the
    // end.
    if (row == 8) {
        a += b;
    }
    // Adding the step less one makes the later division round up, so an input between two grid
    // values takes the higher one.
    const std::int64_t e0 = a + t.c[0] - 1;
    const std::int64_t e1 = a + t.c[1] - 1;
    // In row 1, a = 20000 gives e0 = 24689, below 431360, so column 1 applies and the result is
    // 5675 + 4 * 3835 = 21015.
    const int k = e0 < t.s[0] ? 1 : 0;
    const std::int64_t step = t.c[k];
    const std::int64_t group = t.g[k];
    const std::int64_t base = t.s[k];
    const std::int64_t h = k == 1 ? e1 : e0;
    const std::int64_t m = h < base ? 0 : (h - base) / step;
    // The last place in each group is not used and falls back to the one before it. In row 0, with
    // groups of 474, step counts 472 and 473 both give 5675 + 472 * 3835, so the result can lie
    // below the input there.
    std::int64_t value = base + step * (group * (m / group) + std::min(m % group, group - 2));
    if (row == 8) {
        value -= b;
    }
    *result = value;
    return 0;
}

}  // namespace vyk::lumbrix

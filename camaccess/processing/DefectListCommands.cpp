/*
 * Moves defect lists between a CBlemishPixel2 map and client buffers, and carries out numbered
 * commands on the map. RunListCommand unpacks a packed record, runs the helper for its code and
 * stores two values back into the same record, where listings report the words needed and the
 * number of defects. The map holds a count beside each of its five vectors, and every change here
 * must update it, because the listings and totals read those counts. LumxDefectBuffer sizes are in
 * bytes, while the map's buffer calls and the listing capacities are in 16-bit words.
 */
#include "camaccess/processing/DefectListCommands.h"

#include <algorithm>
#include <array>
#include <functional>
#include <cstring>
#include <vector>

namespace vyk::lumbrix {

namespace {

// Clients send these numbers in commands 14 and 15. They are also the positions in the index block
// of command 17 and the bit numbers of command 16, so the values must not move.
enum DefectType : std::int32_t { kPoint = 0, kColumn = 1, kRow = 2, kCluster = 3, kDoubleColumn = 4 };

// Record fields sit at offsets such as 2 and 6, where a direct 32-bit read could be misaligned;
// memcpy works at any address.
std::int32_t Load32(const std::uint8_t* p)
{
    std::int32_t v = 0;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void Store32(std::uint8_t* p, std::int32_t v) { std::memcpy(p, &v, sizeof v); }

template <typename T>
T* LoadPointer(const std::uint8_t* p)
{
    T* pointer = nullptr;
    std::memcpy(&pointer, p, sizeof pointer);
    return pointer;
}

// Writing into no room makes the map answer with the size it needs as a negative number, so the
// sign is dropped.
std::int32_t NeededWords(CBlemishPixel2& map)
{
    const int result = map.WriteToBuffer(0, nullptr);
    return result < 0 ? -result : result;
}

std::int32_t TotalCount(const CBlemishPixel2& map)
{
    return map.pointCount + map.columnCount + map.rowCount + map.clusterCount + map.doubleColumnCount;
}

// Words a cluster takes in the listing of command 13.
std::int32_t ClusterWords(const ClusterDefekt& cluster) { return (cluster.width * cluster.height + 9) / 2; }

// The three words of each run defect of a kind into data when the capacity holds them all.
template <typename Vector, typename Words>
void ListRuns(const Vector& vector, std::int32_t count, std::int32_t& value1, std::int32_t& value2,
              std::uint16_t* data, Words&& words)
{
    // value1 comes in as the capacity in words and leaves as the need. The copy is all or nothing:
    // four runs need 12 words, so a capacity of 11 copies none but still reports 12 and 4.
    if (data && count > 0 && value1 >= 3 * count) {
        for (std::int32_t i = 0; i < count; ++i) {
            const auto [a, b, c] = words(vector.Valid()[static_cast<std::size_t>(i)]);
            data[3 * i] = static_cast<std::uint16_t>(a);
            data[3 * i + 1] = static_cast<std::uint16_t>(b);
            data[3 * i + 2] = static_cast<std::uint16_t>(c);
        }
    }
    value1 = 3 * count;
    value2 = count;
}

// Deletes one defect of a type; an index outside the list changes nothing.
void DeleteDefect(CBlemishPixel2& map, std::int32_t type, std::int32_t index)
{
    switch (type) {
    case kPoint:
        // The vector's delete call returns the value that becomes the map's own count, here and
        // for the other types.
        map.pointCount = map.points.DelPunktDefekt(index);
        break;
    case kColumn:
        map.columnCount = map.columnDefects.DelSpaltenDefekt(index);
        break;
    case kRow:
        map.rowCount = map.rowDefects.DelZeilenDefekt(index);
        break;
    case kCluster:
        map.clusterCount = map.clusterDefects.DelClusterDefekt(index);
        break;
    case kDoubleColumn:
        map.doubleColumnCount = map.doubleColumnDefects.DelSpaltenDefekt(index);
        break;
    default:
        break;
    }
}

// Adds one defect of a type from its words to a list of the map's size, merged into the map.
void AddDefect(CBlemishPixel2& map, std::int32_t type, const std::uint8_t* data)
{
    // Copies each word out because the client's data may not be aligned.
    const auto word = [&](int i) {
        std::uint16_t w = 0;
        std::memcpy(&w, data + 2 * i, 2);
        return static_cast<int>(w);
    };
    // The new defect goes into a temporary map with the same capacity and dimensions, so that it
    // joins the real one through the same merge calls as a whole list.
    CBlemishPixel2 added(map.capacity);
    added.rows = map.rows;
    added.columns = map.columns;
    switch (type) {
    case kPoint:
        // The words hold column then row, as command 5 lists them, while the call takes them the
        // other way round.
        added.pointCount = added.points.AddPunktDefekt(word(1), word(0));
        map.pointCount = map.AddPunktDefektVektor(&added.points);
        break;
    case kColumn:
        added.columnCount = added.columnDefects.AddSpaltenDefekt(word(0), word(1), word(2));
        map.columnCount = map.AddSpaltenDefektVektor(&added.columnDefects);
        break;
    case kRow:
        added.rowCount = added.rowDefects.AddZeilenDefekt(word(0), word(1), word(2));
        map.rowCount = map.AddZeilenDefektVektor(&added.rowDefects);
        break;
    case kCluster: {
        // The mask pointer follows the four box words, hence offset 8. Without a mask the map
        // stays unchanged.
        const auto* mask = LoadPointer<const unsigned char>(data + 8);
        if (!mask) {
            return;
        }
        // The bitmap is the cluster's own, width × height bytes, as command 13 lists it.
        added.clusterCount = added.clusterDefects.AddClusterDefekt(word(1), word(0), word(3), word(2), mask, word(2));
        map.clusterCount = map.AddClusterDefektVektor(&added.clusterDefects);
        break;
    }
    case kDoubleColumn:
        added.doubleColumnCount = added.doubleColumnDefects.AddSpaltenDefekt(word(0), word(1), word(2));
        map.doubleColumnCount = map.AddDoppelSpaltenDefektVektor(&added.doubleColumnDefects);
        break;
    default:
        break;
    }
}

// Deletes the named defects of every type: the caller's index arrays are read, not changed; each
// index is deleted once, from the highest down, and one outside its list changes nothing.
void DeleteIndexed(CBlemishPixel2& map, const std::uint8_t* data)
{
    for (std::int32_t type = 0; type < 5; ++type) {
        const std::int32_t count = std::max(Load32(data + 4 * type), 0);
        // The block holds five 32-bit counts in bytes 0 to 19, then five 8-byte pointers, so the
        // row list's pointer is at 36. The pointers are not aligned to 8.
        const auto* indexes = LoadPointer<const std::int32_t>(data + 20 + 8 * type);
        if (!indexes || count == 0) {
            continue;
        }
        std::vector<std::int32_t> sorted(indexes, indexes + count);
        // Removing a high index first leaves the lower ones pointing at the same defects: with 2
        // and 5, taking out 2 first could shift what 5 means.
        std::sort(sorted.begin(), sorted.end(), std::greater<>());
        // A repeated index would otherwise delete whichever defect had moved into the freed place.
        sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
        for (const std::int32_t index : sorted) {
            DeleteDefect(map, type, index);
        }
    }
}

// Each bit stands for one type, so 9 clears points and clusters. Both the vector's count and the
// map's copy have to become zero together.
void ClearTypes(CBlemishPixel2& map, std::int32_t bits)
{
    if (bits & 1) {
        map.pointCount = map.points.count = 0;
    }
    if (bits & 2) {
        map.columnCount = map.columnDefects.count = 0;
    }
    if (bits & 4) {
        map.rowCount = map.rowDefects.count = 0;
    }
    if (bits & 8) {
        map.clusterDefects.Reset();
        map.clusterCount = map.clusterDefects.count = 0;
    }
    if (bits & 16) {
        map.doubleColumnCount = map.doubleColumnDefects.count = 0;
    }
}

}  // namespace

std::int32_t ReadDefectList(const LumxDefectBuffer* list, CBlemishPixel2& map)
{
    // A missing or empty list counts as success and leaves the map as it is; command 1 resets the
    // map in that case instead.
    if (!list || list->Size <= 0) {
        return 0;
    }
    // Size is in bytes and the map reads words, so a Size of 100 passes 50.
    if (!list->Words || map.ReadFromBuffer(list->Size / 2, list->Words) != 0) {
        return 41;
    }
    return 0;
}

std::int32_t WriteDefectList(CBlemishPixel2& map, LumxDefectBuffer* list, std::int32_t capacity)
{
    if (!list) {
        return 2;
    }
    // An odd last byte is dropped. With no usable buffer the call becomes a size query.
    const int words = capacity > 0 && list->Words ? capacity / 2 : 0;
    const int result = map.WriteToBuffer(words, words > 0 ? list->Words : nullptr);
    // Must come before the general negative case, which would take -1 for a needed size of one
    // word.
    if (result == -1) {
        return 2;
    }
    if (result < 0) {
        // A result of -30 means 30 words are needed, reported as 60 bytes along with code 17.
        list->Size = -2 * result;
        return 17;
    }
    list->Size = 2 * result;
    return 0;
}

void RunListCommand(CBlemishPixel2& map, void* record)
{
    // Layout of the record: the code at byte 0, the two values at 2 and 6, the data pointer at 10,
    // with no padding. What the pointer refers to depends on the code.
    auto* bytes = static_cast<std::uint8_t*>(record);
    std::uint16_t code = 0;
    std::memcpy(&code, bytes, 2);
    std::int32_t value1 = Load32(bytes + 2);
    std::int32_t value2 = Load32(bytes + 6);
    auto* data = LoadPointer<std::uint8_t>(bytes + 10);
    auto* words = reinterpret_cast<std::uint16_t*>(data);
    switch (code) {
    case 0:
        map.Reset();
        break;
    case 1: {
        const auto* list = reinterpret_cast<const LumxDefectBuffer*>(data);
        if (!list || list->Size <= 0 || !list->Words) {
            map.Reset();
        } else {
            ReadDefectList(list, map);
        }
        break;
    }
    case 2:
        // A value1 below 1 asks for the size alone, so the list may then have no words. value1
        // counts words, but the Size written back is in bytes.
        if (auto* list = reinterpret_cast<LumxDefectBuffer*>(data); list && (value1 < 1 || list->Words)) {
            const int result = map.WriteToBuffer(std::max(value1, 0), value1 > 0 ? list->Words : nullptr);
            list->Size = 2 * (result < 0 ? -result : result);
        }
        break;
    case 3:
        // The even codes 4 to 12 answer the same question for a single type; a client can use the
        // answer to size the buffer for the odd code that follows.
        value1 = NeededWords(map);
        value2 = TotalCount(map);
        break;
    case 4:
        value1 = 2 * map.pointCount;
        value2 = map.pointCount;
        break;
    case 5:
        // As in ListRuns, a capacity that is too small copies nothing but still gets the needed
        // size.
        if (words && map.pointCount > 0 && value1 >= 2 * map.pointCount) {
            for (std::int32_t i = 0; i < map.pointCount; ++i) {
                const PunktDefekt& point = map.points.Valid()[static_cast<std::size_t>(i)];
                words[2 * i] = static_cast<std::uint16_t>(point.column);
                words[2 * i + 1] = static_cast<std::uint16_t>(point.row);
            }
        }
        value1 = 2 * map.pointCount;
        value2 = map.pointCount;
        break;
    case 6:
    case 8:
    case 10: {
        const std::int32_t count = code == 6 ? map.columnCount : code == 8 ? map.rowCount : map.doubleColumnCount;
        value1 = 3 * count;
        value2 = count;
        break;
    }
    case 7:
        ListRuns(map.columnDefects, map.columnCount, value1, value2, words, [](const SpaltenDefekt& r) {
            return std::array<int, 3>{r.column, r.firstRow, r.lastRow};
        });
        break;
    case 9:
        ListRuns(map.rowDefects, map.rowCount, value1, value2, words, [](const ZeilenDefekt& r) {
            return std::array<int, 3>{r.row, r.firstColumn, r.lastColumn};
        });
        break;
    case 11:
        ListRuns(map.doubleColumnDefects, map.doubleColumnCount, value1, value2, words,
                 [](const DoppelSpaltenDefekt& r) { return std::array<int, 3>{r.column, r.firstRow, r.lastRow}; });
        break;
    case 12:
    case 13: {
        // The lower bound keeps a negative count from turning into a huge length.
        const auto clusters = map.clusterDefects.Valid().first(static_cast<std::size_t>(std::max(map.clusterCount, 0)));
        std::int32_t total = 0;
        for (const ClusterDefekt& cluster : clusters) {
            // Four box words plus the mask rounded up to whole words: a 3 × 3 cluster has 9 mask
            // bytes and takes 4 + 5 = 9 words.
            total += ClusterWords(cluster);
        }
        // Compared with the full total before the first write, so a short buffer is not partly
        // filled.
        if (code == 13 && words && value1 >= total) {
            std::uint16_t* at = words;
            for (const ClusterDefekt& cluster : clusters) {
                const std::uint16_t box[4] = {static_cast<std::uint16_t>(cluster.firstColumn),
                                              static_cast<std::uint16_t>(cluster.firstRow),
                                              static_cast<std::uint16_t>(cluster.width),
                                              static_cast<std::uint16_t>(cluster.height)};
                std::memcpy(at, box, sizeof box);
                // Without a mask its space is still skipped, and those bytes keep what the client
                // had there.
                if (cluster.mask) {
                    std::memcpy(at + 4, cluster.mask.get(), cluster.MaskSize());
                }
                at += ClusterWords(cluster);
            }
        }
        value1 = total;
        value2 = map.clusterCount;
        break;
    }
    case 14:
        if (data) {
            AddDefect(map, value1, data);
        }
        break;
    case 15:
        DeleteDefect(map, value1, value2);
        break;
    case 16:
        ClearTypes(map, value1);
        break;
    case 17:
        if (data) {
            DeleteIndexed(map, data);
        }
        break;
    case 18:
        // While defects exist the dimensions can only grow, so that listed positions are not cut
        // off: 1000 columns stay 1000 when 800 is asked for. An empty map takes the values as
        // given.
        if (TotalCount(map) > 0) {
            map.columns = std::max(map.columns, value1);
            map.rows = std::max(map.rows, value2);
        } else {
            map.columns = value1;
            map.rows = value2;
        }
        break;
    case 19:
        // Merging the map into itself redraws it with the new length, so a length that is not
        // positive or has not changed is skipped.
        if (data && Load32(data) > 0 && Load32(data) != map.correlationLength) {
            map.correlationLength = Load32(data);
            try {
                map.AddCBlemishPixel2(&map);
            } catch (int) {
                // Without memory for the redraw the list stays as it was.
            }
        }
        break;
    case 20:
        if (data) {
            Store32(data, map.correlationLength);
        }
        break;
    case 21:
        value1 = map.columns;
        value2 = map.rows;
        break;
    default:
        // An unknown code leaves the record untouched.
        return;
    }
    // Commands that set neither value store back what they read.
    Store32(bytes + 2, value1);
    Store32(bytes + 6, value2);
}

}  // namespace vyk::lumbrix

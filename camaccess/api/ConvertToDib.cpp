/*
 * Unpacks a record of pointer-sized slots, works out the bitmap size and, when a destination is
 * given, converts the image through four 8-bit lookup tables.
 */
#include "camaccess/api/ConvertToDib.h"

#include "camaccess/api/Lumbrix.h"
#include "camaccess/processing/DibLuts.h"

#include <algorithm>
#include <vector>

namespace vyk::lumbrix {

namespace {

// The given tables have 16-bit entries; the bitmap tables hold 8-bit values.
std::vector<std::uint8_t> narrow(const std::uint16_t* table, std::int32_t count)
{
    std::vector<std::uint8_t> out;
    if (!table || count <= 0) {
        return out;
    }
    out.resize(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        // Clamps instead of cutting off the high byte: 300 becomes 255, where a plain cast would
        // give 44.
        out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(std::min<std::uint16_t>(table[i], 255));
    }
    return out;
}

}  // namespace

std::int32_t ConvertToDib(std::intptr_t* record)
{
    if (!record || !record[kDibSource]) {
        return 2;
    }
    const auto& source = *reinterpret_cast<const LUMX_IMAGE*>(record[kDibSource]);
    std::int32_t kind = 0;
    std::int32_t size = 0;
    CheckDibConversion(source, &kind, &size);
    // Stored before the destination is looked at, because a size query ends just below.
    record[kDibSize] = size;
    auto* destination = reinterpret_cast<LUMX_IMAGE*>(record[kDibDestination]);
    if (!destination) {
        return 0;
    }
    if (kind == 0) {
        return 2;
    }

    const auto count = static_cast<std::int32_t>(record[kDibEntryCount]);
    std::vector<std::uint8_t> tables[4];
    for (int k = 0; k < 4; ++k) {
        tables[k] = narrow(reinterpret_cast<const std::uint16_t*>(record[kDibGreyTable + k]), count);
    }
    // An empty vector stands for a table that was not given and is passed on as null, so that
    // table keeps its default.
    auto table = [&](int k) { return tables[k].empty() ? nullptr : tables[k].data(); };
    DibLuts luts;
    luts.Resize(LutSizeForBitDepth(static_cast<std::int32_t>(source.BitsPerSample)));
    // A negative count was already turned into empty tables by narrow and is passed on as zero.
    luts.Set(table(0), table(1), table(2), table(3), std::max(count, 0));
    return ConvertImageToDib(luts, source, kind, size, destination) == 0 ? 0 : 2;
}

}  // namespace vyk::lumbrix

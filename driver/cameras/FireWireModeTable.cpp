/*
 * Translates camera modes, run modes and interpolation indexes into the library's numbers by
 * constant lookups that hold no changing state. A mode is found by a linear search for its type
 * and mode id, and the row comes back by value. A failed search still returns a usable-looking row
 * with code 0, so callers have to test it with IsTranslated before they use the codes.
 */
#include "driver/cameras/FireWireModeTable.h"

namespace vyk::driver {

namespace {

constexpr ModeTranslation plain(int32_t type, int32_t mode, int32_t code)
{
    return {type, mode, code, 0, {1, 1, 1, 1}};
}

// FillAcquisitionMode copies the factors in the order subsampling X, subsampling Y, binning X,
// binning Y. {3, 3, 1, 3} therefore means subsampling 3 by 3 with binning 1 by 3.
constexpr ModeTranslation binned(int32_t type, int32_t mode, int32_t code, int32_t binning,
                                 std::array<int32_t, 4> factors)
{
    return {type, mode, code, binning, factors};
}

// The size must follow the rows: one row too many does not compile, but one too few silently
// leaves a zero-filled row in the table and in the span handed out.
constexpr std::array<ModeTranslation, 87> kTable{{
    // type 0
    plain(0, 0, 0), plain(0, 1, 257), plain(0, 2, 258), plain(0, 3, 0), plain(0, 4, 0),
    binned(0, 5, 0, 1, {2, 1, 1, 2}), binned(0, 6, 0, 1, {3, 1, 1, 3}), binned(0, 7, 0, 1, {4, 1, 1, 4}),
    binned(0, 8, 0, 1, {5, 1, 1, 5}), plain(0, 13, 258),
    // type 1
    plain(1, 0, 0), plain(1, 1, 273), plain(1, 2, 274), plain(1, 3, 0), plain(1, 4, 0),
    binned(1, 5, 0, 1, {2, 1, 1, 2}), binned(1, 6, 0, 1, {3, 1, 1, 3}), binned(1, 7, 0, 1, {4, 1, 1, 4}),
    binned(1, 8, 0, 1, {5, 1, 1, 5}), plain(1, 9, 275), plain(1, 10, 276), plain(1, 11, 275), plain(1, 12, 275),
    plain(1, 13, 274),
    // type 2 (and 19, 20)
    plain(2, 0, 0), plain(2, 1, 0), plain(2, 2, 0), plain(2, 3, 277), plain(2, 4, 278),
    binned(2, 5, 0, 1, {3, 3, 1, 3}), binned(2, 6, 0, 1, {5, 5, 1, 5}), plain(2, 7, 1), plain(2, 8, 2),
    plain(2, 9, 3), plain(2, 10, 4), plain(2, 11, 2), plain(2, 12, 0), plain(2, 13, 278),
    // type 3
    plain(3, 0, 0), plain(3, 1, 0), plain(3, 2, 0), plain(3, 3, 277), plain(3, 4, 278),
    binned(3, 5, 0, 2, {2, 2, 2, 2}), binned(3, 6, 0, 2, {3, 3, 3, 3}), binned(3, 7, 0, 2, {4, 4, 4, 4}),
    binned(3, 8, 0, 2, {5, 5, 5, 5}), plain(3, 9, 1), plain(3, 10, 2), binned(3, 11, 0, 2, {6, 6, 6, 6}),
    binned(3, 12, 0, 2, {7, 7, 7, 7}), binned(3, 13, 0, 2, {8, 8, 8, 8}), binned(3, 14, 0, 2, {9, 9, 9, 9}),
    binned(3, 15, 0, 2, {10, 10, 10, 10}), plain(3, 16, 0), plain(3, 17, 278),
    // type 4
    plain(4, 0, 0), plain(4, 1, 0), binned(4, 2, 0, 2, {2, 2, 2, 2}), binned(4, 3, 0, 2, {3, 3, 3, 3}),
    binned(4, 4, 0, 2, {3, 3, 3, 3}),
    // type 5
    plain(5, 0, 312), plain(5, 1, 313), plain(5, 2, 312), plain(5, 3, 313), plain(5, 4, 294), plain(5, 5, 295),
    plain(5, 6, 290), plain(5, 7, 291), plain(5, 8, 292),
    // type 17
    plain(17, 0, 0), plain(17, 1, 0), binned(17, 2, 0, 1, {3, 3, 1, 3}), binned(17, 3, 0, 1, {5, 5, 1, 5}),
    binned(17, 4, 0, 1, {7, 7, 1, 7}), plain(17, 5, 0), binned(17, 6, 0, 1, {5, 5, 1, 5}),
    // type 18
    plain(18, 0, 0), plain(18, 1, 0), binned(18, 2, 0, 1, {2, 2, 2, 2}), binned(18, 3, 0, 1, {3, 3, 3, 3}),
    binned(18, 4, 0, 1, {4, 4, 4, 4}), binned(18, 5, 0, 1, {5, 5, 5, 5}), binned(18, 6, 0, 1, {6, 6, 6, 6}),
    binned(18, 7, 0, 1, {7, 7, 7, 7}), binned(18, 8, 0, 1, {8, 8, 8, 8}), binned(18, 9, 0, 1, {5, 5, 5, 5}),
}};

constexpr std::array<int32_t, 6> kInterpolationSteps{7, 8, 30, 31, 44, 45};

// The same set as IsLiveRunas in the record code; if only one is changed, the buffer count and the
// acquisition kind disagree.
bool isLiveRunas(int32_t runas) { return runas == 1 || (runas >= 5 && runas <= 7); }

}  // namespace

std::span<const ModeTranslation> ModeTranslationTable() { return kTable; }

ModeTranslation FindModeTranslation(int32_t type, int32_t mode)
{
    // The row found keeps the table's type: type 20 with mode 13 returns type 2, code 278.
    const int32_t tableType = type == 19 || type == 20 ? 2 : type;
    for (const ModeTranslation& row : kTable) {
        if (row.type == tableType && row.mode == mode) {
            return row;
        }
    }
    return {kNoTranslationType, kNoTranslationMode, 0, 0, {1, 1, 1, 1}};
}

RunasBuffers BufferCountForRunas(int32_t runas, uint32_t listSize)
{
    if (isLiveRunas(runas)) {
        // A list of 8 gives 8 buffers; the other run modes ignore the list size.
        return {listSize != 0 ? listSize : 3, kStartLive};
    }
    if (runas == 2) {
        return {2, kStartTwice};
    }
    // Runas 0 and values not handled above get one buffer and no flags.
    return {1, runas == 3 ? kStartIntoImage : 0};
}

int32_t ColorInterpolationSteps(int32_t index)
{
    // Testing the sign first keeps a negative index from becoming a huge size_t. Index 2 gives 30;
    // -1 and 6 give 7.
    return index >= 0 && index < int32_t(kInterpolationSteps.size()) ? kInterpolationSteps[size_t(index)] : 7;
}

}  // namespace vyk::driver

#pragma once

// The acquisition modes of every camera type: one constant table, rows grouped by type in
// ascending order (type 20 has none), each type's rows in the order the builders copy them.

#include "driver/api/pux.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace vyk::driver {

// Row tags: a disabled row is skipped by every filter; the default row is enabled too.
inline constexpr uint32_t kModeDisabled = 0;
inline constexpr uint32_t kModeEnabled = 1;
inline constexpr uint32_t kModeDefault = PUX_FOURCC('D', 'F', 'L', 'T');

// The option patterns of the rows: allowed sensor transfer, colour-matrix and
// colour-interpolation codes (the unused transfer bytes hold 255 or 0 as the rows list them).
constexpr AcqOptions MakeAcqOptions(uint8_t tCount, const uint8_t (&ccdTrans)[6], uint8_t mCount, uint8_t iCount)
{
    return AcqOptions{{'o', '1'},
                      tCount,
                      {ccdTrans[0], ccdTrans[1], ccdTrans[2], ccdTrans[3], ccdTrans[4], ccdTrans[5]},
                      mCount,
                      {0, 1, 2, 3, 4, '#'},
                      iCount,
                      {0, 1, 2}};
}
inline constexpr uint8_t kFireWireTransfer[6] = {0, 1, 3, 4, 219, 0};
inline constexpr uint8_t kUsbRawTransfer[6] = {0, 4, 255, 255, 255, 0};
inline constexpr uint8_t kUsbTransfer[6] = {0, 4, 219, 255, 255, 0};
inline constexpr AcqOptions kOptionsA0 = MakeAcqOptions(5, kFireWireTransfer, 0, 0);
inline constexpr AcqOptions kOptionsA5 = MakeAcqOptions(5, kFireWireTransfer, 5, 3);
inline constexpr AcqOptions kOptionsA5i2 = MakeAcqOptions(5, kFireWireTransfer, 5, 2);
inline constexpr AcqOptions kOptionsU0 = MakeAcqOptions(2, kUsbRawTransfer, 0, 0);
inline constexpr AcqOptions kOptionsU3 = MakeAcqOptions(3, kUsbTransfer, 0, 0);
inline constexpr AcqOptions kOptionsU5 = MakeAcqOptions(3, kUsbTransfer, 5, 3);
inline constexpr AcqOptions kOptionsU5i0 = MakeAcqOptions(3, kUsbTransfer, 5, 0);

struct AcqModeRow {
    uint32_t type;
    uint32_t tag;
    AcqModeProps props;  // AcqModeName is empty here; records receive the label once initialised
    const char* name;    // the mode's name, answered by the AMED query
    const char* label;   // the display label
};

inline constexpr size_t kAcqModeRowCount = 189;

std::span<const AcqModeRow, kAcqModeRowCount> AcqModeTable();

}  // namespace vyk::driver

#pragma once

// What the application passes to and relies on of the two camera libraries, beside the records
// of their own public headers (included here, never copied): the dispatch codes and memory areas
// it uses. Result codes are the headers' (LUMX_RES_*, pux*).

#include "camaccess/api/Lumbrix.h"
#include "driver/api/pux.h"

#include <cstdint>

namespace vyk::camera {

// LUMX_Dispatch codes.
enum LumxDispatchCode : int32_t {
    kDispatchWriteChannel = 10,   // record {channel, value}
    kDispatchOutputOption = 11,   // camera id 0, word 257 or 0: for all cameras
    kDispatchExitFlag = 13,       // camera id 0, no data: sent at exit
    kDispatchReadValue = 21,      // record {0, value out}
    kDispatchWriteChannel2 = 25,  // record {channel, value}
    kDispatchScannerLive = 28,    // record {1} on, {0} off
    kDispatchImageQuality = 34    // the quality word of the current image
};

// Camera memory areas.
enum LumxMemoryArea : int32_t {
    kAreaDataBlock = 85,         // serial-number bytes at 16, subtype letter at 26
    kAreaScannerPositions = 96   // 256 bytes
};

inline constexpr int32_t kDataBlockTimeoutMs = 3000;

// The two halves of a camera id as the libraries take them, low half first.
inline uint32_t IdLow(uint64_t id) { return static_cast<uint32_t>(id); }
inline uint32_t IdHigh(uint64_t id) { return static_cast<uint32_t>(id >> 32); }

// The version tag the application writes into the driver's records ("300V").
inline constexpr uint32_t kPuxRecordVersion = PUX_VERSION_300V;

}  // namespace vyk::camera

#pragma once

// A register command of a FireWire camera through the camera access library: the command block
// it sends and the reply it reads back. The reply echoes the command code in byte 0 and carries
// a status in byte 1 (0 done); the answer words follow from byte 4.

#include "driver/api/PuxIF.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace vyk::driver {

inline constexpr uint8_t kCommandWrite = 5;
inline constexpr uint8_t kCommandRead = 12;
inline constexpr uint32_t kCommandTimeoutMs = 1000;

#pragma pack(push, 4)
struct FireWireCommandBlock {
    uint8_t code;
    uint8_t subCode;
    uint8_t argument2;
    uint8_t argument3;
    uint32_t value;
    uint8_t zero[24];
    uint8_t* reply;
    uint32_t timeoutMs;
    uint32_t zero2;
};
#pragma pack(pop)
static_assert(offsetof(FireWireCommandBlock, value) == 4);
static_assert(offsetof(FireWireCommandBlock, reply) == 32);
static_assert(offsetof(FireWireCommandBlock, timeoutMs) == 40);
static_assert(sizeof(FireWireCommandBlock) == 48);

struct FireWireReply {
    std::array<uint8_t, 128> bytes{};

    // The little-endian word at a reply offset (at most 124).
    uint32_t Word(size_t offset) const;
    // Whether the reply echoes the code with status 0.
    bool Done(uint8_t code) const { return bytes[0] == code && bytes[1] == 0; }
};

struct FireWireCommand {
    uint8_t code = 0;
    uint8_t subCode = 0;
    uint8_t argument2 = 0;
    uint8_t argument3 = 0;
    uint32_t value = 0;
    uint32_t timeoutMs = kCommandTimeoutMs;
};

// Sends a command with a zeroed reply buffer: LUMX_OperateCommand's result.
int32_t SendFireWireCommand(CameraGuid guid, const FireWireCommand& command, FireWireReply& reply);
// The same, successful only when the library answers 0 and the reply echoes the code with
// status 0: 0, 1 for a wrong echo or status, else the library's result.
int32_t RunFireWireCommand(CameraGuid guid, const FireWireCommand& command, FireWireReply& reply);

}  // namespace vyk::driver

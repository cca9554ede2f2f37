#pragma once

// One camera command through LUMX_OperateCommand: the code and sub-command bytes, parameter
// bytes, where the reply goes, the time-out and a word left 0.

#include <array>
#include <cstddef>
#include <cstdint>

namespace vyk::camera {

inline constexpr int kCommandReplyBytes = 64;

#pragma pack(push, 4)
struct CamCommand {
    uint8_t code = 0;
    uint8_t sub[3] = {};
    uint8_t parameters[28] = {};
    uint8_t* reply = nullptr;
    uint32_t timeoutMs = 0;
    uint32_t zero = 0;
};
#pragma pack(pop)
static_assert(sizeof(CamCommand) == 48 && offsetof(CamCommand, reply) == 32);

using CamReply = std::array<uint8_t, kCommandReplyBytes>;

// Sends the command with its reply buffer cleared; the library's result (0 success).
int32_t SendCamCommand(uint64_t id, CamCommand& command, CamReply& reply);

}  // namespace vyk::camera

#pragma once
// The trace tool's messages to the driver, as they arrive on the driver's local socket.

#include "driver/api/pux.h"
#include "platform/ipc/LocalMessage.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vyk::driver {

// dwData of a trace message between the driver and the trace tool.
inline constexpr uint32_t kTraceMessageKind = 0x52505254;

// What one message asks of the driver: a trace record to take as its masks, or to write into
// the shared trace block, and the name the tool listens under for the driver's answers.
struct TraceRequest {
    std::optional<TraceControlRecord> record;  // only with the trace tag
    bool writeShared = false;
    std::optional<std::string> title;  // only a name a socket file can carry
};

// Nothing is asked by a message of another kind or of another size than one record.
TraceRequest DecodeTraceMessage(const platform::LocalMessage& message);

}  // namespace vyk::driver

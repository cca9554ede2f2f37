#pragma once

#include "driver/api/pux.h"

#include <optional>

namespace vyk::driver {

// The trace record that all of the user's processes share (4096 bytes, the record at offset 0).
// Opened once when the library is loaded and closed when it is unloaded; the other functions
// answer "not mapped" when it could not be opened or failed its checks.

// True when this process created the block (it is then cleared and carries the tag).
bool OpenTraceSharedMemory();
void CloseTraceSharedMemory();
// The shared record, or nothing when no block is mapped.
std::optional<TraceControlRecord> ReadSharedTraceRecord();
// False when no block is mapped.
bool WriteSharedTraceRecordWords(const TraceControlRecord& record);

}  // namespace vyk::driver

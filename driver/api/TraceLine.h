#pragma once

namespace vyk::driver {

// Formats one trace line into a 128-byte buffer of its own and writes it to the debugger
// output. A longer line is cut at the buffer's end; it only loses diagnostic text.
__attribute__((format(printf, 1, 2))) void TraceLine(const char* format, ...);

}  // namespace vyk::driver

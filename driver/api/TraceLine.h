#pragma once

#include <cstdint>

namespace vyk::driver {

// Formats one trace line into a 128-byte buffer of its own and writes it to the debugger
// output. A longer line is cut at the buffer's end; it only loses diagnostic text.
__attribute__((format(printf, 1, 2))) void TraceLine(const char* format, ...);

// The address a dump prints for a data or function pointer (16 hexadecimal digits).
template <class Pointer>
uintptr_t TraceAddress(Pointer pointer)
{
    return reinterpret_cast<uintptr_t>(pointer);
}

}  // namespace vyk::driver

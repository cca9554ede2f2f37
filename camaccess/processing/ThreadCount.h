#pragma once

#include <cstdint>

namespace vyk::lumbrix {

// The worker count of a new processing context: the first character of "cpucount.txt" in the
// current folder read as a digit (any other character, an empty file or no file give 0), and
// for 0 the processor count. The count is limited to 1..8 before it is narrowed to the stages'
// byte, so that a machine with 256 processors still tiles.
std::uint8_t ContextThreadCount();

// The processor count ContextThreadCount falls back to; 0 (the default) asks the processor
// information of the toolkit. For tests.
void SetProcessorCountOverride(std::uint32_t count);

}  // namespace vyk::lumbrix

/*
 * Passes a printf-style format and its arguments, as a va_list, to the platform's debug output.
 */
#include "driver/api/TraceLine.h"

#include "platform/debug/DebugOutput.h"

#include <cstdarg>

namespace vyk::driver {

void TraceLine(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    platform::debugOutputFormatted(128, format, args);
    va_end(args);
}

}  // namespace vyk::driver

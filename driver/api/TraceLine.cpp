#include "driver/api/TraceLine.h"

#include "platform/debug/DebugOutput.h"

#include <cstdarg>
#include <cstdio>

namespace vyk::driver {

void TraceLine(const char* format, ...)
{
    char text[128];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    platform::debugOutput(text);
}

}  // namespace vyk::driver

#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>

namespace vyk::platform {

// The debugger-output channel: the text goes to standard error when VYK_DEBUG_OUTPUT=1 and is
// dropped otherwise. It is written as given; callers add their own line ends.
void debugOutput(std::string_view text);

// The same for a printf-style text formatted into a line buffer of `capacity` bytes (at most
// 1024): a longer text is cut at the buffer's end, as the callers' fixed line formats expect.
void debugOutputFormatted(std::size_t capacity, const char* format, va_list args);

// While alive, collects what debugOutput writes instead of sending it to standard error.
// The VYK_DEBUG_OUTPUT rule still applies. One capture at a time.
class DebugOutputCapture {
public:
    DebugOutputCapture();
    ~DebugOutputCapture();
    DebugOutputCapture(const DebugOutputCapture&) = delete;
    DebugOutputCapture& operator=(const DebugOutputCapture&) = delete;

    std::string text() const;
    void clear();

private:
    std::string text_;
};

}  // namespace vyk::platform

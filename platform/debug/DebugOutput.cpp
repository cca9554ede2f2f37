#include "platform/debug/DebugOutput.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace vyk::platform {

namespace {

std::mutex& sinkMutex()
{
    static std::mutex m;
    return m;
}

std::string*& captured()
{
    static std::string* text = nullptr;
    return text;
}

bool enabled()
{
    const char* value = std::getenv("VYK_DEBUG_OUTPUT");
    return value && std::strcmp(value, "1") == 0;
}

}  // namespace

void debugOutput(std::string_view text)
{
    if (!enabled()) {
        return;
    }
    std::lock_guard lock(sinkMutex());
    if (std::string* sink = captured()) {
        sink->append(text);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

void debugOutputFormatted(std::size_t capacity, const char* format, va_list args)
{
    if (!enabled() || capacity == 0) {
        return;
    }
    char text[1024];
    std::vsnprintf(text, std::min(capacity, sizeof text), format, args);
    debugOutput(text);
}

DebugOutputCapture::DebugOutputCapture()
{
    std::lock_guard lock(sinkMutex());
    captured() = &text_;
}

DebugOutputCapture::~DebugOutputCapture()
{
    std::lock_guard lock(sinkMutex());
    captured() = nullptr;
}

std::string DebugOutputCapture::text() const
{
    std::lock_guard lock(sinkMutex());
    return text_;
}

void DebugOutputCapture::clear()
{
    std::lock_guard lock(sinkMutex());
    text_.clear();
}

}  // namespace vyk::platform

#include "camaccess/processing/ThreadCount.h"

#include "Toolkit/Common/TKProcessorInfo.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace vyk::lumbrix {

namespace {

std::atomic<std::uint32_t> g_processorOverride{0};

std::uint32_t fileCount()
{
    std::FILE* file = std::fopen("cpucount.txt", "rb");
    if (!file) {
        return 0;
    }
    const int c = std::fgetc(file);
    std::fclose(file);
    return c >= '0' && c <= '9' ? static_cast<std::uint32_t>(c - '0') : 0;
}

std::uint32_t processorCount()
{
    if (const std::uint32_t count = g_processorOverride.load(); count != 0) {
        return count;
    }
    return TKProcessorInfo().GetCount();
}

}  // namespace

std::uint8_t ContextThreadCount()
{
    std::uint32_t count = fileCount();
    if (count == 0) {
        count = processorCount();
    }
    return static_cast<std::uint8_t>(std::clamp<std::uint32_t>(count, 1, 8));
}

void SetProcessorCountOverride(std::uint32_t count) { g_processorOverride.store(count); }

}  // namespace vyk::lumbrix

#include "platform/debug/DebugOutput.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdlib>

namespace vyk::platform {
namespace {

TEST(DebugOutput, WritesOnlyWhenEnabled)
{
    DebugOutputCapture capture;
    for (const char* value : {static_cast<const char*>(nullptr), "0", "yes", "11"}) {
        if (value) {
            ::setenv("VYK_DEBUG_OUTPUT", value, 1);
        } else {
            ::unsetenv("VYK_DEBUG_OUTPUT");
        }
        debugOutput("dropped\n");
    }
    EXPECT_EQ(capture.text(), "");

    ::setenv("VYK_DEBUG_OUTPUT", "1", 1);
    debugOutput("first ");
    debugOutput("second\n");
    EXPECT_EQ(capture.text(), "first second\n");
    capture.clear();
    EXPECT_EQ(capture.text(), "");
    ::unsetenv("VYK_DEBUG_OUTPUT");
}

TEST(DebugOutput, GoesToStandardErrorWithoutCapture)
{
    ::setenv("VYK_DEBUG_OUTPUT", "1", 1);
    testing::internal::CaptureStderr();
    debugOutput("to stderr\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "to stderr\n");
    ::unsetenv("VYK_DEBUG_OUTPUT");
    testing::internal::CaptureStderr();
    debugOutput("nothing\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

void formatted(std::size_t capacity, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    debugOutputFormatted(capacity, format, args);
    va_end(args);
}

TEST(DebugOutput, FormattedTextIsCutAtItsLineBuffer)
{
    ::setenv("VYK_DEBUG_OUTPUT", "1", 1);
    DebugOutputCapture capture;
    formatted(6, "%s=%d", "value", 42);
    EXPECT_EQ(capture.text(), "value");
    capture.clear();
    formatted(64, "%s=%d", "value", 42);
    EXPECT_EQ(capture.text(), "value=42");
    capture.clear();
    formatted(0, "%s", "nothing");
    EXPECT_EQ(capture.text(), "");
    ::unsetenv("VYK_DEBUG_OUTPUT");
}

}  // namespace
}  // namespace vyk::platform

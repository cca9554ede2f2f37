// The exports in this process, where the pixel allocations can be made to fail.
#include "focusstack/PixelAllocation.h"
#include "focusstack/deptaris.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Fails each pixel allocation of a run in turn, then repeats the run on the same handle: a failed
// run must leave the stack usable.
TEST(DpExports, AnAllocationFailureAnswersInternalError)
{
    DpHandle handle = 0;
    ASSERT_EQ(dpInit(&handle), OKOK);
    std::vector<uint8_t> image(64 * 64, 9);
    // Uniform images have no distinct match inside a catch range, so alignment would fail. Range 0
    // leaves only one position to consider.
    const uint32_t noRange = 0;
    ASSERT_EQ(dpSetValue(handle, CATCHRANGEX, dtUINT32, &noRange), OKOK);
    ASSERT_EQ(dpSetValue(handle, CATCHRANGEY, dtUINT32, &noRange), OKOK);
    ASSERT_EQ(dpSetImageSize(handle, 64, 64, 1, -1, dtUINT8), OKOK);
    ASSERT_EQ(dpAddImage(handle, image.data()), OKOK);
    ASSERT_EQ(dpAddImage(handle, image.data()), OKOK);
    std::vector<uint8_t> out(image.size());
    // The float picture and the scatter picture are the run's two pixel blocks.
    for (int successes = 0; successes < 2; ++successes) {
        // The argument is the number of allocations that still succeed: 0 fails the first block, 1
        // the second.
        Kandolib::FailPixelAllocationsAfter(successes);
        EXPECT_EQ(dpGetSharpImage(handle, out.data(), uint32_t(out.size()), 0, 0, 64, 64, nullptr), INTERNALERROR);
        // Switches the failures off before the message is fetched.
        Kandolib::FailPixelAllocationsAfter(-1);
        int32_t size = 0;
        ASSERT_EQ(dpGetErrorMsgSize(handle, &size), OKOK);
        std::string text(size_t(size) + 1, '\0');
        ASSERT_EQ(dpGetErrorMsg(handle, text.data()), OKOK);
        EXPECT_NE(text.find("dpError 13 INTERNALERROR dpGetSharpImage: Nicht genügend Arbeitsspeicher!"), std::string::npos) << text;
    }
    EXPECT_EQ(dpGetSharpImage(handle, out.data(), uint32_t(out.size()), 0, 0, 64, 64, nullptr), OKOK);
    EXPECT_EQ(out, image);
    EXPECT_EQ(dpInit(nullptr), BADARG);
    EXPECT_EQ(dpCloseAll(), OKOK);
    // dpCloseAll writes into this variable, so it must still be in scope.
    EXPECT_EQ(handle, 0u);
}

} // namespace

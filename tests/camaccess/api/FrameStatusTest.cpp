// Driver frame statuses in the client's numbering.

#include "camaccess/api/FrameStatus.h"
#include "camaccess/api/Lumbrix.h"

#include <gtest/gtest.h>

namespace vyk::lumbrix {
namespace {

// Driver frame statuses are checked row by row against two mappings, and EndsFrame against driver
// numbers: 52 is one, as its client number is 64.
TEST(FrameStatus, TheTableOfTwentyNinePairs)
{
    struct Case {
        std::int32_t driver;
        std::int32_t client;
        std::int32_t queued;
    };
    // Drivers 6 and 7 change places and 42 becomes 48; numbers without a client status, such as 0,
    // 9, 53 and -1, give 256 in both mappings.
    for (const Case& c : {Case{1, 1, 1}, Case{4, 4, 4}, Case{5, 5, LUMX_FRAME_STATUS_CAMTRANSFER_END}, Case{6, 7, 7},
                          Case{7, 6, 6}, Case{8, 8, 8}, Case{32, 32, 32}, Case{41, 41, 41}, Case{42, 48, 48},
                          Case{51, 57, 57}, Case{52, 64, LUMX_FRAME_STATUS_BLOCK20CAM}, Case{0, 256, 256},
                          Case{9, 256, 256}, Case{53, 256, 256}, Case{-1, 256, 256}}) {
        SCOPED_TRACE(c.driver);
        EXPECT_EQ(MapFrameStatus(c.driver), c.client);
        EXPECT_EQ(MapQueuedFrameStatus(c.driver), c.queued);
    }
    EXPECT_TRUE(EndsFrame(5));
    EXPECT_TRUE(EndsFrame(52));
    EXPECT_FALSE(EndsFrame(4));
}

}  // namespace
}  // namespace vyk::lumbrix

/*
 * Checks the packing of date texts into 32-bit stamps and the version record filled from them. The
 * two stamp functions read differently laid out texts but must agree on the same moment.
 */
#include "camaccess/api/LibraryVersion.h"

#include <gtest/gtest.h>

#include <cstring>

namespace vyk::lumbrix {
namespace {

TEST(LibraryVersion, PacksStampsWithTheFixedMonth)
{
    // The fields are 24 << 20 for the year, 10 << 16, 5 << 11 for the day, 14 << 6 for the hour
    // and 7 for the minute. March still gives 10, and the seconds are dropped.
    EXPECT_EQ(PackSourceStamp("Tue Mar  5 14:07:09 2024"), 0x018A2B87u);
    EXPECT_EQ(PackBuildStamp("Mar  5 2024", "14:07:09"), 0x018A2B87u);
    EXPECT_EQ(PackSourceStamp("Sun Dec 31 23:59:59 1999"), PackStamp(1999, 31, 23, 59));
    EXPECT_FALSE(PackSourceStamp("Tue Mar 5 14:07 2024"));
    EXPECT_FALSE(PackSourceStamp("Tue Mar x5 14:07:09 2024"));
    EXPECT_FALSE(PackBuildStamp("Mar 5", "14:07:09"));
}

TEST(LibraryVersion, RecordOfTheLinkedCode)
{
    LumxVersion version;
    // The fill makes bytes that were not written stand out, such as a missing zero in the last
    // byte, 147.
    std::memset(&version, 0x55, sizeof(version));
    ASSERT_EQ(GetLibraryVersion(&version), 0);
    EXPECT_NE(std::string(version.Text).find("API-Version 4"), std::string::npos);
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(&version)[147], 0);
    ASSERT_LT(std::strlen(version.Text), 120u);
    EXPECT_NE(version.Stamped.SourceStamp, 0u);
    EXPECT_NE(version.Stamped.BuildStamp, 0u);
    EXPECT_EQ((version.Stamped.BuildStamp >> 16) & 0xF, 10u);
}

}  // namespace
}  // namespace vyk::lumbrix

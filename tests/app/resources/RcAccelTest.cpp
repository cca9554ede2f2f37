#include "app/resources/RcAccel.h"

#include <gtest/gtest.h>

namespace {

TEST(RcAccelTest, EntriesComeBackUpToTheEndFlag)
{
    const std::vector<RcAccel> entries = {
        {RcAccel::kVirtualKey, 0x72, 32773},
        {RcAccel::kVirtualKey | RcAccel::kControl | RcAccel::kShift, 0x2E, 213},
        {0, '+', 34063},
    };
    auto table = EncodeRcAccelerators(entries);
    ASSERT_EQ(table.size(), 24u);
    EXPECT_EQ(table[16], 0x80); // the last entry ends the table
    std::vector<RcAccel> decoded;
    ASSERT_TRUE(DecodeRcAccelerators(table.data(), table.size(), decoded));
    EXPECT_EQ(decoded, entries);
    // Entries after the end flag are not part of the table.
    table.insert(table.end(), {1, 0, 0x70, 0, 1, 0, 0, 0});
    ASSERT_TRUE(DecodeRcAccelerators(table.data(), table.size(), decoded));
    EXPECT_EQ(decoded.size(), 3u);
}

TEST(RcAccelTest, TablesWithoutEndOrOfBrokenSizeAreRefused)
{
    auto table = EncodeRcAccelerators({{RcAccel::kVirtualKey, 0x71, 32774}});
    std::vector<RcAccel> decoded;
    EXPECT_FALSE(DecodeRcAccelerators(table.data(), 7, decoded));
    EXPECT_FALSE(DecodeRcAccelerators(table.data(), 0, decoded));
    EXPECT_FALSE(DecodeRcAccelerators(nullptr, 8, decoded));
    table[0] = RcAccel::kVirtualKey;
    EXPECT_FALSE(DecodeRcAccelerators(table.data(), table.size(), decoded));
}

} // namespace

#include "app/resources/RcMenu.h"

#include <gtest/gtest.h>

namespace {

const RcMenu kMenu{"Select zoom", {{0, 35023, "2 : 1"}, {RcMenuItem::kSeparator, 0, ""}, {0, 35033, "1 : 2"}}};

TEST(RcMenuTest, MenusComeBackWhole)
{
    const auto entry = EncodeRcMenu(kMenu);
    RcMenu decoded;
    ASSERT_TRUE(DecodeRcMenu(entry.data(), entry.size(), decoded));
    EXPECT_EQ(decoded.caption, kMenu.caption);
    EXPECT_EQ(decoded.items, kMenu.items);
}

TEST(RcMenuTest, TruncatedOrOverlongEntriesAreRefused)
{
    auto entry = EncodeRcMenu(kMenu);
    RcMenu decoded;
    decoded.caption = "kept";
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{13}, entry.size() - 1})
        EXPECT_FALSE(DecodeRcMenu(entry.data(), size, decoded)) << size;
    entry.push_back(0);
    EXPECT_FALSE(DecodeRcMenu(entry.data(), entry.size(), decoded));
    // A caption length beyond the entry.
    entry[0] = 0xFF;
    entry[1] = 0xFF;
    EXPECT_FALSE(DecodeRcMenu(entry.data(), entry.size(), decoded));
    EXPECT_FALSE(DecodeRcMenu(nullptr, 4, decoded));
    EXPECT_EQ(decoded.caption, "kept");
}

} // namespace

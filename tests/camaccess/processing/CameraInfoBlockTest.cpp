#include "camaccess/processing/CameraInfoBlock.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

namespace vyk::lumbrix {
namespace {

// Builds a 256-byte block entry by entry.
class Block {
public:
    explicit Block(std::uint32_t tag = kCameraInfoBlockTag) { put(0, tag); }
    Block& entry(std::uint32_t key, const std::string& data)
    {
        put(offset_, key);
        put(offset_ + 4, static_cast<std::uint32_t>(data.size()));
        std::memcpy(bytes_.data() + offset_ + 8, data.data(), data.size());
        offset_ += (data.size() + 11) / 4 * 4;
        put(12, ++count_);
        return *this;
    }
    // An entry whose length reaches beyond the block.
    Block& overlong(std::uint32_t key)
    {
        put(offset_, key);
        put(offset_ + 4, 1000);
        offset_ += 8;
        put(12, ++count_);
        return *this;
    }
    const std::array<std::uint8_t, kCameraInfoBlockBytes>& bytes() const { return bytes_; }

private:
    void put(std::size_t at, std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i) {
            bytes_[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
        }
    }
    std::array<std::uint8_t, kCameraInfoBlockBytes> bytes_{};
    std::size_t offset_ = 16;
    std::uint32_t count_ = 0;
};

CameraInfoRecord request(std::uint32_t selection)
{
    CameraInfoRecord record{};
    record.selection = selection;
    return record;
}

TEST(CameraInfoBlock, TagInTheOtherByteOrderIsRefused)
{
    CameraInfoRecord record = request(CameraInfoRecord::kMonoFlag);
    EXPECT_EQ(ParseCameraInfoBlock(Block(0x04030201).entry(5, "M").bytes(), record), 1);
    EXPECT_EQ(record.monoFlag, 0);
}

TEST(CameraInfoBlock, MonoFlagFromKeyFive)
{
    for (auto [data, flag] : {std::pair{"M", 1}, std::pair{"C", 0}}) {
        CameraInfoRecord record = request(CameraInfoRecord::kMonoFlag);
        record.monoFlag = 7;
        ASSERT_EQ(ParseCameraInfoBlock(Block().entry(1, "name").entry(5, data).bytes(), record), 0);
        EXPECT_EQ(record.monoFlag, flag) << data;
    }
    CameraInfoRecord record = request(CameraInfoRecord::kMonoFlag);
    record.monoFlag = 7;
    ASSERT_EQ(ParseCameraInfoBlock(Block().entry(1, "name").bytes(), record), 0);
    EXPECT_EQ(record.monoFlag, 7) << "no key-5 entry leaves the word";
}

TEST(CameraInfoBlock, TextsAreCutAndOnlySelectedFieldsFilled)
{
    const std::string longText(70, 'x');
    CameraInfoRecord record = request(CameraInfoRecord::kKey1Text | CameraInfoRecord::kKey3Word);
    std::strcpy(record.key2Text, "kept");
    const Block block = Block().entry(1, longText).entry(2, "other").entry(3, std::string("\x2A\0\0\0", 4));
    ASSERT_EQ(ParseCameraInfoBlock(block.bytes(), record), 0);
    EXPECT_EQ(std::string(record.key1Text), std::string(63, 'x'));
    EXPECT_STREQ(record.key2Text, "kept");
    EXPECT_EQ(record.key3Word, 42);
}

TEST(CameraInfoBlock, EntriesAreWordAlignedAndTheWalkStaysInside)
{
    // An entry of length 5 takes 16 bytes: the next one starts at 16 + 16.
    const Block block = Block().entry(7, "abcde").entry(4, "serial");
    auto entry = FindInfoEntry(4, block.bytes());
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->data - block.bytes().data(), 16 + 16 + 8);
    EXPECT_FALSE(FindInfoEntry(9, Block().entry(7, "abc").overlong(8).entry(9, "x").bytes()));
    EXPECT_FALSE(FindInfoEntry(8, Block().overlong(8).bytes()));
}

}  // namespace
}  // namespace vyk::lumbrix

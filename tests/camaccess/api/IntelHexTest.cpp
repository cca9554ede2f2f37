/*
 * Feeds ParseIntelHex texts built from HexRecord and checks the blocks it returns, or that it
 * returns nothing. Addresses of data records are relative to a base that type-4 and type-2 records
 * change on the way. A text counts only as a whole: one bad record or a missing end record rejects
 * all of it.
 */
#include "camaccess/api/IntelHex.h"
#include "tests/camaccess/api/HexRecords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vyk::lumbrix {
namespace {

constexpr auto* record = &testing::HexRecord;

// The end record, which is the text 00000001FF after its colon: no data, address 0, type 1, and FF
// as the negated sum of 1.
const std::string kEnd = record(1, 0, {});

TEST(IntelHex, DataRecordsAtTheirBase)
{
    // The comment, the define and the blank lines before the first record are accepted. Records of
    // types 3 and 5 are valid too but yield no block, which leaves three.
    const std::string text = "/* firmware 1.2 */\n#define FW_VERSION 0x0102\n\n" + record(0, 0x0010, {1, 2, 3}) +
                             record(4, 0, {0x00, 0x01}) + record(0, 0x0004, {9}) + record(2, 0, {0x12, 0x34}) +
                             record(0, 0x0001, {7}) + record(3, 0, {0, 0, 0, 0}) + record(5, 0, {0, 0, 0, 0}) +
                             "\n" + kEnd + "\n\n";
    const auto blocks = ParseIntelHex(text);
    ASSERT_TRUE(blocks);
    ASSERT_EQ(blocks->size(), 3u);
    EXPECT_EQ((*blocks)[0].address, 0x0010u);
    EXPECT_EQ((*blocks)[0].data, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ((*blocks)[1].address, 0x10004u) << "a type-4 record of 1 sets the base to 0x10000";
    EXPECT_EQ((*blocks)[2].address, 0x12341u) << "a type-2 record sets the base to its value << 4";
}

TEST(IntelHex, TextEndsAtItsLengthOrAZeroByte)
{
    const std::string text = record(0, 0, {1}) + kEnd;
    EXPECT_TRUE(ParseIntelHex(text));
    // Cutting four characters removes the line end and the two checksum digits.
    EXPECT_FALSE(ParseIntelHex(std::string_view(text).substr(0, text.size() - 4))) << "type-1 record cut off";
    std::string zero = record(0, 0, {1});
    zero += '\0';
    zero += kEnd;
    EXPECT_FALSE(ParseIntelHex(zero)) << "nothing after a zero byte counts";
}

TEST(IntelHex, RejectsEveryFaultBeforeAnythingIsUsed)
{
    std::string badChecksum = record(0, 0, {1, 2});
    // The untouched record reads 020000000102FB after the colon at index 0, so indexes 1 and 2
    // hold the count and 9 to 12 the data.
    badChecksum[10] = '3';  // data 01 02 become 03 02
    std::string badCount = record(0, 0, {1, 2});
    badCount[2] = '3';
    std::string badDigit = record(0, 0, {1, 2});
    badDigit[9] = 'G';
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"wrong checksum", record(0, 0, {1}) + badChecksum + kEnd},
        {"record type 6", record(6, 0, {}) + kEnd},
        {"byte count against the record", badCount + kEnd},
        {"a digit that is not hexadecimal", badDigit + kEnd},
        {"no type-1 record", record(0, 0, {1})},
        {"type 1 with data", record(1, 0, {1})},
        {"type 4 with one byte", record(4, 0, {1}) + kEnd},
        {"a record after the end", kEnd + record(0, 0, {1})},
        {"text between records", record(0, 0, {1}) + "garbage\n" + kEnd},
        {"a record too short for its fields", ":0000\n" + kEnd},
        {"empty text", ""},
    };
    for (const auto& c : cases) {
        // The parser says only that it failed, so the case name is what identifies a broken row.
        EXPECT_FALSE(ParseIntelHex(c.text)) << c.what;
    }
}

}  // namespace
}  // namespace vyk::lumbrix

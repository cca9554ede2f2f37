/*
 * Checks how fixed-width description slots are packed into one text, each line followed by a
 * newline and the whole by a terminator that the reported length leaves out. Table-driven cases
 * vary capacity and count; two single tests cover a capacity of 0 and a slot filled to its last
 * byte.
 */
#include "imaging/algorithms/BeschreibungsZeilenKopieren.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Two description lines in a table of 80-character slots.
struct LineTable {
    LineTable()
    {
        // The filler leaves no zero bytes behind the short strings, so a copy that ran past a
        // terminator would show.
        std::memset(lines, 'x', sizeof lines);
        std::strcpy(lines[0], "abc");
        std::strcpy(lines[1], "de");
    }
    char lines[2][80];
};

struct PackCase {
    int capacity;
    int count;
    std::string text;
    int length;
};

class PackingTest : public testing::TestWithParam<PackCase> {};

TEST_P(PackingTest, PacksTheLinesThatFitAndStopsAtTheFirstThatDoesNot)
{
    const PackCase& c = GetParam();
    const LineTable table;
    char text[16];
    std::memset(text, '#', sizeof text);
    int length = -1;

    EXPECT_EQ(BeschreibungsZeilenKopieren(c.capacity, &length, text, c.count, 80, table.lines[0]), 0);
    EXPECT_EQ(std::string(text), c.text);
    EXPECT_EQ(length, c.length);
    EXPECT_EQ(text[c.capacity], '#') << "wrote beyond the capacity";
}

// The capacity includes the terminator: both lines take 7 characters and need 8 bytes, so capacity
// 7 keeps just the first line.
INSTANTIATE_TEST_SUITE_P(Capacities, PackingTest,
                         testing::Values(PackCase{10, 2, "abc\nde\n", 7}, PackCase{7, 2, "abc\n", 4},
                                         PackCase{4, 2, "", 0}, PackCase{10, 0, "", 0}, PackCase{10, -3, "", 0},
                                         PackCase{8, 2, "abc\nde\n", 7}),
                         [](const testing::TestParamInfo<PackCase>& info) {
                             // Test names may not contain a minus sign, and the suffix keeps count
                             // −3 apart from count 0.
                             return "Capacity" + std::to_string(info.param.capacity) + "Count" +
                                    std::to_string(info.param.count < 0 ? 0 : info.param.count) +
                                    (info.param.count < 0 ? "Negative" : "");
                         });

TEST(BeschreibungsZeilenKopieren, ACapacityBelowOneWritesNothing)
{
    const LineTable table;
    char text[4] = {'#', '#', '#', '#'};
    int length = -1;

    EXPECT_EQ(BeschreibungsZeilenKopieren(0, &length, text, 2, 80, table.lines[0]), 0);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(std::string(text, 4), "####");
}

TEST(BeschreibungsZeilenKopieren, ALineWithoutTerminatorEndsAtItsSlot)
{
    // The full first slot is followed directly by 'e', so the slot width, not a zero byte, must
    // end it.
    char lines[2][4] = {{'a', 'b', 'c', 'd'}, {'e', '\0', 'x', 'x'}};
    char text[16];
    int length = 0;

    BeschreibungsZeilenKopieren(16, &length, text, 2, 4, lines[0]);
    EXPECT_EQ(std::string(text), "abcd\ne\n");
    EXPECT_EQ(length, 7);
}

}  // namespace

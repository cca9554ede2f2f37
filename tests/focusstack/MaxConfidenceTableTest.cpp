/*
 * Checks the per-pixel table that keeps the two highest confidences with their image numbers, and
 * its bounds-checked access.
 */
#include "focusstack/MaxConfidenceTable.h"

#include <gtest/gtest.h>

namespace Kandolib {
namespace {

bool operator==(const MaxConfidenceCell& a, const MaxConfidenceCell& b)
{
    return a.first == b.first && a.second == b.second && a.firstIndex == b.firstIndex && a.secondIndex == b.secondIndex;
}

TEST(MaxConfidenceTable, TheStrictUpdateRule)
{
    CMaxConfidenceTable table;
    table.Init(3, 2);
    MaxConfidenceCell* cell = table.At(2, 1);
    ASSERT_NE(cell, nullptr);
    struct Step {
        float y;
        MaxConfidenceCell after;
    };
    // The second 4 only ties and so takes second place. 6 moves the 4 of image 0 down to second, 1
    // beats neither value, and 5 replaces the second only.
    const Step steps[] = {{4, {4, 0, 0, 0}}, {4, {4, 4, 0, 1}}, {6, {6, 4, 2, 0}}, {1, {6, 4, 2, 0}}, {5, {6, 5, 2, 4}}};
    for (int32_t i = 0; i < 5; ++i) {
        cell->Update(steps[i].y, i);
        EXPECT_TRUE(*cell == steps[i].after) << "image " << i;
    }
    EXPECT_TRUE(*table.At(0, 0) == (MaxConfidenceCell{0, 0, 0, 0}));
    // Column 2 of row 1 at width 3 is cell 1 × 3 + 2 = 5.
    EXPECT_EQ(&table.Cells()[5], cell) << "row order";
}

TEST(MaxConfidenceTable, AtIsNullOutside)
{
    CMaxConfidenceTable table;
    EXPECT_EQ(table.At(0, 0), nullptr);
    table.Init(4, 3);
    EXPECT_EQ(table.At(4, 0), nullptr);
    EXPECT_EQ(table.At(0, 3), nullptr);
    // A negative column arrives as a huge unsigned one.
    EXPECT_EQ(table.At(static_cast<uint32_t>(-1), 0), nullptr);
    EXPECT_NE(table.At(3, 2), nullptr);
    table.Clear();
    EXPECT_EQ(table.GetWidth(), 0u);
    EXPECT_EQ(table.At(0, 0), nullptr);
}

} // namespace
} // namespace Kandolib

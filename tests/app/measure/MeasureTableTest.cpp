#include "app/measure/MeasureTable.h"

#include <gtest/gtest.h>

namespace {

// Rows are told apart by the form they belong to; these stand for forms.
Form* FormNo(int n)
{
    return reinterpret_cast<Form*>(static_cast<std::intptr_t>(0x1000 * n));
}

const std::string kHeader = "ID\tType\tParam. 1\tValue 1\tParam. 2\tValue 2\tParam. 3\tValue 3\tParam. 4\tValue 4\t\r\n";

TEST(MeasureTable, ClipboardTextEndsEveryCellWithATabAndEveryLineWithCrLf)
{
    MeasureTable table;
    EXPECT_EQ(table.ClipboardText(), kHeader);
    table.AddItem(1, FormNo(1), "Line", 21, false);
    table.SetItemText(1, FormNo(1), 1, "Length");
    const float values[] = {12.5f, 0.000012f};
    table.SetItemValues(1, FormNo(1), values);
    EXPECT_EQ(table.ClipboardText(), kHeader + "1\tLine\tLength\t12.5\t\t1.2E-05\t\t\t\t\t\r\n");
}

TEST(MeasureTable, RowsAreFoundFromTheStartDownwards)
{
    MeasureTable table;
    for (int n = 1; n <= 3; ++n)
        table.AddItem(n, FormNo(n), "Line", 21, false);
    // Form 2's row lies below the start: found and renumbered.
    table.SetItemId(3, FormNo(2));
    EXPECT_EQ(table.Rows()[1].cells[0], "3");
    // Form 3's row (index 2) lies at or above start 2: not found, nothing changes.
    table.SetItemId(2, FormNo(3));
    EXPECT_EQ(table.Rows()[2].cells[0], "3");
    EXPECT_EQ(table.FindRow(2, FormNo(3)), -1);
    table.SelectItem(3, FormNo(1), true);
    EXPECT_TRUE(table.Rows()[0].selected);
    // Pairs outside 1..4 and values beyond the fourth are dropped.
    table.SetItemText(3, FormNo(1), 5, "x");
    const float five[] = {1, 2, 3, 4, 5};
    table.SetItemValues(3, FormNo(1), five);
    EXPECT_EQ(table.Rows()[0].cells[9], "4");
}

} // namespace

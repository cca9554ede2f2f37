// The numeric edit fields' formats, parsing, range texts and validation without a window.
#include "app/util/NumericEditText.h"

#include <gtest/gtest.h>

namespace {

// Small values get two decimals, middle ones one, larger ones none. 9.96 already falls in the last
// group, so it shows as "10" and not "10.0". Negative values use the two-decimal form whatever
// their size.
TEST(EditDblValueTest, FormatsByMagnitude)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {{0.0, "0.00"}, {0.4, "0.40"}, {0.6, "0.6"}, {5.26, "5.3"}, {9.96, "10"},
                 {12.3, "12"},  {999.7, "1000"}, {1234.6, "1235"}, {-3.0, "-3.00"}};
    for (const auto& c : cases) {
        EditDblValue v;
        v.value = c.value;
        EXPECT_EQ(v.Format(), c.text) << c.value;
    }
}

TEST(EditDblValueTest, ReadsLeadingNumberAndTellsTheForm)
{
    EditDblValue v;
    v.value = 1.0;
    // Reading stops at the comma, so 5 is taken. The state tells whether the typed text equals
    // what Format would write for the value read: "5.50" gives 5.5, which is written "5.5", hence
    // kOtherForm.
    EXPECT_DOUBLE_EQ(v.GetValue("5,5"), 5.0);
    EXPECT_EQ(v.state, EditDblValue::kOtherForm);
    EXPECT_DOUBLE_EQ(v.GetValue("5.50"), 5.5);
    EXPECT_EQ(v.state, EditDblValue::kOtherForm);
    EXPECT_DOUBLE_EQ(v.GetValue("5.5"), 5.5);
    EXPECT_EQ(v.state, EditDblValue::kFormatted);
    // Text without a number leaves the last value in place.
    EXPECT_DOUBLE_EQ(v.GetValue("x"), 5.5);
    EXPECT_EQ(v.state, EditDblValue::kNotANumber);
    EXPECT_DOUBLE_EQ(v.GetValue("  +2.25e1 ms"), 22.5);
    EXPECT_DOUBLE_EQ(v.GetValue("-"), 22.5);
    EXPECT_EQ(v.state, EditDblValue::kNotANumber);
}

TEST(EditIntValueTest, DigitsRangeTextsAndPlaceholder)
{
    EditIntValue v;
    v.SetDigits(4);
    v.SetRange(10, 2000);
    EXPECT_EQ(v.format, "%04d");
    EXPECT_EQ(v.SetValue(42), "0042");
    // A negative value gives the placeholder even though it is below the minimum too, so that test
    // comes before the range texts.
    EXPECT_EQ(v.SetValue(-3), "????");
    EXPECT_EQ(v.SetValue(5), "(<10)");
    EXPECT_EQ(v.SetValue(2001), "(>2000)");
    // The three refused values left the last accepted one untouched.
    EXPECT_EQ(v.value, 42);
    v.SetDigits(0);
    v.SetRange(0, 99);
    EXPECT_EQ(v.format, "%d");
    // Without a fixed digit count the placeholder has three marks.
    EXPECT_EQ(v.placeholder, "???");
    EXPECT_EQ(v.SetValue(7), "7");
}

TEST(EditIntValueTest, ValidationClampsAndKeepsTheValueOfNoNumber)
{
    EditIntValue v;
    v.SetDigits(3);
    v.SetRange(0, 500);
    EXPECT_EQ(v.SetValue(7), "007");
    // Validate clamps to the range, stores the result and returns it formatted, ready to show in
    // the field.
    EXPECT_EQ(v.Validate("700"), "500");
    EXPECT_EQ(v.value, 500);
    EXPECT_EQ(v.Validate("abc"), "500");
    // The leading 12 is accepted and the trailing letter dropped.
    EXPECT_EQ(v.Validate("12x"), "012");
    // Only the first 15 characters are read; a number that does not fit an int is no number.
    EXPECT_EQ(v.GetValue("               9"), 12);
    EXPECT_EQ(v.GetValue("99999999999"), 12);
}

} // namespace

/*
 * Checks how an error object turns a code and a text into one stamped line, and that a C
 * translation unit sees the expected values for the public constants.
 */
#include "focusstack/ErrorMsg.h"

#include <gtest/gtest.h>

#include <cctype>

// Defined in a C source, so it needs C linkage here.
extern "C" int32_t DeptarisHeaderCodesFromC(int32_t which);

namespace Kandolib {
namespace {

TEST(ErrorMsg, AFreshMessageIsEmpty)
{
    EXPECT_EQ(CErrorMsg().GetMessage(), "");
}

TEST(ErrorMsg, SetStampsTheTimeAndNamesTheCode)
{
    CErrorMsg message;
    EXPECT_EQ(message.Set(4, "x"), 4);
    const std::string text = message.GetMessage();
    // '#' stands for any digit, so the test does not depend on the clock; other characters must
    // match exactly.
    const std::string form = "####-##-## ##:##:##; dpError 4 BADARG x";
    ASSERT_EQ(text.size(), form.size()) << text;
    for (size_t i = 0; i < form.size(); ++i) {
        EXPECT_TRUE(form[i] == '#' ? std::isdigit(static_cast<unsigned char>(text[i])) != 0 : text[i] == form[i]) << text;
    }
    EXPECT_EQ(message.Set(20, "y"), 20);
    const std::string unknown = message.GetMessage();
    EXPECT_EQ(unknown.substr(21), "dpError 20 UNKNOWN y") << "the second failure replaces the first";
    message.Set(-1, "z");
    EXPECT_EQ(message.GetMessage().substr(21), "dpError -1 UNKNOWN z");
    message.Set(13, "");
    EXPECT_EQ(message.GetMessage().substr(21), "dpError 13 INTERNALERROR ");
}

TEST(ErrorMsg, TheHeaderGivesCTheSameValues)
{
    // Fourteen result codes, then seven data types, which skip 3 and 7.
    const int32_t expected[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 1, 2, 4, 5, 6, 8, 9};
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(expected)); ++i) {
        EXPECT_EQ(DeptarisHeaderCodesFromC(i), expected[i]) << i;
    }
    // Outside the list the C side calls callback(1, 0); 1 > 0 is true, which gives -1.
    EXPECT_EQ(DeptarisHeaderCodesFromC(99), -1) << "the callback type answers a bool";
}

} // namespace
} // namespace Kandolib

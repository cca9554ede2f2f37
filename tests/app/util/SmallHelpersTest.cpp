/*
 * Independent helpers for matrices, points, string tables, ownership and text encoding are checked
 * with small hand-made inputs. The checks centre on the edges: unusable determinants, a point
 * without a direction, lists that must not be freed, and malformed UTF-8.
 */
#include "app/util/Geometry.h"
#include "app/util/StringTable.h"
#include "app/util/Unicode.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

TEST(InvertMatrix3x3, IdentityForSmallOrNegativeDeterminants)
{
    const double m[9] = {2, 0, 0, 0, 4, 0, 0, 0, 8};
    // The determinant is the caller's and is not computed from the matrix: m really has 64. Zero,
    // negative and tiny values give the identity, not an error.
    for (double det : {0.0, -2.0, 1e-7}) {
        double out[9] = {};
        InvertMatrix3x3(det, m, out);
        EXPECT_EQ(std::vector<double>(out, out + 9), (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1})) << det;
    }
    double out[9] = {};
    InvertMatrix3x3(64, m, out);
    EXPECT_EQ(std::vector<double>(out, out + 9), (std::vector<double>{0.5, 0, 0, 0, 0.25, 0, 0, 0, 0.125}));
    // Unlike the diagonal matrix, this one would expose a transposed result.
    const double a[9] = {1, 2, 0, 0, 1, 0, 0, 0, 1};
    InvertMatrix3x3(1.0000001, a, out);
    EXPECT_NEAR(out[1], -2.0, 1e-6);
}

TEST(RotatePoint, ScalesTurnsAndRounds)
{
    RotPointInt out;
    // The second argument is the new distance from the centre, not a factor: the point starts 3
    // away and ends 10 away, at (10, 4 + 10).
    RotatePoint(std::numbers::pi / 2, 10, {13, 4}, {10, 4}, out);
    EXPECT_EQ(out.x, 10);
    EXPECT_EQ(out.y, 14);
    RotatePoint(0, 2.5, {20, 0}, {0, 0}, out);
    // Halves round away from zero, in both directions.
    EXPECT_EQ(out.x, 3);
    RotatePoint(0, -2.5, {20, 0}, {0, 0}, out);
    EXPECT_EQ(out.x, -3);
    // A point on the centre has no direction, so it stays there whatever the length.
    RotatePoint(1.0, 50, {7, 7}, {7, 7}, out);
    EXPECT_EQ(out.x, 7);
    EXPECT_EQ(out.y, 7);
}

TEST(StringTable, StaticListAndOwnedArray)
{
    StringTableEntry list[] = {{1, 0, "one"}, {2, 0, "two"}, {-1, 0, nullptr}};
    StringTable table;
    StringTable::Init(table, list);
    // The closing -1 entry is counted too.
    EXPECT_EQ(table.count, 3);
    EXPECT_EQ(table.state, StringTable::kStatic);
    // The list lives on the stack, so Free must just let go of it and not delete it.
    StringTable::Free(table);
    EXPECT_EQ(table.list, nullptr);
    EXPECT_EQ(table.count, 0);

    // Array and text come from new[] and are not deleted in this test; kOwned hands them to the
    // table.
    auto* owned = new StringTableEntry[2];
    owned[0] = {7, 0, new char[4]{'a', 'b', 'c', 0}};
    owned[1] = {-1, 0, nullptr};
    table = {owned, 2, StringTable::kOwned};
    StringTable::Init(table, list);
    EXPECT_EQ(table.list, list);

    int value = 0;
    StoreInt(value, 42);
    EXPECT_EQ(value, 42);
    int* holder = new int[3];
    int* taken = TakeOwnership(holder);
    // The source pointer is nulled, which leaves a single owner.
    EXPECT_EQ(holder, nullptr);
    FreeArray(taken);
    EXPECT_EQ(taken, nullptr);
}

TEST(Unicode, RoundTripsAndReplacesIllFormed)
{
    const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(text)), text);
    EXPECT_EQ(WideToUtf8(Utf8ToWide(text)), text);
    // The first three characters take one unit each and the last a surrogate pair, 5 units for 10
    // bytes.
    EXPECT_EQ(Utf8ToUtf16(text).size(), 5u);
    EXPECT_EQ(Utf8ToWide("\xC3"), L"\xFFFD");
    // Each byte is replaced by itself: C0 cannot start a sequence and 80 is then a stray
    // continuation. The encoded surrogate below gives three marks in the same way.
    EXPECT_EQ(Utf8ToWide("\xC0\x80"), L"\xFFFD\xFFFD");
    EXPECT_EQ(Utf8ToWide("\xED\xA0\x80"), L"\xFFFD\xFFFD\xFFFD");
}

} // namespace

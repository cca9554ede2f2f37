/*
 * Checks the signal tables of the camera models: how they are built, searched and changed. A table
 * is one flat run of entries cut into rows of equal length, so most checks address an entry as row
 * times row length plus position. Tests first build a table for a model or create an empty one,
 * then change it and read the entries back. The last test covers small helper functions that need
 * no table.
 */
#include "driver/cameras/SignalSets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace vyk::driver {
namespace {

// The sizes are compared first, because the byte comparison runs over the length of the first span
// and would read past a shorter second one.
bool sameEntries(std::span<const SignalEntry> a, std::span<const SignalEntry> b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size_bytes()) == 0;
}

// A view into the table, not a copy. The row must exist, since the index is not checked here.
std::span<const SignalEntry> row(const SignalSetTable& table, int32_t r)
{
    return {table.Entry(r * table.EntriesPerRow()), static_cast<size_t>(table.EntriesPerRow())};
}

TEST(SignalSets, ModelsGetTheirDefaultRows)
{
    // Models 2 and 24 get 40 rows, the others two; the row length follows from the source row.
    const struct {
        int32_t model, rows;
        std::span<const SignalEntry> source;
    } cases[] = {{2, 40, SignalRowA()}, {24, 40, SignalRowA()}, {3, 2, SignalRowA()}, {7, 2, SignalRowA()},
                 {10, 2, SignalRowB()}, {22, 2, SignalRowC()}, {23, 2, SignalRowC()}};
    for (const auto& c : cases) {
        SignalSetTable table;
        table.BuildForModel(c.model);
        ASSERT_EQ(table.Rows(), c.rows) << c.model;
        ASSERT_EQ(table.EntriesPerRow(), int32_t(c.source.size())) << c.model;
        for (int32_t r = 0; r < c.rows; ++r) {
            EXPECT_TRUE(sameEntries(row(table, r), c.source)) << c.model << " row " << r;
            const SignalSet& header = table.GetRow(r);
            EXPECT_EQ(header.SequenceCount, table.EntriesPerRow());
            EXPECT_EQ(header.SequenceWord, 0);
            // Compares addresses: the row header must point into the table's own entries, not at a
            // copy.
            EXPECT_EQ(static_cast<const void*>(header.SequenceEntries[0]), table.Entry(r * table.EntriesPerRow()));
        }
    }
    // Built for a known model first, so the two rows can only remain if model 0 changes nothing.
    SignalSetTable kept;
    kept.BuildForModel(10);
    kept.BuildForModel(0);
    EXPECT_EQ(kept.Rows(), 2) << "another model leaves the table as it was";
}

TEST(SignalSets, CreateCopyRowAndRowsOutsideTheTable)
{
    SignalSetTable table;
    EXPECT_EQ(table.Create(0, 14), 7);
    EXPECT_EQ(table.Create(2, -1), 7);
    EXPECT_EQ(table.Rows(), 0);
    ASSERT_EQ(table.Create(2, 14), 0);
    // Six entries longer than a row. If the copy were not cut off, entry 14, the first of row 1,
    // would hold 99.
    std::vector<SignalEntry> twenty(20, SignalEntry{1, 1, 99, 1, 5, 0, 0});
    EXPECT_EQ(table.CopyRow(0, twenty), 0);
    EXPECT_EQ(table.Entry(13)->id, 99);
    EXPECT_EQ(table.Entry(14)->id, 0) << "only the row's 14 entries are copied";
    EXPECT_EQ(table.CopyRow(2, twenty), 8);
    EXPECT_EQ(table.CopyRow(-1, twenty), 8);

    // A row outside the table yields an all-zero header, and the same object for -1 and 2, so
    // callers get a valid reference either way.
    const SignalSet& outside = table.GetRow(-1);
    const SignalSet zero{};
    EXPECT_EQ(std::memcmp(&outside, &zero, sizeof zero), 0);
    EXPECT_EQ(&table.GetRow(2), &outside);
}

TEST(SignalSets, EntryModesMapToSettings)
{
    // Modes 1 and 2 keep their number, 3 to 5 become 5 to 7. Mode 0 switches the entry off, while
    // 6 and 9 leave it on with setting 0.
    const struct {
        int32_t mode, on, setting;
    } cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 1, 2}, {3, 1, 5}, {4, 1, 6}, {5, 1, 7}, {6, 1, 0}, {9, 1, 0}};
    SignalSetTable table;
    table.BuildForModel(3);
    for (const auto& c : cases) {
        *table.Entry(0) = SignalEntry{0, 1, 2, 2, 3, 4, 5};
        table.SetEntryMode(0, c.mode);
        EXPECT_EQ(table.Entry(0)->on, c.on) << c.mode;
        EXPECT_EQ(table.Entry(0)->setting, c.setting) << c.mode;
        EXPECT_EQ(table.Entry(0)->bit, 0);
        EXPECT_EQ(table.Entry(0)->word5, 0);
        EXPECT_EQ(table.Entry(0)->word6, 5) << "the seventh word is not touched";
    }
    // Two rows of 14 give indexes 0 to 27, so these two calls lie just outside on either side and
    // only have to return.
    table.SetEntryMode(-1, 4);
    table.SetEntryMode(28, 4);
}

TEST(SignalSets, SearchesStayInsideTheRow)
{
    SignalSetTable table;
    table.BuildForModel(3);  // two rows of A
    // Results are indexes into the whole table, not positions in the row: position 5 of row 1 is
    // 19.
    EXPECT_EQ(table.FindKindOne(1, 0, 14), 14 + 5);
    EXPECT_EQ(table.FindId(1, 20, 0, 14), 14 + 13);
    EXPECT_EQ(table.FindId(0, 2, 14, 21), -1) << "start at the row length";
    EXPECT_EQ(table.FindId(0, 2, -1, 14), -1);
    EXPECT_EQ(table.FindId(0, 2, 3, 3), -1);
    // Row 1's first id 2 sits right behind row 0: an end of 21 must not reach it.
    EXPECT_EQ(table.FindId(0, 2, 1, 21), -1);
    // Row 1 starts at 14, so an end of 21 would reach index 35, beyond the 28 entries.
    EXPECT_EQ(table.FindId(1, 2, 1, 21), -1) << "nothing past the table either";
    EXPECT_EQ(table.FindId(2, 2, 0, 14), -1);
}

TEST(SignalSets, ApplySetsModeValuesAndBitsOfTheRow)
{
    SignalSetTable table;
    table.BuildForModel(3);
    // Row 1 gets bits 0 and 2 set, mode 4, and three values for its kind-1 entries in order. Mode
    // 4 becomes setting 6, as in the mode table above.
    ASSERT_EQ(table.Apply(3, 1, 0b101, 4, {7, 8, 0}), 0);
    const SignalEntry* r1 = table.Entry(14);
    EXPECT_EQ(r1[0].setting, 6) << "first kind-2 entry gets the mode";
    EXPECT_EQ(r1[5].setting, 7);
    EXPECT_EQ(r1[8].setting, 8) << "the second kind-1 entry gets values[1]";
    EXPECT_EQ(r1[8].on, 1);
    EXPECT_EQ(r1[12].on, 0) << "values[2] = 0 switches the third off";
    EXPECT_EQ(r1[0].bit, 1) << "id 2: bit 0";
    EXPECT_EQ(r1[4].bit, 0) << "id 6: bit 1";
    EXPECT_EQ(r1[7].bit, 1) << "id 11: bit 2";
    EXPECT_TRUE(sameEntries(row(table, 0), SignalRowA())) << "row 0 untouched";

    SignalSetTable c;
    c.BuildForModel(22);
    c.Apply(22, 0, 0, 3, {4, 0, 9});
    EXPECT_EQ(c.Entry(4)->setting, 5);
    EXPECT_EQ(c.Entry(9)->setting, 4);
    EXPECT_EQ(c.Entry(12)->on, 0);
    // Rows of this model have 21 entries, so position 11 of row 1 is index 32.
    c.SetId11Value(22, 1, 33);
    EXPECT_EQ(c.Entry(21 + 11)->setting, 33);
    EXPECT_EQ(c.Entry(21 + 11)->on, 1);
}

TEST(SignalSets, RunModesSwitchEntriesZeroSixAndSeven)
{
    const struct {
        int32_t runMode;
        int32_t on0, set0, on6, set6, on7;
    } cases[] = {{0, 0, 0, 0, 0, 1}, {5, 0, 0, 0, 0, 1}, {6, 1, 6, 1, 5, 0}, {7, 1, 5, 1, 6, 0}};
    for (const auto& c : cases) {
        SignalSetTable table;
        table.BuildForModel(3);
        // Switched on beforehand to tell "left alone" from "switched off": run mode 0 keeps the 1,
        // run mode 5 clears it.
        table.Entry(0)->on = 1;
        table.ApplyRunMode(0, c.runMode);
        const SignalEntry* e = table.Entry(0);
        // Run mode 0 is the exception to the on0 column.
        EXPECT_EQ(e[0].on, c.runMode == 0 ? 1 : c.on0) << c.runMode;
        EXPECT_EQ(e[0].setting, c.set0) << c.runMode;
        EXPECT_EQ(e[6].on, c.on6) << c.runMode;
        EXPECT_EQ(e[6].setting, c.set6) << c.runMode;
        EXPECT_EQ(e[7].on, c.on7) << c.runMode;
    }
}

TEST(SignalSets, SharedPredicates)
{
    EXPECT_FALSE(IsColorCameraType(21));
    EXPECT_FALSE(IsColorCameraType(3));
    EXPECT_TRUE(IsColorCameraType(6));
    EXPECT_EQ(AcquisitionStateFromRunMode(3), 2);
    EXPECT_EQ(AcquisitionStateFromRunMode(4), 0);
    EXPECT_EQ(AcquisitionStateFromRunMode(8), 0);
    EXPECT_EQ(AcquisitionStateFromRunMode(6), 6);
    EXPECT_TRUE(IsContinuousState(1));
    EXPECT_TRUE(IsContinuousState(5));
    EXPECT_FALSE(IsContinuousState(2));
    EXPECT_EQ(ReadoutSpeedIndex(4, false), 1);
    EXPECT_EQ(ReadoutSpeedIndex(1, false), 1);
    EXPECT_EQ(ReadoutSpeedIndex(0, true), 0);
    // The flag changes the answer for the same speed: 2 gives 1 with it and 0 without.
    EXPECT_EQ(ReadoutSpeedIndex(2, true), 1);
    EXPECT_EQ(ReadoutSpeedIndex(2, false), 0);
    LumxProcessingParameters parameters{};
    EXPECT_FALSE(HasDefectTable(&parameters));
    // The second number decides: {3, 0} counts as no table, {3, 1} as one.
    int32_t table[2] = {3, 0};
    parameters.DefectData = table;
    EXPECT_FALSE(HasDefectTable(&parameters));
    table[1] = 1;
    EXPECT_TRUE(HasDefectTable(&parameters));
    EXPECT_FALSE(HasDefectTable(nullptr));
}

}  // namespace
}  // namespace vyk::driver

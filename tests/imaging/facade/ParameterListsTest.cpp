/*
 * Exercises the storing of the facade's parameter sets in a ProzessPrmListe2 and the loading back,
 * in memory and through a list file. ExportParameterSatz copies one set and its name into a record
 * keyed by {0, set id, number}, and ImportParameterSatz finds that key again and writes the values
 * into the set and the objects it configures. The tests therefore export or build a record first,
 * change the facade, then import and look at both sides. Each test begins with an empty list of
 * its own.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FacadeFixture.h"
#include "imaging/base/ProzessPrmListe2.h"
#include "tests/support/TempFolder.h"

namespace {

class ParameterListsTest : public FacadeTest {
protected:
    // Returns the key integers of the record at a position. A failed lookup is reported but does
    // not stop the test, so the comparison in the caller still runs.
    std::vector<int> Keys(int position)
    {
        ProzessPrm record;
        EXPECT_EQ(list.GetPrmAt(position, record), 0);
        return std::vector<int>(record.oPrm, record.oPrm + record.oPrmLen);
    }

    ProzessPrmListe2 list;
};

TEST_F(ParameterListsTest, ExportingTwiceUnderOneNumberLeavesOneRecordAtTheFront)
{
    int ints[9] = {1, 0, 2000, 100, 2, 1, 100, 1, 3};
    double doubles[1] = {0.75};
    facade.SetParameter(2000, ints, doubles);
    facade.SetParameterName(2000, "Tiles");
    facade.ExportParameterSatz(1999, 4, &list);
    facade.ExportParameterSatz(2000, 4, &list);
    facade.ExportParameterSatz(2000, 4, &list);
    // Three exports leave two records: the second export of 2000 under number 4 replaces the
    // first. The newer key stands in front of 1999.
    ASSERT_EQ(list.count, 2);
    EXPECT_EQ(Keys(0), (std::vector<int>{0, 2000, 4}));
    EXPECT_EQ(Keys(1), (std::vector<int>{0, 1999, 4}));

    ProzessPrm record;
    list.GetPrmAt(0, record);
    EXPECT_STREQ(record.name, "Tiles");
    EXPECT_EQ(std::vector<int>(record.iPrm, record.iPrm + record.iPrmLen), std::vector<int>(ints, ints + 9));
    ASSERT_EQ(record.dPrmLen, 1);
    EXPECT_EQ(record.dPrm[0], 0.75);
}

TEST_F(ParameterListsTest, AnUnnamedSetIsStoredAtTheFreeLengthsWithZerosBeyondItsValues)
{
    // Two elements suffice because set 8001 takes just its first two integers. A set that uses
    // more would read past this array.
    int ints[2] = {3, 4};
    facade.SetParameter(8001, ints, nullptr);
    facade.ExportParameterSatz(8001, 1, &list);
    ProzessPrm record;
    ASSERT_EQ(list.GetPrmAt(0, record), 0);
    ASSERT_EQ(record.iPrmLen, 40);
    ASSERT_EQ(record.dPrmLen, 20);
    EXPECT_EQ(record.iPrm[0], 3);
    EXPECT_EQ(record.iPrm[1], 4);
    EXPECT_EQ(record.iPrm[2], 0);
    EXPECT_EQ(record.iPrm[39], 0);
    EXPECT_STREQ(record.name, "ID_UNBEKANNT_PRM");
}

TEST_F(ParameterListsTest, AStoredNameIsCutTo239Characters)
{
    // The facade itself keeps 258 characters, so this name reaches the export whole and the cut to
    // 239 comes from the record.
    const std::string longName(258, 'k');
    facade.SetParameterName(1, longName.c_str());
    facade.ExportParameterSatz(1, 0, &list);
    ProzessPrm record;
    list.GetPrmAt(0, record);
    EXPECT_EQ(std::strlen(record.name), 239u);
}

TEST_F(ParameterListsTest, ImportingANumberTheListLacksLeavesTheSetAsItWas)
{
    facade.ExportParameterSatz(13001, 1, &list);
    int ints[1] = {9};
    double doubles[3] = {1.0, 2.0, 3.0};
    facade.SetParameter(13001, ints, doubles);
    // SetParameter raised the flag, so it is cleared here to show whether an import touches the
    // set.
    facade.satz13001.changed = false;
    facade.ImportParameterSatz(13001, 2, &list);
    EXPECT_EQ(facade.satz13001.ints[0], 9);
    EXPECT_EQ(facade.satz13001.doubles[2], 3.0);
    EXPECT_FALSE(facade.satz13001.changed);

    // Number 1 still holds the defaults exported before the change, so int[0] goes from 9 back to
    // 7 and the flag rises.
    facade.ImportParameterSatz(13001, 1, &list);
    EXPECT_EQ(facade.satz13001.ints[0], 7);
    EXPECT_EQ(facade.satz13001.doubles[1], 197.5);
    EXPECT_TRUE(facade.satz13001.changed);
}

TEST_F(ParameterListsTest, ImportTakesTheNameAndHandsTheValuesOn)
{
    const int key[3] = {0, 4001, 7};
    const int ints[8] = {10, 20, 30, 40, 50, 60, 70, 80};
    ProzessPrm record;
    record.Init(3, key, 8, ints, 0, nullptr, "Sieve");
    list.AddPrm(record);
    facade.ImportParameterSatz(4001, 7, &list);
    char name[259] = {};
    facade.GetParameterName(4001, name);
    EXPECT_STREQ(name, "Sieve");
    EXPECT_EQ(facade.satz4001.ints[7], 80);
    const RGBMoireFilter007& filter = facade.moireFilter007;
    // The filter takes the second half of the eight integers, indices 4 to 7.
    EXPECT_EQ(std::vector<int>({filter.orthogonalInner, filter.orthogonalOuter, filter.diagonalInner,
                                filter.diagonalOuter}),
              std::vector<int>({50, 60, 70, 80}));
}

// A record from a file can be shorter or longer than the set: only the set's lengths are read,
// and the positions the record lacks keep their values.
TEST_F(ParameterListsTest, ARecordOfOtherLengthsIsReadWithinBothBounds)
{
    const int key[3] = {0, 6001, 1};
    const int shortInts[2] = {31, 32};
    ProzessPrm record;
    record.Init(3, key, 2, shortInts, 0, nullptr, "short");
    list.AddPrm(record);
    // Written directly, so the value differs from the default 1 and its survival shows that the
    // two-integer record stopped at index 1.
    facade.satz6001.ints[2] = 33;
    facade.ImportParameterSatz(6001, 1, &list);
    EXPECT_EQ(facade.satz6001.ints[0], 31);
    EXPECT_EQ(facade.satz6001.ints[1], 32);
    EXPECT_EQ(facade.satz6001.ints[2], 33);

    const int otherKey[3] = {0, 2000, 1};
    // Set 2000 has 9 integers and 1 double, so index 8 takes the 6 while index 9 and the second
    // double must stay zero.
    std::vector<int> many(500, 6);
    std::vector<double> manyDoubles(500, 0.5);
    record.Init(3, otherKey, 500, many.data(), 500, manyDoubles.data(), "long");
    list.AddPrm(record);
    facade.ImportParameterSatz(2000, 1, &list);
    EXPECT_EQ(facade.satz2000.ints[8], 6);
    EXPECT_EQ(facade.satz2000.ints[9], 0);
    EXPECT_EQ(facade.satz2000.doubles[0], 0.5);
    EXPECT_EQ(facade.satz2000.doubles[1], 0.0);
}

TEST_F(ParameterListsTest, TheProgressCallbackIsNeitherStoredNorLoaded)
{
    facade.monitor.SetCountMsg([](int, int) { return 0; });
    facade.ExportParameterSatz(1002, 0, &list);
    EXPECT_EQ(list.count, 0);

    const int key[3] = {0, 1002, 0};
    const int ints[3] = {0x1234, 0, 5};
    ProzessPrm record;
    record.Init(3, key, 3, ints, 0, nullptr, "callback");
    list.AddPrm(record);
    AblaufUeberwachung::CountMsg before = facade.monitor.countMsg;
    // The record exists under the requested key, yet the callback pointer stays and the interval
    // reads 100, not a value from the record.
    facade.ImportParameterSatz(1002, 0, &list);
    EXPECT_EQ(facade.monitor.countMsg, before);
    EXPECT_EQ(facade.monitor.callbackInterval, 100);
}

TEST_F(ParameterListsTest, RemovingAndListingNumbersGoByTheFirstTwoKeys)
{
    facade.ExportParameterSatz(1, 3, &list);
    facade.ExportParameterSatz(251, 3, &list);
    facade.ExportParameterSatz(1, 8, &list);
    facade.ExportParameterSatz(1, 5, &list);
    const int shortKey[2] = {0, 1};
    ProzessPrm record;
    record.Init(2, shortKey, 0, nullptr, 0, nullptr, "two keys");
    list.AddPrm(record);

    int numbers[8] = {};
    int count = -1;
    // Exports go to the front, so the numbers come back newest first: 5, 8, 3. The record of set
    // 251 and the one without a third key are left out.
    facade.GetParameterSatzNummern(1, 8, &count, numbers, &list);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(std::vector<int>(numbers, numbers + 3), (std::vector<int>{5, 8, 3}));
    // The count is limited to the capacity of 2, although three numbers match.
    facade.GetParameterSatzNummern(1, 2, &count, numbers, &list);
    EXPECT_EQ(count, 2);

    facade.EntferneParameterSatz(1, 8, &list);
    facade.GetParameterSatzNummern(1, 8, &count, numbers, &list);
    EXPECT_EQ(count, 2);
    // Of five records only the one keyed {0, 1, 8} goes.
    EXPECT_EQ(list.count, 4);

    // A null list is accepted: the export does nothing and the listing answers a count of 0.
    facade.ExportParameterSatz(1, 0, nullptr);
    facade.GetParameterSatzNummern(1, 8, &count, numbers, nullptr);
    EXPECT_EQ(count, 0);
}

// Everything of the thirteen sets travels through a list file to a fresh facade.
TEST_F(ParameterListsTest, StoredSetsTravelThroughAFileToAnotherFacade)
{
    const std::vector<int> ids = {1999, 1, 251, 501, 2000, 4001, 7001, 5001, 6001, 11001, 18001, 19001, 20001};
    for (const int id : ids) {
        // Filled to 40 and 20, the longest lengths a set can answer, so one pair of arrays serves
        // every id.
        int ints[40];
        double doubles[20];
        for (int i = 0; i < 40; ++i)
            ints[i] = id + i;
        for (int i = 0; i < 20; ++i)
            doubles[i] = id / 7.0 + i * 0.125;
        facade.SetParameter(id, ints, doubles);
        facade.SetParameterName(id, ("set_" + std::to_string(id)).c_str());
    }
    facade.ExportParameterSaetze(&list, 12);
    EXPECT_EQ(list.count, 13);
    vyk::test::TempFolder folder;
    ASSERT_EQ(list.Speichern(folder.path().string(), "sets.txt"), 0);

    ProzessPrmListe2 loaded;
    ASSERT_EQ(loaded.Laden(folder.path().string(), "sets.txt"), 0);
    // A new facade holds defaults and default names, so matching values can only have come through
    // the file.
    std::unique_ptr<ZaleqInterpolationsInterface> other(CreateZaleqInterpolationsInterface(16383));
    other->ImportParameterSaetze(&loaded, 12);

    for (const int id : ids) {
        SCOPED_TRACE(id);
        int expectedInts[40] = {};
        double expectedDoubles[20] = {};
        int ints[40] = {};
        double doubles[20] = {};
        // The comparison uses what the first facade reads back, not what was written, because a
        // set may change its input: int[2] of set 1 is a switch and reads 1 after 3 was written.
        facade.GetParameter(id, expectedInts, expectedDoubles);
        other->GetParameter(id, ints, doubles);
        EXPECT_EQ(std::vector<int>(ints, ints + 40), std::vector<int>(expectedInts, expectedInts + 40));
        // The doubles have endless decimals, such as 1 / 7.0, and the tolerance is half a unit in
        // the sixth decimal place.
        for (int i = 0; i < 20; ++i)
            EXPECT_NEAR(doubles[i], expectedDoubles[i], 5e-7);
        char name[259] = {};
        other->GetParameterName(id, name);
        EXPECT_EQ(std::string(name), "set_" + std::to_string(id));
    }
}

}  // namespace

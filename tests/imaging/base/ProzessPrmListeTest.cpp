#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "imaging/base/ProzessPrmListe2.h"

namespace {

ProzessPrm Record(std::vector<int> keys, std::vector<int> ints = {}, std::vector<double> doubles = {},
                  const char* name = "P")
{
    ProzessPrm record;
    record.Init(static_cast<int>(keys.size()), keys.data(), static_cast<int>(ints.size()), ints.data(),
                static_cast<int>(doubles.size()), doubles.data(), name);
    return record;
}

std::vector<std::string> Names(ProzessPrmListe2& list)
{
    std::vector<std::string> names;
    for (const ProzessPrmKnoten* node = list.first; node; node = node->next)
        names.emplace_back(node->record.name);
    return names;
}

std::vector<int> Keys(const ProzessPrm& record)
{
    return std::vector<int>(record.oPrm, record.oPrm + record.oPrmLen);
}

// Links run both ways and match the count.
void ExpectConsistent(const ProzessPrmListe2& list)
{
    int n = 0;
    const ProzessPrmKnoten* previous = nullptr;
    for (const ProzessPrmKnoten* node = list.first; node; node = node->next, ++n) {
        EXPECT_EQ(node->previous, previous);
        previous = node;
    }
    EXPECT_EQ(n, list.count);
}

}  // namespace

TEST(ProzessPrm, DeepCopiesAndCutNames)
{
    ProzessPrm record = Record({1, 2}, {3}, {4.5}, "Rec");
    ProzessPrm copy(record);
    EXPECT_NE(copy.oPrm, record.oPrm);
    EXPECT_EQ(Keys(copy), (std::vector<int>{1, 2}));
    const ProzessPrm& self = copy;
    copy = self;
    EXPECT_EQ(copy.Init(copy), 0);
    EXPECT_STREQ(copy.name, "Rec");
    EXPECT_EQ(copy.dPrm[0], 4.5);

    const std::string longName(300, 'n');
    record.Init(0, nullptr, 0, nullptr, 0, nullptr, longName.c_str());
    EXPECT_EQ(std::strlen(record.name), 255u);
    EXPECT_NE(record.oPrm, nullptr);

    record.CreateOPrm(3);
    EXPECT_EQ(Keys(record), (std::vector<int>{0, 0, 0}));
    int k = 0, i = 0, d = 0;
    copy.GetLen(k, i, d);
    EXPECT_EQ(k, 2);
    int keys[2], ints[1];
    double doubles[1];
    char name[256];
    copy.GetPrm(keys, ints, doubles, name);
    EXPECT_EQ(keys[1], 2);
    EXPECT_STREQ(name, "Rec");
    EXPECT_EQ(copy.Clear(), 0);
    EXPECT_EQ(copy.oPrm, nullptr);
}

TEST(ProzessPrm, GreaterThanOComparesTheSharedKeys)
{
    EXPECT_TRUE(Record({2, 1}).GreaterThanO(Record({1, 5})));
    EXPECT_FALSE(Record({1, 2}).GreaterThanO(Record({1, 5})));
    EXPECT_FALSE(Record({1, 5, 9}).GreaterThanO(Record({1, 5})));
    EXPECT_FALSE(Record({}).GreaterThanO(Record({1})));
}

TEST(ProzessPrmListe, AddFrontInsertAfterPosition)
{
    ProzessPrmListe2 list;
    list.AddPrm(Record({1}, {}, {}, "A"));
    list.AddPrm(Record({1}, {}, {}, "B"));
    list.AddPrm(Record({1}, {}, {}, "C"));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"C", "B", "A"}));
    list.InsertPrm(0, Record({1}, {}, {}, "D"));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"C", "D", "B", "A"}));
    list.InsertPrm(7, Record({1}, {}, {}, "E"));
    list.InsertPrm(-1, Record({1}, {}, {}, "F"));
    list.InsertPrm(4, Record({1}, {}, {}, "G"));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"F", "C", "D", "B", "A", "G", "E"}));
    ExpectConsistent(list);

    ProzessPrm out;
    EXPECT_EQ(list.GetPrmAt(2, out), 0);
    EXPECT_STREQ(out.name, "D");
    EXPECT_EQ(list.GetPrmAt(7, out), 1);
    EXPECT_EQ(list.SetPrmAt(0, Record({9}, {}, {}, "H")), 0);
    EXPECT_EQ(list.FindPrmByName("H", out), 0);
    EXPECT_EQ(list.FindPrmByName("Z", out), 1);
    EXPECT_EQ(list.DeletePrmByName("D"), 0);
    EXPECT_EQ(list.DeletePrmAt(list.count), 1);
    EXPECT_EQ(list.DeletePrmAt(5), 0);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"H", "C", "B", "A", "G"}));
    ExpectConsistent(list);
    EXPECT_EQ(list.DeleteAll(), 0);
    EXPECT_EQ(list.DeleteFirst(), 1);
    EXPECT_EQ(list.first, nullptr);
}

TEST(ProzessPrmListe, FindByKeyPrefix)
{
    ProzessPrmListe2 list;
    list.AddPrm(Record({0, 2000, 1, 5}, {}, {}, "long"));
    list.AddPrm(Record({0, 2000}, {}, {}, "short"));
    const int key[] = {0, 2000, 1};
    ProzessPrm out;
    EXPECT_EQ(list.FindPrmByKey(3, key, out), 0);
    EXPECT_STREQ(out.name, "long");
    EXPECT_EQ(list.FindPrmByKey(0, key, out), 0);
    EXPECT_STREQ(out.name, "short");
    const int missing[] = {1};
    EXPECT_EQ(list.FindPrmByKey(1, missing, out), 1);
    EXPECT_EQ(list.DeletePrmByKey(3, key), 0);
    EXPECT_EQ(list.count, 1);
    EXPECT_EQ(list.DeletePrmByKey(3, key), 1);
}

TEST(ProzessPrmListe, SortIsStableAdjacentExchange)
{
    ProzessPrmListe2 list;
    EXPECT_EQ(list.SortPrm(), 1);
    for (auto [keys, name] : std::vector<std::pair<std::vector<int>, const char*>>{
             {{1, 2}, "x"}, {{1, 5}, "y"}, {{2, 1}, "z"}, {{1, 2}, "w"}})
        list.AddPrm(Record(keys, {}, {}, name));
    EXPECT_EQ(list.SortPrm(), 0);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"w", "x", "y", "z"}));
    ExpectConsistent(list);
    EXPECT_EQ(Keys(list.first->record), (std::vector<int>{1, 2}));
}

namespace {

class GridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int a : {400, 200, 100})
            for (int b : {100, 50, 0})
                list.AddPrm(Record({a, b}, {a + b}, {0.5 * a}));
        list.AddPrm(Record({150}, {}, {}, "one key"));
        list.SortPrm();
    }

    // The keys the lookup found, or its result when it failed.
    std::vector<int> Lookup(int (ProzessPrmListe2::*find)(int, int, ProzessPrm&), int a, int b)
    {
        ProzessPrm out;
        const int result = (list.*find)(a, b, out);
        return result == 0 ? Keys(out) : std::vector<int>{result};
    }

    ProzessPrmListe2 list;
};

}  // namespace

TEST_F(GridTest, NeighbourLookups)
{
    using L = ProzessPrmListe2;
    struct Case {
        int a, b;
        std::vector<int> ll, lh, hl, hh;
    };
    const Case cases[] = {
        {150, 25, {100, 0}, {100, 50}, {200, 0}, {200, 50}},
        {200, 25, {200, 0}, {200, 50}, {200, 0}, {200, 50}},
        {50, 25, {-1}, {-1}, {100, 0}, {100, 50}},
        {500, 25, {400, 0}, {400, 50}, {-1}, {-1}},
        {150, 150, {100, 100}, {-2}, {200, 100}, {-2}},
        {150, -5, {-2}, {100, 0}, {-2}, {200, 0}},
        {150, 50, {100, 50}, {100, 50}, {200, 50}, {200, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ", " << c.b);
        EXPECT_EQ(Lookup(&L::FindPrmLowLow, c.a, c.b), c.ll);
        EXPECT_EQ(Lookup(&L::FindPrmLowHigh, c.a, c.b), c.lh);
        EXPECT_EQ(Lookup(&L::FindPrmHighLow, c.a, c.b), c.hl);
        EXPECT_EQ(Lookup(&L::FindPrmHighHigh, c.a, c.b), c.hh);
    }
    ProzessPrmListe2 empty;
    ProzessPrm out;
    EXPECT_EQ(empty.FindPrmHighHigh(1, 1, out), 1);
}

TEST_F(GridTest, NearestRecord)
{
    ProzessPrm out;
    EXPECT_EQ(list.GetNearestPrm(150, 60, out), 0);
    EXPECT_EQ(Keys(out), (std::vector<int>{100, 50}));
    EXPECT_EQ(list.GetNearestPrm(390, -100, out), 0);
    EXPECT_EQ(Keys(out), (std::vector<int>{400, 0}));

    ProzessPrmListe2 oneKeys;
    EXPECT_EQ(oneKeys.GetNearestPrm(1, 1, out), -1);
    oneKeys.AddPrm(Record({5}));
    EXPECT_EQ(oneKeys.GetNearestPrm(1, 1, out), -3);
}

TEST_F(GridTest, BilinearInterpolation)
{
    ProzessPrm out;
    EXPECT_EQ(list.InterpolatePrm(150, 25, out), 0);
    EXPECT_EQ(Keys(out), (std::vector<int>{150, 25}));
    EXPECT_EQ(out.iPrm[0], 175);
    EXPECT_DOUBLE_EQ(out.dPrm[0], 75.0);

    // Outside the grid a corner is copied unchanged.
    EXPECT_EQ(list.InterpolatePrm(50, 25, out), 0);
    EXPECT_EQ(Keys(out), (std::vector<int>{100, 50}));
    EXPECT_EQ(list.InterpolatePrm(500, 200, out), 0);
    EXPECT_EQ(Keys(out), (std::vector<int>{400, 100}));

    ProzessPrmListe2 empty;
    EXPECT_EQ(empty.InterpolatePrm(1, 1, out), -1);
}

TEST(ProzessPrmListe, TwoRecordInterpolation)
{
    ProzessPrmListe2 list;
    const ProzessPrm p = Record({10}, {3}, {1.0});
    const ProzessPrm q = Record({20}, {4}, {2.0});
    ProzessPrm out;
    EXPECT_EQ(list.ProzessPrmInterpolation(15, 0, p, q, out), 0);
    EXPECT_EQ(out.iPrm[0], 3);
    EXPECT_EQ(out.dPrm[0], 1.5);
    EXPECT_EQ(out.oPrm[0], 15);
    EXPECT_EQ(list.ProzessPrmInterpolation(25, 0, p, q, out), 0);
    EXPECT_EQ(out.iPrm[0], 4);
    EXPECT_EQ(out.oPrm[0], 25);
    EXPECT_EQ(list.ProzessPrmInterpolation(5, 0, q, p, out), 0);
    EXPECT_EQ(out.iPrm[0], 3);
    EXPECT_EQ(out.oPrm[0], 5);
    EXPECT_EQ(list.ProzessPrmInterpolation(12, 0, q, p, out), 0);
    EXPECT_EQ(out.iPrm[0], 3);
    EXPECT_DOUBLE_EQ(out.dPrm[0], 1.2);
    EXPECT_EQ(list.ProzessPrmInterpolation(99, 0, p, p, out), 0);
    EXPECT_EQ(out.oPrm[0], 99);

    EXPECT_EQ(list.ProzessPrmInterpolation(15, 0, p, Record({20}, {4, 5}), out), -1);
    EXPECT_EQ(list.ProzessPrmInterpolation(15, 1, p, q, out), -2);
    EXPECT_EQ(list.ProzessPrmInterpolation(15, 0, Record({}), Record({}), out), -1);
}

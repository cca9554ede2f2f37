/*
 * Checks a time table of 2000 slots that stores a time, a step number and a text under one shared
 * index. AddEintrag appends an entry stamped with the current time, AddTimeTable appends the
 * entries of another table, and the getters write their answer into the caller's variable. The
 * capacity tests matter most, since a full table behaves differently for single entries and for
 * merges.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "imaging/base/CTimeTable.h"

TEST(CTimeTable, MeasuresBetweenFirstAndLastEntry)
{
    auto table = std::make_unique<CTimeTable>();
    double value = -1;
    table->GetAktTime(value);
    EXPECT_EQ(value, 0.0);
    table->GetAktDifTime(value);
    EXPECT_EQ(value, 0.0);

    table->AddEintrag(0, "ParameterInitUndCheck");
    table->GetAktDifTime(value);
    // A lone entry is both first and last, so the difference is zero.
    EXPECT_EQ(value, 0.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    table->AddEintrag(1, "Schritt");
    double difference = 0, last = 0, second = 0;
    table->GetAktDifTime(difference);
    table->GetAktTime(last);
    table->GetTime(1, second);
    // Times are in milliseconds. The lower bound leaves half a millisecond of tolerance below the
    // sleep, the upper one allows for a busy machine.
    EXPECT_GE(difference, 4.5);
    EXPECT_LT(difference, 5000.0);
    EXPECT_EQ(second, last);
    table->GetTime(-1, value);
    EXPECT_EQ(value, 0.0);
    table->GetTime(2, value);
    EXPECT_EQ(value, 0.0);
    EXPECT_STREQ(table->names[0], "ParameterInitUndCheck");
}

TEST(CTimeTable, FullTableReplacesTheLastSlot)
{
    auto table = std::make_unique<CTimeTable>();
    for (int i = 0; i < 2500; ++i)
        table->AddEintrag(i, std::to_string(i).c_str());
    // At a count of 1999 an entry still goes into slot 1999, but the count stays. Entries 1999 to
    // 2499 thus overwrite one another there and the last one remains.
    EXPECT_EQ(table->count, 1999);
    EXPECT_EQ(table->stepNumbers[0], 0);
    EXPECT_EQ(table->stepNumbers[1998], 1998);
    EXPECT_EQ(table->stepNumbers[1999], 2499);
    EXPECT_STREQ(table->names[1999], "2499");
}

TEST(CTimeTable, MergeFillsToCapacity)
{
    auto table = std::make_unique<CTimeTable>();
    auto other = std::make_unique<CTimeTable>();
    for (int i = 0; i < 1990; ++i)
        table->AddEintrag(i, "a");
    for (int i = 0; i < 30; ++i)
        other->AddEintrag(100 + i, "b");
    table->AddTimeTable(*other);
    // Only ten slots are free, so entries 0 to 9 of the other table are taken and the remaining 20
    // dropped.
    EXPECT_EQ(table->count, 2000);
    EXPECT_EQ(table->stepNumbers[1990], 100);
    EXPECT_EQ(table->stepNumbers[1999], 109);
    EXPECT_EQ(table->times[1999], other->times[9]);
    // After a merge has filled the table, a single entry replaces slot 1999 and puts the count
    // back to 1999, which leaves room for one merged entry below.
    table->AddEintrag(7, "c");
    EXPECT_EQ(table->count, 1999);
    EXPECT_EQ(table->stepNumbers[1999], 7);
    table->AddTimeTable(*other);
    EXPECT_EQ(table->count, 2000);
}

TEST(CTimeTable, LongTextIsCut)
{
    auto table = std::make_unique<CTimeTable>();
    const std::string text(200, 'x');
    table->AddEintrag(0, text.c_str());
    EXPECT_EQ(std::strlen(table->names[0]), 79u);
    auto copy = std::make_unique<CTimeTable>(*table);
    EXPECT_EQ(copy->count, 1);
    EXPECT_STREQ(copy->names[0], table->names[0]);
}

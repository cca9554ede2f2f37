#include "app/measure/EditStates.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(EditStatesTest, NoEmptyReportsOnlyChangesOfEmptiness)
{
    // Each step: the text after a change -> the blank dropped, the message, emptiness after.
    const struct {
        const char* text;
        bool dropFirst;
        std::optional<int> message;
        bool empty;
    } steps[] = {
        {" ", true, std::nullopt, true},  // a blank typed into an empty edit: gone, nothing sent
        {"", false, std::nullopt, true},  // the edit after the blank was dropped
        {"a", false, 0, false},           // a letter: no longer empty
        {"ab", false, std::nullopt, false},
        {" ab", true, 1, true},           // a leading blank counts as empty until it is dropped
        {"ab", false, 0, false},
        {"", false, 1, true},             // deleted again
    };
    NoEmptyState state;
    for (const auto& s : steps) {
        const NoEmptyState::Step step = state.OnUpdate(QString::fromUtf8(s.text));
        EXPECT_EQ(step.dropFirst, s.dropFirst) << '"' << s.text << '"';
        EXPECT_EQ(step.message, s.message) << '"' << s.text << '"';
        EXPECT_EQ(state.IsEmpty(), s.empty) << '"' << s.text << '"';
    }
}

TEST(EditStatesTest, FloatParsesAsPercentFWithoutTheLocale)
{
    const struct {
        const char* text;
        float value;
    } cases[] = {
        {"1", 1.0f},       {"2.5", 2.5f},    {"  +0.25", 0.25f}, {"-3", -3.0f},  {"12.5mm", 12.5f},
        {".5", 0.5f},      {"1e3", 1000.0f}, {"", 0.0f},         {"abc", 0.0f},  {"-", 0.0f},
        {"1e39", 0.0f},    {"inf", 0.0f},    {"nan", 0.0f},      {"2,5", 2.0f},  {"+-1", 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatState::Parse(QString::fromUtf8(c.text)), c.value) << '"' << c.text << '"';
    // Only the first 32 characters are read: a 33rd digit is not part of the number.
    EXPECT_EQ(FloatState::Parse(QStringLiteral("0.") + QString(30, QLatin1Char('0')) + QStringLiteral("1")), 0.0f);
    EXPECT_GT(FloatState::Parse(QStringLiteral("0.") + QString(29, QLatin1Char('0')) + QStringLiteral("1")), 0.0f);
}

TEST(EditStatesTest, FloatReportsWhenTheValueBecomesOrStopsBeingPositive)
{
    const struct {
        const char* text;
        std::optional<int> message;
    } steps[] = {
        {"1", 1}, {"2", std::nullopt}, {"0", 0}, {"-1", std::nullopt}, {"x", std::nullopt},
        {"1e39", std::nullopt}, {"0.5", 1}, {"", 0},
    };
    FloatState state;
    EXPECT_TRUE(state.TakeLimitRequest()) << "the first change sets the limit";
    EXPECT_FALSE(state.TakeLimitRequest());
    for (const auto& s : steps)
        EXPECT_EQ(state.OnUpdate(QString::fromUtf8(s.text)), s.message) << '"' << s.text << '"';
}

} // namespace

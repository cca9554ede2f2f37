/*
 * Turns a text change of an edit into at most one message, given only when the text or number
 * crosses between its two states, so further typing stays silent.
 */
#include "app/measure/EditStates.h"

#include <charconv>
#include <cmath>
#include <string>

NoEmptyState::Step NoEmptyState::OnUpdate(const QString& text)
{
    Step step;
    step.dropFirst = !text.isEmpty() && text.front().isSpace();
    // A leading blank counts as empty even with text behind it.
    const bool empty = text.isEmpty() || step.dropFirst;
    if (empty != empty_) {
        empty_ = empty;
        step.message = empty ? 1 : 0;
    }
    return step;
}

std::optional<float> ScanFloat(const QString& text, int maxLength)
{
    const std::string bytes = text.left(maxLength).toStdString();
    const char* first = bytes.data();
    const char* last = first + bytes.size();
    while (first != last && (*first == ' ' || (*first >= '\t' && *first <= '\r')))
        ++first;
    // from_chars takes no plus sign, so it is skipped here, but not in "+-5", which has to fail.
    if (first != last && *first == '+' && (first + 1 == last || first[1] != '-'))
        ++first;
    float value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end == first || !std::isfinite(value))
        return std::nullopt;
    return value;
}

float FloatState::Parse(const QString& text)
{
    return ScanFloat(text, kReadLength).value_or(0.0f);
}

std::optional<int> FloatState::OnUpdate(const QString& text)
{
    const float value = Parse(text);
    std::optional<int> message;
    // Starting from 0, "5" gives 1, then "56" nothing and an empty text 0.
    if (value > 0 && !(last_ > 0))
        message = 1;
    else if (!(value > 0) && last_ > 0)
        message = 0;
    last_ = value;
    return message;
}

bool FloatState::TakeLimitRequest()
{
    if (limited_)
        return false;
    limited_ = true;
    return true;
}

/*
 * Converts between field texts and numbers, and keeps the last good value when a text cannot be
 * read. Both parsers strip blanks and one sign first, then leave the digits to from_chars, which
 * ignores the locale. The double value picks its decimals by size and records whether the text
 * read was already in that form. The integer value adds a range: Validate reads, clamps and then
 * shows through SetValue.
 */
#include "app/util/NumericEditText.h"

#include <algorithm>
#include <charconv>

namespace {

// The number's start after blanks, and whether a '-' was read; a '+' is skipped.
std::string_view SkipSign(std::string_view text, bool& negative)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                               text[i] == '\f' || text[i] == '\v'))
        ++i;
    negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    return text.substr(i);
}

} // namespace

bool ParseLeadingDouble(std::string_view text, double& out)
{
    bool negative = false;
    const std::string_view rest = SkipSign(text, negative);
    // A second sign has to be refused here: from_chars accepts a '-' itself, so "--5" would
    // otherwise come out as 5.
    if (rest.empty() || rest.front() == '-' || rest.front() == '+')
        return false;
    double v = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), v);
    // A number outside the range of double, such as "1e999", also ends here, and out keeps its old
    // content.
    if (error != std::errc() || end == rest.data())
        return false;
    out = negative ? -v : v;
    return true;
}

bool ParseLeadingInt(std::string_view text, int& out)
{
    bool negative = false;
    const std::string_view rest = SkipSign(text, negative);
    if (rest.empty() || rest.front() < '0' || rest.front() > '9')
        return false;
    // The sign is applied after reading, so the digits need a wider type: "-2147483648" is first
    // read as 2147483648, which an int cannot hold.
    long long v = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), v);
    if (error != std::errc())
        return false;
    v = negative ? -v : v;
    if (v < INT32_MIN || v > INT32_MAX)
        return false;
    out = static_cast<int>(v);
    return true;
}

std::string FormatFixed(double value, int width, int decimals)
{
    // The largest double has 309 digits before the point, which leaves room for a sign, the point
    // and 89 decimals.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    std::string text(buffer, result.ptr);
    if (static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
    return text;
}

std::string EditDblValue::Format() const
{
    // The rounded value picks the form, so 9.6 counts as 10 and gives "10", not "9.6", while 9.4
    // gives "9.4" and 0.4 gives "0.40". Negative values take the two-decimal form.
    const int a = static_cast<int>(value + 0.5);
    if (a >= 1000)
        return FormatFixed(value, 4, 0);
    if (a >= 100)
        return FormatFixed(value, 3, 0);
    if (a >= 10)
        return FormatFixed(value, 2, 0);
    if (a <= 0)
        return FormatFixed(value, 4, 2);
    return FormatFixed(value, 3, 1);
}

double EditDblValue::GetValue(const std::string& text)
{
    state = kFormatted;
    double v = 0;
    if (!ParseLeadingDouble(text, v)) {
        state = kNotANumber;
        return value;
    }
    value = v;
    // The comparison is by text, not by number: "5" sets the value to 5, but its own form is
    // "5.0", so the state becomes kOtherForm.
    if (text != Format())
        state = kOtherForm;
    return value;
}

void EditIntValue::SetDigits(int n)
{
    digits = n;
    if (n <= 0) {
        format = "%d";
        placeholder = "???";
    } else {
        format = "%0" + std::to_string(n) + "d";
        placeholder.assign(static_cast<size_t>(n), '?');
    }
}

void EditIntValue::SetRange(int minimumValue, int maximumValue)
{
    minimum = minimumValue;
    maximum = maximumValue;
    belowText = "(<" + std::to_string(minimum) + ")";
    aboveText = "(>" + std::to_string(maximum) + ")";
}

std::string EditIntValue::Formatted(int v) const
{
    // Widened before negating, because the magnitude of the smallest int does not fit an int.
    std::string text = std::to_string(v < 0 ? -static_cast<long long>(v) : static_cast<long long>(v));
    // The sign takes one of the places, as in printf: with 4 digits, -7 is padded to "007" and
    // becomes "-007".
    const size_t width = digits > 0 ? static_cast<size_t>(digits) - (v < 0 ? 1 : 0) : 0;
    if (digits > 0 && text.size() < width)
        text.insert(0, width - text.size(), '0');
    return v < 0 ? "-" + text : text;
}

std::string EditIntValue::SetValue(int v)
{
    // Tested before the range, so a negative number gives the placeholder whatever the minimum is.
    // The three early returns leave value as it was.
    if (v < 0)
        return placeholder;
    if (v > maximum)
        return aboveText;
    if (v < minimum)
        return belowText;
    value = v;
    return Formatted(v);
}

int EditIntValue::GetValue(const std::string& text)
{
    int v = 0;
    if (ParseLeadingInt(std::string_view(text).substr(0, 15), v))
        value = v;
    return value;
}

std::string EditIntValue::Validate(const std::string& text)
{
    // GetValue stores the number unclamped and SetValue then replaces it: with a range of 0 to 99,
    // "150" sets 150 first, then 99. An unreadable text falls back to the previous value, which is
    // clamped and shown in the same way.
    return SetValue(std::max(minimum, std::min(GetValue(text), maximum)));
}

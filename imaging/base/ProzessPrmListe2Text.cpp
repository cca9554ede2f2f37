// The text form of the parameter-record list: tab-separated lines with CR LF ends, numbers
// written and read without regard to the process locale.
#include <charconv>
#include <chrono>
#include <climits>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

#include "imaging/base/ProzessPrmListe2.h"

namespace {

constexpr const char* kLineEnd = " \r\n";

std::string PathOf(const std::string& folder, const std::string& name)
{
    return folder.empty() ? name : folder + "/" + name;
}

std::string IntText(int64_t value)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, result.ptr);
}

// A double as "%lf" writes it in the classic locale: fixed, six decimals, a point.
std::string DoubleText(double value)
{
    char digits[400];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 6);
    return std::string(digits, result.ptr);
}

// The current UTC time in the asctime layout, "Sun Sep 16 01:03:52 1973\n", from the calendar
// of the standard library (no shared static buffer, no locale).
std::string AsctimeUtc()
{
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    using namespace std::chrono;
    const auto now = floor<seconds>(system_clock::now());
    const auto day = floor<days>(now);
    const year_month_day date{day};
    const hh_mm_ss<seconds> time{now - day};
    char text[64];
    std::snprintf(text, sizeof text, "%.3s %.3s%3u %.2d:%.2d:%.2d %d\n", kDays[weekday{day}.c_encoding()],
                  kMonths[static_cast<unsigned>(date.month()) - 1], static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()), static_cast<int>(date.year()));
    return text;
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Skips leading white space and one '+' as "%d " and "%lf " do; from_chars takes the '-'.
const char* NumberStart(std::string_view text)
{
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end && IsSpace(*p))
        ++p;
    if (p != end && *p == '+' && p + 1 != end && *(p + 1) != '-')
        ++p;
    return p;
}

template <class Number>
std::optional<Number> ParseNumber(std::string_view text)
{
    const char* const begin = NumberStart(text);
    const char* const end = text.data() + text.size();
    Number value{};
    const auto result = std::from_chars(begin, end, value);
    if (result.ec != std::errc() || result.ptr == begin)
        return std::nullopt;
    return value;
}

// The text after the first tab of the line; none without a tab.
std::optional<std::string_view> ValueOf(std::string_view line)
{
    const size_t tab = line.find('\t');
    if (tab == std::string_view::npos)
        return std::nullopt;
    return line.substr(tab + 1);
}

// A count line: its number, which must not be negative.
std::optional<int> CountOf(std::string_view line)
{
    const auto value = ValueOf(line);
    if (!value)
        return std::nullopt;
    const auto countValue = ParseNumber<int>(*value);
    if (!countValue || *countValue < 0)
        return std::nullopt;
    return countValue;
}

// A value line: from its key word on, the first value follows the first tab and each further
// value the next tab. The values are collected as they are found, so a count that the line does
// not hold allocates nothing beyond the line.
template <class Number>
std::optional<std::vector<Number>> ValuesOf(std::string_view line, std::string_view keyWord, int count)
{
    size_t position = line.find(keyWord);
    if (position == std::string_view::npos)
        return std::nullopt;
    std::vector<Number> values;
    for (int i = 0; i < count; ++i) {
        position = line.find('\t', position);
        if (position == std::string_view::npos)
            return std::nullopt;
        ++position;
        const auto value = ParseNumber<Number>(line.substr(position));
        if (!value)
            return std::nullopt;
        values.push_back(*value);
    }
    return values;
}

// The first word of the name line's value, cut to what a record holds.
std::optional<std::string> NameOf(std::string_view line)
{
    const auto value = ValueOf(line);
    if (!value)
        return std::nullopt;
    size_t begin = 0;
    while (begin < value->size() && IsSpace((*value)[begin]))
        ++begin;
    size_t end = begin;
    while (end < value->size() && !IsSpace((*value)[end]))
        ++end;
    return std::string(value->substr(begin, std::min<size_t>(end - begin, ProzessPrm::kNameSize - 1)));
}

bool Contains(std::string_view line, std::string_view word)
{
    return line.find(word) != std::string_view::npos;
}

}  // namespace

int ProzessPrmListe2::Speichern(const std::string& folderName, const std::string& name)
{
    folder = folderName;
    fileName = name;
    std::ofstream file(PathOf(folderName, name), std::ios::binary | std::ios::trunc);
    if (!file)
        return -1;

    std::string text;
    const auto line = [&text](const std::string& piece) { text += piece + kLineEnd; };
    line("Log ");
    text += "Log \t Erzeugungszeit (GM) : ";
    const std::string time = AsctimeUtc();
    text += time.substr(0, time.size() - 1) + "\r\n";
    line("Log ");
    line("Anzahl \t ProzessPrm : " + IntText(count));
    line("Log ");
    int number = 0;
    for (const ProzessPrmKnoten* node = first; node; node = node->next, number += 2) {
        const ProzessPrm& record = node->record;
        line("ProzessPrm \t " + IntText(number) + " ");
        line(std::string("Name \t ") + record.name + " ");
        line("OPrmLen \t " + IntText(record.oPrmLen) + " ");
        std::string keys = "OPrm \t ";
        for (int i = 0; i < record.oPrmLen; ++i)
            keys += IntText(record.oPrm[i]) + " \t ";
        line(keys);
        line("IPrmLen \t " + IntText(record.iPrmLen) + " ");
        std::string ints = "IPrm \t ";
        for (int i = 0; i < record.iPrmLen; ++i)
            ints += IntText(record.iPrm[i]) + " \t ";
        line(ints);
        line("DPrmLen \t " + IntText(record.dPrmLen) + " ");
        std::string doubles = "DPrm \t ";
        for (int i = 0; i < record.dPrmLen; ++i)
            doubles += DoubleText(record.dPrm[i]) + " \t ";
        line(doubles);
    }
    line("Log ");
    file << text;
    file.close();
    return file ? 0 : -1;
}

template <class NextLine>
int ProzessPrmListe2::ReadText(NextLine nextLine)
{
    std::string line;
    do {
        if (!nextLine(line))
            return -1;
    } while (Contains(line, "Log"));
    do {
        if (!nextLine(line))
            return -1;
    } while (Contains(line, "Log"));
    if (!Contains(line, "ProzessPrm"))
        return 0;

    std::string lines[7];
    while (true) {
        for (std::string& recordLine : lines) {
            if (!nextLine(recordLine))
                return -1;
        }
        const auto name = NameOf(lines[0]);
        const auto keyCount = CountOf(lines[1]);
        const auto keys = keyCount ? ValuesOf<int>(lines[2], "OPrm", *keyCount) : std::nullopt;
        const auto intCount = CountOf(lines[3]);
        const auto ints = intCount ? ValuesOf<int>(lines[4], "IPrm", *intCount) : std::nullopt;
        const auto doubleCount = CountOf(lines[5]);
        const auto doubles = doubleCount ? ValuesOf<double>(lines[6], "DPrm", *doubleCount) : std::nullopt;
        if (!name || !keys || !ints || !doubles)
            return -1;
        ProzessPrm record;
        record.Init(*keyCount, keys->data(), *intCount, ints->data(), *doubleCount, doubles->data(), name->c_str());
        AddPrm(record);

        if (!nextLine(line))
            return -1;
        if (!Contains(line, "ProzessPrm"))
            return 0;
    }
}

int ProzessPrmListe2::Laden(const std::string& folderName, const std::string& name)
{
    folder = folderName;
    fileName = name;
    std::ifstream file(PathOf(folderName, name), std::ios::binary);
    if (!file)
        return -1;
    return ReadText([&file](std::string& line) {
        if (!std::getline(file, line))
            return false;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return true;
    });
}

int ProzessPrmListe2::FindLineEnd(const std::string& text, int start, int* end)
{
    if (start < 0 || !end)
        return -1;
    size_t p = text.find_first_of("\r\n", static_cast<size_t>(start));
    if (p == std::string::npos)
        return -1;
    if (p == static_cast<size_t>(start)) {
        // Line ends right at the start (a blank line, or the LF of a CR LF pair) join the next line.
        while (true) {
            const size_t q = text.find_first_of("\r\n", p + 1);
            if (q == std::string::npos)
                return -1;
            const bool follows = q == p + 1;
            p = q;
            if (!follows)
                break;
        }
    }
    *end = static_cast<int>(p);
    return 0;
}

int ProzessPrmListe2::LadenAusText(int, const char* text)
{
    if (!text)
        return -1;
    const std::string whole(text);
    if (whole.size() > static_cast<size_t>(INT_MAX))
        return -1;
    int start = 0;
    return ReadText([&](std::string& line) {
        int end = 0;
        if (FindLineEnd(whole, start, &end) != 0)
            return false;
        line.assign(whole, static_cast<size_t>(start), static_cast<size_t>(end - start));
        start = end + 1;
        return true;
    });
}

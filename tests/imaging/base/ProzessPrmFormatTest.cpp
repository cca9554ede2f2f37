/*
 * Checks the text and binary forms of ProzessPrmListe2: the tests build a linked list of records,
 * write it with Speichern or SchreibeBinaer, and read it back with Laden, LadenAusText or
 * LeseBinaer. AddPrm puts a record at the head and the readers build their lists the same way, so
 * a list comes back in reverse order. The text readers return 0 or −1 and add to what the list
 * holds. The binary reader returns how many words it read, or 1 for a refused buffer, and replaces
 * the list once it has accepted the header.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "imaging/base/EndianConvertierung.h"
#include "imaging/base/ProzessPrmListe2.h"
#include "tests/support/TempFolder.h"

namespace {

// Builds a record from vectors that end with the call, so it relies on Init copying the values. An
// empty vector passes length 0 and possibly a null pointer.
ProzessPrm Record(const char* name, std::vector<int> keys, std::vector<int> ints, std::vector<double> doubles)
{
    ProzessPrm record;
    record.Init(static_cast<int>(keys.size()), keys.data(), static_cast<int>(ints.size()), ints.data(),
                static_cast<int>(doubles.size()), doubles.data(), name);
    return record;
}

// The list [A, B, C].
void FillABC(ProzessPrmListe2& list)
{
    list.AddPrm(Record("C", {3}, {}, {}));
    list.AddPrm(Record("B", {2, 20}, {-7}, {0.1234567891}));
    list.AddPrm(Record("A", {0, 2000, 1}, {1, 2}, {1.5, -2.25e-7}));
}

std::vector<std::string> Names(const ProzessPrmListe2& list)
{
    std::vector<std::string> names;
    for (const ProzessPrmKnoten* node = list.first; node; node = node->next)
        names.emplace_back(node->record.name);
    return names;
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The file without its time line (the second line).
std::string WithoutTimeLine(const std::string& text)
{
    // Needs a text with at least two line ends; the first line is kept together with its line end.
    const size_t first = text.find('\n');
    const size_t second = text.find('\n', first + 1);
    return text.substr(0, first + 1) + text.substr(second + 1);
}

const char* const kOneRecordText =
    "Log  \r\n"
    "Log  \r\n"
    "Anzahl \t ProzessPrm : 1 \r\n"
    "Log  \r\n"
    "ProzessPrm \t 0  \r\n"
    "Name \t A  \r\n"
    "OPrmLen \t 3  \r\n"
    "OPrm \t 0 \t 2000 \t 1 \t  \r\n"
    "IPrmLen \t 2  \r\n"
    "IPrm \t 1 \t 2 \t  \r\n"
    "DPrmLen \t 2  \r\n"
    "DPrm \t 1.500000 \t -0.000000 \t  \r\n"
    "Log  \r\n";

}  // namespace

TEST(ProzessPrmText, FileHasTheSpecifiedBytes)
{
    vyk::test::TempFolder folder;
    ProzessPrmListe2 list;
    list.AddPrm(Record("A", {0, 2000, 1}, {1, 2}, {1.5, -2.25e-7}));
    ASSERT_EQ(list.Speichern(folder.path().string(), "one.txt"), 0);
    EXPECT_EQ(list.folder, folder.path().string());
    EXPECT_EQ(list.fileName, "one.txt");
    const std::string text = ReadFile(folder / "one.txt");
    EXPECT_EQ(WithoutTimeLine(text), kOneRecordText);

    // "Log \t Erzeugungszeit (GM) : Fri Dec 18 20:30:00 2026" in UTC.
    const std::string timeLine = text.substr(7, text.find('\n', 7) - 7 + 1);
    ASSERT_EQ(timeLine.rfind("Log \t Erzeugungszeit (GM) : ", 0), 0u) << timeLine;
    const std::string stamp = timeLine.substr(28);
    EXPECT_EQ(stamp.size(), 26u) << stamp;
    EXPECT_EQ(stamp.substr(stamp.size() - 2), "\r\n");
    EXPECT_NE(std::string("SunMonTueWedThuFriSat").find(stamp.substr(0, 3)), std::string::npos);
    EXPECT_EQ(stamp[13], ':');
}

TEST(ProzessPrmText, BytesDoNotDependOnTheNumericLocale)
{
    vyk::test::TempFolder folder;
    ProzessPrmListe2 list;
    FillABC(list);
    // Reference written before the locale changes; a program starts in the C locale, with a
    // decimal point.
    ASSERT_EQ(list.Speichern(folder.path().string(), "c.txt"), 0);
    const char* const commaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "C.UTF-8"};
    for (const char* name : commaLocales) {
        if (!std::setlocale(LC_NUMERIC, name))
            continue;
        ASSERT_EQ(list.Speichern(folder.path().string(), "other.txt"), 0);
        EXPECT_EQ(WithoutTimeLine(ReadFile(folder / "other.txt")), WithoutTimeLine(ReadFile(folder / "c.txt")))
            << name;
        ProzessPrmListe2 read;
        EXPECT_EQ(read.Laden(folder.path().string(), "other.txt"), 0);
        ASSERT_EQ(read.count, 3);
        // A comes back last. A reader that expected a comma would stop at the point in 1.500000
        // and give 1.
        EXPECT_EQ(read.first->next->next->record.dPrm[0], 1.5);
    }
    std::setlocale(LC_NUMERIC, "C");
}

TEST(ProzessPrmText, RoundTripReversesTheOrder)
{
    vyk::test::TempFolder folder;
    ProzessPrmListe2 list;
    FillABC(list);
    list.AddPrm(Record("with space", {9}, {}, {}));
    ASSERT_EQ(list.Speichern(folder.path().string(), "abc.txt"), 0);

    ProzessPrmListe2 read;
    EXPECT_EQ(read.Laden(folder.path().string(), "abc.txt"), 0);
    // The saved order is with space, A, B, C. The name is read only up to the blank, so the rest
    // of it is lost.
    EXPECT_EQ(Names(read), (std::vector<std::string>{"C", "B", "A", "with"}));
    const ProzessPrm& b = read.first->next->record;
    EXPECT_EQ(b.oPrmLen, 2);
    EXPECT_EQ(b.oPrm[1], 20);
    EXPECT_EQ(b.iPrm[0], -7);
    EXPECT_EQ(b.dPrm[0], 0.123457);
    EXPECT_EQ(read.first->record.dPrmLen, 0);

    ProzessPrmListe2 fromText;
    const std::string text = ReadFile(folder / "abc.txt");
    // The first argument does not limit the text: 12345 here and 0 below read the same records, so
    // the end is found by the terminating zero.
    EXPECT_EQ(fromText.LadenAusText(12345, text.c_str()), 0);
    EXPECT_EQ(Names(fromText), Names(read));
    std::string lineFeedsOnly = text;
    lineFeedsOnly.erase(std::remove(lineFeedsOnly.begin(), lineFeedsOnly.end(), '\r'), lineFeedsOnly.end());
    ProzessPrmListe2 fromLf;
    EXPECT_EQ(fromLf.LadenAusText(0, lineFeedsOnly.c_str()), 0);
    EXPECT_EQ(Names(fromLf), Names(read));

    // Readers add to what the list holds.
    EXPECT_EQ(read.Laden(folder.path().string(), "abc.txt"), 0);
    EXPECT_EQ(read.count, 8);
}

TEST(ProzessPrmText, EmptyListAndMissingFile)
{
    vyk::test::TempFolder folder;
    ProzessPrmListe2 list;
    // With an empty folder the file name carries the whole path. Saving an empty list succeeds,
    // but loading that file returns −1.
    ASSERT_EQ(list.Speichern("", (folder / "empty.txt").string()), 0);
    ProzessPrmListe2 read;
    EXPECT_EQ(read.Laden("", (folder / "empty.txt").string()), -1);
    EXPECT_EQ(read.count, 0);
    EXPECT_EQ(read.Laden(folder.path().string(), "missing.txt"), -1);
    EXPECT_EQ(list.Speichern((folder / "no" / "such").string(), "x.txt"), -1);
    EXPECT_EQ(read.LadenAusText(0, nullptr), -1);
}

TEST(ProzessPrmText, LongLinesReadBack)
{
    vyk::test::TempFolder folder;
    // Steps of 1/8 need at most three decimals, so six-decimal text returns them exactly. Each
    // value takes 14 characters with its separator, which makes one line of about 42000
    // characters.
    std::vector<double> many(3000);
    for (size_t i = 0; i < many.size(); ++i)
        many[i] = 1000.0 + static_cast<double>(i) / 8;
    ProzessPrmListe2 list;
    list.AddPrm(Record("many", {1}, {}, many));
    ASSERT_EQ(list.Speichern(folder.path().string(), "long.txt"), 0);
    ProzessPrmListe2 read;
    EXPECT_EQ(read.Laden(folder.path().string(), "long.txt"), 0);
    ASSERT_EQ(read.count, 1);
    ASSERT_EQ(read.first->record.dPrmLen, 3000);
    EXPECT_EQ(read.first->record.dPrm[2999], many[2999]);
}

TEST(ProzessPrmText, MalformedRecordsAreFormatErrors)
{
    // The announced number 2 is not enforced: texts below with one record or none after this head
    // still return 0.
    const std::string head = "Log  \r\nAnzahl \t ProzessPrm : 2 \r\nLog  \r\n";
    const std::string good = "ProzessPrm \t 0  \r\nName \t G  \r\nOPrmLen \t 1  \r\nOPrm \t 4 \t  \r\n"
                             "IPrmLen \t 0  \r\nIPrm \t  \r\nDPrmLen \t 0  \r\nDPrm \t  \r\n";
    struct Case {
        const char* what;
        std::string record;
    };
    const Case cases[] = {
        {"fewer integers than counted",
         "ProzessPrm \t 2  \r\nName \t B  \r\nOPrmLen \t 1  \r\nOPrm \t 4 \t  \r\n"
         "IPrmLen \t 3  \r\nIPrm \t 1 \t 2 \t  \r\nDPrmLen \t 0  \r\nDPrm \t  \r\n"},
        {"huge double count",
         "ProzessPrm \t 2  \r\nName \t B  \r\nOPrmLen \t 1  \r\nOPrm \t 4 \t  \r\n"
         "IPrmLen \t 0  \r\nIPrm \t  \r\nDPrmLen \t 2147483647  \r\nDPrm \t 1.0 \t  \r\n"},
        {"negative count",
         "ProzessPrm \t 2  \r\nName \t B  \r\nOPrmLen \t -1  \r\nOPrm \t  \r\n"
         "IPrmLen \t 0  \r\nIPrm \t  \r\nDPrmLen \t 0  \r\nDPrm \t  \r\n"},
        {"key line without its key word",
         "ProzessPrm \t 2  \r\nName \t B  \r\nOPrmLen \t 1  \r\nKeys \t 4 \t  \r\n"
         "IPrmLen \t 0  \r\nIPrm \t  \r\nDPrmLen \t 0  \r\nDPrm \t  \r\n"},
        {"value that is not a number",
         "ProzessPrm \t 2  \r\nName \t B  \r\nOPrmLen \t 1  \r\nOPrm \t x \t  \r\n"
         "IPrmLen \t 0  \r\nIPrm \t  \r\nDPrmLen \t 0  \r\nDPrm \t  \r\n"},
        {"text ending inside a record", "ProzessPrm \t 2  \r\nName \t B  \r\nOPrmLen \t 1  \r\n"},
    };
    // A malformed second record yields −1 and is dropped, while the good record read before it
    // stays in the list.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProzessPrmListe2 list;
        const std::string text = head + good + c.record + "Log  \r\n";
        EXPECT_EQ(list.LadenAusText(0, text.c_str()), -1);
        EXPECT_EQ(Names(list), std::vector<std::string>{"G"});
    }

    ProzessPrmListe2 list;
    const std::string signs = head + "ProzessPrm \t 0  \r\nName \t S  \r\nOPrmLen \t 2  \r\nOPrm \t +4 \t -5 \t  \r\n"
                                     "IPrmLen \t 0  \r\nIPrm \t  \r\nDPrmLen \t 1  \r\nDPrm \t  +2.5e1 \t  \r\nLog  \r\n";
    EXPECT_EQ(list.LadenAusText(0, signs.c_str()), 0);
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.first->record.oPrm[0], 4);
    EXPECT_EQ(list.first->record.oPrm[1], -5);
    EXPECT_EQ(list.first->record.dPrm[0], 25.0);

    const std::string noRecords = head + "Ende \r\n";
    EXPECT_EQ(list.LadenAusText(0, noRecords.c_str()), 0);
    const std::string longName = head + "ProzessPrm \t 0  \r\nName \t " + std::string(400, 'n') +
                                 "  \r\nOPrmLen \t 0  \r\nOPrm \t  \r\nIPrmLen \t 0  \r\nIPrm \t  \r\n"
                                 "DPrmLen \t 0  \r\nDPrm \t  \r\nLog  \r\n";
    // The new record goes in front of S, so it is first; its name of 400 characters is cut to 255,
    // leaving room for the terminating zero.
    EXPECT_EQ(list.LadenAusText(0, longName.c_str()), 0);
    EXPECT_EQ(std::strlen(list.first->record.name), 255u);
}

TEST(ProzessPrmText, FindLineEnd)
{
    ProzessPrmListe2 list;
    struct Case {
        const char* text;
        int start;
        int result;
        int end;
    };
    // A search first skips line-end characters at the start position and then stops at the next
    // one: in the fourth case it passes the line feeds at 2 and 3 and the B at 4 and reports 5.
    // Where a carriage return is present, its index is the one reported. A last line without a
    // line end and a start outside the text give −1.
    const Case cases[] = {
        {"AB\r\nCD\r\n", 0, 0, 2},  {"AB\r\nCD\r\n", 3, 0, 6}, {"AB\r\nCD\r\n", 7, -1, 0},
        {"A\n\n\nB\nC", 2, 0, 5},  {"A\nB", 2, -1, 0},       {"AB\n", 9, -1, 0},
        {"AB\n", -1, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " in " << testing::PrintToString(std::string(c.text)));
        int end = 0;
        EXPECT_EQ(list.FindLineEnd(c.text, c.start, &end), c.result);
        if (c.result == 0) {
            EXPECT_EQ(end, c.end);
        }
    }
}

namespace {

// Reverses every word and double of a buffer written by SchreibeBinaer, leaving the name bytes,
// as a machine of the other byte order would have written it.
std::vector<int> OtherByteOrder(std::vector<int> buffer)
{
    // Reverses the word in place, so a count must be read before its word is reversed.
    const auto reverseWord = [&](size_t index) { EndianConvertierungLong(buffer[index]); };
    for (size_t i = 0; i < 3; ++i)
        reverseWord(i);
    const int records = buffer[64];
    reverseWord(64);
    size_t position = 65;
    for (int r = 0; r < records; ++r) {
        reverseWord(position);
        position += 65;
        for (int field = 0; field < 3; ++field) {
            const int n = buffer[position];
            reverseWord(position++);
            for (int i = 0; i < n; ++i) {
                if (field < 2) {
                    reverseWord(position++);
                } else {
                    double value;
                    // memcpy, since a double in an int buffer need not be aligned. Its eight bytes
                    // are reversed as a whole, which also exchanges the two words; reversing each
                    // word by itself would leave them in the wrong order.
                    std::memcpy(&value, &buffer[position], 8);
                    EndianConvertierungDouble(value);
                    std::memcpy(&buffer[position], &value, 8);
                    position += 2;
                }
            }
        }
    }
    return buffer;
}

}  // namespace

TEST(ProzessPrmBinaer, LengthAndCapacity)
{
    ProzessPrmListe2 list;
    EXPECT_EQ(list.GetBufferLen(), 65);
    list.AddPrm(Record("R", {1, 2, 3}, {4, 5}, {6.5}));
    // 65 words of header, then 65 for number and name, 3 counts, 3 keys, 2 integers and 2 words
    // for the double: 65 + 75 = 140.
    EXPECT_EQ(list.GetBufferLen(), 140);
    std::vector<int> buffer(140, 0x5A5A5A5A);
    // Too small a buffer returns the needed length negated, and nothing is written.
    EXPECT_EQ(list.SchreibeBinaer(139, buffer.data()), -140);
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](int w) { return w == 0x5A5A5A5A; }));
    EXPECT_EQ(list.SchreibeBinaer(140, buffer.data()), 140);
    EXPECT_EQ(buffer[0], 1);
    EXPECT_EQ(buffer[1], 0);
    EXPECT_EQ(buffer[3], 0x5A5A5A5A);
    EXPECT_EQ(buffer[63], 0x5A5A5A5A);
    EXPECT_EQ(buffer[64], 1);
    EXPECT_EQ(buffer[65], 0);
    EXPECT_EQ(std::memcmp(&buffer[66], "R", 2), 0);
    EXPECT_EQ(buffer[130], 3);
    EXPECT_EQ(buffer[134], 2);
    EXPECT_EQ(buffer[137], 1);
    double value;
    std::memcpy(&value, &buffer[138], 8);
    EXPECT_EQ(value, 6.5);
}

TEST(ProzessPrmBinaer, RoundTripInEitherByteOrder)
{
    ProzessPrmListe2 list;
    FillABC(list);
    std::vector<int> buffer(static_cast<size_t>(list.GetBufferLen()));
    const int words = list.SchreibeBinaer(static_cast<int>(buffer.size()), buffer.data());
    ASSERT_EQ(words, static_cast<int>(buffer.size()));

    const std::vector<int> reversed = OtherByteOrder(buffer);
    // The version 1 with its bytes reversed is 0x01000000, from which a reader can recognise the
    // other byte order.
    EXPECT_EQ(reversed[0], 16777216);
    for (const std::vector<int>* form : {&std::as_const(buffer), &reversed}) {
        ProzessPrmListe2 read;
        read.AddPrm(Record("old", {}, {}, {}));
        EXPECT_EQ(read.LeseBinaer(words, form->data()), words);
        EXPECT_EQ(Names(read), (std::vector<std::string>{"C", "B", "A"}));
        const ProzessPrm& a = read.first->next->next->record;
        EXPECT_EQ(a.oPrm[1], 2000);
        EXPECT_EQ(a.iPrm[1], 2);
        // Binary doubles return exactly, unlike the six decimals of the text.
        EXPECT_EQ(a.dPrm[1], -2.25e-7);
        EXPECT_EQ(read.first->next->record.dPrm[0], 0.1234567891);
    }
}

TEST(ProzessPrmBinaer, VersionsAndEmptyBuffers)
{
    std::vector<int> buffer(65, 0);
    struct Case {
        int version, minor, expected;
    };
    // Versions above 1.0 are refused with the result 1 and leave the list alone; 0.7 and 1.0 are
    // accepted, and the empty content then clears the list and returns the 65 header words.
    const Case cases[] = {{2, 0, 1}, {1, 1, 1}, {1, 0, 65}, {0, 7, 65}};
    for (const Case& c : cases) {
        buffer[0] = c.version;
        buffer[1] = c.minor;
        ProzessPrmListe2 list;
        list.AddPrm(Record("kept", {}, {}, {}));
        EXPECT_EQ(list.LeseBinaer(65, buffer.data()), c.expected);
        EXPECT_EQ(list.count, c.expected == 1 ? 1 : 0);
    }
    ProzessPrmListe2 list;
    list.AddPrm(Record("kept", {}, {}, {}));
    // The buffer still holds the accepted version 0.7, so it is the length of 10, less than the
    // header, that causes the refusal.
    EXPECT_EQ(list.LeseBinaer(10, buffer.data()), 1);
    EXPECT_EQ(list.LeseBinaer(100, nullptr), 1);
    EXPECT_EQ(list.count, 1);
}

TEST(ProzessPrmBinaer, HostileBuffersEndTheReading)
{
    ProzessPrmListe2 source;
    source.AddPrm(Record("second", {7}, {8}, {9.0}));
    source.AddPrm(Record("first", {1}, {2}, {3.0}));
    std::vector<int> buffer(static_cast<size_t>(source.GetBufferLen()));
    source.SchreibeBinaer(static_cast<int>(buffer.size()), buffer.data());
    // 65 header words, then the first record: 68 for number, name and three counts, 1 key, 1
    // integer and 2 words for the double, so the second starts at 137.
    const int secondStart = 65 + 68 + 1 + 1 + 2;

    ProzessPrmListe2 list;
    // One word is missing at the end of the second record; the result is the position where the
    // last complete record ends, and that record is kept.
    EXPECT_EQ(list.LeseBinaer(static_cast<int>(buffer.size()) - 1, buffer.data()), secondStart);
    EXPECT_EQ(Names(list), std::vector<std::string>{"first"});
    EXPECT_EQ(list.LeseBinaer(secondStart + 10, buffer.data()), secondStart);
    EXPECT_EQ(list.count, 1);

    std::vector<int> negative = buffer;
    // Offset 67 in the record is the integer count: 65 words of number and name, the key count and
    // one key come before it.
    negative[static_cast<size_t>(secondStart) + 67] = -3;
    EXPECT_EQ(list.LeseBinaer(static_cast<int>(negative.size()), negative.data()), secondStart);
    EXPECT_EQ(list.count, 1);

    std::vector<int> huge = buffer;
    // The key count; adding it to the position in an int would overflow, so a length check cannot
    // rest on that sum.
    huge[static_cast<size_t>(secondStart) + 65] = 2147483647;
    EXPECT_EQ(list.LeseBinaer(static_cast<int>(huge.size()), huge.data()), secondStart);

    std::vector<int> unterminated = buffer;
    // Fills all 256 name bytes without a terminating zero; the reader keeps 255 of them and ends
    // the name itself. The record sits second in the list because reading reverses the order.
    std::memset(&unterminated[66], 'x', 256);
    EXPECT_EQ(list.LeseBinaer(static_cast<int>(unterminated.size()), unterminated.data()),
              static_cast<int>(buffer.size()));
    ASSERT_EQ(list.count, 2);
    EXPECT_EQ(std::strlen(list.first->next->record.name), 255u);

    std::vector<int> moreAnnounced = buffer;
    // Five records are announced but two are present: reading ends at the end of the buffer and
    // keeps both.
    moreAnnounced[64] = 5;
    EXPECT_EQ(list.LeseBinaer(static_cast<int>(buffer.size()), moreAnnounced.data()),
              static_cast<int>(buffer.size()));
    EXPECT_EQ(list.count, 2);
}

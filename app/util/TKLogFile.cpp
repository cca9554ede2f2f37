/*
 * Appends text, numbers and four-character codes to a log file. The formatting methods and the <<
 * operators end in WriteText, which encodes the text and passes it to Write. Write holds the lock
 * for that one piece only, so a chain of << is several separate writes. OpenLogFile has to succeed
 * first; until then output is dropped silently.
 */
#include "app/util/TKLogFile.h"

#include "Toolkit/Common/TKCriticalSectionAutoBlock.h"
#include "app/util/CodePage.h"
#include "app/util/XErr.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <limits>
#include <string>

namespace {

bool IsPrintable(unsigned char c)
{
    // Fixed ASCII bounds keep the answer independent of the process locale.
    return c >= 0x20 && c < 0x7F;
}

} // namespace

TKLogFile::TKLogFile(const TKFileName& name) : name_(name) {}

TKLogFile::~TKLogFile() = default;

void TKLogFile::OpenLogFile()
{
    if (!file_.Open(name_.GetPath().Narrow(), PrivateFile::Mode::ReadAppend)) {
        throw XFileOpenErr(errno);
    }
}

std::int64_t TKLogFile::Write(const void* data, std::int64_t length)
{
    TKCriticalSectionAutoBlock hold(lock_);
    WriteLocked(data, length);
    // The requested length comes back even when nothing was written, so it does not tell success.
    return length;
}

void TKLogFile::WriteLocked(const void* data, std::int64_t length)
{
    if (!file_.IsOpen() || length <= 0) {
        return;
    }
    const std::int64_t cut = std::min<std::int64_t>(length, std::numeric_limits<std::int32_t>::max());
    try {
        file_.Write(std::string_view(static_cast<const char*>(data), static_cast<std::size_t>(cut)));
    } catch (const XFileErr&) {
        // Write errors of the log are not reported.
    }
}

void TKLogFile::WriteText(std::string_view text)
{
    const std::string bytes = EncodeCodePage(text, kAnsiCodePage);
    // The length is taken from the encoded bytes, which can differ in number from those of text.
    Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

void TKLogFile::WriteFormatted(const char* format, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, format);
    // Longer output is cut to 1023 characters plus the terminating null.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    WriteText(buffer);
}

void TKLogFile::WriteValue32(std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    // A value counts as a code only when all four bytes are printable: 1094861636 is 0x41424344
    // and is written as 'ABCD'(1094861636) in radix 10, while 5 is written as a plain number.
    const bool code = IsPrintable(bits >> 24) && IsPrintable((bits >> 16) & 0xFF) && IsPrintable((bits >> 8) & 0xFF) &&
                      IsPrintable(bits & 0xFF);
    if (code) {
        WriteFourCC(bits);
        WriteText("(");
    }
    WriteNumber(static_cast<std::int64_t>(value));
    if (code) {
        WriteText(")");
    }
}

void TKLogFile::WriteFourCC(std::uint32_t code)
{
    std::string text = "'";
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto c = static_cast<unsigned char>((code >> shift) & 0xFF);
        char piece[8];
        // The most significant byte comes first, and an unprintable one becomes three octal
        // digits: 0x0A is written as \012.
        std::snprintf(piece, sizeof piece, IsPrintable(c) ? "%c" : "\\%03o", c);
        text += piece;
    }
    text += "'";
    WriteText(text);
}

void TKLogFile::WriteNumber(std::int64_t value)
{
    // Only radix 10 shows a sign. The others print the two's complement bits, so -1 in radix 16 is
    // 0xffffffffffffffff.
    if (radix_ == 10) {
        WriteText(std::to_string(value));
        return;
    }
    WriteUnsigned(static_cast<std::uint64_t>(value));
}

void TKLogFile::WriteNumber(std::uint64_t value)
{
    WriteUnsigned(value);
}

void TKLogFile::WriteUnsigned(std::uint64_t value)
{
    char text[80];
    switch (radix_) {
    case 8:
        std::snprintf(text, sizeof text, "0%llo", static_cast<unsigned long long>(value));
        break;
    case 10:
        std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(value));
        break;
    case 16:
        std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
        break;
    default: {
        // Digit by digit from the most significant place; a radix below 2 has no digits, so
        // it counts as 10. Each digit is written as a decimal number.
        const std::uint64_t radix = radix_ >= 2 ? static_cast<std::uint64_t>(radix_) : 10;
        std::uint64_t place = 1;
        // Finds the highest place by dividing the value, so place never exceeds it and cannot
        // overflow. For 5 in radix 2 it stops at 4, and the digits are 1, 0, 1; for 0 it stays at
        // 1 and gives "0".
        while (value / place >= radix) {
            place *= radix;
        }
        std::string digits;
        for (; place > 0; place /= radix) {
            digits += std::to_string(value / place % radix);
        }
        WriteText(digits);
        return;
    }
    }
    WriteText(text);
}

std::string TKLogFile::TimeStampText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[128];
    const std::size_t length = std::strftime(text, sizeof text, "%Y, %b, %d, %H:%M:%S\n", &local);
    // strftime returns 0 when the text does not fit, which gives an empty string here.
    return std::string(text, length);
}

void TKLogFile::WriteTimeStamp()
{
    WriteText(TimeStampText());
}

TKLogFile& TKLogFile::operator<<(std::string_view text)
{
    WriteText(text);
    return *this;
}

TKLogFile& TKLogFile::operator<<(std::int32_t value)
{
    // Unlike the 64-bit operators, this one may show the value as a four-character code as well.
    WriteValue32(value);
    return *this;
}

TKLogFile& TKLogFile::operator<<(std::int64_t value)
{
    WriteNumber(value);
    return *this;
}

TKLogFile& TKLogFile::operator<<(std::uint64_t value)
{
    WriteNumber(value);
    return *this;
}

#include "app/shell/ProfileFields.h"

#include "app/shell/CmdProcRecords.h"
#include "app/util/Unicode.h"

#include <array>
#include <bit>
#include <cstring>

namespace {

constexpr std::size_t kFaceUnits = 32;

} // namespace

void ProfileFieldIO::Flag(bool& flag)
{
    std::uint8_t value = flag ? 1 : 0;
    Byte(value);
    flag = value != 0;
}

void ProfileFieldIO::Font(VykLogFont& font)
{
    for (std::int32_t* value : {&font.height, &font.width, &font.escapement, &font.orientation, &font.weight})
        Int32(*value);
    for (std::uint8_t* value : {&font.italic, &font.underline, &font.strikeOut, &font.charSet, &font.outPrecision,
                                &font.clipPrecision, &font.quality, &font.pitchAndFamily})
        Byte(*value);
    std::u16string face = Utf8ToUtf16(font.faceName);
    face.resize(kFaceUnits - 1);
    face.push_back(u'\0');
    for (char16_t& unit : face) {
        std::uint16_t value = unit;
        UInt16(value);
        unit = value;
    }
    // A face that fills all 32 units has lost its terminator: the last unit is taken as one.
    face.back() = u'\0';
    if (!Failed())
        font.faceName = Utf16ToUtf8(std::u16string_view(face.c_str()));
}

void ProfileFieldWriter::Put(std::uint64_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes_.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

void ProfileFieldWriter::Int32(std::int32_t& value)
{
    Put(static_cast<std::uint32_t>(value), 4);
}

void ProfileFieldWriter::UInt32(std::uint32_t& value)
{
    Put(value, 4);
}

void ProfileFieldWriter::UInt16(std::uint16_t& value)
{
    Put(value, 2);
}

void ProfileFieldWriter::Double(double& value)
{
    Put(std::bit_cast<std::uint64_t>(value), 8);
}

void ProfileFieldWriter::Byte(std::uint8_t& value)
{
    Put(value, 1);
}

void ProfileFieldWriter::Text(std::string& text)
{
    const std::u16string units = Utf8ToUtf16(text);
    Put(static_cast<std::uint32_t>(units.size()), 4);
    for (char16_t unit : units)
        Put(unit, 2);
}

bool ProfileFieldReader::Read(void* target, std::size_t size)
{
    if (failed_ || size > remaining_) {
        failed_ = true;
        return false;
    }
    in_.read(static_cast<char*>(target), static_cast<std::streamsize>(size));
    if (static_cast<std::size_t>(in_.gcount()) != size) {
        failed_ = true;
        return false;
    }
    remaining_ -= size;
    return true;
}

bool ProfileFieldReader::Get(std::uint64_t& value, int size)
{
    std::array<unsigned char, 8> bytes{};
    if (!Read(bytes.data(), static_cast<std::size_t>(size)))
        return false;
    value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | bytes[static_cast<std::size_t>(i)];
    return true;
}

void ProfileFieldReader::Int32(std::int32_t& value)
{
    if (std::uint64_t raw = 0; Get(raw, 4))
        value = static_cast<std::int32_t>(static_cast<std::uint32_t>(raw));
}

void ProfileFieldReader::UInt32(std::uint32_t& value)
{
    if (std::uint64_t raw = 0; Get(raw, 4))
        value = static_cast<std::uint32_t>(raw);
}

void ProfileFieldReader::UInt16(std::uint16_t& value)
{
    if (std::uint64_t raw = 0; Get(raw, 2))
        value = static_cast<std::uint16_t>(raw);
}

void ProfileFieldReader::Double(double& value)
{
    if (std::uint64_t raw = 0; Get(raw, 8))
        value = std::bit_cast<double>(raw);
}

void ProfileFieldReader::Byte(std::uint8_t& value)
{
    if (std::uint64_t raw = 0; Get(raw, 1))
        value = static_cast<std::uint8_t>(raw);
}

void ProfileFieldReader::Text(std::string& text)
{
    std::int32_t count = 0;
    Int32(count);
    if (failed_)
        return;
    if (count <= 0) {
        text.clear();
        return;
    }
    // Checked before anything is allocated: a count beyond the file's end fails the read.
    const std::uint64_t bytes = 2 * static_cast<std::uint64_t>(count);
    if (bytes > remaining_) {
        failed_ = true;
        return;
    }
    std::u16string units(static_cast<std::size_t>(count), u'\0');
    for (char16_t& unit : units) {
        std::uint16_t value = 0;
        UInt16(value);
        unit = value;
    }
    if (!failed_)
        text = Utf16ToUtf8(units);
}

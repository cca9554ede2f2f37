/*
 * Builds each tag or element as a complete string, checks names and text on the way, and passes it
 * to the stdio file in one Put. A refused name or text therefore leaves the file untouched,
 * whereas a failed write may leave part of the string behind. Numbers are turned into text and
 * take the same route as strings. The file offset is the shared state: GetPosition and Seek let a
 * caller rewind over an element, and Close cuts the file at whatever offset is current.
 */
#include "platform/xml/XmlWriteFile.h"

#include <charconv>
#include <unistd.h>

namespace {

bool IsNameStart(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':';
}

// Accepts ASCII names only, a narrower set than XML permits. Null and the empty string are
// refused, the latter because its terminator is no start character.
bool IsXmlName(const char* name)
{
    if (!name || !IsNameStart(static_cast<unsigned char>(*name)))
        return false;
    for (const char* c = name + 1; *c; ++c) {
        const auto u = static_cast<unsigned char>(*c);
        if (!IsNameStart(u) && !(u >= '0' && u <= '9') && u != '-' && u != '.')
            return false;
    }
    return true;
}

// Length of the UTF-8 sequence at `text`, 0 when it is not one XML 1.0 allows.
std::size_t Utf8Length(std::string_view text)
{
    // The text must not be empty; the loop in IsXmlText guarantees that.
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80)
        return lead >= 0x20 || lead == '\t' || lead == '\n' || lead == '\r' ? 1 : 0;
    std::size_t length = 0;
    char32_t code = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits. For E2 82 AC the code goes from 0x2 to 0x82 to
        // 0x20AC, which is at least 0x800 and so passes as a three-byte sequence.
        code = (code << 6) | (next & 0x3F);
    }
    // Indexed by length, this refuses overlong forms: C0 AF decodes to 0x2F, below the 0x80 that
    // two bytes require.
    constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE ||
        code == 0xFFFF)
        return 0;
    return length;
}

bool IsXmlText(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8Length(text.substr(i));
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

// Carriage returns are written as references: the parser would turn them into line feeds.
bool AppendEscaped(std::string& out, const char* text)
{
    // The whole text is checked before anything is appended, so `out` is unchanged on failure.
    // Going byte by byte afterwards is sound because the bytes of a multibyte sequence are all
    // 0x80 or above and match no case.
    if (!IsXmlText(text))
        return false;
    for (const char* c = text; *c; ++c) {
        switch (*c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        case '\r': out += "&#13;"; break;
        default: out += *c; break;
        }
    }
    return true;
}

std::string Indent(int level)
{
    return std::string(static_cast<std::size_t>(level > 0 ? level : 0) * 2, ' ');
}

template <typename T> bool WriteNumber(XmlWriteFile& file, int level, const char* name, T value)
{
    char text[64];
    // to_chars writes no terminator, so one byte of the buffer is held back for it.
    const auto [end, error] = std::to_chars(text, text + sizeof text - 1, value);
    if (error != std::errc())
        return false;
    *end = '\0';
    return file.WriteNode(level, name, text, 1);
}

} // namespace

XmlWriteFile::~XmlWriteFile()
{
    Close();
}

bool XmlWriteFile::OpenXml(const std::string& path)
{
    // A file still open is finished first, and its result is dropped. If the new open fails, file_
    // is null and later writes return false.
    Close();
    file_ = std::fopen(path.c_str(), "wb");
    return file_ != nullptr;
}

bool XmlWriteFile::Put(const std::string& text)
{
    return file_ && std::fwrite(text.data(), 1, text.size(), file_) == text.size();
}

long XmlWriteFile::WriteUTF8String(std::string_view text, long length)
{
    // A negative length means all of the text, and one beyond its end fails. A length that cuts a
    // multibyte sequence in half is refused by IsXmlText. Nothing is escaped here, so markup
    // passes through.
    if (length >= 0) {
        if (static_cast<std::size_t>(length) > text.size())
            return -1;
        text = text.substr(0, static_cast<std::size_t>(length));
    }
    if (!IsXmlText(text) || !Put(std::string(text)))
        return -1;
    return static_cast<long>(text.size());
}

bool XmlWriteFile::WriteStartTag(int level, const char* name, const char* attrName, const char* attrValue)
{
    if (!IsXmlName(name))
        return false;
    std::string line = Indent(level) + "<" + name;
    if (attrName) {
        if (!IsXmlName(attrName))
            return false;
        line += std::string(" ") + attrName + "=\"";
        if (!AppendEscaped(line, attrValue ? attrValue : ""))
            return false;
        line += '"';
    }
    line += ">\n";
    return Put(line);
}

bool XmlWriteFile::WriteEndTag(int level, const char* name)
{
    if (!IsXmlName(name))
        return false;
    return Put(Indent(level) + "</" + name + ">\n");
}

bool XmlWriteFile::WriteNode(int level, const char* name, const char* text, int)
{
    if (!IsXmlName(name))
        return false;
    std::string line = Indent(level) + "<" + name;
    if (!text || !*text) {
        line += "/>\n";
    } else {
        line += '>';
        if (!AppendEscaped(line, text))
            return false;
        line += std::string("</") + name + ">\n";
    }
    return Put(line);
}

bool XmlWriteFile::WriteNode(int level, const char* name, int value)
{
    return WriteNumber(*this, level, name, value);
}

bool XmlWriteFile::WriteNode(int level, const char* name, unsigned long value)
{
    return WriteNumber(*this, level, name, value);
}

bool XmlWriteFile::WriteNode(int level, const char* name, float value)
{
    return WriteNumber(*this, level, name, value);
}

long XmlWriteFile::GetPosition() const
{
    return file_ ? std::ftell(file_) : -1;
}

bool XmlWriteFile::Seek(long position)
{
    return file_ && position >= 0 && std::fseek(file_, position, SEEK_SET) == 0;
}

bool XmlWriteFile::Close()
{
    if (!file_)
        return false;
    // If an element from offset 100 to 180 is rolled back and its replacement ends at 130, the
    // file is cut to 130. The flush comes before the cut so that buffered bytes are not written
    // after it.
    const long end = std::ftell(file_);
    bool ok = std::fflush(file_) == 0 && end >= 0 && ::ftruncate(::fileno(file_), end) == 0;
    // fclose stands first in the condition so that the file is closed even when an earlier step
    // failed.
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    return ok;
}

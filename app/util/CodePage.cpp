#include "app/util/CodePage.h"

#include "app/util/Unicode.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

std::string IconvName(int codePage)
{
    if (codePage == kAnsiCodePage || codePage == 0) {
        return "WINDOWS-1252";
    }
    return "CP" + std::to_string(codePage);
}

bool IsAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// One iconv descriptor for the length of one conversion.
class Converter {
public:
    Converter(const std::string& to, const std::string& from) : cd_(::iconv_open(to.c_str(), from.c_str())) {}
    ~Converter()
    {
        if (ok()) {
            ::iconv_close(cd_);
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts as much as it can; returns the number of input bytes taken. Stops before an
    // input sequence that the target cannot hold or that is not valid in the source.
    std::size_t run(std::string_view in, std::string& out)
    {
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        char buffer[1024];
        while (srcLeft > 0) {
            char* dst = buffer;
            std::size_t dstLeft = sizeof buffer;
            const std::size_t rc = ::iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            out.append(buffer, dst);
            if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
                break;
            }
        }
        return in.size() - srcLeft;
    }

private:
    iconv_t cd_;
};

// Precomposed forms of a letter and a combining mark, for the letters of Windows-1252.
struct Composition {
    char32_t mark;
    const char* bases;
    char32_t composed[13];
};

constexpr Composition kCompositions[] = {
    {0x0300, "AEIOUaeiou", {0xC0, 0xC8, 0xCC, 0xD2, 0xD9, 0xE0, 0xE8, 0xEC, 0xF2, 0xF9}},
    {0x0301, "AEIOUYaeiouy", {0xC1, 0xC9, 0xCD, 0xD3, 0xDA, 0xDD, 0xE1, 0xE9, 0xED, 0xF3, 0xFA, 0xFD}},
    {0x0302, "AEIOUaeiou", {0xC2, 0xCA, 0xCE, 0xD4, 0xDB, 0xE2, 0xEA, 0xEE, 0xF4, 0xFB}},
    {0x0303, "ANOano", {0xC3, 0xD1, 0xD5, 0xE3, 0xF1, 0xF5}},
    {0x0308, "AEIOUYaeiouy", {0xC4, 0xCB, 0xCF, 0xD6, 0xDC, 0x178, 0xE4, 0xEB, 0xEF, 0xF6, 0xFC, 0xFF}},
    {0x030A, "Aa", {0xC5, 0xE5}},
    {0x030C, "SZsz", {0x160, 0x17D, 0x161, 0x17E}},
    {0x0327, "Cc", {0xC7, 0xE7}},
};

// A letter followed by a combining mark becomes its precomposed character where one exists,
// so that it can be written in an 8-bit code page.
std::string Composed(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t c = DecodeUtf8(utf8, pos);
        char32_t result = c;
        if (c < 0x80 && pos < utf8.size()) {
            std::size_t next = pos;
            const char32_t mark = DecodeUtf8(utf8, next);
            for (const Composition& composition : kCompositions) {
                const char* base =
                    composition.mark == mark ? std::strchr(composition.bases, static_cast<char>(c)) : nullptr;
                if (base && c != 0) {
                    result = composition.composed[base - composition.bases];
                    pos = next;
                    break;
                }
            }
        }
        AppendUtf8(out, result);
    }
    return out;
}

} // namespace

std::string EncodeCodePage(std::string_view utf8, int codePage)
{
    if (codePage == kUtf8CodePage || IsAscii(utf8)) {
        return std::string(utf8);
    }
    const std::string composed = Composed(utf8);
    utf8 = composed;
    Converter converter(IconvName(codePage), "UTF-8");
    std::string out;
    if (!converter.ok()) {
        // Unknown code page: keep ASCII, mark everything else as not representable.
        for (std::size_t pos = 0; pos < utf8.size();) {
            const char32_t c = DecodeUtf8(utf8, pos);
            out.push_back(c < 0x80 ? static_cast<char>(c) : '#');
        }
        return out;
    }
    for (std::size_t pos = 0; pos < utf8.size();) {
        pos += converter.run(utf8.substr(pos), out);
        if (pos < utf8.size()) {
            DecodeUtf8(utf8, pos);
            out.push_back('#');
        }
    }
    return out;
}

std::string DecodeCodePage(std::string_view bytes, int codePage)
{
    if (codePage == kUtf8CodePage || IsAscii(bytes)) {
        return std::string(bytes);
    }
    Converter converter("UTF-8", IconvName(codePage));
    std::string out;
    for (std::size_t pos = 0; pos < bytes.size();) {
        if (converter.ok()) {
            pos += converter.run(bytes.substr(pos), out);
        }
        if (pos < bytes.size()) {
            AppendUtf8(out, static_cast<unsigned char>(bytes[pos]));
            ++pos;
        }
    }
    return out;
}

std::string WithCrLf(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        if (c == '\n') {
            out.push_back('\r');
        }
        out.push_back(c);
    }
    return out;
}

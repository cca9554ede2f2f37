#include "app/util/CodePage.h"

#include "app/util/Unicode.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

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

}  // namespace

std::string EncodeCodePage(std::string_view utf8, int codePage)
{
    if (codePage == kUtf8CodePage || IsAscii(utf8)) {
        return std::string(utf8);
    }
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

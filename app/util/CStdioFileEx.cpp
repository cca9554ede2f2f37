#include "app/util/CStdioFileEx.h"

#include "app/util/CodePage.h"
#include "app/util/Unicode.h"
#include "app/util/XErr.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace {

bool IsTextMode(unsigned flags)
{
    return (flags & CStdioFileEx::typeBinary) == 0;
}

bool WantsTextReading(unsigned flags)
{
    return (flags & CStdioFileEx::typeText) != 0 && (flags & CStdioFileEx::modeCreate) == 0 &&
           (flags & (CStdioFileEx::modeWrite | CStdioFileEx::modeReadWrite)) == 0;
}

bool StartsWithByteOrderMark(const std::string& path)
{
    std::FILE* probe = std::fopen(path.c_str(), "rb");
    if (!probe) {
        return false;
    }
    unsigned char mark[2] = {0, 0};
    const bool found = std::fread(mark, 1, 2, probe) == 2 && mark[0] == 0xFF && mark[1] == 0xFE;
    std::fclose(probe);
    return found;
}

void StripLineEnd(std::string& text)
{
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) {
        text.resize(text.size() - 2);
    } else if (!text.empty() && (text.back() == '\r' || text.back() == '\n')) {
        text.pop_back();
    }
}

} // namespace

CStdioFileEx::CStdioFileEx(const std::string& path, unsigned flags)
{
    int error = 0;
    if (!Open(path, flags, &error)) {
        throw XFileOpenErr(error);
    }
}

CStdioFileEx::~CStdioFileEx()
{
    Close();
}

bool CStdioFileEx::Open(const std::string& path, unsigned flags, int* error)
{
    Close();
    openFlags_ = flags;
    unicode_ = WantsTextReading(flags) && StartsWithByteOrderMark(path);

    int access = O_RDONLY;
    const char* mode = "rb";
    if (flags & modeReadWrite) {
        access = O_RDWR;
        mode = "r+b";
    } else if (flags & modeWrite) {
        access = O_WRONLY;
        mode = "wb";
    }
    if (flags & modeCreate) {
        access |= O_CREAT;
        if (!(flags & modeNoTruncate)) {
            access |= O_TRUNC;
        }
    }
    const int fd = ::open(path.c_str(), access | O_CLOEXEC, 0666);
    if (fd < 0 || !(stream_ = ::fdopen(fd, mode))) {
        const int code = errno;
        if (fd >= 0) {
            ::close(fd);
        }
        if (error) {
            *error = code;
        }
        return false;
    }
    path_ = path;
    return true;
}

void CStdioFileEx::Close()
{
    if (stream_) {
        std::fclose(stream_);
        stream_ = nullptr;
    }
}

void CStdioFileEx::SetFilePath(const char* path)
{
    if (!path) {
        throw std::invalid_argument("CStdioFileEx::SetFilePath(): null path");
    }
    path_ = path;
}

bool CStdioFileEx::ReadString(std::string& text)
{
    text.clear();
    if (!stream_) {
        return false;
    }
    const bool read = unicode_ ? ReadUnicodeLine(text) : ReadByteLine(text);
    StripLineEnd(text);
    return read;
}

bool CStdioFileEx::ReadUnicodeLine(std::string& text)
{
    if (std::ftell(stream_) == 0) {
        std::fseek(stream_, 2, SEEK_SET);
    }
    std::u16string line;
    unsigned char unit[2];
    while (std::fread(unit, 1, 2, stream_) == 2) {
        const auto c = static_cast<char16_t>(unit[0] | (unit[1] << 8));
        line.push_back(c);
        if (c == u'\n') {
            break;
        }
    }
    if (line.empty()) {
        return false;
    }
    text = Utf16ToUtf8(line);
    return true;
}

bool CStdioFileEx::ReadByteLine(std::string& text)
{
    std::string bytes;
    int c = 0;
    while (bytes.size() < kMaxLineBytes && (c = std::fgetc(stream_)) != EOF) {
        bytes.push_back(static_cast<char>(c));
        if (c == '\n') {
            break;
        }
    }
    if (bytes.empty()) {
        return false;
    }
    text = DecodeCodePage(bytes, codePage_);
    return true;
}

void CStdioFileEx::WriteString(const std::string& text)
{
    if (!stream_) {
        throw XFileErr(EBADF);
    }
    const bool textMode = IsTextMode(openFlags_);
    if (openFlags_ & modeWriteUnicode) {
        std::string bytes;
        if (std::ftell(stream_) <= 0) {
            bytes = "\xFF\xFE";
        }
        const std::u16string wide = Utf8ToUtf16(textMode ? WithCrLf(text) : text);
        for (char16_t unit : wide) {
            bytes.push_back(static_cast<char>(unit & 0xFF));
            bytes.push_back(static_cast<char>(unit >> 8));
        }
        WriteBytes(bytes);
        return;
    }
    const std::string encoded = EncodeCodePage(text, codePage_);
    WriteBytes(textMode ? WithCrLf(encoded) : encoded);
}

void CStdioFileEx::WriteBytes(const std::string& bytes)
{
    if (std::fwrite(bytes.data(), 1, bytes.size(), stream_) != bytes.size() || std::fflush(stream_) != 0) {
        throw XFileErr(errno);
    }
}

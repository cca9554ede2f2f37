#pragma once

#include <cstdio>
#include <string>

// A text file that reads and writes 8-bit text in a chosen code page and UTF-16 text with a
// byte-order mark. Text mode (the default unless typeBinary is given) writes line feeds as
// CR LF. Program text is UTF-8.
class CStdioFileEx {
public:
    enum OpenFlags : unsigned {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
        // Write UTF-16 with a byte-order mark.
        modeWriteUnicode = 0x20000,
    };

    CStdioFileEx() = default;
    // Opens the file; throws XFileOpenErr with the system's error code when it cannot.
    CStdioFileEx(const std::string& path, unsigned flags);
    ~CStdioFileEx();
    CStdioFileEx(const CStdioFileEx&) = delete;
    CStdioFileEx& operator=(const CStdioFileEx&) = delete;

    // False when the file cannot be opened; `error` (optional) takes the system's error code.
    bool Open(const std::string& path, unsigned flags, int* error = nullptr);
    void Close();
    bool IsOpen() const { return stream_ != nullptr; }

    // One line without its line end; false at the end of the file.
    bool ReadString(std::string& text);
    // Throws XFileErr when the file cannot be written.
    void WriteString(const std::string& text);

    // Stores the path; a null path throws std::invalid_argument.
    void SetFilePath(const char* path);
    const std::string& GetFilePath() const { return path_; }
    // -1: the system's ANSI code page (Windows-1252).
    void SetCodePage(int codePage) { codePage_ = codePage; }
    int GetCodePage() const { return codePage_; }
    // The file read is UTF-16 with a byte-order mark.
    bool IsFileUnicodeText() const { return unicode_; }

private:
    static constexpr std::size_t kMaxLineBytes = 4095;

    bool ReadUnicodeLine(std::string& text);
    bool ReadByteLine(std::string& text);
    void WriteBytes(const std::string& bytes);

    std::FILE* stream_ = nullptr;
    std::string path_;
    bool unicode_ = false;
    unsigned openFlags_ = 0;
    int codePage_ = -1;
};

#pragma once

#include "Toolkit/Common/TKCriticalSection.h"
#include "app/util/PrivateFile.h"
#include "app/util/TKFileName.h"

#include <cstdint>
#include <string_view>

// The toolkit's stream-like log file: text, four-character codes, numbers in a chosen radix and
// time stamps, appended to a file; each write runs under the object's lock and reaches the file
// at once. Texts are written in Windows-1252.
class TKLogFile {
public:
    explicit TKLogFile(const TKFileName& name);
    virtual ~TKLogFile();
    // Writes raw bytes (a length of 2^31 or more is cut to 2^31 - 1) when a file is open;
    // returns the length given. Write errors are not reported.
    virtual std::int64_t Write(const void* data, std::int64_t length);

    TKLogFile(const TKLogFile&) = delete;
    TKLogFile& operator=(const TKLogFile&) = delete;

    // Opens the named file for appending; throws XFileOpenErr with the system's error code.
    void OpenLogFile();
    bool IsOpen() const { return file_.IsOpen(); }
    const TKFileName& GetFileName() const { return name_; }

    void SetRadix(int radix) { radix_ = radix; }
    int GetRadix() const { return radix_; }

    void WriteText(std::string_view text);
    // printf rules into 1024 characters; longer results are cut.
    void WriteFormatted(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // A value whose four bytes are all printable is written as "'ABCD'(number)".
    void WriteValue32(std::int32_t value);
    // "'" + the four bytes from the highest, each printable one as itself, others as "\ooo" + "'".
    void WriteFourCC(std::uint32_t code);
    void WriteNumber(std::int64_t value);
    void WriteNumber(std::uint64_t value);
    // The local time as "%Y, %b, %d, %H:%M:%S\n".
    void WriteTimeStamp();

    TKLogFile& operator<<(std::string_view text);
    TKLogFile& operator<<(std::int32_t value);
    TKLogFile& operator<<(std::int64_t value);
    TKLogFile& operator<<(std::uint64_t value);

protected:
    // The bytes go to the file under the lock; the caller holds the lock.
    void WriteLocked(const void* data, std::int64_t length);
    static std::string TimeStampText();

    TKCriticalSection lock_;

private:
    void WriteUnsigned(std::uint64_t value);

    int radix_ = 10;
    TKFileName name_;
    PrivateFile file_;
};

#pragma once

#include <string>
#include <string_view>

// A file descriptor for the application's own log and text files. New files are made with
// mode 0600: they lie in the user's folders and hold paths and serial numbers.
class PrivateFile {
public:
    enum class Mode {
        Append,     // write only, create when missing, keep the content, write at the end
        Truncate,   // write only, create or empty
        ReadAppend, // read and write, create when missing, keep the content, write at the end
    };

    PrivateFile() = default;
    ~PrivateFile();
    PrivateFile(PrivateFile&& other) noexcept;
    PrivateFile& operator=(PrivateFile&& other) noexcept;
    PrivateFile(const PrivateFile&) = delete;
    PrivateFile& operator=(const PrivateFile&) = delete;

    // False (and errno set) when the file cannot be opened.
    bool Open(const std::string& path, Mode mode);
    bool IsOpen() const { return fd_ >= 0; }
    // Writes all bytes; throws XFileErr with errno when the system refuses.
    void Write(std::string_view bytes);
    void Close();

private:
    int fd_ = -1;
};

#pragma once

// The readers of the application's own files open them by name: each input is written to one
// file of the process's own, made once under the temporary folder and removed at exit.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

class FuzzFile {
public:
    explicit FuzzFile(const char* extension)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vyk-fuzz-XXXXXX").string() + extension;
        const int fd = ::mkstemps(pattern.data(), static_cast<int>(std::char_traits<char>::length(extension)));
        if (fd < 0) {
            std::abort();
        }
        ::close(fd);
        path_ = pattern;
    }
    ~FuzzFile() { ::unlink(path_.c_str()); }
    FuzzFile(const FuzzFile&) = delete;
    FuzzFile& operator=(const FuzzFile&) = delete;

    // The file holds exactly these bytes afterwards.
    const std::string& Holding(const uint8_t* data, std::size_t size)
    {
        FILE* file = std::fopen(path_.c_str(), "wb");
        if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) {
            std::abort();
        }
        return path_;
    }

private:
    std::string path_;
};

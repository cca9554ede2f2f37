#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace vyk::test {

inline std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The text with every digit replaced by '9', so that dates and times compare by their shape.
inline std::string DigitShape(std::string text)
{
    for (char& c : text) {
        if (c >= '0' && c <= '9') {
            c = '9';
        }
    }
    return text;
}

} // namespace vyk::test

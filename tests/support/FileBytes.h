/*
 * Reads a file into memory and picks numbers and tags out of it at byte offsets, so binary output
 * can be checked field by field.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vyk::test {

// A whole file's bytes, and little-endian words and four-character codes read from them.
inline std::vector<std::uint8_t> readFileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::uint32_t u32At(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    // Bytes 01 02 00 00 give 0x0201 = 513. The top byte is widened to unsigned first, as a shift
    // by 24 could reach int's sign bit.
    return bytes.at(at) | bytes.at(at + 1) << 8 | bytes.at(at + 2) << 16 | std::uint32_t(bytes.at(at + 3)) << 24;
}

inline std::string fourccAt(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return {reinterpret_cast<const char*>(&bytes.at(at)), 4};
}

}  // namespace vyk::test

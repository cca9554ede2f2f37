#pragma once

#include "camaccess/api/Lumbrix.h"

#include <array>
#include <cstdint>

namespace vyk::lumbrix {

// The 32-byte header of a data file after its first four 16-bit words: zero, with the caller
// value at bytes 20..23, 1 at 24..27 and the valid-bit mask at 28..31 (bytes 8..31 of the file).
using DataFileInfo = std::array<std::uint8_t, 32>;
DataFileInfo MakeDataFileInfo(const std::uint32_t* callerValue, std::uint32_t bitMask);

// Debug data files, little-endian: a 32-byte header of width, height, bytes per pixel and a
// plane flag (16-bit words), then the samples. Results: 0, 1 an empty path, 2 the file cannot be
// created, 3 a short write of the samples or a failing close. The file is closed exactly once.
std::int32_t WriteMonoDataFile(const char* path, const void* samples, std::uint32_t width, std::uint32_t height,
                               std::uint32_t bytesPerSample, const DataFileInfo* info);
// Rows of blue, green and red samples; reports only a failing close.
std::int32_t WriteRgbDataFile(const char* path, const void* red, const void* green, const void* blue,
                              std::uint32_t width, std::uint32_t height, std::uint32_t bytesPerSample,
                              const DataFileInfo* info);
// Image rows from the top, each as its blue, green and red bytes; reports only a failing close.
std::int32_t WriteDibDataFile(const char* path, const std::uint8_t* dib, std::uint32_t width, std::uint32_t height);
// The writer that fits the record's channel code; 1 for an empty image or when none fits.
std::int32_t WriteImageDataFile(const char* path, const LUMX_IMAGE& record, const std::uint32_t* callerValue);

}  // namespace vyk::lumbrix

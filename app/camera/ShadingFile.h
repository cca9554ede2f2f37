#pragma once

// The shading reference file: a 32-bit little-endian byte count, then that many bytes of the
// driver's reference data, which the application stores and hands back without reading them.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace vyk::camera {

// Writes the file; true when the count and every byte reached it.
bool WriteShadingFile(const std::string& path, std::span<const uint8_t> data);

// Reads the file back: 0, 2011 when it cannot be opened, 2012 when the count is missing, 0, or
// does not match the rest of the file, 2006 when the buffer cannot be had.
int ReadShadingFile(const std::string& path, std::unique_ptr<uint8_t[]>& data, uint32_t& length);

}  // namespace vyk::camera

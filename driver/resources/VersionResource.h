#pragma once

// The driver module's version resource as the build embeds it: the 52-byte fixed file
// information (signature, structure version, file and product version, then flags, system,
// type and date, little-endian words) and the two 8-bit texts the version query reads.

#include <array>
#include <cstdint>
#include <string>

namespace vyk::driver {

struct VersionResource {
    std::array<uint8_t, 52> fixedInfo{};
    std::string originalFilename;
    std::string specialBuild;
};

// 0 with the resource; 2 when the module carries none, 7 when it cannot be copied.
int32_t ReadVersionResource(VersionResource& out);

// Replaces what ReadVersionResource answers while set, for tests; null restores the module's
// own resource.
using VersionResourceReader = int32_t (*)(VersionResource& out);
void SetVersionResourceReader(VersionResourceReader reader);

}  // namespace vyk::driver

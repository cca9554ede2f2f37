/*
 * Answers the version query from data fixed when the module is built, or from a replacement reader
 * while one is set.
 */
#include "driver/resources/VersionResource.h"

#include <atomic>
#include <new>

namespace vyk::driver {

namespace {

constexpr uint32_t kSignature = 0xFEEF04BD;
constexpr uint32_t kStructureVersion = 0x00010000;
// Each half holds 16 bits: major 2 and minor 5 give 0x00020005. A minor number above 65535 would
// spill into the major half.
constexpr uint32_t kVersionHigh = (uint32_t{PUXORIN_VERSION_MAJOR} << 16) | uint32_t{PUXORIN_VERSION_MINOR};
constexpr uint32_t kVersionLow = (uint32_t{PUXORIN_VERSION_PATCH} << 16) | uint32_t{PUXORIN_VERSION_TWEAK};

constexpr std::array<uint8_t, 52> FixedInfo()
{
    // Signature, structure version, file version (high, low), product version (high, low);
    // the flags, system, type, subtype and date words stay 0.
    constexpr uint32_t words[13] = {kSignature,  kStructureVersion, kVersionHigh,
                                    kVersionLow, kVersionHigh,      kVersionLow};
    std::array<uint8_t, 52> bytes{};
    for (size_t i = 0; i < 13; ++i) {
        for (size_t b = 0; b < 4; ++b) {
            // Shifting gives little-endian bytes whatever the host's order: 0x00010000 becomes 00
            // 00 01 00.
            bytes[4 * i + b] = uint8_t(words[i] >> (8 * b));
        }
    }
    return bytes;
}

constexpr std::array<uint8_t, 52> kFixedInfo = FixedInfo();
constexpr char kOriginalFilename[] = "libpuxorin.so";
constexpr char kSpecialBuild[] = PUXORIN_SPECIAL_BUILD;

std::atomic<VersionResourceReader> g_reader{nullptr};

int32_t ReadOwnResource(VersionResource& out)
{
    // Copying the texts may allocate; on 7, out can already be partly filled.
    try {
        out.fixedInfo = kFixedInfo;
        out.originalFilename = kOriginalFilename;
        out.specialBuild = kSpecialBuild;
    } catch (const std::bad_alloc&) {
        return 7;
    }
    return 0;
}

}  // namespace

int32_t ReadVersionResource(VersionResource& out)
{
    // Loaded once, so the null test and the call use the same reader even if another thread
    // replaces it in between.
    const VersionResourceReader reader = g_reader.load();
    return reader ? reader(out) : ReadOwnResource(out);
}

void SetVersionResourceReader(VersionResourceReader reader) { g_reader.store(reader); }

}  // namespace vyk::driver

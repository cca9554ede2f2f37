#pragma once

// The driver's cache of FPGA images and firmware by firmware index: each resource is copied
// out of the module once, on first use, and the copy is kept until the cache ends, so that
// every caller (an open uploading from it on one thread, a query on another) sees the same
// bytes for as long as the driver lives.

#include <array>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

namespace vyk::driver {

// One cache entry: the FPGA set and the firmware set of one firmware index.
class FirmwareData {
public:
    struct ResourceSet {
        bool loaded = false;
        std::vector<uint8_t> copy;
        size_t size = 0;
    };

    virtual ~FirmwareData() = default;

    ResourceSet fpga;
    ResourceSet firmware;
};

class FirmwareCache {
public:
    static constexpr int32_t kEntries = 21;
    // Where the resources come from: the module's own by default.
    using ResourceSource = std::span<const uint8_t> (*)(int32_t id);

    explicit FirmwareCache(ResourceSource source = nullptr);

    // The FPGA image of an index, when it has one whose bitstream may be uploaded; else empty.
    std::span<const uint8_t> FpgaImage(int32_t index);
    // The firmware (or USB update package) of an index, else empty. One zero byte follows
    // the span in memory, so a firmware text is also a terminated string.
    std::span<const uint8_t> Firmware(int32_t index);

private:
    using Check = bool (*)(std::span<const uint8_t>);
    std::span<const uint8_t> load(FirmwareData::ResourceSet& set, int32_t resourceId, Check check);

    ResourceSource source_;
    std::mutex mutex_;
    std::array<FirmwareData, kEntries> entries_;
};

// The resource ids of a firmware index; 0 for none.
int32_t FpgaResourceId(int32_t index);
int32_t FirmwareResourceId(int32_t index);

}  // namespace vyk::driver

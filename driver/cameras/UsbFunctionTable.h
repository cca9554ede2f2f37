#pragma once

// The table of camera functions of a USB camera: which functions the camera has, its standard
// resolutions, and the capability record of every function it has, read from the USB library
// when the camera is opened. Everything else of the camera consults it.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vyk::driver {

// Function ids: single bits of the 64-bit mask (0 is the resolution function).
namespace usbfn {
inline constexpr uint64_t kResolution = 0x0;
inline constexpr uint64_t kPixelType = 0x1;
inline constexpr uint64_t kGain = 0x4;
inline constexpr uint64_t kExposure = 0x8;
inline constexpr uint64_t kAutoExposure = 0x10;
inline constexpr uint64_t kWhiteBalance = 0x20;
inline constexpr uint64_t kReferences = 0x40;
inline constexpr uint64_t kGamma = 0x100;
inline constexpr uint64_t kAnalogGain = 0x400;
inline constexpr uint64_t kUserData = 0x2000;
inline constexpr uint64_t kReadoutOption = 0x4000;
inline constexpr uint64_t kReadoutFrequency = 0x8000;
inline constexpr uint64_t kMeasuredValues = 0x10000;
inline constexpr uint64_t kTrigger = 0x20000;
inline constexpr uint64_t kColorMatrix = 0x400000;
inline constexpr uint64_t kOptionWord = 0x1000000;
inline constexpr uint64_t kOrientation = uint64_t{1} << 38;
inline constexpr uint64_t kMultiShot = uint64_t{1} << 39;
inline constexpr uint64_t kCooling = uint64_t{1} << 44;
}  // namespace usbfn

class UsbFunctionTable {
public:
    static constexpr size_t kBufferCount = 65;

    // Reads the function mask, the standard resolutions and every capability the camera has:
    // 0, or 2 when the mask or the standard resolutions cannot be read.
    int32_t Load(uint8_t camera, int32_t type);
    // Releases every capability buffer; the table is unloaded.
    void Free();
    // Reads one capability again (the exposure ranges after a resolution change); false when
    // the camera does not answer, the old record then stays.
    bool Reread(uint8_t camera, uint64_t id);

    bool Loaded() const { return loaded_; }
    int32_t Type() const { return type_; }
    uint64_t Mask() const { return mask_; }
    uint32_t StandardResolutions() const { return standardResolutions_; }
    void SetStandardResolutions(uint32_t mask) { standardResolutions_ = mask; }
    // The capability record of a function; empty when the camera lacks it.
    std::span<const uint8_t> Caps(uint64_t id) const;
    bool Has(uint64_t id) const { return !Caps(id).empty(); }
    // The gain limits in thousandths over all gain ranges (1000 each until read).
    uint32_t SmallestGain() const { return smallestGain_; }
    uint32_t LargestGain() const { return largestGain_; }
    // Type 16 raises a low gain default to 1600; the analog gain follows by this factor.
    double AnalogGainScale() const { return analogScale_; }
    void SetAnalogGainScale(double scale) { analogScale_ = scale; }
    const std::vector<std::string>& PixelTypeNames() const { return pixelTypeNames_; }

    // Buffer index of a function id: 0 for id 0, k + 1 for bit k; -1 for an id of several bits.
    static int IndexOf(uint64_t id);

private:
    bool ReadCaps(uint8_t camera, uint64_t id);
    void NoteGainRanges(std::vector<uint8_t>& caps);
    void NotePixelTypes(std::span<const uint8_t> caps);

    bool loaded_ = false;
    int32_t type_ = 21;
    uint64_t mask_ = 0;
    uint32_t standardResolutions_ = 0;
    std::array<std::vector<uint8_t>, kBufferCount> caps_{};
    uint32_t smallestGain_ = 1000;
    uint32_t largestGain_ = 1000;
    double analogScale_ = 1.0;
    std::vector<std::string> pixelTypeNames_;
};

}  // namespace vyk::driver

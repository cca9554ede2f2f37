#pragma once

// Gamma of a USB camera: the value the camera takes (thousandths of 1 / gamma) and the tables
// that apply the gamma curve on the host to frames the camera delivered without it.

#include "driver/api/pux.h"
#include "driver/cameras/UsbCapabilities.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vyk::driver {

// Off: 1000. On: floor(1000 / gamma + 0.5) of the gamma clamped to 0.2..5, at least the
// capability minimum and at most its maximum; a value off the step is rounded to it.
uint32_t UsbCameraGammaValue(const UsbRange& caps, bool on, double gamma);

// The three host tables of a gamma value for a camera of b bits: 8-bit output of 256 entries,
// 16-bit output of 2^b entries and the 8-bit reduction of the 16-bit one.
class UsbGammaTables {
public:
    // False, with the tables left as they were, when memory runs out.
    bool Build(double gamma, uint32_t bits);
    bool Built() const { return !table16_.empty(); }
    std::span<const uint8_t> Table8() const { return table8_; }
    std::span<const uint16_t> Table16() const { return table16_; }
    std::span<const uint8_t> Reduced() const { return reduced_; }

private:
    std::vector<uint8_t> table8_;
    std::vector<uint16_t> table16_;
    std::vector<uint8_t> reduced_;
};

// Which table the host applies to a finished frame: 0 and 1 map bytes through the 8-bit table,
// 2 and 3 map 16-bit samples through the 16-bit table; none for other depths or transfers.
std::optional<int> UsbGammaTableKind(uint32_t bitDepth, int32_t transferCode);

// Maps the planes of a finished one- or three-plane image through the table of the kind.
void ApplyUsbGamma(const UsbGammaTables& tables, int kind, const puxImg& image);

}  // namespace vyk::driver

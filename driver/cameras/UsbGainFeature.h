#pragma once

// Gain and white balance of a USB camera (CamUK::Gain): the base gain of the type and the
// current gain in thousandths, the gain record of the three colour channels or the common
// gain, the analog gain that follows the gain, and the white-balance factors behind the
// camera's white-balance operations.

#include "driver/api/pux.h"
#include "driver/cameras/FeatureInterfaces.h"

#include <array>
#include <cstdint>

namespace vyk::driver {

class CamUK;

class UsbGainFeature : public GainIF {
public:
    using GainRecord = std::array<uint8_t, 24>;
    static constexpr uint16_t kColourChannels = 25;
    static constexpr uint16_t kCommonGain = 32;

    explicit UsbGainFeature(CamUK& camera) : camera_(camera) {}

    // A factor below 1 counts as 1; monochrome cameras write the common gain, colour cameras
    // their white balance with the current factors. 0.
    int32_t SetGain(double factor) override;
    int32_t GetGain(double* factor) override;

    // Base and current gain = the quantised value of the type's base gain (thousandths).
    void InitializeGain(uint32_t thousandths);
    uint32_t BaseGain() const { return base_; }
    uint32_t CurrentGain() const { return current_; }

    // The gain records an acquisition writes: 0, or 31 when the camera refuses.
    int32_t WriteCommonGain();
    int32_t WriteNeutralGains();
    int32_t WriteBalancedGains();

    // The camera's white-balance operations (monochrome cameras answer 19).
    int32_t SetWhiteBalance(double red, double green, double blue);
    int32_t SetImageWhiteBalance(double red, double green, double blue);
    int32_t GetCurrentWhiteBalance(double* red, double* green, double* blue);
    int32_t SetWhiteBalanceFromRect(const puxRect* rect);

    // Reads the camera's gain record of a channel selection.
    bool ReadRecord(uint16_t selection, GainRecord& record);

private:
    uint32_t Quantise(double factor) const;
    void WriteAnalogGain();
    // Writes the record and gives the library's answer.
    bool WriteRecord(const GainRecord& record);
    static GainRecord MakeRecord(uint16_t selection, std::array<uint32_t, 5> gains);

    CamUK& camera_;
    uint32_t base_ = 1000;
    uint32_t current_ = 1000;
    GainRecord balanced_{};
};

}  // namespace vyk::driver

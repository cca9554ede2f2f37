#pragma once

// The analogue gain of the FireWire camera as a factor (1.0 = the camera's reference gain),
// converted to and from the camera's gain registers: an offset and a 16-bit gain code (fine
// code in bits 0-9, coarse code in bits 10-15), read and written with camera commands 81 and
// 82, through dispatch codes 10 and 21 for type 4, and per channel (codes 10 and 25) for type 5.

#include "driver/cameras/FeatureInterfaces.h"

#include <array>
#include <cstdint>
#include <mutex>

namespace vyk::driver {

class CamBase;

// What a camera's gain registers hold at the reference gain.
struct GainReference {
    int32_t offset = 0;   // the offset register
    uint32_t code = 0;    // the fine code, 10 bits
    uint32_t coarse = 0;  // the coarse bits, 6 bits
};

// The gain conversions of a camera family: type and whether it is of the new hardware
// (bit 15 of the GUID's low half).
struct GainFamily {
    int32_t type;
    bool newHardware;
};

// The factor of a gain code.
double GainFromCode(GainFamily family, uint32_t code, const GainReference& reference);

// What a factor sets: the factor it really gives, and the register pair (for type 5 the pair
// holds the per-channel fine code and offset; for type 4 the offset is 0 and the factor stays
// as requested).
struct GainSetting {
    double factor;
    int32_t offset;
    uint32_t code;
};
GainSetting GainSettingFor(GainFamily family, double factor, const GainReference& reference);

// The offset register: a 9-bit sign-and-magnitude value, clamped to -255..255.
uint16_t EncodeGainOffset(int32_t offset);
int32_t DecodeGainOffset(uint16_t bits);

class Cam1394BasicGain : public GainIF {
public:
    explicit Cam1394BasicGain(CamBase& camera);

    // Reads the reference registers and the current gain (type 5 writes its factor to every
    // channel instead). 0; a failed read leaves the values as they were.
    int32_t Initialize() override;
    // 3 while the camera is not open; else the factor is stored and written: 0, 1 for a
    // failed write, 32 for a failed per-channel write.
    int32_t SetGain(double factor) override;
    int32_t GetGain(double* factor) override;

private:
    GainFamily Family() const;
    int32_t ApplyGain();
    int32_t WritePair(int32_t offset, uint32_t code);
    int32_t WriteChannels(uint32_t code, int32_t offset);
    // The pair of a register set (1 current, 2 reference); false when the read failed.
    bool ReadPair(uint8_t registerSet, int32_t& offset, uint32_t& code);

    CamBase& camera_;
    mutable std::mutex mutex_;
    double factor_ = 1.0;
    GainReference reference_;
    bool written_ = false;
    int32_t lastOffset_ = 0;
    uint32_t lastCode_ = 0;
    // {channel, value} records of the per-channel writes: fine codes, then offsets.
    std::array<std::array<int32_t, 2>, 12> channels_{};
};

}  // namespace vyk::driver

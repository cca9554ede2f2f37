#pragma once

// The black and white references that a USB camera computes and keeps (CamUK::Shading), with
// the host references of colour cameras that process on the host, and the client's reference
// buffers that carry both.

#include "driver/api/pux.h"
#include "driver/cameras/FeatureInterfaces.h"

#include <atomic>
#include <cstdint>
#include <span>

namespace vyk::driver {

class CamUK;

class UsbShadingFeature : public ShadingIF {
public:
    explicit UsbShadingFeature(CamUK& camera) : camera_(camera) {}

    int32_t GetBlackRef(puxProgressProc procedure, intptr_t user) override;
    int32_t GetBlackRefLength(uint32_t* length) override;
    int32_t SaveBlackRef(void* buffer) override;
    int32_t RestoreBlackRef(const void* buffer) override;
    int32_t GetWhiteRef(int32_t exposure, puxProgressProc procedure, intptr_t user) override;
    int32_t GetWhiteRefLength(uint32_t* length) override;
    int32_t GetWhiteTable(void* buffer) override;
    int32_t SetWhiteTable(const void* buffer) override;

    // The correction an acquisition asks of the camera: 0, or 31 when the camera refuses.
    int32_t ApplyCorrection(const puxAcquisParams& params, bool hostTakesIt);

private:
    // Whether a colour camera keeps a host block in front of the camera's reference.
    bool HostBlocks();
    int32_t ReferenceLength(bool black, uint32_t* length);
    int32_t Save(bool black, uint8_t* buffer);
    int32_t Restore(bool black, const uint8_t* buffer);
    bool Command(uint32_t command, uint32_t second = 0, uint32_t third = 0);
    // Reads a reference: the size the camera answers, the bytes into bulk when given.
    bool Read(uint32_t command, uint32_t& size, std::span<uint8_t> bulk);

    CamUK& camera_;
    std::atomic<uint32_t> blackSize_{0};
    std::atomic<uint32_t> whiteSize_{0};
};

}  // namespace vyk::driver

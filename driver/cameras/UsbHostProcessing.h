#pragma once

// Host-side processing of a USB colour camera's raw frames (CamUK::LumxProcessing): the
// camera access library's offline processing turns a raw Bayer frame into a colour image with
// the camera's colour matrix and the shading references computed on the host.

#include "camaccess/api/Lumbrix.h"
#include "driver/api/pux.h"
#include "driver/cameras/FeatureInterfaces.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

namespace vyk::driver {

class CamUK;

class UsbHostProcessing : public LUMXofflineIF {
public:
    explicit UsbHostProcessing(CamUK& camera) : camera_(camera) {}

    // 0 when the camera access library with all its names is available (loaded on the first
    // success and remembered), else 19; monochrome cameras always 19.
    int32_t Prepare() override;
    // raw: a puxImg; list: the client's records (puxImg* const*) or null.
    int32_t Process(const void* raw, void* list) override;
    // The raw frame into the client's first record, or into the object's own buffer, which the
    // raw record then describes: 0 or the library's answer; 1 without library or for a record
    // that is not one plane.
    int32_t Process(puxImg& raw, puxImg* client);

    // Set by the preparation: this acquisition's frames are processed on the host.
    void SetActive(bool active) { active_.store(active); }
    bool Active() const { return active_.load(); }

    // The host references of a colour camera, on the caller's thread while the acquisition
    // worker delivers their raw frames.
    int32_t ComputeBlackReference(uint32_t exposure);
    int32_t ComputeWhiteReference(uint32_t exposure);
    // Sizes of the blocks for the reference lengths: 0 while the camera is closed.
    uint32_t BlackSize();
    uint32_t WhiteSize();
    // The block into the client's buffer: 8 without block.
    int32_t CopyBlackOut(uint8_t* buffer) const;
    int32_t CopyWhiteOut(uint8_t* buffer) const;
    // The client's block into the object: 8 when the size is unknown, 7 without memory.
    int32_t CopyBlackIn(const uint8_t* buffer);
    int32_t CopyWhiteIn(const uint8_t* buffer);
    // Flag 2 frees the black block and the first shading plane, flag 4 the white block and the
    // second plane.
    void Free(int32_t flags);

private:
    // The shading table of the library for the references the acquisition asks for.
    bool ComputeShading(bool black, bool white, const puxImg& raw);
    // n raw frames of the whole sensor at the exposures into the camera's image list.
    bool CaptureRaw(std::span<const uint32_t> exposures);
    uint32_t OfflineSize(int32_t kind);
    static int32_t CopyOut(const std::vector<uint8_t>& block, uint8_t* buffer);
    int32_t CopyIn(std::vector<uint8_t>& block, int32_t kind, const uint8_t* buffer);

    CamUK& camera_;
    std::atomic<bool> active_{false};
    std::atomic<bool> loaded_{false};
    std::mutex loadMutex_;
    LumxProcessingParameters parameters_{};
    LumxShadingData shading_{};
    std::vector<uint16_t> firstPlane_;
    std::vector<uint16_t> secondPlane_;
    std::vector<uint8_t> output_;
    std::vector<uint8_t> black_;
    std::vector<uint8_t> white_;
    std::array<double, 9> matrix_{};
};

}  // namespace vyk::driver

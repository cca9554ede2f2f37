#pragma once

// Automatic exposure of a USB camera (CamUK::AutoExposure): the camera's own exposure control,
// whose exposures the live worker reports to the client, and the two searches for an optimal
// exposure: six single snaps, or two of the camera's multi-shots of three images.

#include "driver/api/pux.h"
#include "driver/cameras/FeatureInterfaces.h"
#include "driver/cameras/UsbExposureSearch.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace vyk::driver {

class CamUK;

class UsbAutoExposureFeature : public AutoExposureIF {
public:
    // The activation request of the client and its user value.
    struct Request {
        puxExpCtrl control{};
        intptr_t user = 0;
    };

    explicit UsbAutoExposureFeature(CamUK& camera) : camera_(camera) {}

    int32_t ActivateExposureControl(const puxExpCtrl* request, intptr_t user) override;
    int32_t GetOptimalExposureTime(puxExpCtrl* region, puxAcquisParams* params, intptr_t user) override;

    // UOET: the multi-shot search for true, the single-shot search for false.
    void SelectMultiShotSearch(bool multiShot) { multiShot_.store(multiShot); }
    bool Searching() const { return searching_.load(); }

    // The live worker asks while a client may replace the request: both under the lock, and
    // the callback is called from a copy.
    bool ControlActive() const;
    void ReportExposure(uint32_t exposure);

    // The white balance switches an active control off for its duration.
    std::optional<Request> Suspend();
    void Resume(const std::optional<Request>& suspended);

private:
    Request Current() const;
    int32_t Apply(const puxExpCtrl& control, intptr_t user);
    int32_t SearchSingleShot(const puxAcquisParams& params);
    int32_t SearchMultiShot(const puxAcquisParams& params);
    // Sets an exposure through the camera's setter and answers the applied value.
    uint32_t ApplyExposure(uint32_t microseconds);
    // Measures the images and sets the exposure of the selection rule: its value.
    uint32_t Conclude(std::span<puxImg* const> images, const std::array<uint32_t, kSearchImages>& exposures,
                      uint32_t factor);
    // Marks the search running and reports 0 % to the parameters' progress procedure.
    void BeginSearch(const puxAcquisParams& params);
    void Progress(uint32_t percent);

    CamUK& camera_;
    mutable std::mutex mutex_;
    Request request_;
    std::atomic<bool> multiShot_{false};
    std::atomic<bool> searching_{false};
    puxProgressProc progress_ = nullptr;
    intptr_t progressUser_ = 0;
    std::array<puxImg, kSearchImages> images_{};
    std::array<std::vector<uint8_t>, kSearchImages> buffers_;
};

}  // namespace vyk::driver

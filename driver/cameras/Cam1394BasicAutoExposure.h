#pragma once

// The automatic exposure of a FireWire camera: the search for the exposure at which the
// brightest part of a region reaches full scale (grabs on the caller's thread), and the
// continuous control that keeps a live image at a target brightness (on the camera access
// library's frame threads).

#include "driver/api/pux.h"
#include "driver/cameras/FeatureInterfaces.h"
#include "driver/cameras/FireWireExposureRules.h"
#include "camaccess/api/Lumbrix.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace vyk::driver {

class Cam1394Basic;

class Cam1394BasicAutoExposure : public AutoExposureIF {
public:
    explicit Cam1394BasicAutoExposure(Cam1394Basic& camera);

    int32_t GetOptimalExposureTime(puxExpCtrl* pExpCtrl, puxAcquisParams* pPars, intptr_t user) override;
    int32_t ActivateExposureControl(const puxExpCtrl* pExpCtrl, intptr_t user) override;
    int32_t EnableExposureReports(uint32_t a, uint32_t b) override;

    // A processed frame of any acquisition of the camera.
    void OnFrame(const LUMX_IMAGE* frame);
    // The completion of a search grab, on the frame-status worker: 1.
    int32_t AEFinalCallback(int32_t status, puxImg* image);
    // The control is on with a region: what a start checks against its image.
    bool ControlActive(puxRect& region);
    // The values of the exposure reports.
    std::array<uint32_t, 2> Reports() const { return {reportA_.load(), reportB_.load()}; }

private:
    struct Found {
        bool found = false;
        uint32_t ticks = 0;
        int32_t result = 0;
    };
    struct SearchPlan {
        std::array<uint32_t, 5> trials{};
        std::array<uint32_t, 5> limits{};
        uint32_t firstWaitMs = 0;
        std::array<uint32_t, 5> secondWaitMs{};
    };
    SearchPlan PlanSearch(const puxAcquisParams& search, int32_t type, bool binning, uint32_t maxTicks);
    Found RunSearch(const SearchPlan& plan, puxAcquisParams& search, const puxAcquisParams& client);
    // One grab of the search at the ticks: 0 with the level, or the grab's error; timedOut when
    // no completion came in time, noLevel when it came without a level.
    struct GrabOutcome {
        int32_t error = 0;
        bool timedOut = false;
        bool noLevel = false;
        uint32_t level = 0;
    };
    GrabOutcome SearchGrab(puxAcquisParams& search, uint32_t ticks, uint32_t waitMs, int which);
    uint32_t MeasureBrightness(const LUMX_IMAGE& frame, bool& measured);

    Cam1394Basic& camera_;
    // The continuous control; recursive as a critical section is, since the client's callback
    // runs under it and may switch the control.
    std::recursive_mutex mutex_;
    puxRect searchRegion_{};
    puxExpCtrl control_{};
    intptr_t controlUser_ = 0;
    std::atomic<uint32_t> reportA_{0};
    std::atomic<uint32_t> reportB_{0};
    ExposureHistory history_;
    uint32_t lastBrightness_ = 0;
    // The search grab's completion: the event and the level it brought.
    std::mutex searchMutex_;
    std::condition_variable searchDone_;
    bool searchSignalled_ = false;
    int64_t upperLimit_ = -1;
    uint32_t lastBitmask_ = 0;
    bool changed_ = false;
    Type4SpikeFilter spikeFilter_;
};

// The completion procedure of the search grabs; the user value is the feature (0 for none).
int32_t PUX_STDCALL AEFinalCallback_wrap(int32_t status, puxImg* image, intptr_t user);

}  // namespace vyk::driver

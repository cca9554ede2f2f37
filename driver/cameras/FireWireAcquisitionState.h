#pragma once

// The state of a FireWire camera's acquisition that the client's thread, the camera access
// library's threads and the frame-status worker share. The flags are atomics; the completion
// procedure is read and written under the delivery lock, which also guards the shot list and
// the library's targets.

#include "driver/api/pux.h"
#include "driver/cameras/FrameDeliveryLock.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace vyk::driver {

// Frame-status queue messages.
enum FrameMessageCode : uint32_t {
    kFrameCompleted = 2,
    kFrameError = 3,
    kFrameErrorOther = 4,
    kScanFrameOutOfRange = 6,
    kCameraTransferEnd = 7,
    kFrameMessage8 = 8,
    kAutoExposureMessage = 9,
    kScannerRest = 10,
};

// BuildLumxRecords flags.
inline constexpr uint32_t kSkipExposureWords = 0x80;
inline constexpr uint32_t kShadingQuery = 0x40;
inline constexpr uint32_t kKeepCompletion = 0x100;
inline constexpr uint32_t kInfoQueryFlags = 0x3D0;

// Error-policy bits.
inline constexpr uint32_t kPolicyStopNonLive = 1;
inline constexpr uint32_t kPolicyRestartLive = 2;
inline constexpr uint32_t kPolicyNoReportAfterStop = 4;
inline constexpr uint32_t kPolicyNoLiveReport = 8;

struct FireWireAcquisitionState {
    std::atomic<bool> busy{false};         // a single frame is outstanding
    std::atomic<bool> aborting{false};     // for the duration of the library's abort
    std::atomic<bool> stop{false};         // no further error messages, no deliveries
    std::atomic<bool> restarting{false};   // a live error restarted the acquisition
    std::atomic<bool> transferOpen{false};
    std::atomic<bool> intoImages{false};   // runas 2 or 3
    std::atomic<uint32_t> notifyBits{0};   // notifymask bits 0-3
    std::atomic<uint32_t> pendingMessage{0};
    // Counts the client's aborts, so that a report decided before one is dropped after it.
    std::atomic<uint64_t> clientAborts{0};

    FrameDeliveryLock deliveries;
    puxCompletionProc completion = nullptr;
    intptr_t completionUser = 0;
    puxImg emptyImage{};
    // The colour matrix that the processing parameters point to.
    std::array<double, 9> matrix{};
};

}  // namespace vyk::driver

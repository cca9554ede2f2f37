#pragma once

#include "camaccess/api/Lumbrix.h"
#include "camaccess/processing/StepRecord.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace vyk::lumbrix {

// An acquisition start that a client asked for while one was running, kept with its own
// copies of everything it refers to and started after the next delivered frame.
struct PendingRestart {
    static constexpr int kMaxSequenceEntries = 21;
    using SequenceEntry = std::array<std::int32_t, 7>;  // one 28-byte frame-sequence entry

    // The acquisition record's sequence list points at the request's own entries.
    PendingRestart()
    {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            entryPointers[i] = entries[i].data();
        }
        acquisition.SequenceEntries = entryPointers.data();
    }
    PendingRestart(const PendingRestart&) = delete;
    PendingRestart& operator=(const PendingRestart&) = delete;

    LumxAcquisitionParameters acquisition{};
    std::array<SequenceEntry, kMaxSequenceEntries> entries{};
    std::array<void*, kMaxSequenceEntries> entryPointers{};
    StepRecord steps{};
    // The caller's image records and callback.
    std::vector<LUMX_IMAGE*> images;
    std::int32_t imageCount = 0;
    LumxAcquisitionCallback callback = nullptr;
    intptr_t user = 0;
    // The linearity descriptor of LUMX_Dispatch 6 given while the acquisition ran.
    LumxLinearity linearity{};
    std::atomic<bool> queued{false};
};

}  // namespace vyk::lumbrix

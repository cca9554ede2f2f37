#pragma once

#include "camaccess/processing/CopyingStage.h"

#include <atomic>
#include <cstdint>

namespace vyk::lumbrix {

// The colour-interpolation stage: keeps the output option word and the maximum sample value.
// A word set while a run is in progress takes effect at the next run.
class Colorinterpolation final : public CopyingStage {
public:
    explicit Colorinterpolation(WorkerPool* pool) : CopyingStage(pool, 0) {}

    const char* Name() const override { return "Colorinterpolation"; }
    void Prepare() override;
    void ThreadsChanged() override { m_bPrepared = false; }

    // The run's algorithm (the binning factor) and readout mode.
    void SetAlgorithm(std::int32_t binning) { m_nAlgorithm = binning; }
    void SetMode(std::int32_t readoutMode) { m_nMode = readoutMode; }
    std::int32_t Algorithm() const { return m_nAlgorithm; }
    std::int32_t Mode() const { return m_nMode; }
    void SetOptions(std::int32_t word) { m_nPendingOptions.store(word); }
    void SetMaxValue(std::int32_t value) { m_nPendingMaxValue.store(value); }
    // The values the next run works with, and those of the run in progress or the last one.
    std::int32_t PendingOptions() const { return m_nPendingOptions.load(); }
    std::int32_t PendingMaxValue() const { return m_nPendingMaxValue.load(); }
    std::int32_t Options() const { return m_nOptions; }
    std::int32_t MaxValue() const { return m_nMaxValue; }

private:
    std::atomic<std::int32_t> m_nPendingOptions{0};
    std::atomic<std::int32_t> m_nPendingMaxValue{0};
    std::int32_t m_nAlgorithm = 0;
    std::int32_t m_nMode = 0;
    std::int32_t m_nOptions = 0;
    std::int32_t m_nMaxValue = 0;
};

}  // namespace vyk::lumbrix

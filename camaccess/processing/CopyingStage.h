#pragma once

#include "camaccess/processing/ParallelAbstraction.h"

#include <cstdint>

namespace vyk::lumbrix {

// What the pipeline's stages do until their own routines land: the run copies the input planes
// into the output when channel code and geometry agree (result 0; 2 otherwise), over the whole
// images or over a job's tiles.
class CopyingStage : public ParallelAbstraction {
public:
    CopyingStage(WorkerPool* pool, std::uint16_t borderLines);

    std::int32_t ProcessWhole() override;
    std::int32_t WorkTileVirtual(std::int32_t job) override;
    void Prepare() override { RegisterWithPool(); }
    void ThreadsChanged() override { m_bPrepared = false; }
};

// The stages without settings of their own, told apart by their class name and border lines.
template <const char* kName, std::uint16_t kBorderLines>
class NamedCopyingStage final : public CopyingStage {
public:
    explicit NamedCopyingStage(WorkerPool* pool) : CopyingStage(pool, kBorderLines) {}
    const char* Name() const override { return kName; }
};

}  // namespace vyk::lumbrix

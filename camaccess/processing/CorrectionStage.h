#pragma once

#include "camaccess/api/Lumbrix.h"
#include "camaccess/processing/ParallelAbstraction.h"
#include "camaccess/processing/StepRecord.h"

#include <array>
#include <cstdint>

namespace vyk::lumbrix {

// A stage that runs one per-image routine over the whole images, or over a job's images with
// that job's step record.
class CorrectionStage : public ParallelAbstraction {
public:
    CorrectionStage(WorkerPool* pool, std::uint16_t borderLines);

    std::int32_t ProcessWhole() override;
    std::int32_t WorkTileVirtual(std::int32_t job) override;
    void Prepare() override { RegisterWithPool(); }
    void ThreadsChanged() override { m_bPrepared = false; }

protected:
    // The routine for the run's step code; 0 on success.
    virtual std::int32_t Correct(LUMX_IMAGE& input, StepRecord& steps, LUMX_IMAGE& output) = 0;
    // Whether each output row of the run's routine depends on nothing but the same input row and
    // the row's parity (so a tile's rows equal the whole image's): the tiles then write the rows
    // their seams' merges copy into the border tiles, which compute nothing.
    virtual bool RowsOnTheirOwn() const { return false; }
    bool TilesGiveEveryRow() override { return RowsOnTheirOwn(); }

    // The per-position offsets handed to the raw-factor and shading kernels: always 0.
    static constexpr std::array<std::int32_t, 4> kOffsets{};
};

}  // namespace vyk::lumbrix

#pragma once

#include "camaccess/processing/CorrectionStage.h"

namespace vyk::lumbrix {

// Step codes 1 and 2: the four raw factors of the step record on the raw mosaic.
class RawFactors final : public CorrectionStage {
public:
    explicit RawFactors(WorkerPool* pool) : CorrectionStage(pool, 16) {}
    const char* Name() const override { return "RawFactors"; }
    // Code 1 in a run whose tiles share their rows goes in bands of the whole images, which any
    // tile job may take; each tile job still checks and marks its own tile's records.
    std::int32_t WorkTileVirtual(std::int32_t job) override;

protected:
    std::int32_t Correct(LUMX_IMAGE& input, StepRecord& steps, LUMX_IMAGE& output) override;
    std::int32_t WorkRows(std::uint32_t job, std::uint32_t first, std::uint32_t rows) override;
    // Border tiles compute nothing for code 1 and only read for code 2.
    bool BorderTilesReadInputInPlace() override { return true; }
    // Code 1 scales each sample by its Bayer position's factor; code 2 reads rows of two fields.
    bool RowsOnTheirOwn() const override { return m_nStepCode == 1; }

private:
    // The rows of a band over frames of the input's width and sample size: even, so that every
    // band starts on the Bayer row phase of its tile.
    static std::uint32_t BandRows(const LUMX_IMAGE& input);
    static constexpr std::uint32_t kBandRows = 32;
};

}  // namespace vyk::lumbrix

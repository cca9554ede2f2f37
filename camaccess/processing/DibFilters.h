#pragma once

#include "camaccess/processing/CorrectionStage.h"
#include "camaccess/processing/DemosaicKernels.h"

#include <atomic>

namespace vyk::lumbrix {

class DibLuts;

// Step codes 512 to 515: the processed image into the 24-bit bottom-up bitmap through the
// display tables (512, 513), after an in-place white correction (514), or after the step
// record's colour matrix (515).
class DibFilters final : public CorrectionStage {
public:
    explicit DibFilters(WorkerPool* pool) : CorrectionStage(pool, 0) {}
    const char* Name() const override { return "DibFilters"; }

    void SetLuts(const DibLuts* luts) { m_pLuts = luts; }
    const DibLuts* Luts() const { return m_pLuts; }
    // Whether runs of 515 first apply the step record's white factors to the input's planes in
    // place, as a white correction (step 10) in place just before them would.
    void SetWhiteFirst(bool white) { m_bWhiteFirst = white; }

    // The bitmap conversion kind of the input (CheckDibConversion); 0 when convertible.
    static std::int32_t CheckConversion(const LUMX_IMAGE& input, std::int32_t* kind, std::int32_t* size);
    // ConvertImageToDib, but the output keeps its additional ticks and valid-bit mask.
    std::int32_t Convert(const LUMX_IMAGE& input, std::int32_t kind, std::int32_t size, LUMX_IMAGE& output) const;
    std::int32_t ConvertLuts(const LUMX_IMAGE& input, LUMX_IMAGE& output) const;
    std::int32_t WhiteAndConvert(LUMX_IMAGE& input, StepRecord& steps, LUMX_IMAGE& output) const;
    std::int32_t MatrixConvert(const LUMX_IMAGE& input, StepRecord& steps, LUMX_IMAGE& output) const;
    // WhiteCorrect in place, then MatrixConvert, with the same results and records: over a window
    // of the whole image in bands of rows, so that the matrix reads the rows the white factors
    // just wrote from the cache.
    std::int32_t WhiteAndMatrixConvert(const LUMX_IMAGE& input, StepRecord& steps, LUMX_IMAGE& output) const;

    // A tile of 515 with the white factors first takes its own bands, then those of the other tiles
    // that no job has taken yet.
    std::int32_t WorkTileVirtual(std::int32_t job) override;

protected:
    std::int32_t Correct(LUMX_IMAGE& input, StepRecord& steps, LUMX_IMAGE& output) override;

private:
    // The rows of a band when the white factors can go band by band before the matrix (a window
    // of the whole image, which the factors accept), else 0.
    static std::uint32_t WhiteBandRows(const LUMX_IMAGE& input, const StepRecord& steps);
    // The bitmap record of the conversion's size over the output's memory.
    static LUMX_IMAGE BitmapOf(const LUMX_IMAGE& output, OutputSize size);
    // `taken` counts the bands of the input that jobs have taken (null: all of them, in turn).
    std::int32_t ConvertWithMatrix(const LUMX_IMAGE& input, StepRecord& steps, LUMX_IMAGE& output, bool white,
                                   std::atomic<std::uint32_t>* taken) const;
    void WhiteMatrixBands(const LUMX_IMAGE& input, const StepRecord& steps, const LUMX_IMAGE& bitmap,
                          std::uint32_t band, std::atomic<std::uint32_t>* taken) const;

    // Rows small enough that a band's planes and bitmap stay in a core's cache, and that the jobs
    // that have no band left wait little for the last one.
    static constexpr std::uint32_t kWhiteBandRows = 8;
    const DibLuts* m_pLuts = nullptr;
    bool m_bWhiteFirst = false;
};

}  // namespace vyk::lumbrix

/*
 * Applies the raw factor correction to an image, by tile or in bands of rows. WorkTileVirtual
 * takes the band path only when its checks on the rows, the tiles and the job's records pass;
 * otherwise the base stage does the work. BandRows sets the band height, and WorkRows corrects one
 * band through Correct.
 */
#include "camaccess/processing/RawFactors.h"

#include "camaccess/processing/CorrectionRoutines.h"
#include "camaccess/processing/SampleWalk.h"
#include "camaccess/processing/StageImages.h"
#include "camaccess/processing/TiledImage.h"

#include <algorithm>

namespace vyk::lumbrix {

std::int32_t RawFactors::Correct(LUMX_IMAGE& input, StepRecord& steps, LUMX_IMAGE& output)
{
    return RawFactorsCorrect(input, steps, m_nStepCode, output, {}, kOffsets);
}

std::int32_t RawFactors::WorkTileVirtual(std::int32_t job)
{
    const JobView view = JobImages(job);
    if (!RowsOnTheirOwn() || !TilesShareRows() || !view.in || !view.out || !view.steps) {
        return CorrectionStage::WorkTileVirtual(job);
    }
    if (job >= m_nTiles) {
        return 0;
    }
    if (const std::int32_t checked = CheckStageImages(*view.in, m_nStepCode, *view.out); checked != 0) {
        return checked;
    }
    const std::int32_t result = TakeBands(static_cast<std::uint32_t>(job), BandRows(*view.in));
    MarkRawOutput(*view.in, *view.out, 2);
    return result;
}

std::uint32_t RawFactors::BandRows(const LUMX_IMAGE& input)
{
    // More samples than the kernel's table threshold (four per table entry), so that a band takes
    // the table path as its tile does.
    const std::uint64_t threshold = std::uint64_t{4} << SampleBits(static_cast<std::int32_t>(input.BitsPerSample));
    // With 12 sample bits and a width of 1000 the threshold is 16384: 16384 / 1000 + 1 = 17 rows,
    // rounded up to an even 18. A zero width leaves kBandRows.
    const std::uint64_t rows = input.Width != 0 ? threshold / input.Width + 1 : 0;
    return static_cast<std::uint32_t>(std::max<std::uint64_t>(kBandRows, (rows + 1) & ~std::uint64_t{1}));
}

std::int32_t RawFactors::WorkRows(std::uint32_t job, std::uint32_t first, std::uint32_t rows)
{
    const LUMX_IMAGE* const in = InputRecord();
    const LUMX_IMAGE* const out = OutputRecord();
    const JobView view = JobImages(static_cast<std::int32_t>(job));
    // Added in 64 bits so that first + rows cannot wrap round and pass the height check.
    if (!in || !out || !view.steps || std::uint64_t{first} + rows > in->Height ||
        std::uint64_t{first} + rows > out->Height) {
        return 2;
    }
    LUMX_IMAGE input = TiledImage::RowBand(*in, first, rows);
    LUMX_IMAGE output = TiledImage::RowBand(*out, first, rows);
    // A copy, so that the band's height does not overwrite the window height in the job's own
    // record.
    StepRecord steps = *view.steps;
    steps.WindowHeight = static_cast<std::int32_t>(rows);
    return Correct(input, steps, output);
}

}  // namespace vyk::lumbrix

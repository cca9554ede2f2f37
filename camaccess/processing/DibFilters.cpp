/*
 * Converts colour planes into a bitmap, either through the lookup tables alone or through a
 * nine-value matrix and the tables, with white factors applied to the planes beforehand where
 * asked. Correct chooses the path from the step code, and both matrix paths meet in
 * ConvertWithMatrix. A large whole-image window with white factors is cut into row bands, each
 * corrected and converted before the next is taken. In a tiled run, WorkTileVirtual finishes its
 * own tile and then takes bands from others, with one atomic counter per tile deciding who does
 * which band. The tables must be set before a conversion can succeed.
 */
#include "camaccess/processing/DibFilters.h"

#include "camaccess/processing/CorrectionRoutines.h"
#include "camaccess/processing/DemosaicKernels.h"
#include "camaccess/processing/DibLuts.h"
#include "camaccess/processing/DibMatrixKernel.h"
#include "camaccess/processing/SampleWalk.h"
#include "camaccess/processing/TiledImage.h"

#include <algorithm>
#include <span>

namespace vyk::lumbrix {

std::int32_t DibFilters::CheckConversion(const LUMX_IMAGE& input, std::int32_t* kind, std::int32_t* size)
{
    return CheckDibConversion(input, kind, size);
}

std::int32_t DibFilters::Convert(const LUMX_IMAGE& input, std::int32_t kind, std::int32_t size,
                                 LUMX_IMAGE& output) const
{
    if (!m_pLuts) {
        return 1;
    }
    // The output keeps its own AdditionalTicks and BitMask, whatever the conversion and the
    // frame-word copy store there. The frame words are copied even when the conversion reports a
    // failure.
    const std::uint32_t additionalTicks = output.AdditionalTicks;
    const std::uint32_t mask = output.BitMask;
    const std::int32_t result = ConvertImageToDib(*m_pLuts, input, kind, size, &output);
    CopyFrameWords(input, output);
    output.AdditionalTicks = additionalTicks;
    output.BitMask = mask;
    return result;
}

std::int32_t DibFilters::ConvertLuts(const LUMX_IMAGE& input, LUMX_IMAGE& output) const
{
    std::int32_t kind = 0;
    std::int32_t size = 0;
    // The check supplies the kind and size that Convert needs, so it has to run first; a failure
    // of either is reported as 1.
    if (CheckConversion(input, &kind, &size) != 0 || Convert(input, kind, size, output) != 0) {
        return 1;
    }
    return 0;
}

std::int32_t DibFilters::WhiteAndConvert(LUMX_IMAGE& input, StepRecord& steps, LUMX_IMAGE& output) const
{
    // Input is passed as source and target, so the conversion below reads corrected samples.
    if (const std::int32_t corrected = WhiteCorrect(input, steps, input); corrected != 0) {
        return corrected;
    }
    std::int32_t kind = 0;
    std::int32_t size = 0;
    // The result speaks for the white correction only: an input that the check refuses skips the
    // conversion and still returns 0.
    if (CheckConversion(input, &kind, &size) == 0) {
        Convert(input, kind, size, output);
    }
    return 0;
}

std::int32_t DibFilters::MatrixConvert(const LUMX_IMAGE& input, StepRecord& steps, LUMX_IMAGE& output) const
{
    return ConvertWithMatrix(input, steps, output, false, nullptr);
}

std::int32_t DibFilters::WhiteAndMatrixConvert(const LUMX_IMAGE& input, StepRecord& steps, LUMX_IMAGE& output) const
{
    return ConvertWithMatrix(input, steps, output, true, nullptr);
}

// Returns the band height for correcting and converting band by band, or 0 when the window has to
// be handled in one piece. The answer depends only on the image and step records, so jobs that ask
// about the same tile with equal records get the same bands.
std::uint32_t DibFilters::WhiteBandRows(const LUMX_IMAGE& input, const StepRecord& steps)
{
    const double* factors = steps.ColorFactors;
    // Without offset or binning, input row n becomes bitmap row n, so one row range cuts both
    // images.
    const bool whole = steps.WindowX == 0 && steps.WindowY == 0 && steps.Binning == 1 &&
                       steps.WindowWidth == static_cast<std::int32_t>(input.Width) &&
                       steps.WindowHeight == static_cast<std::int32_t>(input.Height);
    // The bands must not change how the white factors fail.
    if (!whole || input.Width == 0 || input.BitsPerSample <= 8 || input.BitsPerSample > 16 || !input.Red ||
        !input.Green || !input.Blue || !(factors[0] >= 1.0 && factors[1] >= 1.0 && factors[2] >= 1.0)) {
        // The factor test is written as a negated >=, so a NaN factor also ends here.
        return 0;
    }
    // A band holds more samples than the white kernel's table threshold whenever the window does
    // (the last band takes the rows left over), so that every band takes the window's kernel path.
    const std::uint64_t threshold = std::uint64_t{1} << SampleBits(static_cast<std::int32_t>(input.BitsPerSample));
    // With a threshold of 4096 and a width of 1000, 4096 / 1000 + 1 = 5 rows hold 5000 samples,
    // just above the threshold; kWhiteBandRows applies when it is larger. Fewer than two full
    // bands are not worth splitting and give 0.
    const std::uint64_t rows = std::max<std::uint64_t>(kWhiteBandRows, threshold / input.Width + 1);
    return input.Height >= 2 * rows ? static_cast<std::uint32_t>(rows) : 0;
}

std::int32_t DibFilters::ConvertWithMatrix(const LUMX_IMAGE& input, StepRecord& steps, LUMX_IMAGE& output, bool white,
                                           std::atomic<std::uint32_t>* taken) const
{
    // The white factors go in place over the whole window first unless they go band by band.
    const std::uint32_t band = white ? WhiteBandRows(input, steps) : 0;
    // Copies the image record, not the samples: the copy points at the same planes, so the
    // correction lands in the input's own memory although `input` is const.
    const auto whiteWhole = [&] {
        LUMX_IMAGE planes = input;
        return white ? WhiteCorrect(input, steps, planes) : 0;
    };
    if (band == 0) {
        if (const std::int32_t corrected = whiteWhole(); corrected != 0) {
            return corrected;
        }
    }
    // A refused conversion still leaves the planes white-corrected, as the two steps would.
    const auto refused = [&] {
        // With bands nothing has been corrected yet at this point; without them whiteWhole has
        // already run, and a second run would apply the factors twice.
        if (band != 0) {
            whiteWhole();
        }
        return 2;
    };
    if (!m_pLuts || !steps.MatrixData) {
        return refused();
    }
    // Rounded down to even just as WindowOutputSize does for its check, so the kernel reads the
    // window that was checked: WindowX 5 starts at column 4.
    const std::int32_t x = steps.WindowX & ~1;
    const std::int32_t y = steps.WindowY & ~1;
    OutputSize size;
    // The output may be larger than the converted window but not smaller.
    if (WindowOutputSize(static_cast<std::int32_t>(input.Width), static_cast<std::int32_t>(input.Height), x, y,
                         steps.WindowWidth, steps.WindowHeight, steps.Binning, steps.Binning, size) != 0 ||
        output.Width < static_cast<std::uint32_t>(size.width) || output.Height < static_cast<std::uint32_t>(size.height)) {
        return refused();
    }
    // Tables set earlier for fewer bits would be read past their end.
    const auto bits = static_cast<std::int32_t>(input.BitsPerSample);
    if (m_pLuts->Length() < LutSizeForBitDepth(bits) || !input.Red || !input.Green || !input.Blue || !output.Plane) {
        return refused();
    }
    if (band == 0) {
        const auto length = static_cast<std::size_t>(m_pLuts->Length());
        const DibTables tables{std::span(m_pLuts->Table(0), length), std::span(m_pLuts->Table(1), length),
                               std::span(m_pLuts->Table(2), length)};
        DibMatrixKernel({input.Red, input.Green, input.Blue, static_cast<std::int32_t>(input.Width),
                         static_cast<std::int32_t>(input.Height)},
                        bits, {x, y, steps.WindowWidth, steps.WindowHeight, steps.Binning, steps.Binning},
                        {1.0, 1.0, 1.0}, std::span<const double, 9>(steps.MatrixData, 9), tables,
                        {static_cast<std::uint8_t*>(output.Plane), size.width, size.height});
    } else {
        // Bands only over a window of the whole image, whose bitmap is as large as the input.
        WhiteMatrixBands(input, steps, BitmapOf(output, size), band, taken);
    }
    // The window and binning are now used up, so the record describes the bitmap as a whole. A 640
    // × 480 window with binning 2 leaves a 320 × 240 window at 0, 0 with binning 1.
    steps.WindowX = 0;
    steps.WindowY = 0;
    steps.WindowWidth = size.width;
    steps.WindowHeight = size.height;
    steps.Binning = 1;
    output.Channels = LUMX_CHANNELS_DIB;
    output.BitsPerSample = 8;
    output.CameraClass = input.CameraClass;
    CopyFrameWords(input, output);
    return 0;
}

// Gives a copy of the output record carrying the converted size, from which row bands can be cut;
// the caller's record stays as it is.
LUMX_IMAGE DibFilters::BitmapOf(const LUMX_IMAGE& output, OutputSize size)
{
    LUMX_IMAGE bitmap = output;
    bitmap.Width = static_cast<std::uint32_t>(size.width);
    bitmap.Height = static_cast<std::uint32_t>(size.height);
    bitmap.Channels = LUMX_CHANNELS_DIB;
    return bitmap;
}

// Applies white factors and matrix to one band after another. The correction works in place, so
// each band must be processed exactly once, and its correction must come before its conversion.
// Without `taken` the bands run in order on the calling thread; with it, several jobs may work on
// the same image at once.
void DibFilters::WhiteMatrixBands(const LUMX_IMAGE& input, const StepRecord& steps, const LUMX_IMAGE& bitmap,
                                  std::uint32_t band, std::atomic<std::uint32_t>* taken) const
{
    const auto length = static_cast<std::size_t>(m_pLuts->Length());
    const DibTables tables{std::span(m_pLuts->Table(0), length), std::span(m_pLuts->Table(1), length),
                           std::span(m_pLuts->Table(2), length)};
    const auto bits = static_cast<std::int32_t>(input.BitsPerSample);
    const auto width = static_cast<std::int32_t>(input.Width);
    // The last band takes the rows left over; with `taken`, each band goes to the first job that
    // takes its number.
    const std::uint32_t bands = input.Height / band;
    const auto next = [taken](std::uint32_t b) {
        // fetch_add hands each number to one caller only, and the bands share no rows. The counter
        // must stand at 0 when a run begins, or the first bands are left out; numbers past the
        // last band simply end the loop.
        return taken ? taken->fetch_add(1, std::memory_order_relaxed) : b + 1;
    };
    for (std::uint32_t b = taken ? next(0) : 0; b < bands; b = next(b)) {
        const std::uint32_t first = b * band;
        const std::uint32_t rows = b + 1 == bands ? input.Height - first : band;
        const LUMX_IMAGE in = TiledImage::RowBand(input, first, rows);
        LUMX_IMAGE planes = in;
        // A copy per band, because the window height has to match the band while other jobs may be
        // reading the original record.
        StepRecord bandSteps = steps;
        bandSteps.WindowHeight = static_cast<std::int32_t>(rows);
        // Writes through `planes` into the band's own samples, which the kernel call below then
        // reads through `in`.
        WhiteCorrect(in, bandSteps, planes);
        const LUMX_IMAGE out = TiledImage::RowBand(bitmap, first, rows);
        DibMatrixKernel({in.Red, in.Green, in.Blue, width, static_cast<std::int32_t>(rows)}, bits,
                        {0, 0, width, static_cast<std::int32_t>(rows), 1, 1}, {1.0, 1.0, 1.0},
                        std::span<const double, 9>(steps.MatrixData, 9), tables,
                        {static_cast<std::uint8_t*>(out.Plane), width, static_cast<std::int32_t>(rows)});
    }
}

std::int32_t DibFilters::WorkTileVirtual(std::int32_t job)
{
    // Only step 515 with white factors first shares bands between jobs; everything else takes the
    // ordinary tile path.
    if (!m_bWhiteFirst || m_nStepCode != 515 || job >= m_nTiles) {
        return CorrectionStage::WorkTileVirtual(job);
    }
    const JobView view = JobImages(job);
    if (!view.in || !view.out || !view.steps) {
        return 2;
    }
    // The job's own tile goes through its counter too, since other jobs may already be taking
    // bands from it.
    if (const std::int32_t result =
            ConvertWithMatrix(*view.in, *view.steps, *view.out, true, &BandsTaken(static_cast<std::uint32_t>(job)));
        result != 0) {
        return result;
    }
    // Then the bands of the other tiles that their own jobs have not taken yet, so that a thread
    // that comes late leaves its rows to the others. They are cut from the whole images (which no
    // job writes during the run, unlike the tiles' records) where the tiles are views of them.
    const LUMX_IMAGE* const input = InputRecord();
    const LUMX_IMAGE* const output = OutputRecord();
    if (!input || !output || output->Width != input->Width || output->Height != input->Height) {
        return 0;
    }
    // ConvertWithMatrix has just reset this window to the full tile with binning 1, as
    // WhiteBandRows requires. The copy also supplies the colour factors and matrix for other
    // tiles' bands, so these must be the same for all tiles.
    StepRecord steps = *view.steps;
    const OutputSize size{static_cast<std::int32_t>(input->Width), static_cast<std::int32_t>(input->Height)};
    for (std::uint32_t i = 1; i < m_nTiles; ++i) {
        // Starts at the following tile and wraps round: with 4 tiles, job 2 visits 3, 0 and 1, so
        // helpers do not all begin at the same tile.
        const std::uint32_t tile = (static_cast<std::uint32_t>(job) + i) % m_nTiles;
        const std::uint32_t first = TileFirstRow(tile);
        const std::uint32_t rows = (tile + 1 < m_nTiles ? TileFirstRow(tile + 1) : input->Height) - first;
        const LUMX_IMAGE in = TiledImage::RowBand(*input, first, rows);
        steps.WindowHeight = static_cast<std::int32_t>(rows);
        // The band height must equal the one the tile's own job uses, as the counter's numbers
        // refer to bands of that height. A tile that gives 0 is converted whole by its own job and
        // is passed over here.
        if (const std::uint32_t band = WhiteBandRows(in, steps); band != 0) {
            WhiteMatrixBands(in, steps, TiledImage::RowBand(BitmapOf(*output, size), first, rows), band,
                             &BandsTaken(tile));
        }
    }
    return 0;
}

std::int32_t DibFilters::Correct(LUMX_IMAGE& input, StepRecord& steps, LUMX_IMAGE& output)
{
    switch (m_nStepCode) {
    case 512:
    case 513:
        return ConvertLuts(input, output);
    case 514:
        return WhiteAndConvert(input, steps, output);
    case 515:
        // Neither call passes a counter, so any bands run one after another in this thread.
        return m_bWhiteFirst ? WhiteAndMatrixConvert(input, steps, output) : MatrixConvert(input, steps, output);
    default:
        return 1;
    }
}

}  // namespace vyk::lumbrix

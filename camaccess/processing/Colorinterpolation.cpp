#include "camaccess/processing/Colorinterpolation.h"

#include "camaccess/processing/BinningStepRows.h"
#include "camaccess/processing/DemosaicBilinear.h"
#include "camaccess/processing/DemosaicBinned.h"
#include "camaccess/processing/DemosaicKernels.h"
#include "camaccess/processing/DemosaicLayout.h"
#include "camaccess/processing/DemosaicRow.h"
#include "camaccess/processing/ParallelJobTables.h"
#include "camaccess/processing/StageImages.h"
#include "camaccess/processing/TiledImage.h"
#include "imaging/base/CBereich.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/base/RandSpiegelung.h"
#include "imaging/demosaic/HFFarbinterpolationC000.h"
#include "imaging/facade/CCAP_Binning.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

namespace vyk::lumbrix {
namespace {

constexpr std::uint16_t kBorderLines = 32;
// The bilinear kernel reads one row on either side of an output row: two rows around a border
// tile's kept rows give them their whole-image values.
constexpr std::int32_t kNeighbourRowMargin = 2;
// The rows of a bilinear band that any tile job may take: few, so that the jobs left without a band
// wait little for a slow thread's last one, though each band also computes and drops the margin
// rows beside it (an eighth more rows). Even, so that every band starts on its tile's Bayer phase.
constexpr std::uint32_t kKernelBandRows = 32;
// Readout modes 10 and 12 have fixed output sizes that no tile could hold: they take no tiles
// (their runs split into bands of rows instead). The facade runs of modes 9, 11 and 14 take the
// same bands: a band computes only its rows and their reach, where a tile with its border tiles
// computes the rows at each seam twice and merges them on the calling thread.
constexpr std::uint16_t kWholeImageLines = 10000;
// The D line's entry (mode 14) clears or mirrors four groups of two mosaic rows at a piece's top
// and bottom as its own border (a row border that its code's GetMaxRand does not answer); its
// cells read within them. Eight mosaic rows around the rows a band keeps give them their
// whole-image values (six do not).
constexpr std::int32_t kDLineRowReach = 8;
// The fewest window rows a band of the resampling modes keeps.
constexpr std::int32_t kMinBandRows = 16;
// The binning step's tiles split into pieces of about this many rows, so that the jobs whose
// threads start early take over the pieces of those that start late.
constexpr std::int32_t kBinnedPieceRows = 32;

// Reads a facade parameter set into arrays sized from the lengths the facade reports (at
// least `minimum` values each), lets `change` edit them and writes the set back.
template <typename Change>
void UpdateParameterSet(ZaleqInterpolationsInterface& facade, int id, int minimum, bool read, Change change)
{
    int intCount = 0;
    int doubleCount = 0;
    facade.GetParameterLen(id, &intCount, &doubleCount);
    std::vector<int> ints(static_cast<std::size_t>(std::max(intCount, minimum)), 0);
    std::vector<double> doubles(static_cast<std::size_t>(std::max(doubleCount, minimum)), 0.0);
    if (read) {
        facade.GetParameter(id, ints.data(), doubles.data());
    }
    change(ints, doubles);
    facade.SetParameter(id, ints.data(), doubles.data());
}

// Int `index` of a facade parameter set (0 when the set is shorter).
int IntParameter(ZaleqInterpolationsInterface& facade, int id, int index)
{
    int intCount = 0;
    int doubleCount = 0;
    facade.GetParameterLen(id, &intCount, &doubleCount);
    std::vector<int> ints(static_cast<std::size_t>(std::max(intCount, index + 1)), 0);
    std::vector<double> doubles(static_cast<std::size_t>(std::max(doubleCount, 1)), 0.0);
    facade.GetParameter(id, ints.data(), doubles.data());
    return ints[static_cast<std::size_t>(index)];
}

void SetMaximum(ZaleqInterpolationsInterface& facade, std::int32_t value)
{
    for (const int id : {2001, 2133}) {
        UpdateParameterSet(facade, id, 1, false, [value](std::vector<int>& ints, std::vector<double>& doubles) {
            ints[0] = value;
            doubles[0] = 1.0;
        });
    }
}

std::int32_t FacadeAlgorithm(std::int32_t code)
{
    switch (code) {
    case 8:
        return 2133;
    case 44:
        return 2019;
    case 45:
        return 2020;
    default:
        return 2018;
    }
}

// The facade code a readout mode's interpolation runs with.
std::int32_t ModeAlgorithm(std::int32_t mode) { return (mode & 1) != 0 ? 3014 : 3015; }

using ModeInterpolation = int (ZaleqInterpolationsInterface::*)(int, CBereich_Offset*, CI2Matrix*, CI2Matrix*,
                                                                CI2Matrix*, CI2Matrix*);

struct ReadoutMode {
    std::int32_t xFactor;
    std::int32_t yFactor;
    ModeInterpolation interpolation;
    bool repairs;
    BorderCounts borders;
};

// Modes 1..14: sampling factors, the facade's interpolation and the border repair counts.
const std::array<ReadoutMode, 14> kModes = {{
    {6, 1, &ZaleqInterpolationsInterface::HFInterpolateA12, true, {8, 8, 8, 8}},
    {3, 2, &ZaleqInterpolationsInterface::HFInterpolateB12, true, {12, 12, 6, 7}},
    {8, 1, &ZaleqInterpolationsInterface::HFInterpolateA16, true, {8, 8, 8, 8}},
    {4, 2, &ZaleqInterpolationsInterface::HFInterpolateB16, true, {12, 12, 6, 7}},
    {2, 1, &ZaleqInterpolationsInterface::HFInterpolateA4, true, {8, 8, 8, 8}},
    {1, 2, &ZaleqInterpolationsInterface::HFInterpolateB4, true, {12, 12, 6, 6}},
    {4, 1, &ZaleqInterpolationsInterface::HFInterpolateA8, true, {8, 8, 8, 8}},
    {2, 2, &ZaleqInterpolationsInterface::HFInterpolateB8, true, {12, 12, 6, 6}},
    {6, 1, &ZaleqInterpolationsInterface::HFInterpolate_10_4__1_1, false, {}},
    {6, 1, &ZaleqInterpolationsInterface::HFInterpolate_10_8__1_2, false, {}},
    {6, 1, &ZaleqInterpolationsInterface::HFInterpolate_10_2__1_1, false, {}},
    {6, 1, &ZaleqInterpolationsInterface::HFInterpolate_10_4__1_2, false, {}},
    {6, 1, &ZaleqInterpolationsInterface::HFInterpolateA10, false, {}},
    {6, 1, &ZaleqInterpolationsInterface::HFInterpolateD10, false, {}},
}};

// The mosaic rows around the rows a piece keeps that give them their whole-image values in a row
// resampling mode of k output rows per mosaic row. An output row reads one row on either side
// twice over (the vertical smoothing of green, then the colour differences against it), and a
// run's first and last rows are edges: two rows. With two output rows per mosaic row the odd
// output row below the last kept one is the mean of its neighbours and reaches one row further:
// four, as pieces start on even rows.
std::int32_t ResamplingRowReach(std::int32_t k) { return k == 2 ? 4 : 2; }
// The same above a piece's first kept row alone: its first row is an edge, whose reach (the
// smoothing and the colour differences) is two rows in both forms.
constexpr std::int32_t kResamplingTopReach = 2;

// The bands of a mode's facade runs: output rows per mosaic row (0: the mode takes no bands) and
// the mosaic rows around a band's own rows that its run covers.
struct BandReach {
    std::int32_t rows = 0;
    std::int32_t above = 0;
    std::int32_t below = 0;
};

// A row resampling mode's operation: output rows per mosaic row, output columns per group of
// ten mosaic columns, the groups past the filled ones that its kernel reads (all 0 for the
// other modes) and the operation its entry runs.
struct Resampling {
    std::int32_t rows = 0;
    std::int32_t columns = 0;
    std::int32_t groupsAhead = 0;
    int (HFFarbinterpolationC000::*run)(CBereich_Offset*, CI2Matrix*, CI2Matrix*, CI2Matrix*, CI2Matrix*) = nullptr;
};

Resampling ResamplingOf(std::int32_t mode)
{
    switch (mode) {
    case 9:
        return {1, 4, 0, &HFFarbinterpolationC000::Interpolate_10_4__1_1};
    case 10:
        return {2, 8, 1, &HFFarbinterpolationC000::Interpolate_10_8__1_2};
    case 11:
        return {1, 2, 0, &HFFarbinterpolationC000::Interpolate_10_2__1_1};
    case 12:
        return {2, 4, 0, &HFFarbinterpolationC000::Interpolate_10_4__1_2};
    default:
        return {};
    }
}

BandReach BandReachOf(std::int32_t mode)
{
    const std::int32_t k = ResamplingOf(mode).rows;
    if (k != 0) {
        return {k, kResamplingTopReach, ResamplingRowReach(k)};
    }
    return mode == 14 ? BandReach{2, kDLineRowReach, kDLineRowReach} : BandReach{};
}

// The output size of mode m for a window output of w × h.
OutputSize ModeOutputSize(std::int32_t mode, std::int32_t w, std::int32_t h)
{
    switch (mode) {
    case 1:
        return {w / 6, h};
    case 2:
        return {w / 3, 2 * h};
    case 3:
        return {w / 8, h};
    case 4:
        return {w / 4, 2 * h};
    case 5:
    case 7:
        return {w / 2, h};
    case 6:
    case 8:
        return {w, 2 * h};
    case 9:
        return {614, h};
    case 10:
        return {1228, 932};
    case 11:
        return {306, h};
    case 12:
        return {614, 466};
    case 13:
        return {(2 * w + 1) / 10, h};
    default:
        return {(4 * w + 3) / 10, 2 * h};
    }
}

std::uint16_t* Samples(void* plane) { return static_cast<std::uint16_t*>(plane); }

// The facade's view of the images: the input over its whole plane, the outputs over theirs.
struct FacadeImages {
    FacadeImages(const LUMX_IMAGE& input, LUMX_IMAGE& output)
    {
        mosaic.Init(static_cast<int>(input.Height), static_cast<int>(input.Width), Samples(input.Plane));
        red.Init(static_cast<int>(output.Height), static_cast<int>(output.Width), Samples(output.Red));
        green.Init(static_cast<int>(output.Height), static_cast<int>(output.Width), Samples(output.Green));
        blue.Init(static_cast<int>(output.Height), static_cast<int>(output.Width), Samples(output.Blue));
    }
    // The mosaic and three planes of `rows` × `width` samples of a band's own.
    FacadeImages(const LUMX_IMAGE& input, std::uint16_t* const planes[3], std::size_t rows, std::size_t width)
    {
        mosaic.Init(static_cast<int>(input.Height), static_cast<int>(input.Width), Samples(input.Plane));
        red.Init(static_cast<int>(rows), static_cast<int>(width), planes[0]);
        green.Init(static_cast<int>(rows), static_cast<int>(width), planes[1]);
        blue.Init(static_cast<int>(rows), static_cast<int>(width), planes[2]);
    }
    CI2Matrix mosaic;
    CI2Matrix red;
    CI2Matrix green;
    CI2Matrix blue;
};

CBereich_Offset WindowRegion(std::int32_t code, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    CBereich_Offset region;
    region.Init2(x, y, x + width - 1, y + height - 1, BayerRegionOffset(code));
    return region;
}

// The step record's window over the input (origin rounded down to even) and its output size;
// false when the window does not fit.
bool WindowOf(const LUMX_IMAGE& input, const StepRecord& steps, std::int32_t& x, std::int32_t& y, OutputSize& size)
{
    x = steps.WindowX & ~1;
    y = steps.WindowY & ~1;
    return steps.WindowX >= 0 && steps.WindowY >= 0 &&
           WindowOutputSize(static_cast<std::int32_t>(input.Width), static_cast<std::int32_t>(input.Height), x, y,
                            steps.WindowWidth, steps.WindowHeight, steps.Binning, steps.Binning, size) == 0;
}

// The border counts of a piece of the image: the top and bottom rows only where they are the image's.
BorderCounts PieceBorders(BorderCounts counts, FrameRows frame)
{
    if (!frame.top) {
        counts.top = 0;
    }
    if (!frame.bottom) {
        counts.bottom = 0;
    }
    return counts;
}

// Rows [firstRow, firstRow + rows) and columns [-pad, cols - pad) of a width × height mosaic into
// `to` (rows × cols samples), mirrored past the mosaic's edges about the edge samples, as the
// facade mirrors the copies it computes its edge strips on; pad and the rows and columns past the
// mosaic stay below its width and height.
void CopyMirrored(const std::uint16_t* mosaic, std::int32_t width, std::int32_t height, std::int32_t firstRow,
                  std::int32_t pad, std::int32_t rows, std::int32_t cols, std::uint16_t* to)
{
    const auto reflect = [](std::int32_t at, std::int32_t extent) {
        return at < 0 ? -at : at >= extent ? 2 * (extent - 1) - at : at;
    };
    for (std::int32_t i = 0; i < rows; ++i) {
        const std::uint16_t* const from =
            mosaic + static_cast<std::ptrdiff_t>(reflect(firstRow + i, height)) * width;
        std::uint16_t* const row = to + static_cast<std::ptrdiff_t>(i) * cols;
        std::memcpy(row + pad, from, static_cast<std::size_t>(width) * sizeof(std::uint16_t));
        for (std::int32_t k = 1; k <= pad; ++k) {
            row[pad - k] = from[k];
        }
        for (std::int32_t c = pad + width; c < cols; ++c) {
            row[c] = from[reflect(c - pad, width)];
        }
    }
}

// What the kernels take of the images: layout, depth and size of the input, the output's
// row stride, row count and planes.
struct KernelImages {
    std::int32_t layout;
    std::int32_t bits;
    std::int32_t inWidth;
    std::int32_t inHeight;
    std::int32_t stride;
    std::int32_t rows;
    std::uint16_t* red;
    std::uint16_t* green;
    std::uint16_t* blue;
};

KernelImages KernelView(const LUMX_IMAGE& input, const LUMX_IMAGE& output)
{
    return {bayer::LayoutOfCode(static_cast<std::int32_t>(input.CameraClass)),
            static_cast<std::int32_t>(input.BitsPerSample),
            static_cast<std::int32_t>(input.Width),
            static_cast<std::int32_t>(input.Height),
            static_cast<std::int32_t>(output.Width),
            static_cast<std::int32_t>(output.Height),
            Samples(output.Red),
            Samples(output.Green),
            Samples(output.Blue)};
}

BinnedFrame BinnedFrameOf(const LUMX_IMAGE& input, const LUMX_IMAGE& output)
{
    const KernelImages k = KernelView(input, output);
    return {Samples(input.Plane), k.inWidth, k.inHeight, {k.red, k.green, k.blue}, k.stride, k.rows};
}

// The binning step over a job's facade object with the stage's settings written: factor a,
// without the preparation, and its reconstruction without column defects.
CCAP_Binning BinningStep(ZaleqInterpolationsInterface& facade, std::int32_t a)
{
    CCAP_Binning binning(&facade);
    binning.BinningPrm[0] = a;
    binning.BinningPrm[1] = 0;
    binning.BinningPrm[2] = 1;
    binning.BinningPrm[3] = 1;
    binning.BinningPrm[4] = 2;
    binning.UpdateParameterToInterface();
    return binning;
}

// The bilinear kernel over `rows` mosaic rows from `mosaic` (rows inWidth samples apart) into
// planes of `stride` samples a row, reading `above` and `below` rows beside them as rows of the
// mosaic: their results go to `spare` (3 × (above + below) rows of `width` samples) and are
// dropped, so that the rows beside a tile's inner edges come out as the whole image has them.
void BilinearRows(std::int32_t layout, const std::uint16_t* mosaic, std::int32_t inWidth, std::int32_t width,
                  std::int32_t rows, std::int32_t above, std::int32_t below, std::uint16_t* const planes[3],
                  std::int32_t stride, std::uint16_t* spare)
{
    const std::int32_t all = above + rows + below;
    std::vector<std::uint16_t*> source(static_cast<std::size_t>(all));
    std::array<std::vector<std::uint16_t*>, 3> targets;
    for (std::int32_t i = 0; i < all; ++i) {
        source[static_cast<std::size_t>(i)] =
            const_cast<std::uint16_t*>(mosaic) + static_cast<std::ptrdiff_t>(i - above) * inWidth;
    }
    for (std::size_t c = 0; c < 3; ++c) {
        targets[c].resize(static_cast<std::size_t>(all));
        std::uint16_t* spareRows =
            spare + c * static_cast<std::size_t>(above + below) * static_cast<std::size_t>(width);
        for (std::int32_t i = 0; i < all; ++i) {
            const bool own = i >= above && i < above + rows;
            targets[c][static_cast<std::size_t>(i)] =
                own ? planes[c] + static_cast<std::ptrdiff_t>(i - above) * stride
                    : spareRows + static_cast<std::ptrdiff_t>(i < above ? i : i - rows) * width;
        }
    }
    DemosaicBilinear(layout, source.data(), width, all, targets[0].data(), targets[1].data(), targets[2].data());
}

void Finish(const LUMX_IMAGE& input, StepRecord& steps, LUMX_IMAGE& output)
{
    output.CameraClass = input.CameraClass;
    output.Attribute1 = input.Attribute1;
    output.Attribute2 = input.Attribute2;
    output.BitsPerSample = input.BitsPerSample;
    output.Ticks = input.Ticks;
    output.ColourFlag = 1;
    steps.WindowX = 0;
    steps.WindowY = 0;
    steps.WindowWidth = static_cast<std::int32_t>(output.Width);
    steps.WindowHeight = static_cast<std::int32_t>(output.Height);
    steps.Binning = 1;
}

}  // namespace

std::int32_t BayerRegionOffset(std::int32_t code)
{
    switch (code) {
    case 2:
        return 0;
    case 3:
        return 2;
    case 4:
        return 3;
    default:
        return 1;
    }
}

Colorinterpolation::Colorinterpolation(WorkerPool* pool) : ParallelAbstraction(pool)
{
    m_nBorderLines = 0;
    Prepare();
}

Colorinterpolation::~Colorinterpolation()
{
    std::lock_guard hold(ParallelJobTables::RunLock());
    m_nTiles = m_nLargestThreads;
    ReleaseFacades();
}

void Colorinterpolation::Prepare()
{
    if (!m_bPrepared) {
        m_facades.clear();
        for (std::uint8_t job = 0; job < m_nJobs; ++job) {
            m_facades.emplace_back(CreateZaleqInterpolationsInterface(m_nMaxValue));
            ApplyOptions(job);
        }
    }
    RegisterWithPool();
    m_bPrepared = true;
    m_nBorderLines = RunBorderLines(m_nStepCode);
    m_nFrameReach = FrameReach();
    if (m_frameTiles.size() < m_nTiles) {
        m_frameTiles.resize(m_nTiles);
    }
    for (auto& next : m_binnedPieces) {
        next.store(0, std::memory_order_relaxed);
    }
}

void Colorinterpolation::ThreadsChanged()
{
    if (m_bPrepared) {
        ReleaseFacades();
    }
}

void Colorinterpolation::ReleaseFacades()
{
    m_facades.clear();
    m_bPrepared = false;
}

ZaleqInterpolationsInterface* Colorinterpolation::Facade(std::int32_t job) const
{
    return job >= 0 && static_cast<std::size_t>(job) < m_facades.size() ? m_facades[static_cast<std::size_t>(job)].get()
                                                                         : nullptr;
}

void Colorinterpolation::ApplyOptions(std::int32_t job)
{
    ZaleqInterpolationsInterface* facade = Facade(job);
    if (!facade) {
        return;
    }
    const std::int32_t options = m_nOptions;
    UpdateParameterSet(*facade, 3001, 20, true, [options](std::vector<int>& ints, std::vector<double>&) {
        ints[0] = ((options >> 8) & 0xFF) == 1 ? 1 : 0;
    });
    UpdateParameterSet(*facade, 2000, 20, true, [options](std::vector<int>& ints, std::vector<double>&) {
        ints[8] = options & 1;
    });
}

void Colorinterpolation::SetAlgorithm(std::int32_t binning)
{
    std::lock_guard hold(ParallelJobTables::RunLock());
    m_nBinning = binning;
}

void Colorinterpolation::SetMode(std::int32_t readoutMode)
{
    std::lock_guard hold(ParallelJobTables::RunLock());
    m_nMode = readoutMode;
    m_nBaseBorderLines = readoutMode != 0 ? kWholeImageLines : kBorderLines;
    m_nBorderLines = m_nBaseBorderLines;
}

void Colorinterpolation::SetOptions(std::int32_t word)
{
    std::lock_guard hold(ParallelJobTables::RunLock());
    SyncThreads(false);
    m_nOptions = word;
    for (std::size_t job = 0; job < m_facades.size(); ++job) {
        ApplyOptions(static_cast<std::int32_t>(job));
    }
    m_nBaseBorderLines = m_nMode == 10 || m_nMode == 12 ? kWholeImageLines : kBorderLines;
    m_nBorderLines = m_nBaseBorderLines;
}

void Colorinterpolation::SetMaxValue(std::int32_t value)
{
    std::lock_guard hold(ParallelJobTables::RunLock());
    m_nMaxValue = value;
    SyncThreads(false);
    for (const auto& facade : m_facades) {
        SetMaximum(*facade, value);
    }
}

std::uint16_t Colorinterpolation::RunBorderLines(std::int32_t code) const
{
    // The binning step's tiles read the mosaic rows below them, which only an output in memory of
    // its own leaves as they were: without it the run goes whole.
    if (BinnedRun()) {
        return m_pIn && m_pOut && !m_pIn->SharesMemoryWith(*m_pOut) ? 0 : kWholeImageLines;
    }
    ZaleqInterpolationsInterface* facade = Facade(0);
    const std::int32_t binning = BinningFactor();
    const bool kernels = (code == 30 || code == 31) && (m_nMode > 0 || (m_pSteps->Binning <= 1 && binning == 0));
    if (!facade || kernels || m_nBaseBorderLines == 0 || m_nBaseBorderLines >= kWholeImageLines ||
        (m_nMode <= 0 && (m_pSteps->Binning >= 2 || binning != 0))) {
        return m_nBaseBorderLines;
    }
    if (BandReachOf(m_nMode).rows != 0) {
        return kWholeImageLines;
    }
    // The facade treats a tile's edges as image edges: the rows it computes from there differ
    // from the whole image's up to its border width, which the seam repair's half must cover.
    const std::int32_t algorithm = m_nMode > 0 ? ModeAlgorithm(m_nMode) : FacadeAlgorithm(code);
    const std::int32_t reach = std::clamp(facade->GetMaxRand(algorithm), 0, kWholeImageLines / 2);
    return static_cast<std::uint16_t>(std::max<std::int32_t>(m_nBaseBorderLines, (2 * reach + 1) & ~1));
}

std::int32_t Colorinterpolation::BinningFactor() const
{
    return (m_nBinning & 1) != 0 && m_nBinning >= 3 && m_nBinning <= 15 ? m_nBinning : 0;
}

bool Colorinterpolation::BinnedRun() const
{
    return m_nMode <= 0 && m_pSteps->Binning <= 1 && BinningFactor() != 0;
}

std::int32_t Colorinterpolation::BinnedTile(std::int32_t job)
{
    const JobView view = JobImages(job);
    const LUMX_IMAGE* const in = InputRecord();
    const LUMX_IMAGE* const out = OutputRecord();
    ZaleqInterpolationsInterface* const facade = Facade(job);
    const std::int32_t a = BinningFactor();
    std::int32_t x = 0;
    std::int32_t y = 0;
    OutputSize size;
    // The whole run's checks: every job makes them alike, so a refused frame is left untouched.
    if (!in || !out || !facade || CheckStageImages(*in, m_nStepCode, *out) != 0 ||
        !WindowOf(*in, *m_pSteps, x, y, size) || out->Width < static_cast<std::uint32_t>((size.width / a) & ~1) ||
        out->Height < static_cast<std::uint32_t>(size.height)) {
        return 2;
    }
    CCAP_Binning binning = BinningStep(*facade, a);
    const BinnedFrame frame = BinnedFrameOf(*in, *out);
    const std::int32_t phase = BayerRegionOffset(static_cast<std::int32_t>(in->CameraClass));
    // Its own tile's pieces first (its rows stay in this thread's caches for the next stage),
    // then those of the tiles after it that no job has taken yet.
    for (std::uint32_t i = 0; i < m_nTiles; ++i) {
        const std::uint32_t tile = (static_cast<std::uint32_t>(job) + i) % m_nTiles;
        const auto first = static_cast<std::int32_t>(TileFirstRow(tile));
        const auto rows = static_cast<std::int32_t>(JobImages(static_cast<std::int32_t>(tile)).out->Height);
        const std::int32_t pieces = std::max(1, rows / kBinnedPieceRows);
        std::atomic<std::uint32_t>& next = m_binnedPieces[tile];
        for (auto p = static_cast<std::int32_t>(next.fetch_add(1, std::memory_order_relaxed)); p < pieces;
             p = static_cast<std::int32_t>(next.fetch_add(1, std::memory_order_relaxed))) {
            const std::int32_t from = (p * rows / pieces) & ~1;
            const std::int32_t to = p + 1 == pieces ? rows : ((p + 1) * rows / pieces) & ~1;
            BinningStepRows(binning, *facade, phase, frame, first + from, to - from,
                            m_frameTiles[static_cast<std::size_t>(job)]);
        }
    }
    Finish(*view.in, *view.steps, *view.out);
    return 0;
}

std::int32_t Colorinterpolation::ProcessWhole()
{
    LUMX_IMAGE* input = InputRecord();
    LUMX_IMAGE* output = OutputRecord();
    if (!input || !output) {
        return 2;
    }
    return Interpolate(*input, m_nStepCode, *m_pSteps, *output, 0);
}

std::int32_t Colorinterpolation::WorkTileVirtual(std::int32_t job)
{
    const JobView view = JobImages(job);
    if (!view.in || !view.out || !view.steps) {
        return 2;
    }
    const bool tile = job < m_nTiles;
    if (BinnedRun()) {
        return tile ? BinnedTile(job) : 0;
    }
    if (FrameTileFits()) {
        // A border tile's merged rows come from the tiles on either side.
        return tile ? FrameTile(job) : 0;
    }
    if (KernelTilesFromFrame()) {
        return tile ? KernelTile(job) : 0;
    }
    // Tiles own the image's top and bottom rows only at the image's edges; border tiles never,
    // and the merge keeps only their middle third.
    const FrameRows frame{tile && job == 0, tile && job == m_nTiles - 1};
    const KeptRows kept = tile ? TileKeptRows(job, frame) : KeptRows{m_nBorderLines, m_nBorderLines};
    return Interpolate(*view.in, m_nStepCode, *view.steps, *view.out, job, frame, kept);
}

std::int32_t Colorinterpolation::Interpolate(const LUMX_IMAGE& input, std::int32_t code, StepRecord& steps,
                                             LUMX_IMAGE& output, std::int32_t job, FrameRows frame, KeptRows kept)
{
    if (m_nMode > 14) {
        return 0;
    }
    if (CheckStageImages(input, code, output) != 0) {
        return 2;
    }
    std::int32_t x = 0;
    std::int32_t y = 0;
    OutputSize size;
    if (!WindowOf(input, steps, x, y, size)) {
        return 2;
    }
    const std::int32_t result =
        m_nMode <= 0 ? PlainPath(input, code, x, y, steps.WindowWidth, steps.WindowHeight, steps.Binning, size.width,
                                 size.height, output, job, frame, kept)
                     : ModePath(input, code, x, y, steps.WindowWidth, steps.WindowHeight, size.width, size.height,
                                output, job, frame, kept);
    if (result == 0) {
        Finish(input, steps, output);
    }
    return result;
}

std::int32_t Colorinterpolation::PlainPath(const LUMX_IMAGE& input, std::int32_t code, std::int32_t x, std::int32_t y,
                                           std::int32_t width, std::int32_t height, std::int32_t step,
                                           std::int32_t outWidth, std::int32_t outHeight, LUMX_IMAGE& output,
                                           std::int32_t job, FrameRows frame, KeptRows kept)
{
    const std::int32_t a = BinningFactor();
    const std::int64_t neededWidth = a != 0 ? (outWidth / a) & ~1 : outWidth;
    if (output.Width < neededWidth || output.Height < static_cast<std::uint32_t>(outHeight)) {
        return 2;
    }
    const auto [layout, bits, inWidth, inHeight, stride, rows, red, green, blue] = KernelView(input, output);
    // The kernels and the binning step map mosaic rows to output rows one to one: a border tile
    // runs them over its kept rows and their margin only.
    const std::int32_t margin = code == 30 ? kNeighbourRowMargin : BorderMargin();
    const PieceRows piece = step <= 1 && kept.count >= 0
                                ? TrimmedRows(kept, std::min<std::int32_t>(height, rows), margin)
                                : PieceRows{0, height};
    const std::ptrdiff_t outSkip = static_cast<std::ptrdiff_t>(piece.skipped) * stride;
    std::uint16_t* const pieceRed = red + outSkip;
    std::uint16_t* const pieceGreen = green + outSkip;
    std::uint16_t* const pieceBlue = blue + outSkip;
    const std::uint16_t* window =
        Samples(input.Plane) + static_cast<std::ptrdiff_t>(y + piece.skipped) * inWidth + x;
    if (step <= 1 && a == 0 && code == 31) {
        DemosaicColourDifferenceWindow(layout, window, inWidth, width, piece.rows, bits, pieceRed, pieceGreen,
                                       pieceBlue, stride, frame);
        return 0;
    }
    if (step <= 1 && a == 0 && code == 30) {
        std::uint16_t* const planes[3] = {pieceRed, pieceGreen, pieceBlue};
        BilinearRows(layout, window, inWidth, width, piece.rows, 0, 0, planes, stride, nullptr);
        return 0;
    }
    if (step >= 2) {
        DemosaicBinned(layout, Samples(input.Plane), inWidth, bits, x, y, width, height, step, step, red, green, blue,
                       stride);
        return 0;
    }
    ZaleqInterpolationsInterface* facade = Facade(job);
    if (!facade) {
        return 2;
    }
    if (a != 0) {
        CCAP_Binning binning = BinningStep(*facade, a);
        // All rows of the frame in one call: its last row is the frame's, so no scratch is needed.
        std::vector<std::uint16_t> unused;
        BinningStepRows(binning, *facade, BayerRegionOffset(static_cast<std::int32_t>(input.CameraClass)),
                        BinnedFrameOf(input, output), 0, rows, unused);
        return 0;
    }
    FacadePiece(*facade, input, code, x, y, width, height, output, frame, kept);
    if ((m_nOptions & 0xFF) == 2) {
        const std::int32_t lines = code == 8 ? 26 : 6;
        RedoDemosaicBorders(layout, Samples(input.Plane), inWidth, inHeight, bits, 0, 1, 1, red, green, blue, stride,
                            rows, PieceBorders({lines, lines, lines, lines}, frame));
    }
    return 0;
}

void Colorinterpolation::FacadePiece(ZaleqInterpolationsInterface& facade, const LUMX_IMAGE& input, std::int32_t code,
                                     std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                                     LUMX_IMAGE& output, FrameRows frame, KeptRows kept)
{
    const std::int32_t algorithm = FacadeAlgorithm(code);
    // Border mode 1 computes all four edge strips; a mask of sides computes the selected ones and
    // mirrors the others from the core. A tile's inner edges and a border tile's top and bottom
    // are not the frame's: the merge replaces those rows, so they only get the mirror. The
    // sieve-moire stage filters across the whole piece and keeps the full run.
    std::int32_t rows = height;
    std::int32_t skipped = 0;
    UpdateParameterSet(facade, 2000, 20, true, [&](std::vector<int>& ints, std::vector<double>&) {
        if ((m_nOptions & 1) == 0 || ints[0] != 0) {
            return;
        }
        ints[8] = frame.top && frame.bottom ? 1
                                            : gravimund::kRandLinks | gravimund::kRandRechts |
                                                  (frame.top ? gravimund::kRandOben : 0) |
                                                  (frame.bottom ? gravimund::kRandUnten : 0);
        // Rows a merge drops need no core either: the kept rows with the facade's reach around.
        if (kept.count >= 0 && !frame.top && !frame.bottom) {
            const std::int32_t reach = std::max(facade.GetMaxRand(algorithm), 0);
            skipped = std::clamp(kept.first - reach, 0, height) & ~1;
            rows = std::min(height - skipped, kept.first + kept.count + reach - skipped);
        }
    });
    CBereich_Offset region = WindowRegion(static_cast<std::int32_t>(input.CameraClass), x, y + skipped, width, rows);
    LUMX_IMAGE piece = output;
    piece.Height = static_cast<std::uint32_t>(rows);
    const std::size_t offset = static_cast<std::size_t>(skipped) * output.Width;
    piece.Red = Samples(output.Red) + offset;
    piece.Green = Samples(output.Green) + offset;
    piece.Blue = Samples(output.Blue) + offset;
    FacadeImages images(input, piece);
    facade.Interpolate(algorithm, &region, &images.mosaic, &images.red, &images.green, &images.blue);
}

std::int32_t Colorinterpolation::FrameReach() const
{
    ZaleqInterpolationsInterface* const facade = Facade(0);
    const std::int32_t code = m_nStepCode;
    // The facade computes its strips only at the frame's edges when colour smoothing's bit is set
    // and the sieve-moire stage is off; the border repair (option 2) clears that bit.
    if (!facade || m_nMode > 0 || code == 30 || code == 31 || BinningFactor() != 0 || m_pSteps->Binning > 1 ||
        (m_nOptions & 1) == 0 || IntParameter(*facade, 2000, 0) != 0) {
        return 0;
    }
    const std::int32_t reach = facade->GetMaxRand(FacadeAlgorithm(code));
    return reach >= 1 && reach <= kWholeImageLines ? (reach + 1) & ~1 : 0;
}

bool Colorinterpolation::FrameTileFits() const
{
    const LUMX_IMAGE* const in = InputRecord();
    const LUMX_IMAGE* const out = OutputRecord();
    // The facade's strips mirror twice their reach and two more past the frame's edges: only a
    // frame wider and taller than that gets them from single mirrored copies, as the tiles do.
    const auto mirrored = static_cast<std::uint32_t>(2 * m_nFrameReach + 2);
    return m_nFrameReach > 0 && SeamsMergedAfterTiles() && in && out && in->Height == out->Height &&
           out->Width >= in->Width && std::min(in->Width, in->Height) > mirrored;
}

Colorinterpolation::FramePlanes Colorinterpolation::FramePlanesOf(std::int32_t job, std::int32_t rows)
{
    const std::int32_t reach = m_nFrameReach;
    const auto width = static_cast<std::int32_t>(InputRecord()->Width);
    // The kernel gets a value right from its reach around it on; it runs whole Bayer cells, so an
    // odd count of rows or columns takes one more.
    FramePlanes planes;
    planes.rows = rows + 2 * reach + (rows & 1);
    planes.cols = width + 2 * reach + (width & 1);
    planes.plane = static_cast<std::size_t>(planes.rows) * static_cast<std::size_t>(planes.cols);
    planes.store = m_frameTiles[static_cast<std::size_t>(job)].data();
    return planes;
}

std::int32_t Colorinterpolation::FrameRun(std::int32_t job, std::int32_t first, std::int32_t rows,
                                          gravimund::demosaic::RowStop* stop)
{
    const LUMX_IMAGE& in = *InputRecord();
    ZaleqInterpolationsInterface* const facade = Facade(job);
    if (!facade || CheckStageImages(in, m_nStepCode, *OutputRecord()) != 0) {
        return 2;
    }
    const std::int32_t reach = m_nFrameReach;
    std::vector<std::uint16_t>& store = m_frameTiles[static_cast<std::size_t>(job)];
    const std::size_t samples = 4 * FramePlanesOf(job, rows).plane;
    if (store.size() < samples) {
        store.resize(samples);
    }
    const FramePlanes planes = FramePlanesOf(job, rows);
    CI2Matrix copy;
    CI2Matrix red;
    CI2Matrix green;
    CI2Matrix blue;
    copy.Init(planes.rows, planes.cols, planes.store);
    red.Init(planes.rows, planes.cols, planes.store + planes.plane);
    green.Init(planes.rows, planes.cols, planes.store + 2 * planes.plane);
    blue.Init(planes.rows, planes.cols, planes.store + 3 * planes.plane);
    CopyMirrored(Samples(in.Plane), static_cast<std::int32_t>(in.Width), static_cast<std::int32_t>(in.Height),
                 first - reach, reach, planes.rows, planes.cols, planes.store);
    // The copy's Bayer phase is the frame's shifted by its first row and column.
    const std::int32_t offset = BayerRegionOffset(static_cast<std::int32_t>(in.CameraClass)) ^
                                (((first - reach) & 1) << 1 | (reach & 1));
    CBereich_Offset local;
    local.Init2(0, 0, planes.cols - 1, planes.rows - 1, offset);
    facade->SetRowStop(stop);
    const int result = facade->InterpolateEinfach(FacadeAlgorithm(m_nStepCode), &local, &copy, &red, &green, &blue);
    facade->SetRowStop(nullptr);
    return result != 0 ? 2 : 0;
}

void Colorinterpolation::PutFrameRows(std::int32_t job, std::int32_t rows, const LUMX_IMAGE& target, std::int32_t to,
                                      std::int32_t from, std::int32_t count)
{
    const FramePlanes planes = FramePlanesOf(job, rows);
    const std::size_t stride = OutputRecord()->Width;
    const std::size_t width = InputRecord()->Width;
    const std::int32_t reach = m_nFrameReach;
    std::uint16_t* const targets[3] = {Samples(target.Red), Samples(target.Green), Samples(target.Blue)};
    for (std::size_t c = 0; c < 3; ++c) {
        const std::uint16_t* const plane = planes.store + (c + 1) * planes.plane;
        for (std::int32_t r = 0; r < count; ++r) {
            std::memcpy(targets[c] + static_cast<std::size_t>(to + r) * stride,
                        plane + static_cast<std::size_t>(reach + from + r) * static_cast<std::size_t>(planes.cols) +
                            static_cast<std::size_t>(reach),
                        width * sizeof(std::uint16_t));
        }
    }
}

std::int32_t Colorinterpolation::FrameTile(std::int32_t job)
{
    const LUMX_IMAGE& out = *OutputRecord();
    const JobView view = JobImages(job);
    const auto k = static_cast<std::uint32_t>(job);
    const auto reach = static_cast<std::uint32_t>(m_nFrameReach);
    // Where the output's border tiles are its own rows, nothing is copied beside a tile and any
    // job may write any rows: a job out of work may take over the tile's lower rows while the
    // facade's wavefront computes them.
    const bool shared = BorderTilesOnOutput() && TilesShareRows();
    const std::uint32_t first = TileFirstRow(k);
    const std::uint32_t end = first + view.out->Height;
    const auto rows = static_cast<std::int32_t>(end - first);
    gravimund::demosaic::RowStop* const stop = shared ? OpenTileRows(k, first, end, reach) : nullptr;
    const std::int32_t result = FrameRun(job, static_cast<std::int32_t>(first), rows, stop);
    const auto kept = static_cast<std::int32_t>((stop ? CloseTileRows(k) : end) - first);
    if (result != 0) {
        TakenRowsResult(k);
        return result;
    }
    PutFrameRows(job, rows, *view.out, 0, 0, kept);
    // A border tile starts half its height above its seam; its merge copies rows [B, 2B), which
    // start half of B above the seam.
    const auto lines = static_cast<std::int32_t>(MergeLines());
    const std::int32_t half = lines / 2;
    const auto borderOf = [&](std::int32_t seam) -> const LUMX_IMAGE* {
        const LUMX_IMAGE* const border = JobImages(m_nTiles + seam).out;
        return border && border->Height >= 2u * static_cast<std::uint32_t>(lines) && border->Width == out.Width &&
                       border->Red && border->Green && border->Blue
                   ? border
                   : nullptr;
    };
    if (job > 0 && !BorderTilesOnOutput()) {
        const LUMX_IMAGE* const above = borderOf(job - 1);
        if (!above || lines - half > rows) {
            return 2;
        }
        PutFrameRows(job, rows, *above, lines + half, 0, lines - half);
    }
    if (job + 1 < m_nTiles && !BorderTilesOnOutput()) {
        const LUMX_IMAGE* const below = borderOf(job);
        if (!below || half > rows) {
            return 2;
        }
        PutFrameRows(job, rows, *below, lines, rows - half, half);
    }
    const std::int32_t taken = TakenRowsResult(k);
    TakeRows(k);
    Finish(*view.in, *view.steps, *view.out);
    return taken;
}

bool Colorinterpolation::KernelTilesFromFrame() const
{
    return m_nStepCode == 30 && m_nMode <= 0 && BinningFactor() == 0 && m_pSteps->Binning <= 1 &&
           SeamsMergedAfterTiles();
}

std::int32_t Colorinterpolation::KernelTile(std::int32_t job)
{
    const JobView view = JobImages(job);
    const LUMX_IMAGE& in = *view.in;
    LUMX_IMAGE& out = *view.out;
    std::int32_t x = 0;
    std::int32_t y = 0;
    OutputSize size;
    if (CheckStageImages(in, m_nStepCode, out) != 0 || !WindowOf(in, *view.steps, x, y, size) ||
        out.Width < static_cast<std::uint32_t>(size.width) || out.Height < static_cast<std::uint32_t>(size.height)) {
        return 2;
    }
    const auto [layout, bits, inWidth, inHeight, stride, rows, red, green, blue] = KernelView(in, out);
    if (KernelBands()) {
        const std::int32_t result = TakeBands(static_cast<std::uint32_t>(job), kKernelBandRows);
        Finish(in, *view.steps, out);
        return result;
    }
    const std::int32_t width = view.steps->WindowWidth;
    const std::int32_t height = std::min(view.steps->WindowHeight, inHeight);
    // The tile is a view into the frame, whose rows beside it stay as they are through the run.
    const std::int32_t above = job > 0 ? kNeighbourRowMargin : 0;
    const std::int32_t below = job + 1 < m_nTiles ? kNeighbourRowMargin : 0;
    std::vector<std::uint16_t>& spare = m_frameTiles[static_cast<std::size_t>(job)];
    spare.resize(3 * static_cast<std::size_t>(above + below) * static_cast<std::size_t>(width));
    std::uint16_t* const planes[3] = {red, green, blue};
    BilinearRows(layout, Samples(in.Plane) + static_cast<std::ptrdiff_t>(y) * inWidth + x, inWidth, width, height,
                 above, below, planes, stride, spare.data());
    Finish(in, *view.steps, out);
    return TileRowsIntoBorderTiles(static_cast<std::uint32_t>(job));
}

bool Colorinterpolation::KernelBands() const
{
    const LUMX_IMAGE* const in = InputRecord();
    const LUMX_IMAGE* const out = OutputRecord();
    return TilesShareRows() && in && out && in->Height == out->Height;
}

std::int32_t Colorinterpolation::WorkRows(std::uint32_t job, std::uint32_t first, std::uint32_t rows)
{
    const LUMX_IMAGE* const in = InputRecord();
    const LUMX_IMAGE* const out = OutputRecord();
    const JobView view = JobImages(static_cast<std::int32_t>(job));
    if (!in || !out || !view.steps || job >= m_frameTiles.size() || std::uint64_t{first} + rows > in->Height ||
        std::uint64_t{first} + rows > out->Height) {
        return 2;
    }
    if (FrameTileFits()) {
        // Rows taken over from a tile still running, computed as the tile computes its own.
        const auto top = static_cast<std::int32_t>(first);
        const auto count = static_cast<std::int32_t>(rows);
        if (FrameRun(static_cast<std::int32_t>(job), top, count, nullptr) != 0) {
            return 2;
        }
        PutFrameRows(static_cast<std::int32_t>(job), count, *out, top, 0, count);
        return 0;
    }
    const auto [layout, bits, inWidth, inHeight, stride, outRows, red, green, blue] = KernelView(*in, *out);
    const std::int32_t width = view.steps->WindowWidth;
    // The frame's rows beside the band stay as they are through the run.
    const std::int32_t above = first > 0 ? kNeighbourRowMargin : 0;
    const std::int32_t below = first + rows < in->Height ? kNeighbourRowMargin : 0;
    std::vector<std::uint16_t>& spare = m_frameTiles[job];
    spare.resize(3 * static_cast<std::size_t>(above + below) * static_cast<std::size_t>(width));
    const std::ptrdiff_t skip = static_cast<std::ptrdiff_t>(first) * stride;
    std::uint16_t* const planes[3] = {red + skip, green + skip, blue + skip};
    BilinearRows(layout, Samples(in->Plane) + static_cast<std::ptrdiff_t>(first) * inWidth, inWidth, width,
                 static_cast<std::int32_t>(rows), above, below, planes, stride, spare.data());
    return 0;
}

bool Colorinterpolation::BorderTilesReadInputInPlace()
{
    const std::int32_t code = m_nStepCode;
    const bool kernels = m_nMode <= 0 && (code == 30 || code == 31) && BinningFactor() == 0 && m_pSteps->Binning <= 1;
    // The readout modes' kernels and facade entries only read the mosaic (the entries' own border
    // tiles work on copies).
    return kernels || FrameTileFits() || (m_nMode >= 1 && m_nMode <= 14);
}

KeptRows Colorinterpolation::TileKeptRows(std::int32_t job, FrameRows frame) const
{
    const JobView view = JobImages(job);
    const std::uint32_t lines = m_nBorderLines;
    if (m_nMode <= 0 || m_nMode > 14 || lines == 0 || BorderTilesOnOutput() || view.in->Height == 0) {
        return {};
    }
    // A seam's merge replaces the rows within half the border lines of it (in output rows, as
    // many more as the output has rows per input row).
    const std::uint32_t perRow = view.out->Height / view.in->Height;
    const auto height = static_cast<std::int32_t>(view.in->Height);
    const auto half = static_cast<std::int32_t>(lines / 2);
    if ((perRow != 1 && perRow != 2) || view.out->Height != perRow * view.in->Height ||
        MergeLines() != perRow * lines || height < 2 * half) {
        return {};
    }
    const std::int32_t first = frame.top ? 0 : half;
    return {first, (frame.bottom ? height : height - half) - first};
}

std::int32_t Colorinterpolation::WorkExtraJob(std::uint32_t index)
{
    return SplitRun() ? WorkBand(index) : 2;
}

std::int32_t Colorinterpolation::MergeExtraJobs()
{
    if (SplitRun()) {
        Finish(*InputRecord(), *m_pSteps, *OutputRecord());
    }
    return 0;
}

std::uint8_t Colorinterpolation::SplitJobCount()
{
    const LUMX_IMAGE* const in = InputRecord();
    const LUMX_IMAGE* const out = OutputRecord();
    const std::int32_t code = m_nStepCode;
    const Resampling resampling = ResamplingOf(m_nMode);
    const std::int64_t k = BandReachOf(m_nMode).rows;
    std::int32_t x = 0;
    std::int32_t y = 0;
    OutputSize size;
    if (m_nBorderLines < kWholeImageLines || k == 0 || code == 30 || code == 31 || !in || !out ||
        CheckStageImages(*in, code, *out) != 0 || !WindowOf(*in, *m_pSteps, x, y, size)) {
        return 0;
    }
    const OutputSize modeSize = ModeOutputSize(m_nMode, size.width, size.height);
    const std::int32_t h = m_pSteps->WindowHeight;
    const std::int32_t bands = std::min<std::int32_t>({m_nTiles, kMaxBands, h / kMinBandRows});
    if (out->Width < static_cast<std::uint32_t>(modeSize.width) ||
        out->Height < static_cast<std::uint32_t>(modeSize.height) || bands < 2) {
        return 0;
    }
    // The resampling entry refuses a run whose filled part its planes cannot hold, where a band
    // could hold its own part; with the border fill on (the options' set-3001 flag) it mirrors the
    // rows past the filled ones, which must come from the last band's own rows: other runs go
    // whole. The filled rows: k per mosaic row less k - 1, one row pair fewer when the Bayer
    // offset's row parity shifts the first row; the columns: one group fewer when the column
    // parity shifts the first column.
    const std::int64_t filledMost = k * (h & ~1) - (k - 1);
    const std::int64_t filledLeast = k * ((h & ~1) - 2) - (k - 1);
    const std::int64_t lastSure = k * (((bands - 1) * h / bands) & ~1);
    const bool mirrors = ((m_nOptions >> 8) & 0xFF) == 1;
    const std::int64_t groups = m_pSteps->WindowWidth / 10 - resampling.groupsAhead;
    if (resampling.rows != 0 &&
        (filledMost > out->Height || (mirrors && std::int64_t{out->Height} - filledLeast > filledLeast - lastSure) ||
         resampling.columns * groups > out->Width)) {
        return 0;
    }
    for (std::int32_t b = 0; b < bands; ++b) {
        Band& band = m_bands[static_cast<std::size_t>(b)];
        band.first = (b * h / bands) & ~1;
        band.rows = (b == bands - 1 ? h : ((b + 1) * h / bands) & ~1) - band.first;
    }
    m_nBands = static_cast<std::uint8_t>(bands);
    return m_nBands;
}

std::int32_t Colorinterpolation::RunResampling(HFFarbinterpolationC000& object, ZaleqInterpolationsInterface& facade,
                                               std::int32_t first, std::int32_t rows, std::uint16_t* const planes[3],
                                               std::size_t planeRows, KeptRows kept)
{
    const LUMX_IMAGE& in = *InputRecord();
    const LUMX_IMAGE& out = *OutputRecord();
    FacadeImages images(in, planes, planeRows, out.Width);
    CBereich_Offset region = WindowRegion(static_cast<std::int32_t>(in.CameraClass), m_pSteps->WindowX & ~1,
                                          (m_pSteps->WindowY & ~1) + first, m_pSteps->WindowWidth, rows);
    // The entry's settings: the facade's border fill (set 3001) and maximum (set 1999).
    int fill = IntParameter(facade, 3001, 0);
    int highest = IntParameter(facade, 1999, 0);
    object.SetParameter(&fill, nullptr);
    object.SetParameterA(&highest, nullptr);
    object.KeepRows(kept.first, kept.count);
    return (object.*ResamplingOf(m_nMode).run)(&region, &images.mosaic, &images.red, &images.green, &images.blue);
}

std::int32_t Colorinterpolation::WorkBand(std::uint32_t index)
{
    LUMX_IMAGE* const out = OutputRecord();
    ZaleqInterpolationsInterface* const facade = Facade(static_cast<std::int32_t>(index));
    if (!facade || !InputRecord() || !out || index >= m_nBands) {
        return 2;
    }
    // A band runs over its rows and their reach and writes only its own rows into the output: the
    // last band also the rows past the filled ones.
    const Band& band = m_bands[index];
    const BandReach reach = BandReachOf(m_nMode);
    const std::int32_t k = reach.rows;
    const std::int32_t first = std::max(band.first - reach.above, 0);
    const std::int32_t end = std::min(band.first + band.rows + reach.below, m_pSteps->WindowHeight);
    const std::size_t width = out->Width;
    const std::size_t skipped = static_cast<std::size_t>(k) * static_cast<std::size_t>(first);
    const bool last = index + 1 == m_nBands;
    const KeptRows kept{k * (band.first - first), last ? -1 : k * band.rows};
    std::uint16_t* const output[3] = {Samples(out->Red) + skipped * width, Samples(out->Green) + skipped * width,
                                      Samples(out->Blue) + skipped * width};
    if (ResamplingOf(m_nMode).rows != 0) {
        std::unique_ptr<HFFarbinterpolationC000>& object = m_bandObjects[index];
        if (!object) {
            object = std::make_unique<HFFarbinterpolationC000>();
        }
        RunResampling(*object, *facade, first, end - first, output, out->Height - skipped, kept);
        return 0;
    }
    // The D line's entry writes every sample of its planes (its border fills them past its
    // output): the band's run goes into planes of its own, whose kept rows are then copied out.
    const std::size_t planeRows = last ? out->Height - skipped : static_cast<std::size_t>(k * (end - first));
    const std::size_t keptFirst = static_cast<std::size_t>(kept.first) * width;
    const std::size_t keptSamples =
        (last ? planeRows - static_cast<std::size_t>(kept.first) : static_cast<std::size_t>(kept.count)) * width;
    std::vector<std::uint16_t>& samples = m_bandPlanes[index];
    samples.resize(3 * planeRows * width);
    std::uint16_t* const own[3] = {samples.data(), samples.data() + planeRows * width,
                                   samples.data() + 2 * planeRows * width};
    const LUMX_IMAGE& in = *InputRecord();
    FacadeImages images(in, own, planeRows, width);
    CBereich_Offset region = WindowRegion(static_cast<std::int32_t>(in.CameraClass), m_pSteps->WindowX & ~1,
                                          (m_pSteps->WindowY & ~1) + first, m_pSteps->WindowWidth, end - first);
    facade->HFInterpolateD10(ModeAlgorithm(m_nMode), &region, &images.mosaic, &images.red, &images.green,
                             &images.blue);
    for (std::size_t c = 0; c < 3; ++c) {
        std::memcpy(output[c] + keptFirst, own[c] + keptFirst, keptSamples * sizeof(std::uint16_t));
    }
    return 0;
}

Colorinterpolation::PieceRows Colorinterpolation::TrimmedRows(KeptRows kept, std::int32_t height, std::int32_t margin)
{
    if (kept.count < 0 || height <= 0) {
        return {0, std::max(height, 0)};
    }
    const std::int32_t skipped = std::clamp(kept.first - margin, 0, height) & ~1;
    return {skipped, std::min(height - skipped, kept.first + kept.count + margin - skipped)};
}

std::int32_t Colorinterpolation::BorderMargin() const { return (m_nBorderLines / 2 + 1) & ~1; }

std::int32_t Colorinterpolation::ModePath(const LUMX_IMAGE& input, std::int32_t code, std::int32_t x, std::int32_t y,
                                          std::int32_t width, std::int32_t height, std::int32_t outWidth,
                                          std::int32_t outHeight, LUMX_IMAGE& output, std::int32_t job,
                                          FrameRows frame, KeptRows kept)
{
    const ReadoutMode& mode = kModes[static_cast<std::size_t>(m_nMode - 1)];
    const OutputSize size = ModeOutputSize(m_nMode, outWidth, outHeight);
    if (size.width < 0 || size.height < 0 || output.Width < static_cast<std::uint32_t>(size.width) ||
        output.Height < static_cast<std::uint32_t>(size.height)) {
        return 2;
    }
    const auto [layout, bits, inWidth, inHeight, stride, rows, red, green, blue] = KernelView(input, output);
    if (code == 30 || code == 31) {
        DemosaicSubsampled(layout, Samples(input.Plane), inWidth, inHeight, bits, 0, mode.xFactor, mode.yFactor, red,
                           green, blue, stride, rows);
        return 0;
    }
    ZaleqInterpolationsInterface* facade = Facade(job);
    if (!facade) {
        return 2;
    }
    // The rows a merge drops or replaces need no work: a tile or border tile of the HighFrame
    // modes of one or two output rows per mosaic row computes only its kept rows and their margin,
    // the facade's reach on the A and B lines (the rows it clears or mirrors at a piece's edge;
    // the row resampling modes and the D line run in bands, without border tiles).
    const std::int32_t outRowsPerRow = size.height == outHeight ? 1 : size.height == 2 * outHeight ? 2 : 0;
    std::int32_t skipped = 0;
    std::int32_t pieceRows = height;
    if (outRowsPerRow != 0) {
        const std::int32_t reach = std::clamp(facade->GetMaxRand(ModeAlgorithm(m_nMode)), 0, BorderMargin());
        const std::int32_t margin = std::min(BorderMargin(), std::max(kNeighbourRowMargin, (reach + 1) & ~1));
        const PieceRows trimmed = TrimmedRows(kept, height, margin);
        skipped = trimmed.skipped;
        pieceRows = trimmed.rows;
        if (std::int64_t{skipped} * outRowsPerRow >= output.Height) {
            skipped = 0;
            pieceRows = height;
        }
    }
    CBereich_Offset region =
        WindowRegion(static_cast<std::int32_t>(input.CameraClass), x, y + skipped, width, pieceRows);
    LUMX_IMAGE piece = output;
    const bool trimmed = skipped != 0 || pieceRows != height;
    const std::int32_t firstOut = trimmed ? skipped * outRowsPerRow : 0;
    if (trimmed) {
        piece.Height = static_cast<std::uint32_t>(
            std::min<std::int64_t>(std::int64_t{pieceRows} * outRowsPerRow, std::int64_t{output.Height} - firstOut));
        const std::size_t offset = static_cast<std::size_t>(firstOut) * output.Width;
        piece.Red = Samples(output.Red) + offset;
        piece.Green = Samples(output.Green) + offset;
        piece.Blue = Samples(output.Blue) + offset;
    }
    FacadeImages images(input, piece);
    (facade->*mode.interpolation)(ModeAlgorithm(m_nMode), &region, &images.mosaic, &images.red,
                                  &images.green, &images.blue);
    if (((m_nOptions >> 8) & 0xFF) == 2 && mode.repairs) {
        // A piece that leaves rows out repairs only the rows it computed (to the frame's bottom
        // where it holds it): its border columns read one mosaic row beside a kept row.
        const bool cut = trimmed && !frame.bottom;
        const std::ptrdiff_t outOffset = static_cast<std::ptrdiff_t>(firstOut) * stride;
        RedoDemosaicBorders(layout, Samples(input.Plane) + static_cast<std::ptrdiff_t>(skipped) * inWidth, inWidth,
                            cut ? pieceRows : inHeight - skipped, bits, 0, mode.xFactor, mode.yFactor,
                            red + outOffset, green + outOffset, blue + outOffset, stride,
                            cut ? static_cast<std::int32_t>(piece.Height) : rows - firstOut,
                            PieceBorders(mode.borders, frame));
    }
    return 0;
}

}  // namespace vyk::lumbrix

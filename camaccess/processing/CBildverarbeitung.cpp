/*
 * Sets up and tears down the processing context, takes in its settings and computes frame sizes.
 * The constructor creates the facades, then the worker pool and the stages that run on it, and
 * applies a default output option last. Setters take the context's lock and store a value; the
 * output option and the largest sample value are also passed on to the colour stage and, while it
 * exists, to the raw-processing facade. The facade is reached through numbered parameter sets that
 * are filled locally and written back whole.
 */
#include "camaccess/processing/CBildverarbeitung.h"

#include "camaccess/processing/Colorinterpolation.h"
#include "camaccess/processing/DibFilters.h"
#include "camaccess/processing/ImageBuffers.h"
#include "camaccess/processing/Linearity.h"
#include "camaccess/processing/RawFactors.h"
#include "camaccess/processing/RawMatrix.h"
#include "camaccess/processing/Shading.h"
#include "camaccess/processing/ThreadCount.h"
#include "camaccess/processing/TiledImage.h"
#include "camaccess/processing/WhiteCorrection.h"
#include "camaccess/processing/WorkerPool.h"
#include "imaging/algorithms/BildAlgorithmenInterface.h"
#include "imaging/colour/ZaleqAWBInterface.h"
#include "imaging/facade/CCAP_Blemishes.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace vyk::lumbrix {

namespace {

// Second byte 1 and bit 0 set, so SetOutputOption writes 1 to both integers it controls.
constexpr std::int32_t kDefaultOutputOption = 0x101;

bool isLineFrame(std::int32_t width, std::int32_t height) { return width == 1536 && height == 232; }

// One parameter set of the raw-processing facade in arrays sized from the lengths the facade
// reports, with at least one value each, so that neither side goes past them.
struct FacadeParameters {
    // The values start at zero. Without a Read first, Write hands over zeros for whatever the
    // caller did not fill in.
    FacadeParameters(ZaleqInterpolationsInterface& facade, int id) : facade(facade), id(id)
    {
        int intCount = 0;
        int doubleCount = 0;
        facade.GetParameterLen(id, &intCount, &doubleCount);
        ints.assign(static_cast<std::size_t>(std::max(intCount, 1)), 0);
        doubles.assign(static_cast<std::size_t>(std::max(doubleCount, 1)), 0.0);
    }
    void Read() { facade.GetParameter(id, ints.data(), doubles.data()); }
    void Write() { facade.SetParameter(id, ints.data(), doubles.data()); }

    ZaleqInterpolationsInterface& facade;
    int id;
    std::vector<int> ints;
    std::vector<double> doubles;
};

}  // namespace

// Adding 611 and clearing the low two bits is the same as adding 608 and rounding up to a multiple
// of four: 5 × 3 samples of 1 byte give 15 + 611 = 626, hence 624. The arithmetic is 64-bit so
// that large products do not overflow.
std::int64_t ComputeFrameBufferSize(std::int32_t width, std::int32_t height, std::int32_t bytesPerSample)
{
    if (isLineFrame(width, height)) {
        // 359424 is 1536 · 234, two rows more than the frame's 232.
        return std::int64_t{bytesPerSample} * 359424 + 608;
    }
    return (std::int64_t{bytesPerSample} * width * height + 611) & ~std::int64_t{3};
}

std::int64_t ComputeRawFrameSize(std::int32_t width, std::int32_t height, std::int32_t bytesPerSample)
{
    if (isLineFrame(width, height)) {
        // 360960 is 1536 · 235, three rows more than the frame has, where other sizes get one
        // extra row.
        return std::int64_t{bytesPerSample} * 360960 + 64;
    }
    return (std::int64_t{width} * (std::int64_t{height} + 1) * bytesPerSample + 67) & ~std::int64_t{3};
}

CBildverarbeitung::CBildverarbeitung()
{
    m_pRawFacade.reset(CreateZaleqInterpolationsInterface(0x3fff));
    m_pAwbFacade.reset(CreateZaleqAWBInterface());
    m_pAlgorithmFacade.reset(CreateBildAlgorithmenInterface(0x3fff));
    // The defect step is given the raw facade's plain pointer, so that facade has to be created
    // first.
    m_pBlemishStep = std::make_unique<CCAP_Blemishes>(m_pRawFacade.get());

    m_pPool = std::make_unique<WorkerPool>();
    WorkerPool* pool = m_pPool.get();
    // The positions are fixed: ColourStage casts element 0 to Colorinterpolation, and Stage hands
    // the others out by index. The pool has to exist before, since each stage receives its
    // pointer.
    m_stages = {std::make_unique<Colorinterpolation>(pool), std::make_unique<RawFactors>(pool),
                std::make_unique<Shading>(pool),            std::make_unique<DibFilters>(pool),
                std::make_unique<WhiteCorrection>(pool),    std::make_unique<RawMatrix>(pool),
                std::make_unique<Linearity>(pool)};
    m_pSourceView = std::make_unique<TiledImage>();
    m_pTargetView = std::make_unique<TiledImage>();

    m_nThreadCount = ContextThreadCount();
    for (auto& stage : m_stages) {
        stage->SetThreadCount(m_nThreadCount);
    }
    // Needs the colour stage and the raw facade in place, so it comes last.
    SetOutputOption(kDefaultOutputOption);
}

// A white-balance job ends first (no callback comes after the context is gone), then the pool,
// so that no worker runs a stage that is being destroyed; the facades go before the lock, the
// tables, the defect list and the planes.
CBildverarbeitung::~CBildverarbeitung()
{
    TKThreadedMessageQueue::Stop(false);
    m_pPool.reset();
    for (auto& stage : m_stages) {
        stage.reset();
    }
    m_pSourceView.reset();
    m_pTargetView.reset();
    ReleaseInterfaces();
    for (CI2Matrix& plane : m_awbPlanes) {
        plane.Clear();
    }
}

// Afterwards SetOutputOption and SetMaxValue still reach the colour stage but skip the facade.
// Holding the lock keeps the facades from vanishing under an operation that holds it too.
void CBildverarbeitung::ReleaseInterfaces()
{
    auto hold = Hold();
    m_pRawFacade.reset();
    m_pAwbFacade.reset();
    m_pAlgorithmFacade.reset();
    m_pBlemishStep.reset();
}

// The cast is unchecked and relies on the constructor's stage order.
Colorinterpolation& CBildverarbeitung::ColourStage() const { return static_cast<Colorinterpolation&>(*m_stages[0]); }

void CBildverarbeitung::SetOutputOption(std::int32_t word)
{
    auto hold = Hold();
    ColourStage().SetOptions(word);
    // Without the facade the stage already has the new word, while OutputOption keeps reporting
    // the earlier one.
    if (!m_pRawFacade) {
        return;
    }
    m_nOutputOption = word;
    FacadeParameters high(*m_pRawFacade, 3001);
    // Reading the set first keeps its other values when the whole set is written back.
    high.Read();
    // The whole second byte must equal 1: 0x101 gives 1, but 0x301 gives 0 although its bit 8 is
    // set.
    high.ints[0] = ((word >> 8) & 0xFF) == 1 ? 1 : 0;
    high.Write();
    FacadeParameters bayer(*m_pRawFacade, 2000);
    bayer.Read();
    // The facade decides the set's length, so index 8 exists only when it reports at least nine
    // integers.
    if (bayer.ints.size() > 8) {
        bayer.ints[8] = word & 1;
    }
    bayer.Write();
}

// The two sets are written without being read, so their remaining values go out as zeros. Unlike
// the output option, the value is stored even without the facade.
void CBildverarbeitung::SetMaxValue(std::int32_t value)
{
    auto hold = Hold();
    if (m_pRawFacade) {
        for (const int id : {2001, 2133}) {
            FacadeParameters maximum(*m_pRawFacade, id);
            maximum.ints[0] = value;
            maximum.doubles[0] = 1.0;
            maximum.Write();
        }
    }
    ColourStage().SetMaxValue(value);
    m_nMaxValue = value;
}

// Only the pointer values are kept, not the tables behind them.
void CBildverarbeitung::SetChannelTables(const std::array<std::intptr_t, 4>& tables)
{
    auto hold = Hold();
    m_channelTables = tables;
}

// Stored without a range check. Here and in the plain setters below, the lock keeps a setting from
// changing in the middle of an operation that holds it.
void CBildverarbeitung::SetDeliveryInterval(std::int32_t frames)
{
    auto hold = Hold();
    m_nDeliveryInterval = frames;
}

void CBildverarbeitung::SetInterleaveFlag(bool flag)
{
    auto hold = Hold();
    m_bInterleave = flag;
}

void CBildverarbeitung::SetPhaseEqualizeFlag(bool flag)
{
    auto hold = Hold();
    m_bPhaseEqualize = flag;
}

void CBildverarbeitung::SetPhaseStatisticsFlag(bool flag)
{
    auto hold = Hold();
    m_bPhaseStatistics = flag;
}

void CBildverarbeitung::SetPhaseIndex(std::int32_t index)
{
    auto hold = Hold();
    m_nPhaseIndex = index;
}

void CBildverarbeitung::SetFrameFlag(bool flag)
{
    auto hold = Hold();
    m_bFrameFlag = flag;
}

// Width and height shrink independently and never grow here: a window of 1000 × 800 and a frame of
// 1200 × 600 leave 1000 × 600.
void CBildverarbeitung::TrackMinimumSize(std::int32_t width, std::int32_t height)
{
    auto hold = Hold();
    const auto lower = [](std::uint32_t& value, std::int32_t limit) {
        // The buffer sizes are unsigned, so a negative limit is raised to 0 first; cast directly,
        // -1 would become 4294967295 and lower nothing.
        value = std::min(value, static_cast<std::uint32_t>(std::max(limit, 0)));
    };
    lower(m_buffer3.Width, width);
    lower(m_buffer3.Height, height);
    lower(m_buffer4.Width, width);
    lower(m_buffer4.Height, height);
    m_steps.WindowWidth = std::min(m_steps.WindowWidth, width);
    m_steps.WindowHeight = std::min(m_steps.WindowHeight, height);
}

void CBildverarbeitung::ClearScanResult()
{
    auto hold = Hold();
    m_nScanResult = 0;
}

void CBildverarbeitung::SetScanParameters(std::int32_t mode, std::int32_t fx1, std::int32_t fy1, std::int32_t fx2,
                                          std::int32_t fy2)
{
    auto hold = Hold();
    // Kept in argument order, with the mode at index 0, which is how readers of ScanParameters
    // find the values.
    m_scanParameters = {mode, fx1, fy1, fx2, fy2};
}

void CBildverarbeitung::ResetLowPassCount()
{
    auto hold = Hold();
    m_nLowPassCount = 0;
}

// The lock is held for the whole fill, so code that takes it does not meet half-written tables.
std::int32_t CBildverarbeitung::SetDibLuts(const std::uint8_t* grey, const std::uint8_t* red,
                                           const std::uint8_t* green, const std::uint8_t* blue, std::int32_t length)
{
    auto hold = Hold();
    return m_luts.Set(grey, red, green, blue, length);
}

// Works from its arguments alone and therefore takes no lock. A rejected call leaves the size
// unwritten.
std::int32_t CBildverarbeitung::GetDataSizeOffline(std::int32_t width, std::int32_t height, std::int32_t bits,
                                                   std::int32_t kind, std::int32_t* size) const
{
    if (!size || (kind != 0 && kind != 1)) {
        return 2;
    }
    // Bits round up to whole bytes: 12 bits take 2, so a 1536 × 232 frame of kind 0 needs 2 ·
    // 359424 + 608 = 719456 bytes.
    const std::int32_t bytes = (bits + 7) / 8;
    const std::int64_t value =
        kind == 0 ? ComputeFrameBufferSize(width, height, bytes) : ComputeRawFrameSize(width, height, bytes);
    *size = static_cast<std::int32_t>(value);
    return 0;
}

}  // namespace vyk::lumbrix

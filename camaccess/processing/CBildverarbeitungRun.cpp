// The run of a compiled step list over the six buffers, its copy and crop steps, the per-frame
// run with the live low-pass, and the offline processing.

#include "camaccess/processing/CBildverarbeitung.h"

#include "camaccess/processing/ColourCorrectionKernels.h"
#include "camaccess/processing/DebugDumps.h"
#include "camaccess/processing/DefectListReduction.h"
#include "camaccess/processing/Colorinterpolation.h"
#include "camaccess/processing/DemosaicKernels.h"
#include "camaccess/processing/DibFilters.h"
#include "camaccess/processing/ImageRecords.h"
#include "camaccess/processing/Linearity.h"
#include "camaccess/processing/ParallelAbstraction.h"
#include "camaccess/processing/TiledImage.h"
#include "imaging/algorithms/BildAlgorithmenInterface.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace vyk::lumbrix {

namespace {

// The raw-processing facade's defect-correction settings.
constexpr int kCorrectionSet = 501;

// The order of the context's stages.
enum StageIndex : int {
    kInterpolationStage = 0,
    kRawFactorStage = 1,
    kShadingStage = 2,
    kDibStage = 3,
    kWhiteStage = 4,
    kRawMatrixStage = 5,
    kLinearityStage = 6
};

constexpr int kLowPassBlock = 1100;

std::size_t recordPlaneBytes(const LUMX_IMAGE& record)
{
    return std::size_t{(record.BitsPerSample + 7) / 8} * record.Width * record.Height;
}

struct SavedWindow {
    explicit SavedWindow(StepRecord& steps)
        : steps(steps), words{steps.WindowX, steps.WindowY, steps.WindowWidth, steps.WindowHeight, steps.Binning}
    {
    }
    ~SavedWindow()
    {
        steps.WindowX = words[0];
        steps.WindowY = words[1];
        steps.WindowWidth = words[2];
        steps.WindowHeight = words[3];
        steps.Binning = words[4];
    }
    SavedWindow(const SavedWindow&) = delete;
    SavedWindow& operator=(const SavedWindow&) = delete;

    StepRecord& steps;
    std::array<std::int32_t, 5> words;
};

// The debugging data files of a camera's frames: phases 0..2 dump a stage plane ("raw", "lli",
// "blc"), phase 3 the finished image.
bool snapshotHook(std::int32_t phase, const LUMX_IMAGE& record, const void* settings, const std::int32_t* counter,
                  std::int32_t argument)
{
    const auto* dump = static_cast<const DumpSettings*>(settings);
    const std::int32_t frame = counter ? *counter : 0;
    if (phase == 3) {
        return DumpResultImage(frame, dump, record);
    }
    const auto callerValue = static_cast<std::uint32_t>(argument);
    return (DumpStageImage(phase, frame, dump, record.Plane, static_cast<std::int32_t>(record.Width),
                           static_cast<std::int32_t>(record.Height), static_cast<std::int32_t>((record.BitsPerSample + 7) / 8),
                           &record, &callerValue) & 0xFF) != 0;
}

}  // namespace

const LUMX_IMAGE& CBildverarbeitung::WorkBuffer(std::int32_t n) const
{
    static const LUMX_IMAGE kNone{};
    const LUMX_IMAGE* buffers[] = {&m_buffer3, &m_buffer4, &m_buffer5, &m_buffer6};
    return n >= 3 && n <= 6 ? *buffers[n - 3] : kNone;
}

LUMX_IMAGE* CBildverarbeitung::Buffer(std::int32_t n)
{
    switch (n) {
    case 1:
        return m_pRunInput;
    case 2:
        return m_pRunOutput;
    case 3:
        return &m_buffer3;
    case 4:
        return &m_buffer4;
    case 5:
        return &m_buffer5;
    case 6:
        return &m_buffer6;
    default:
        return nullptr;
    }
}

std::int32_t CBildverarbeitung::CopyImage(const LUMX_IMAGE& source, LUMX_IMAGE& target)
{
    if (ValidateImage(source) != 0 || ValidateImage(target) != 0 || source.Channels != target.Channels) {
        return 2;
    }
    const bool three = source.Channels == 3;
    const int planes = three ? 3 : source.Channels == 1 ? 1 : 0;
    void* const from[3] = {three ? source.Red : source.Plane, source.Green, source.Blue};
    void* const to[3] = {three ? target.Red : target.Plane, target.Green, target.Blue};
    const std::size_t bytes = std::min(recordPlaneBytes(target), recordPlaneBytes(source));
    for (int p = 0; p < planes; ++p) {
        if (from[p] != to[p]) {
            std::memcpy(to[p], from[p], bytes);
        }
    }
    target.Channels = source.Channels;
    target.BitsPerSample = source.BitsPerSample;
    const std::uint32_t colourFlag = target.ColourFlag;
    CopyImageAttributes(source, target);
    target.ColourFlag = colourFlag;
    return 0;
}

std::int32_t CBildverarbeitung::CropColourModel(const LUMX_IMAGE& source, StepRecord& steps, LUMX_IMAGE& target)
{
    return Crop(source, steps, target, true);
}

std::int32_t CBildverarbeitung::CropColourMatrix(const LUMX_IMAGE& source, StepRecord& steps, LUMX_IMAGE& target)
{
    return Crop(source, steps, target, false);
}

std::int32_t CBildverarbeitung::Crop(const LUMX_IMAGE& source, StepRecord& steps, LUMX_IMAGE& target, bool model)
{
    std::array<double, 18> coefficients{};
    if (model) {
        std::int32_t count = 0;
        if (!steps.Step14Data) {
            return 2;
        }
        std::memcpy(&count, steps.Step14Data, sizeof count);
        if (count != 18) {
            return 2;
        }
        std::memcpy(coefficients.data(), static_cast<const std::uint8_t*>(steps.Step14Data) + 8, sizeof coefficients);
    } else if (!steps.MatrixData) {
        return 2;
    }
    // Both kernels read and write three planes of 16-bit samples.
    const auto sixteenBitPlanes = [](const LUMX_IMAGE& r) {
        return r.Channels == 3 && ValidateImage(r) == 0 && r.BitsPerSample > 8 && r.BitsPerSample <= 16;
    };
    if (!sixteenBitPlanes(source) || !sixteenBitPlanes(target)) {
        return 2;
    }
    const std::int32_t x = steps.WindowX & ~1;
    const std::int32_t y = steps.WindowY & ~1;
    OutputSize size;
    if (WindowOutputSize(static_cast<std::int32_t>(source.Width), static_cast<std::int32_t>(source.Height), x, y,
                         steps.WindowWidth, steps.WindowHeight, steps.Binning, steps.Binning, size) != 0) {
        return 2;
    }
    if (target.Width < static_cast<std::uint32_t>(size.width) || target.Height < static_cast<std::uint32_t>(size.height)) {
        return 2;
    }
    const SourceColourPlanes in{static_cast<const std::uint16_t*>(source.Red),
                                static_cast<const std::uint16_t*>(source.Green),
                                static_cast<const std::uint16_t*>(source.Blue), static_cast<std::int32_t>(source.Width),
                                static_cast<std::int32_t>(source.Height)};
    const TargetColourPlanes out{static_cast<std::uint16_t*>(target.Red), static_cast<std::uint16_t*>(target.Green),
                                 static_cast<std::uint16_t*>(target.Blue), static_cast<std::int32_t>(target.Width),
                                 static_cast<std::int32_t>(target.Height)};
    const SampleWindow window{x, y, steps.WindowWidth, steps.WindowHeight, steps.Binning, steps.Binning};
    const auto bits = static_cast<std::int32_t>(source.BitsPerSample);
    if (model) {
        ApplyCrossTermColourModel(in, bits, window, coefficients, out);
    } else {
        ApplyColourMatrixRgb(in, bits, window, {1.0, 1.0, 1.0}, std::span<const double, 9>(steps.MatrixData, 9), out);
    }
    steps.WindowX = 0;
    steps.WindowY = 0;
    steps.WindowWidth = size.width;
    steps.WindowHeight = size.height;
    steps.Binning = 1;
    target.BitsPerSample = source.BitsPerSample;
    const std::uint32_t bitMask = target.BitMask;
    CopyImageAttributes(source, target);
    target.BitMask = bitMask;
    return 0;
}

std::int32_t CBildverarbeitung::CorrectDefectsStep(LUMX_IMAGE& source, std::int32_t algorithm, const void* defectData,
                                                   LUMX_IMAGE& target, std::int32_t defectValue1,
                                                   std::int32_t defectValue2, std::int32_t modeCode)
{
    // A frame is corrected once, however many defect steps its list holds.
    if (source.Attribute2 != 0) {
        source.Attribute2 = 1;
        return 0;
    }
    const auto* record = static_cast<const LumxDefectBuffer*>(defectData);
    if (source.Width == 0 || source.Height == 0 || ValidateImage(source) != 0 || ValidateImage(target) != 0 ||
        target.Width != source.Width || target.Height != source.Height ||
        target.BitsPerSample != source.BitsPerSample || target.Channels != source.Channels || !record ||
        !record->Words || !target.Plane || !source.Plane) {
        return 2;
    }
    if (target.Plane != source.Plane) {
        std::memcpy(target.Plane, source.Plane, std::size_t{source.Width} * source.Height * sizeof(std::uint16_t));
    }
    CBlemishPixel2 list(10000);
    if (record->Size <= 0 || list.ReadFromBuffer(record->Size / 2, record->Words) != 0) {
        return 2;
    }
    if (const std::int32_t reduced = ReduceDefectList(list, modeCode, m_reduction); reduced != 0) {
        return reduced == 8 || reduced == 13 ? 0 : reduced;
    }
    if (!m_pRawFacade) {
        return 36;
    }
    int integerCount = 0;
    int doubleCount = 0;
    m_pRawFacade->GetParameterLen(kCorrectionSet, &integerCount, &doubleCount);
    std::vector<int> integers(static_cast<std::size_t>(std::max(integerCount, 2)));
    std::vector<double> doubles(static_cast<std::size_t>(std::max(doubleCount, 0)) + 1);
    m_pRawFacade->GetParameter(kCorrectionSet, integers.data(), doubles.data());
    integers[0] = defectValue2;
    integers[1] = defectValue1;
    m_pRawFacade->SetParameter(kCorrectionSet, integers.data(), doubles.data());
    CI2Matrix plane;
    plane.Init(static_cast<int>(target.Height), static_cast<int>(target.Width), static_cast<std::uint16_t*>(target.Plane));
    const int result = m_pRawFacade->BlemishKorrektur(algorithm != 0 ? 509 : 504, &plane, &list);
    source.Attribute2 = 1;
    return result != 0 ? 36 : 0;
}

std::int32_t CBildverarbeitung::RunStep(std::int32_t code, LUMX_IMAGE& source, LUMX_IMAGE& target,
                                        std::int32_t readoutMode, std::int32_t binning, std::int32_t modeCode)
{
    const auto stage = [&](int index) {
        return Stage(index).Run(m_pSourceView.get(), m_pTargetView.get(), code, &m_steps, false);
    };
    switch (code) {
    case 1:
    case 2:
        return stage(kRawFactorStage);
    case 3:
    case 4:
        return stage(kShadingStage);
    case 10:
        return stage(kWhiteStage);
    case 32:
    case 33:
        return stage(kRawMatrixStage);
    case 5:
    case 6:
        return CorrectDefectsStep(source, code == 6 ? 1 : 0, m_steps.DefectData, target, m_nDefectValue1,
                                  m_nDefectValue2, modeCode);
    case 7:
    case 8:
    case 30:
    case 31:
    case 44:
    case 45:
        ColourStage().SetAlgorithm(binning);
        ColourStage().SetMode(readoutMode);
        ColourStage().SetOptions(m_nOutputOption);
        return stage(kInterpolationStage);
    case 11:
    case 12:
    case 13:
    case 100:
    case 101:
    case 102:
    case 103:
        return CopyImage(source, target);
    case 14:
        return CropColourModel(source, m_steps, target);
    case 15:
        return CropColourMatrix(source, m_steps, target);
    case 28:
    case 29:
        static_cast<Linearity&>(Stage(kLinearityStage)).SetTables(&m_linearity, 0);
        return stage(kLinearityStage);
    case 512:
    case 513:
    case 514:
    case 515: {
        auto& dib = static_cast<DibFilters&>(Stage(kDibStage));
        dib.SetLuts(&m_luts);
        dib.SetWhiteFirst(code == 515 && m_bWhiteBeforeMatrix);
        const std::int32_t result = stage(kDibStage);
        dib.SetWhiteFirst(false);
        return result;
    }
    case 516:
    case 517: {
        const LUMX_IMAGE from = source;
        target.BitsPerSample = 8;
        ConvertImageDepth(from, target);
        return 0;
    }
    default:
        // Steps without an operation of their own (35 to 43) hand their source on, so that the
        // next step never reads a buffer nothing wrote.
        if (code >= 35 && code <= 43 && &source != &target) {
            return CopyImage(source, target);
        }
        return 0;
    }
}

std::int32_t CBildverarbeitung::RunSteps(LUMX_IMAGE& input, LUMX_IMAGE& output, std::int32_t first, std::int32_t end,
                                         std::int32_t readoutMode, std::int32_t binning, std::int32_t modeCode)
{
    auto hold = Hold();
    SavedWindow saved(m_steps);
    m_pRunInput = &input;
    m_pRunOutput = &output;
    LUMX_IMAGE* source = &input;
    std::int32_t result = 0;
    if (m_routing[0] == 3 || m_routing[0] == 2) {
        source = Buffer(m_routing[0]);
        result = CopyImage(input, *source);
    }
    if (result == 0 && first >= 1 && first <= LUMX_MAX_STEPS) {
        if (LUMX_IMAGE* resumed = Buffer(m_routing[static_cast<std::size_t>(first)])) {
            source = resumed;
        }
    }
    for (std::int32_t k = std::max(first, 0); result == 0 && k < std::min<std::int32_t>(end, LUMX_MAX_STEPS); ++k) {
        const std::int32_t code = m_steps.Steps[k];
        LUMX_IMAGE* target = Buffer(m_routing[static_cast<std::size_t>(k + 1)]);
        target = target ? target : source;
        if (code == 0) {
            result = k == 0 ? CopyImage(*source, *target) : 0;
            break;
        }
        // A white correction in place just before the colour matrix's bitmap goes with it in one
        // pass, where the window is the whole image (so that the two steps' records agree).
        const bool whiteWithMatrix = code == 10 && target == source && k + 1 < LUMX_MAX_STEPS && k + 1 < end &&
                                     m_steps.Steps[k + 1] == 515 && m_steps.WindowX == 0 && m_steps.WindowY == 0 &&
                                     m_steps.Binning == 1 &&
                                     m_steps.WindowWidth == static_cast<std::int32_t>(source->Width) &&
                                     m_steps.WindowHeight == static_cast<std::int32_t>(source->Height);
        if (whiteWithMatrix) {
            m_bWhiteBeforeMatrix = true;
            continue;
        }
        m_pSourceView->attach(source);
        m_pTargetView->attach(target);
        result = RunStep(code, *source, *target, readoutMode, binning, modeCode);
        m_bWhiteBeforeMatrix = false;
        source = target;
    }
    m_pSourceView->attach(nullptr);
    m_pTargetView->attach(nullptr);
    m_pRunInput = nullptr;
    m_pRunOutput = nullptr;
    return result;
}

std::int32_t CBildverarbeitung::FindDefectStep() const
{
    for (std::int32_t h = 1; h < LUMX_MAX_STEPS && m_steps.Steps[h] != 0; ++h) {
        if (m_steps.Steps[h] == 5 || m_steps.Steps[h] == 6) {
            return h;
        }
    }
    return -1;
}

std::int32_t CBildverarbeitung::ProcessFrameSteps(LUMX_IMAGE& frame, std::int32_t readoutMode, std::int32_t binning,
                                                  std::int32_t, const std::int32_t* lowPass,
                                                  const void* dumpSettings, std::int32_t* dumpCounter,
                                                  std::int32_t dumpArgument, std::int32_t modeCode)
{
    auto hold = Hold();
    for (LUMX_IMAGE* record : {&frame, &m_buffer3, &m_buffer4, &m_buffer5, &m_buffer6, &m_converted}) {
        record->Attribute2 = 0;
    }
    LUMX_IMAGE& working = m_routing[1] == 3 ? m_buffer3 : frame;
    const auto advance = [dumpCounter](bool wrote) {
        if (wrote && dumpCounter) {
            *dumpCounter = *dumpCounter == INT_MAX ? 0 : *dumpCounter + 1;
        }
    };
    std::int32_t result = 0;
    std::int32_t next = 1;
    bool wrotePhase2 = false;
    if (lowPass) {
        // Without a defect step the low-pass starts at once.
        if (const std::int32_t h = FindDefectStep(); h >= 0) {
            result = RunSteps(frame, frame, 1, h + 1, readoutMode, binning, modeCode);
            next = h + 1;
        }
        if (result == 0) {
            const bool wrote0 = snapshotHook(0, working, dumpSettings, dumpCounter, dumpArgument);
            result = m_nLowPassCount == 0 ? LowPassStart(working, lowPass) : LowPassAdd(working);
            const bool wrote1 = snapshotHook(1, working, dumpSettings, dumpCounter, dumpArgument);
            advance(wrote0 || wrote1);
            if (result == 53) {
                return 53;
            }
        }
        wrotePhase2 = snapshotHook(2, working, dumpSettings, dumpCounter, dumpArgument);
    }
    RunSteps(frame, frame, next, LUMX_MAX_STEPS, readoutMode, binning, modeCode);
    if (frame.Channels == 1 || frame.Channels == 3) {
        advance(snapshotHook(3, frame, dumpSettings, dumpCounter, dumpArgument) || wrotePhase2);
    } else {
        advance(wrotePhase2);
    }
    return result;
}

std::int32_t CBildverarbeitung::LowPassStart(LUMX_IMAGE& record, const std::int32_t* parameters)
{
    auto hold = Hold();
    if (!m_pAlgorithmFacade || !record.Plane || !parameters) {
        return 1;
    }
    std::array<int, 8> ints{};
    std::array<double, 8> doubles{};
    int intCount = 0;
    int doubleCount = 0;
    m_pAlgorithmFacade->GetParameterLen(kLowPassBlock, &intCount, &doubleCount);
    if (intCount < 7 || intCount > static_cast<int>(ints.size()) || doubleCount > static_cast<int>(doubles.size())) {
        return 1;
    }
    m_pAlgorithmFacade->GetParameter(kLowPassBlock, ints.data(), doubles.data());
    std::copy_n(parameters, 7, ints.begin());
    m_nLowPassFrames = parameters[7];
    m_pAlgorithmFacade->SetParameter(kLowPassBlock, ints.data(), doubles.data());
    CI2Matrix frame;
    frame.Init(static_cast<int>(record.Height), static_cast<int>(record.Width), static_cast<std::uint16_t*>(record.Plane));
    m_pAlgorithmFacade->InitRekursivenTiefpassReferenz(&frame, 0);
    m_nLowPassCount = 1;
    return 53;
}

std::int32_t CBildverarbeitung::LowPassAdd(LUMX_IMAGE& record)
{
    auto hold = Hold();
    if (!m_pAlgorithmFacade || !record.Plane) {
        return 1;
    }
    CI2Matrix frame;
    frame.Init(static_cast<int>(record.Height), static_cast<int>(record.Width), static_cast<std::uint16_t*>(record.Plane));
    m_pAlgorithmFacade->RekursiverTiefpassStep(&frame, -1);
    m_nLowPassCount = m_nLowPassCount == INT_MAX ? 0 : m_nLowPassCount + 1;
    return m_nLowPassFrames >= 0 && m_nLowPassCount < m_nLowPassFrames ? 53 : 0;
}

std::int32_t CBildverarbeitung::ProcessImage(LUMX_IMAGE& input, const StepRecord& steps,
                                             const LumxLinearity* linearity, LUMX_IMAGE& output)
{
    auto hold = Hold();
    const std::uint32_t bits = std::min<std::uint32_t>(input.BitsPerSample, 31);
    SetMaxValue(static_cast<std::int32_t>((std::uint32_t{1} << bits) - 1));
    if (m_luts.Length() == 0) {
        m_luts.Resize(LutSizeForBitDepth(static_cast<std::int32_t>(input.BitsPerSample)));
    }
    if (const std::int32_t result = PrepareProcessing(input, steps, linearity, output, 0, 0, false, 0, 0, 1);
        result != 0) {
        return result;
    }
    m_steps.WindowX = 0;
    m_steps.WindowY = 0;
    return RunSteps(input, output, 0, LUMX_MAX_STEPS, 0, 0, 0);
}

std::int32_t CBildverarbeitung::GetImageInfo(const LUMX_IMAGE& input, const StepRecord& steps,
                                             LumxImageInfo& info) const
{
    return ImageInfoForSteps(static_cast<std::int32_t>(input.Width), static_cast<std::int32_t>(input.Height),
                             static_cast<std::int32_t>(input.BitsPerSample), static_cast<std::int32_t>(input.Channels),
                             steps, info);
}

}  // namespace vyk::lumbrix

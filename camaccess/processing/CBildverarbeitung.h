#pragma once

// The processing context: owns the imaging library's facades, the pipeline's stages with their
// worker pool, the intermediate image buffers, the defect list, the display tables and the
// settings that the camera access library hands it. One recursive lock per context guards the
// frame road, the offline operations and the setters, which reach the context from several
// threads.

#include "camaccess/processing/CalibrationShotParams.h"
#include "camaccess/processing/DarkRowList.h"
#include "camaccess/processing/DibLuts.h"
#include "camaccess/processing/KernelArguments.h"
#include "camaccess/processing/MultiShotAssembly.h"
#include "camaccess/processing/StepRecord.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/defects/CBlemishPixel.h"
#include "Toolkit/Common/TKCriticalSection.h"
#include "Toolkit/Common/TKCriticalSectionAutoBlock.h"
#include "Toolkit/Common/TKMemory.h"
#include "Toolkit/Common/TKThreadedMessageQueue.h"

#include <array>
#include <cstdint>
#include <climits>
#include <memory>
#include <span>

class BildAlgorithmenInterface;
class CCAP_Blemishes;
class ZaleqAWBInterface;
class ZaleqInterpolationsInterface;

namespace vyk::lumbrix {

class Colorinterpolation;
class ParallelAbstraction;
class TiledImage;
class WorkerPool;

// Frame-buffer size for w × h samples of B bytes: (B·w·h + 611) rounded down to a multiple of
// four, B·359424 + 608 for a 1536 × 232 frame.
std::int64_t ComputeFrameBufferSize(std::int32_t width, std::int32_t height, std::int32_t bytesPerSample);
// Raw-frame size: (w·(h + 1)·B + 67) rounded down to a multiple of four, B·360960 + 64 for a
// 1536 × 232 frame.
std::int64_t ComputeRawFrameSize(std::int32_t width, std::int32_t height, std::int32_t bytesPerSample);

// The status of a white-balance estimate from its percentage: 51 below 90 (too dark), 52 above
// 110 (too bright), else 0.
std::int32_t AwbStatus(std::int32_t percentage);

class CBildverarbeitung : public TKThreadedMessageQueue {
public:
    static constexpr int kStageCount = 7;

    CBildverarbeitung();
    ~CBildverarbeitung() override;
    CBildverarbeitung(const CBildverarbeitung&) = delete;
    CBildverarbeitung& operator=(const CBildverarbeitung&) = delete;

    // Deletes the raw-processing, white-balance and image-algorithm facades and the defect step,
    // in this order; harmless when repeated.
    void ReleaseInterfaces();

    // Tells the colour-interpolation stage the word; with the raw-processing facade also stores
    // it and sets integer 0 of set 3001 (second byte equal to 1) and integer 8 of set 2000 (bit 0).
    void SetOutputOption(std::int32_t word);
    std::int32_t OutputOption() const { return m_nOutputOption; }

    // The largest sample value: into sets 2001 and 2133 (with the double 1.0) and the
    // colour-interpolation stage.
    void SetMaxValue(std::int32_t value);
    std::int32_t MaxValue() const { return m_nMaxValue; }

    // The four channel-table pointers of LUMX_Dispatch command 14.
    void SetChannelTables(const std::array<std::intptr_t, 4>& tables);
    const std::array<std::intptr_t, 4>& ChannelTables() const { return m_channelTables; }

    // Settings of the camera's frames, stored for the pipeline.
    void SetDeliveryInterval(std::int32_t frames);
    void SetInterleaveFlag(bool flag);
    void SetPhaseEqualizeFlag(bool flag);
    void SetPhaseStatisticsFlag(bool flag);
    // Multi-shot assembly of raw frames (mode 1 row-pair interleave, 2 five-block interleave,
    // 3 five-phase assembly): sizes the assembly buffer (1 byte per sample with the one-byte
    // flag) and returns the resize's result, 2 for a size that cannot be held; mode 0 frees it.
    std::int32_t SetMultiShotMode(std::int32_t mode, std::int32_t rowLength, std::int32_t rows,
                                  std::int32_t bytesPerSample, std::uint8_t oneByte);
    void SetPhaseIndex(std::int32_t index);
    // One piece of `bytes` bytes into the assembly buffer; mode 3 also keeps the piece's channel
    // means when phase statistics are on.
    void AssembleShot(const void* data, std::size_t bytes, std::int32_t phaseIndex);
    void EqualizePhases(std::uint8_t* buffer, std::int32_t width, std::int32_t height);
    // Mode 3 hands only every delivery-interval-th piece on (an interval of 0 counts as 1).
    bool DeliversPiece(std::int32_t phaseIndex) const;
    std::span<const std::uint8_t> AssemblyBuffer() const;
    const PhaseMeans& StoredPhaseMeans() const { return m_phaseMeans; }
    // The record's valid-bit mask: 255 for a bitmap or a set frame flag, else by mask type.
    void SetValidBits(LUMX_IMAGE& record, std::int32_t maskType, std::int32_t bits) const;
    void SetFrameFlag(bool flag);
    // Lowers the size of buffers 3 and 4 and of the step record's window to at most the frame's.
    void TrackMinimumSize(std::int32_t width, std::int32_t height);
    void ClearScanResult();
    void SetScanParameters(std::int32_t mode, std::int32_t fx1, std::int32_t fy1, std::int32_t fx2, std::int32_t fy2);
    void ResetLowPassCount();

    std::int32_t DeliveryInterval() const { return m_nDeliveryInterval; }
    bool InterleaveFlag() const { return m_bInterleave; }
    bool PhaseEqualizeFlag() const { return m_bPhaseEqualize; }
    bool PhaseStatisticsFlag() const { return m_bPhaseStatistics; }
    std::int32_t MultiShotMode() const { return m_nMultiShotMode; }
    std::int32_t PhaseIndex() const { return m_nPhaseIndex; }
    bool FrameFlag() const { return m_bFrameFlag; }
    std::int32_t MinimumWidth() const { return m_steps.WindowWidth; }
    std::int32_t MinimumHeight() const { return m_steps.WindowHeight; }
    const std::array<std::int32_t, 5>& ScanParameters() const { return m_scanParameters; }
    std::int32_t LowPassCount() const { return m_nLowPassCount; }

    // Percentage of the last white-balance result; 0 until white balance runs.
    std::int32_t AwbResultPercent() const
    {
        auto hold = Hold();
        return m_nAwbResultPercent;
    }

    // Fills the display tables (LUMX_Set_DIBLuts): 0, 1 or 2 as DibLuts::Set.
    std::int32_t SetDibLuts(const std::uint8_t* grey, const std::uint8_t* red, const std::uint8_t* green,
                            const std::uint8_t* blue, std::int32_t length);
    DibLuts& Luts() { return m_luts; }

    // Compiles the step list for the input and output (CompileStepList) and prepares the work
    // buffers that its routing uses; keeps the defect values and the reduction words for the
    // defect step. 0, or 2 for a rejected list.
    std::int32_t PrepareProcessing(const LUMX_IMAGE& input, const StepRecord& steps, const LumxLinearity* linearity,
                                   const LUMX_IMAGE& output, std::int32_t defectValue1, std::int32_t defectValue2,
                                   bool enlarge, std::int32_t reductionSelector, std::int32_t reductionMode,
                                   std::int32_t reductionVariant);
    // Checks and folds the caller's list into the compiled record and routes it; 0 or 2.
    std::int32_t CompileStepList(const LUMX_IMAGE& input, const LUMX_IMAGE& output, const StepRecord& steps,
                                 const LumxLinearity* linearity);
    // Runs compiled steps first .. end - 1 (never past the compiled list); the first non-zero
    // result of a step ends the run and is returned.
    std::int32_t RunSteps(LUMX_IMAGE& input, LUMX_IMAGE& output, std::int32_t first, std::int32_t end,
                          std::int32_t readoutMode, std::int32_t binning, std::int32_t modeCode);
    // Copies the planes of a valid source into a valid target of the same channel code, then
    // the channel code, bits and attribute words except the colour flag; 0 or 2.
    std::int32_t CopyImage(const LUMX_IMAGE& source, LUMX_IMAGE& target);
    // Codes 14 and 15: the window of the compiled record through the 18-term model or the colour
    // matrix into the target; the compiled window then covers the whole cropped image. 0 or 2.
    std::int32_t CropColourModel(const LUMX_IMAGE& source, StepRecord& steps, LUMX_IMAGE& target);
    std::int32_t CropColourMatrix(const LUMX_IMAGE& source, StepRecord& steps, LUMX_IMAGE& target);
    // Defect correction of codes 5 (algorithm 0) and 6: a source that carries the defect mark
    // (byte 40) is left alone (0); else the first plane is copied into the target and corrected
    // there with the list {size in bytes, words}, adapted to the readout (ReduceDefectList:
    // 8 and 13 skip with 0), and the source is marked. 0, 2 for bad images or a list that cannot
    // be read, 36 for a failed correction.
    std::int32_t CorrectDefectsStep(LUMX_IMAGE& source, std::int32_t algorithm, const void* defectData,
                                    LUMX_IMAGE& target, std::int32_t defectValue1, std::int32_t defectValue2,
                                    std::int32_t modeCode);
    // The per-frame run of a camera after its raw stage: the remaining steps on the frame record,
    // with the live low-pass when parameters (eight words) are given. 0, 53 while the low-pass
    // absorbs the frame, or the result of the defect or low-pass part.
    std::int32_t ProcessFrameSteps(LUMX_IMAGE& frame, std::int32_t readoutMode, std::int32_t binning,
                                   std::int32_t ignored, const std::int32_t* lowPass, const void* dumpSettings,
                                   std::int32_t* dumpCounter, std::int32_t dumpArgument, std::int32_t modeCode);
    // The compiled position (1 .. 19) of the first defect step, or -1.
    std::int32_t FindDefectStep() const;
    // Starts a low-pass sequence with the record's plane (53), or adds the plane to it (53 while
    // frames are still to accumulate, else 0); 1 without the facade or a plane.
    std::int32_t LowPassStart(LUMX_IMAGE& record, const std::int32_t* parameters);
    std::int32_t LowPassAdd(LUMX_IMAGE& record);
    // LUMX_ProcessImage and LUMX_GetImageInfo on this context.
    std::int32_t ProcessImage(LUMX_IMAGE& input, const StepRecord& steps, const LumxLinearity* linearity,
                              LUMX_IMAGE& output);
    std::int32_t GetImageInfo(const LUMX_IMAGE& input, const StepRecord& steps, LumxImageInfo& info) const;

    // The compiled state, for the camera access library and its tests.
    const StepRecord& CompiledSteps() const { return m_steps; }
    std::int32_t CompiledCount() const { return m_nCompiledCount; }
    const std::array<std::int32_t, LUMX_MAX_STEPS + 1>& Routing() const { return m_routing; }
    bool DibFlag() const { return m_bDibFlag; }
    bool EightBitFlag() const { return m_bEightBitFlag; }
    std::int32_t RawStepKind() const { return m_nRawStepKind; }
    // Buffer 1 .. 6 of the run; buffers 1 and 2 are the run's input and output.
    const LUMX_IMAGE& WorkBuffer(std::int32_t n) const;
    // Column black-level correction of a raw frame (width × height samples, 16-bit above 8 bits)
    // into the converted input, which takes the template record's words and size and becomes
    // the current input. 0; 1 without memory; 2 for a frame or template of a wrong size.
    std::int32_t ConvertInputFrame(std::span<const std::uint8_t> raw, std::int32_t rawWidth, std::int32_t rawHeight,
                                   std::int32_t ignored, std::int32_t x, std::int32_t y, const LUMX_IMAGE& templ,
                                   std::int32_t rawBits, std::int32_t companding, const DarkRowList& darkRows);
    // With a companding code: the 8-bit codes expanded into the converted input (which becomes
    // the current input), then de-smeared; without one the 16-bit raw data are de-smeared in
    // place. 0; 1 without memory; 2 for raw data of a wrong size.
    std::int32_t PrepareRawInput(std::span<std::uint8_t> raw, std::int32_t width, std::int32_t height, std::int32_t bits,
                                 std::int32_t desmearMode, std::int32_t companding, double strength);
    // Runs the raw facade's de-smear (mode below 2: 13003, else 13002) on the plane in place:
    // 0, or 2 for a null or short plane; the facade's own result is not reported.
    std::int32_t DesmearFilter(std::span<std::uint16_t> plane, std::int32_t width, std::int32_t height,
                               std::int32_t mode, double strength);
    const LUMX_IMAGE& ConvertedInput() const { return m_converted; }
    const LUMX_IMAGE* CurrentInput() const { return m_pCurrentInput; }
    // The raw stage of one piece of a camera frame (field 2 a whole frame, 0 or 1 one row parity
    // of a two-field frame): multi-shot assembly, then compiled step 0 from the data into the
    // target that the routing names, and its valid-bit mask. Data shorter than the frame size
    // and targets without 16-bit planes are left alone. A binned one-channel frame lower than the
    // target runs unbinned into buffer 3 (buffer 4 when the target is buffer 3), then EnlargeBinned.
    void ProcessRawFrame(std::int32_t field, std::span<const std::uint8_t> raw, std::int32_t column, std::int32_t row,
                         std::int32_t width, std::int32_t height, std::int32_t inputBits, std::int32_t outputBits,
                         std::int32_t binningX, std::int32_t binningY, LUMX_IMAGE& target, std::int32_t maskType,
                         const void* monoSwitch);
    // Enlarges a frame-sized temporary of a binned one-channel frame into the target (facade
    // algorithm 3015 over the whole temporary): the facade's result, 2 for planes that are not
    // 16-bit or a temporary larger than the target, 1 without the facade.
    std::int32_t EnlargeBinned(LUMX_IMAGE& temporary, LUMX_IMAGE& target);
    // Sharpens the three planes (set 11001 integers 0 and 1 from the settings' words 1 and 2),
    // then filters their noise (set 6001 integers 31-34 = 2, 1, 1, 128): the noise filter's 0
    // or 1; 1 without the raw-processing facade, a plane, or after a failed sharpening.
    std::int32_t FilterRgbPlanes(LUMX_IMAGE& image, const std::array<std::int32_t, 3>& settings);

    // The raw-processing facade's numbered parameter sets, by the first id of their block:
    // both lists given, the values; else the lengths. 0, or 2 without the facade.
    std::int32_t GetBvParameter(std::int32_t id, std::int32_t* integers, std::int32_t* integerCount, double* doubles,
                                std::int32_t* doubleCount);
    std::int32_t SetBvParameter(std::int32_t id, std::int32_t* integers, double* doubles);

    // White balance. The settings go to the white-balance facade; 0, or 2 without it.
    std::int32_t SetAwbBitDepth(std::int32_t bits);
    std::int32_t SetAwbMatrix(const double* matrix);
    std::int32_t SetAwbCalibrationValues(const double* first, const double* second);
    std::int32_t SetAwbBlackOffset(std::int32_t offset);
    // The three plane means less the black offset: 0, 51 when the brightest is below 0.56 of
    // the range, 52 when above 0.76; 2 for anything but a three-plane image.
    std::int32_t GetAwbLightCalibration(const LUMX_IMAGE* image, double* means);
    // Copies the planes and estimates the white on the context's worker, which then calls back
    // (status 0, 51 too dark or 52 too bright, the three gains, the facade's value, user): 0, or
    // 2 for a missing callback, an unsuitable image, or while an estimate is still pending.
    std::int32_t GetAwbFromImage(const LUMX_IMAGE* image, LumxAwbCallback callback, std::intptr_t user);

    // Kind 0 the frame-buffer size, kind 1 the raw-frame size, with (bits + 7) / 8 bytes per
    // sample; 2 for other kinds.
    std::int32_t GetDataSizeOffline(std::int32_t width, std::int32_t height, std::int32_t bits, std::int32_t kind,
                                    std::int32_t* size) const;

    // Shading references and data. The blocks are the caller's (see ShadingBlocks.h); every
    // block read is checked first, and a bad one gives 2.
    // The geometry of the shading data for the mode or binning (the y count stands for the y
    // factor in binning kind 1): 0, or 2 when the geometry fails (the outputs written anyway).
    std::int32_t GetShadingDataSize(std::int32_t mode, std::int32_t kind, std::int32_t xFactor, std::int32_t yFactor,
                                    std::int32_t xCount, std::int32_t yCount, std::int32_t width, std::int32_t height,
                                    bool even, std::int32_t ignored, std::int32_t* reducedWidth,
                                    std::int32_t* reducedHeight) const;
    // A two-exposure black block from a frame at the first (short) and one at the second
    // exposure: 0, 30 when the second frame is too bright for a dark frame, 2 for images that
    // do not match or a block too small (then left untouched).
    std::int32_t BlackShadingFromRawImages(const LUMX_IMAGE* first, const LUMX_IMAGE* second, void* black);
    // A white block from a frame against a two-exposure black block: 0, 2, 31 too dark, 32 too
    // bright, or the white reference's result.
    std::int32_t WhiteShadingFromRawImage(const LUMX_IMAGE* image, const void* black, void* white);
    // The black block's high level into word 8, its 95 % level into fractionLevel (if given).
    std::int32_t ComputeBlackReference(void* black, std::int32_t* fractionLevel);
    // Subtracts the black reference from the white block's samples and fills its channel levels
    // and factors: 0, or 2 for blocks that do not match.
    std::int32_t ComputeWhiteReference(bool withBlack, const void* black, void* white);
    // Gains and offsets of the record's kind into its tables, for the target exposure: 0, or 2
    // (result value 0). The white block is changed during the call and restored.
    std::int32_t ComputeShadingData(std::int32_t mode, std::int32_t kind, std::int32_t xFactor, std::int32_t yFactor,
                                    std::int32_t xCount, std::int32_t yCount, bool bayer, bool even,
                                    const void* firstBlack, const void* secondBlack, void* white,
                                    std::int32_t targetValue, LumxShadingData* record);
    // The level that the last offsets-only computation returned; 1.0 at first.
    double ShadingLevel() const { return m_dShadingLevel; }

    // Defect lists. A list record holds the size in bytes and the words of a defect-list word
    // buffer; a capacity is in bytes (capacity / 2 words). Results: 2 bad arguments, 17 a
    // buffer too small (its size then holds the bytes needed), 18 a text file not written or
    // read, 41 an input list that cannot be read.
    // Writes the list into a text file (folder/name), or reads one into the list.
    std::int32_t BlemishTextFile(bool write, const char* name, const char* folder, LumxDefectBuffer* list,
                                 std::int32_t capacity);
    // The commands of LUMX_Dispatch 3 on the context's defect list (an 18-byte record: 16-bit
    // code, value 1, value 2, data pointer); 0.
    std::int32_t BlemishListCommand(void* command);
    const CBlemishPixel2& DefectList() const { return m_defects; }

    // Defect searches into the output list (merged with the input list, whose image size must
    // be the image's): 0, 2, 17, 41, or the facade's result through MapProcessingResult.
    // Methods 1 … 201 search one image, 202 … 250 a series of at least three of one size and
    // different exposures; any other gives 2.
    std::int32_t BlemishSearchByMethod(std::int32_t method, const LUMX_IMAGE* const* images, std::int32_t count,
                                       const LumxDefectBuffer* input, LumxDefectBuffer* output, std::int32_t capacity);
    // Method 11 (5 when the record's selector is 0) with the record's settings in set 1.
    std::int32_t BlemishSearch(const LUMX_IMAGE* image, const LumxBlemishParameters& parameters,
                               const LumxDefectBuffer* input, LumxDefectBuffer* output, std::int32_t capacity);
    // Method 202 with the threshold in set 1.
    std::int32_t BlemishSearchNLP(const LUMX_IMAGE* const* images, std::int32_t count, double threshold,
                                  const LumxDefectBuffer* input, LumxDefectBuffer* output, std::int32_t capacity);
    // Set 1 from a search record: integers 0-3 = word capacity and the integers at bytes 96, 28,
    // 24; doubles 0-10 but 6 from the doubles at bytes 8, 16, 48, 56, 32, 40, 80, 88, 64, 72.
    std::int32_t SetSearchParameters(const LumxBlemishParameters& parameters, std::int32_t wordCapacity);
    std::int32_t SetNlpParameters(double threshold, std::int32_t wordCapacity);
    std::int32_t SearchImage(std::int32_t method, const LUMX_IMAGE* image, const LumxDefectBuffer* input,
                             LumxDefectBuffer* output, std::int32_t capacity);
    std::int32_t SearchSeries(std::int32_t method, const LUMX_IMAGE* const* images, std::int32_t count,
                              const LumxDefectBuffer* input, LumxDefectBuffer* output, std::int32_t capacity);

    // One piezo calibration step over the record's shots (their channel means first): the
    // imaging library's result.
    std::int32_t PiezoCalibrationStep(CalibrationShotParams& record);
    // The shift between the two images of a PiezoShiftRecord (LUMX_Dispatch 18): 0, or 1 for a
    // failed measurement or a record that does not describe two images with the region inside.
    std::int32_t PiezoCalibrate(void* record);

    // What the context owns, for the camera access library and its tests.
    ZaleqInterpolationsInterface* RawFacade() const { return m_pRawFacade.get(); }
    ZaleqAWBInterface* AwbFacade() const { return m_pAwbFacade.get(); }
    BildAlgorithmenInterface* AlgorithmFacade() const { return m_pAlgorithmFacade.get(); }
    CCAP_Blemishes* BlemishStep() const { return m_pBlemishStep.get(); }
    WorkerPool& Pool() const { return *m_pPool; }
    // Stage i in the order colour interpolation, raw factors, shading, display filters, white
    // correction, raw matrix, linearity.
    ParallelAbstraction& Stage(int i) const { return *m_stages[static_cast<std::size_t>(i)]; }
    Colorinterpolation& ColourStage() const;
    std::uint8_t ThreadCount() const { return m_nThreadCount; }
    TKCriticalSection& Lock() { return m_csLock; }

private:
    // Sizes buffer n (3 to 6) for the compiled list; 0, or 2 without memory.
    std::int32_t PrepareBuffer(std::int32_t n, const LUMX_IMAGE& input, const LUMX_IMAGE& output, bool enlarge);
    LUMX_IMAGE* Buffer(std::int32_t n);
    // One compiled step on the context's views and stages.
    std::int32_t RunStep(std::int32_t code, LUMX_IMAGE& source, LUMX_IMAGE& target, std::int32_t readoutMode,
                         std::int32_t binning, std::int32_t modeCode);
    std::int32_t Crop(const LUMX_IMAGE& source, StepRecord& steps, LUMX_IMAGE& target, bool model);

    TKCriticalSectionAutoBlock Hold() const { return TKCriticalSectionAutoBlock(m_csLock); }

    // ComputeShadingData on blocks of the frame geometry.
    std::int32_t ShadingCompute(const void* firstBlack, const void* secondBlack, const void* white,
                                std::int32_t targetValue, LumxShadingData& record);
    std::int32_t ShadingOnGeometry(std::int32_t mode, std::int32_t kind, std::int32_t xFactor, std::int32_t yFactor,
                                   std::int32_t xCount, std::int32_t yCount, bool bayer, bool even,
                                   const void* firstBlack, const void* secondBlack, void* white,
                                   std::int32_t targetValue, LumxShadingData& record);
    double m_dShadingLevel = 1.0;

    // The white-balance job on the context's worker (message 0).
    static std::int32_t AwbHandler(std::int32_t message, void* context);
    void RunAwbJob();

    // The copied colour planes of the white balance, the job's callback, and the last result.
    // A job is pending from its call until just before its callback.
    CI2Matrix m_awbPlanes[3];
    LumxAwbCallback m_pAwbCallback = nullptr;
    std::intptr_t m_nAwbUser = 0;
    bool m_bAwbPending = false;
    std::int32_t m_nAwbBlackOffset = 0;
    std::int32_t m_nAwbResultPercent = 0;

    // The pipeline's buffers 3 and 4 (one plane each) and the converted input; the planes of
    // buffers 3, 4, the converted input, 5 (three) and 6 (three).
    // The records are 4-byte packed; their plane pointers are kept on 8-byte boundaries.
    alignas(8) LUMX_IMAGE m_buffer3{};
    alignas(8) LUMX_IMAGE m_buffer4{};
    // One raw-stage call's arguments.
    struct RawPass {
        std::int32_t field;
        std::span<const std::uint8_t> data;
        std::int32_t column, row, width, height, inputBits, outputBits, binningX, binningY, maskType;
        const void* monoSwitch;
    };
    // Compiled step 0 into the target; false when the data or bits left the target unwritten.
    bool RunRawStep(const RawPass& pass, LUMX_IMAGE& target);
    // Buffer 3 or 4 as a frame-sized one-channel 16-bit record with the words of like; false
    // without memory or for a target without 16-bit planes. RestoreBuffer gives a buffer in use its record back.
    bool FrameSized(LUMX_IMAGE& buffer, const LUMX_IMAGE& like, std::int32_t width, std::int32_t height);
    static void RestoreBuffer(LUMX_IMAGE& buffer, const LUMX_IMAGE& kept);
    bool RawShading(const RawPass& pass, LUMX_IMAGE& target, const BayerTables& tables);
    bool ApplyRawFactors(const RawPass& pass, LUMX_IMAGE& target, const BayerTables& tables);
    // The four tables of the linearity descriptor: back to back for a count of 4, else one.
    BayerTables LinearityTables() const;

    alignas(8) LUMX_IMAGE m_converted{};
    const LUMX_IMAGE* m_pCurrentInput = nullptr;
    TKMemory m_planes[9];
    alignas(8) StepRecord m_steps{};

    TKMemory m_multiShotMemory;
    CBlemishPixel2 m_defects{10000};
    DibLuts m_luts;
    mutable TKCriticalSection m_csLock;

    std::unique_ptr<ZaleqInterpolationsInterface> m_pRawFacade;
    std::unique_ptr<ZaleqAWBInterface> m_pAwbFacade;
    std::unique_ptr<BildAlgorithmenInterface> m_pAlgorithmFacade;
    std::unique_ptr<CCAP_Blemishes> m_pBlemishStep;

    std::uint8_t m_nThreadCount = 0;

    std::unique_ptr<WorkerPool> m_pPool;
    std::array<std::unique_ptr<ParallelAbstraction>, kStageCount> m_stages;
    std::unique_ptr<TiledImage> m_pSourceView;
    std::unique_ptr<TiledImage> m_pTargetView;

    std::int32_t m_nOutputOption = 0;
    std::int32_t m_nMaxValue = 0;
    std::array<std::intptr_t, 4> m_channelTables{};
    bool m_bFrameFlag = false;
    std::int32_t m_nMultiShotMode = 0;
    std::int32_t m_nMultiShotRowLength = 0;
    std::int32_t m_nMultiShotRows = 0;
    std::int32_t m_nMultiShotBytes = 0;
    bool m_bInterleave = true;
    bool m_bPhaseStatistics = false;
    bool m_bPhaseEqualize = true;
    std::int32_t m_nDeliveryInterval = 5;
    std::int32_t m_nPhaseIndex = -1;
    PhaseMeans m_phaseMeans{};
    std::array<std::int32_t, 5> m_scanParameters{0, 1, 1, 0, 0};
    std::int32_t m_nScanResult = 0;
    std::int32_t m_nLowPassCount = 0;

    // Compiled state: the context's copies of the shading record, the colour-model block and the
    // colour matrix that the compiled record points at; the routing; the linearity descriptor.
    alignas(8) LumxShadingData m_shadingCopy{};
    alignas(8) std::array<std::uint8_t, 152> m_modelBlock{};
    std::array<double, 9> m_matrixCopy{};
    std::int32_t m_nCompiledCount = 0;
    std::array<std::int32_t, LUMX_MAX_STEPS + 1> m_routing{};
    std::int32_t m_nRawStepKind = 0;
    LumxLinearity m_linearity{};
    bool m_bDibFlag = false;
    // Set while a run's white correction waits to go with the next step's colour matrix bitmap.
    bool m_bWhiteBeforeMatrix = false;
    bool m_bEightBitFlag = false;
    std::int32_t m_nDefectValue1 = 0;
    std::int32_t m_nDefectValue2 = 0;
    std::array<std::int32_t, 3> m_reduction{};
    std::int32_t m_nLowPassFrames = 0;
    alignas(8) LUMX_IMAGE m_buffer5{};
    alignas(8) LUMX_IMAGE m_buffer6{};
    // Buffers 1 and 2 of the run in progress.
    LUMX_IMAGE* m_pRunInput = nullptr;
    LUMX_IMAGE* m_pRunOutput = nullptr;
};

}  // namespace vyk::lumbrix

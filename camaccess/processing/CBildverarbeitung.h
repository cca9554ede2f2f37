#pragma once

// The processing context: this stand-in stores the settings the camera access library hands
// it and answers the processing operations that are not there yet with 1, so that the
// pipeline can take the bodies over in place.

#include "camaccess/processing/DibLuts.h"
#include "camaccess/processing/StepRecord.h"

#include <array>
#include <cstdint>
#include <climits>

namespace vyk::lumbrix {

// Frame-buffer size for w × h samples of B bytes: (B·w·h + 611) rounded down to a multiple of
// four, B·359424 + 608 for a 1536 × 232 frame.
std::int64_t ComputeFrameBufferSize(std::int32_t width, std::int32_t height, std::int32_t bytesPerSample);
// Raw-frame size: (w·(h + 1)·B + 67) rounded down to a multiple of four, B·360960 + 64 for a
// 1536 × 232 frame.
std::int64_t ComputeRawFrameSize(std::int32_t width, std::int32_t height, std::int32_t bytesPerSample);

class CBildverarbeitung {
public:
    CBildverarbeitung() = default;
    CBildverarbeitung(const CBildverarbeitung&) = delete;
    CBildverarbeitung& operator=(const CBildverarbeitung&) = delete;

    // Bit 0 and whether the second byte is 1 switch two processing settings.
    void SetOutputOption(std::int32_t word) { m_nOutputOption = word; }
    std::int32_t OutputOption() const { return m_nOutputOption; }

    // The four channel-table pointers of LUMX_Dispatch command 14.
    void SetChannelTables(const std::array<std::intptr_t, 4>& tables) { m_channelTables = tables; }
    const std::array<std::intptr_t, 4>& ChannelTables() const { return m_channelTables; }

    void SetMaxValue(std::int32_t value) { m_nMaxValue = value; }
    std::int32_t MaxValue() const { return m_nMaxValue; }

    // Settings of the camera's frames, stored for the pipeline.
    void SetDeliveryInterval(std::int32_t frames) { m_nDeliveryInterval = frames; }
    void SetInterleaveFlag(bool flag) { m_bInterleave = flag; }
    void SetPhaseEqualizeFlag(bool flag) { m_bPhaseEqualize = flag; }
    void SetPhaseStatisticsFlag(bool flag) { m_bPhaseStatistics = flag; }
    // Multi-shot handling of raw frames: mode 0 frees its memory; returns 0.
    std::int32_t SetMultiShotMode(std::int32_t mode, std::int32_t rowLength, std::int32_t rows,
                                  std::int32_t bytesPerSample, std::uint8_t flag);
    void SetPhaseIndex(std::int32_t index) { m_nPhaseIndex = index; }
    void SetFrameFlag(bool flag) { m_bFrameFlag = flag; }
    // Keeps the smallest frame size seen.
    void TrackMinimumSize(std::int32_t width, std::int32_t height);
    void ClearScanResult() { m_nScanResult = 0; }
    void SetScanParameters(std::int32_t mode, std::int32_t fx1, std::int32_t fy1, std::int32_t fx2, std::int32_t fy2)
    {
        m_scanParameters = {mode, fx1, fy1, fx2, fy2};
    }
    void ResetLowPassCount() { m_nLowPassCount = 0; }
    // Frames averaged into one image, and the two switches of LUMX_Dispatch commands 24, 27.
    void SetAverageCount(std::int32_t frames) { m_nAverageCount = frames; }
    std::int32_t AverageCount() const { return m_nAverageCount; }
    void SetDispatch24Flag(bool flag) { m_bDispatch24 = flag; }
    bool Dispatch24Flag() const { return m_bDispatch24; }
    void SetDispatch27Flag(bool flag) { m_bDispatch27 = flag; }
    bool Dispatch27Flag() const { return m_bDispatch27; }

    std::int32_t DeliveryInterval() const { return m_nDeliveryInterval; }
    bool InterleaveFlag() const { return m_bInterleave; }
    bool PhaseEqualizeFlag() const { return m_bPhaseEqualize; }
    bool PhaseStatisticsFlag() const { return m_bPhaseStatistics; }
    std::int32_t MultiShotMode() const { return m_nMultiShotMode; }
    std::int32_t PhaseIndex() const { return m_nPhaseIndex; }
    bool FrameFlag() const { return m_bFrameFlag; }
    std::int32_t MinimumWidth() const { return m_nMinWidth; }
    std::int32_t MinimumHeight() const { return m_nMinHeight; }
    const std::array<std::int32_t, 5>& ScanParameters() const { return m_scanParameters; }

    // Releases the processing library's interface objects; the stand-in holds none.
    void ReleaseInterfaces() {}

    // Percentage of the last white-balance result; 0 until white balance runs.
    std::int32_t AwbResultPercent() const { return m_nAwbResultPercent; }

    DibLuts& Luts() { return m_luts; }

    // The frame road, passed through until the pipeline lands. PrepareProcessing records the
    // geometry of an acquisition; ProcessRawFrame copies a frame window's samples (rows of
    // `width` samples) into the work image's plane 0, bounded by the work image;
    // PrepareRawInput and ConvertInputFrame describe the raw data as the converted image;
    // ProcessFrameSteps answers the result a test set (0 by default; 53 is "no image").
    std::int32_t PrepareProcessing(const LUMX_IMAGE& raw, const StepRecord& steps, std::int32_t frameX,
                                   std::int32_t frameY, std::int32_t binningMode, std::int32_t binningX,
                                   std::int32_t binningY);
    void ProcessRawFrame(const void* raw, std::int32_t width, std::int32_t height, std::int32_t bits,
                         LUMX_IMAGE& work) const;
    void PrepareRawInput(void* raw, std::int32_t width, std::int32_t height, std::int32_t bits);
    void ConvertInputFrame(void* raw, std::int32_t width, std::int32_t height, std::int32_t bits);
    const LUMX_IMAGE& ConvertedInput() const { return m_converted; }
    std::int32_t ProcessFrameSteps(LUMX_IMAGE& work);
    void SetProcessFrameStepsResult(std::int32_t result) { m_nFrameStepsResult = result; }
    // Binned window of step 46: recorded.
    void CropToBinnedWindow(std::int32_t horizontal, std::int32_t vertical) { m_binnedWindow = {horizontal, vertical}; }
    // RGB filter of assembled scan images: passes the image through.
    std::int32_t FilterRgbPlanes(LUMX_IMAGE&, const std::array<std::int32_t, 3>&) { return 0; }
    const LUMX_IMAGE& PreparedRaw() const { return m_preparedRaw; }
    const StepRecord& PreparedSteps() const { return m_preparedSteps; }

    // Kind 0 the frame-buffer size, kind 1 the raw-frame size, with (bits + 7) / 8 bytes per
    // sample; 2 for other kinds.
    std::int32_t GetDataSizeOffline(std::int32_t width, std::int32_t height, std::int32_t bits, std::int32_t kind,
                                    std::int32_t* size) const;

    // Defect-list commands (LUMX_Dispatch 3) and piezo calibration (18): not built yet.
    std::int32_t BlemishListCommand(void* command);
    std::int32_t PiezoCalibrate(void* record);

private:
    std::int32_t m_nOutputOption = 0;
    std::array<std::intptr_t, 4> m_channelTables{};
    std::int32_t m_nMaxValue = 0;
    std::int32_t m_nAwbResultPercent = 0;
    std::int32_t m_nDeliveryInterval = 5;
    bool m_bInterleave = true;
    bool m_bPhaseEqualize = true;
    bool m_bPhaseStatistics = false;
    std::int32_t m_nMultiShotMode = 0;
    std::int32_t m_nPhaseIndex = -1;
    bool m_bFrameFlag = false;
    std::int32_t m_nMinWidth = INT32_MAX;
    std::int32_t m_nMinHeight = INT32_MAX;
    std::int32_t m_nScanResult = 0;
    std::array<std::int32_t, 5> m_scanParameters{};
    std::int32_t m_nLowPassCount = 0;
    LUMX_IMAGE m_preparedRaw{};
    StepRecord m_preparedSteps{};
    std::array<std::int32_t, 5> m_frameGeometry{};
    LUMX_IMAGE m_converted{};
    std::int32_t m_nFrameStepsResult = 0;
    std::array<std::int32_t, 2> m_binnedWindow{};
    DibLuts m_luts;
    std::int32_t m_nAverageCount = 1;
    bool m_bDispatch24 = false;
    bool m_bDispatch27 = false;
};

}  // namespace vyk::lumbrix

#pragma once

#include "camaccess/processing/StepRecord.h"

#include <cstdint>

namespace vyk::lumbrix {

// True when a window of `size` at `offset` does not fit a length: offset < 0, size < 2 or
// offset + size > length.
bool InvalidScanWindow(std::int32_t length, std::int32_t offset, std::int32_t size);

// One micro-scan assembly: n × n shots of a sensor shifted between exposures merged into one
// image. The set-up and the geometry are complete; until the assembly kernels land the shots
// are counted and the first shot's window stays as the result.
class ScanAssembler {
public:
    // 0 colour (three result planes), 1 raw (a colour sensor at three shots per side gives a
    // mosaic again), 2 monochrome.
    enum Layout { kColour = 0, kRaw = 1, kMono = 2 };

    // Codes 1 to 4 select the Bayer layouts 0 to 3; any other code marks a monochrome sensor.
    void SetColorMask(std::int32_t code);
    // 3 for a window outside the shot, 2 for a mode outside 0..4, 1 for mode 0; 0 when set up
    // (modes 1 to 4: 2, 3, 4 or 6 shots per side). The result is kept as the set-up state; a
    // failed set-up leaves the geometry as it was.
    std::int32_t Setup(std::int32_t mode, std::int32_t width, std::int32_t height, std::int32_t bits, std::int32_t x,
                       std::int32_t y, std::int32_t w, std::int32_t h);
    bool SetupChanged(std::int32_t width, std::int32_t height, std::int32_t bits) const;
    // The assembled size, written only when the set-up succeeded; returns the set-up state.
    std::int32_t GetImageSize(std::int32_t* width, std::int32_t* height, std::int32_t* channels) const;
    // Raises both to the result size: bit 0 the width was raised, bit 1 the height.
    std::int32_t FitSize(std::int32_t& width, std::int32_t& height) const;
    std::int32_t GetShotsPerSide() const { return m_nShotsPerSide; }
    void SetStartIndex(std::int32_t oneBased) { m_nStartIndex = oneBased - 1; }
    std::int32_t StartIndex() const { return m_nStartIndex; }
    // Equalizer mode: 1 when enabled, else 2 for a limit below 1.0, else 0; returns it.
    std::int32_t SetEqualizer(std::int32_t enable, double limit);
    Layout GetLayout() const;

    // Raw-side steps into `raw`, the steps after assembly into `colour`; bit 1 of the result
    // for a step without its data.
    std::int32_t SplitStepList(const StepRecord& list, StepRecord& raw, StepRecord& colour) const;
    bool HasInterpolationStep(const StepRecord& list) const;

    // Start of an assembly into three planes or one: 0, or 1 for a missing plane, a target
    // smaller than the result or a failed set-up.
    std::int32_t Begin(std::uint16_t* red, std::uint16_t* green, std::uint16_t* blue, std::int32_t width,
                       std::int32_t height);
    std::int32_t BeginMono(std::uint16_t* plane, std::int32_t width, std::int32_t height);
    void AddShot(const std::uint16_t* shot);
    bool IsComplete() const { return m_nShotsAdded >= m_nShotsPerSide * m_nShotsPerSide && m_nShotsPerSide > 0; }
    void GetProgress(std::int32_t* added, std::int32_t* needed) const;
    void ResetCount() { m_nShotsAdded = 0; }
    void Finish() {}
    bool EqualizerOutOfRange() const { return false; }
    void FreeWork() {}
    // Frees the work memory and clears the slot key.
    void Release();

    // The word the camera manager marks a slot in use with.
    std::intptr_t Key() const { return m_key; }
    void SetKey(std::intptr_t key) { m_key = key; }

private:
    std::int32_t m_nLayoutIndex = 0;
    bool m_bMono = false;
    bool m_bRaw = false;
    std::int32_t m_nState = -1;
    std::int32_t m_nShotsPerSide = 0;
    std::int32_t m_nSourceWidth = 0, m_nSourceHeight = 0, m_nBits = 0;
    std::int32_t m_nX = 0, m_nY = 0, m_nW = 0, m_nH = 0;
    std::int32_t m_nResultWidth = 0, m_nResultHeight = 0, m_nChannels = 0;
    std::int32_t m_nStartIndex = 0;
    std::int32_t m_nEqualizerMode = 0;
    double m_dEqualizerLimit = 0.0;
    std::uint16_t* m_target = nullptr;
    std::int32_t m_nTargetWidth = 0;
    std::int32_t m_nShotsAdded = 0;
    std::intptr_t m_key = 0;
};

}  // namespace vyk::lumbrix

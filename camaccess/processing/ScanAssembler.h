#pragma once

#include "camaccess/processing/ImageBuffers.h"
#include "camaccess/processing/ScanKernels.h"
#include "camaccess/processing/StepRecord.h"
#include "Toolkit/Common/TKMemory.h"

#include <array>
#include <cstdint>
#include <vector>

namespace vyk::lumbrix {

// True when a window of `size` at `offset` does not fit a length: offset < 0, size < 2 or
// offset + size > length.
bool InvalidScanWindow(std::int32_t length, std::int32_t offset, std::int32_t size);

// One micro-scan assembly: n × n shots of a sensor shifted in sub-pixel steps between
// exposures, interleaved into one image of n times the resolution (for a colour sensor with
// full colour at every pixel, or again a mosaic at three shots per side). An equalizer can
// raise the shots of a series to a common brightness when it finishes.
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
    // The shot order 1..8 (counted from 1): the path along which the shots cover the grid.
    void SetShotOrder(std::int32_t oneBased) { m_nShotOrder = oneBased - 1; }
    std::int32_t ShotOrder() const { return m_nShotOrder; }
    // Equalizer mode: 1 when enabled, else 2 for a limit below 1.0, else 0; returns it.
    std::int32_t SetEqualizer(std::int32_t enable, double limit);
    Layout GetLayout() const;

    // Raw-side steps into `raw`, the steps after assembly into `colour`; bit 1 of the result
    // for a step without its data.
    std::int32_t SplitStepList(const StepRecord& list, StepRecord& raw, StepRecord& colour) const;
    bool HasInterpolationStep(const StepRecord& list) const;

    // Start of an assembly into the 16-bit planes of the target's row tables, three for the
    // colour layout and one for the others: 0, or 1 for a failed set-up, the other layout's
    // start, a target smaller than the result or a table that does not cover it. Only the
    // result area at the top left of the target is written.
    std::int32_t Begin(const RowTable& red, const RowTable& green, const RowTable& blue, std::int32_t width,
                       std::int32_t height);
    std::int32_t BeginMono(const RowTable& plane, std::int32_t width, std::int32_t height);
    // Places one shot (a 16-bit plane of the set-up's source size) and counts it; shots beyond
    // n × n are counted and not placed.
    void AddShot(const std::uint16_t* shot);
    bool IsComplete() const { return m_nShotsAdded >= m_nShotsPerSide * m_nShotsPerSide && m_nShotsPerSide > 0; }
    void GetProgress(std::int32_t* added, std::int32_t* needed) const;
    void ResetCount() { m_nShotsAdded = 0; }
    // Equalizer gains (mode 1 always, mode 2 when out of range), edge fill and the merge of the
    // two green planes, as the layout needs.
    void Finish();
    bool EqualizerOutOfRange() const;
    // Ends the assembly and frees the work memory.
    void FreeWork();

    // A caller's word kept with the assembly.
    void SetTag(std::int32_t tag) { m_nTag = tag; }
    std::int32_t GetTag() const { return m_nTag; }

private:
    static constexpr std::int32_t kMaxSlots = 36;

    // Begun for the current set-up and layout, not yet freed.
    bool Started() const
    {
        return m_nState == 0 && !(GetLayout() == kColour ? m_quadrantRows[0] : m_singleRows).empty();
    }
    // Row offset t and column offset u of the placement slot of grid position p.
    void SlotOffsets(std::int32_t p, std::int32_t& t, std::int32_t& u) const;
    void PlaceShot(const std::uint16_t* shot, std::int32_t t, std::int32_t u);
    void EqualizeColour(bool gains);
    void EqualizeMono();
    void EqualizeRaw(bool gains);
    ScanGrid Grid(const std::vector<std::uint16_t*>& rows) const;

    std::int32_t m_nLayoutIndex = 0;
    bool m_bMono = false;
    bool m_bRaw = false;
    std::int32_t m_nState = -1;
    std::int32_t m_nShotsPerSide = 0;
    std::int32_t m_nSourceWidth = 0, m_nSourceHeight = 0, m_nBits = 0;
    std::int32_t m_nX = 0, m_nY = 0, m_nW = 0, m_nH = 0;  // assembled window (cell-aligned for colour)
    std::int32_t m_nResultWidth = 0, m_nResultHeight = 0, m_nChannels = 0;
    std::int32_t m_nShotOrder = 0;
    std::int32_t m_nEqualizerMode = 1;
    double m_dEqualizerLimit = 1.0;
    // Planes of the cell positions (even column, even row), (odd, even), (even, odd), (odd, odd)
    // of a colour assembly, and the green plane the second green is merged into.
    std::array<std::vector<std::uint16_t*>, 4> m_quadrantRows;
    std::vector<std::uint16_t*> m_greenRows;
    std::vector<std::uint16_t*> m_singleRows;
    TKMemory m_work;  // the second green plane
    RowTable m_workRows;
    double m_stats[kMaxSlots][4] = {};
    std::int32_t m_nShotsAdded = 0;
    std::int32_t m_nTag = 0;
};

}  // namespace vyk::lumbrix

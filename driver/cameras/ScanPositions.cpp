/*
 * Computes the grid positions of a scan, keeps them in the positions block and turns them into
 * scanner signals. One layout table says where each shot count has its flag and pairs, and the
 * default, calibration and signal functions all find their bytes through it. Positions must be in
 * the block before signals are built, and a flag of 0 stops BuildScanSignals before it touches the
 * table.
 */
#include "driver/cameras/ScanPositions.h"

#include <algorithm>
#include <cmath>

namespace vyk::driver {

namespace {

// The pairs start one byte after the flag and take 2 * shots bytes, so the layouts follow each
// other without overlap: 4 shots fill bytes 5 to 12 and the next flag is at 13. The last layout
// ends at byte 188.
constexpr std::array<ScanLayout, 5> kLayouts = {{
    {4, 2, 4, 5},
    {9, 3, 13, 14},
    {16, 4, 32, 33},
    {25, 5, 65, 66},
    {36, 6, 116, 117},
}};

constexpr int32_t kScanSignalCount = 14;

// Packs x into the low and y into the high 16 bits: (1, 2) gives 0x00020001.
int32_t positionWord(uint8_t x, uint8_t y) { return static_cast<int32_t>(uint32_t{x} | (uint32_t{y} << 16)); }

}  // namespace

std::span<const ScanLayout> ScanLayouts() { return kLayouts; }

const ScanLayout* FindScanLayout(int32_t shots)
{
    const auto* it = std::find_if(kLayouts.begin(), kLayouts.end(), [&](const ScanLayout& l) { return l.shots == shots; });
    return it == kLayouts.end() ? nullptr : &*it;
}

int32_t ScanLayoutCode(int32_t shots)
{
    // The 25-shot layout has no code and falls to 0, so BuildScanSignals cannot reach it.
    switch (shots) {
    case 4: return 1;
    case 9: return 2;
    case 16: return 3;
    case 36: return 4;
    default: return 0;
    }
}

int32_t ShotsOfLayoutCode(int32_t code)
{
    static constexpr int32_t kShots[] = {0, 4, 9, 16, 36};
    return code >= 1 && code <= 4 ? kShots[code] : 0;
}

std::vector<ScanPosition> GridPositions(int32_t order, int32_t xa, int32_t xb, int32_t ya, int32_t yb, int32_t n,
                                        int32_t flags)
{
    n = std::max(n, 2);
    const double xlo = std::min(xa, xb);
    const double ylo = std::min(ya, yb);
    const double xstep = (std::max(xa, xb) - xlo) / n;
    const double ystep = (std::max(ya, yb) - ylo) / n;
    std::vector<ScanPosition> grid(static_cast<std::size_t>(n * n));
    for (int32_t e = 0; e < n * n; ++e) {
        int32_t f = e;
        // f is the row-major cell that shot e visits. For n = 3, shot 0 goes to cell 8 in order 1
        // (backwards), 2 in order 2 (each row mirrored), 6 in order 3 (last row first) and 0
        // otherwise.
        switch (order) {
        case 1: f = n * n - 1 - e; break;
        case 2: f = n * (e / n + 1) - e % n - 1; break;
        case 3: f = e % n + n * (n - e / n - 1); break;
        default: break;
        }
        grid[static_cast<std::size_t>(e)] = {
            static_cast<int32_t>(std::trunc(xlo + ((flags & 1) ? xstep : 0.0) + (f % n) * xstep)),
            static_cast<int32_t>(std::trunc(ylo + ((flags & 2) ? ystep : 0.0) + (f / n) * ystep))};
    }
    return grid;
}

void DefaultScanPositions(std::span<uint8_t, kScanPositionsSize> block)
{
    for (const ScanLayout& layout : kLayouts) {
        block[static_cast<std::size_t>(layout.flagOffset)] = 0;
        // For 4 shots the step is (200 - 72) / 2 = 64 and the pairs are (200, 200), (136, 200),
        // (200, 136), (136, 136). No position exceeds 200, so each fits its byte.
        const std::vector<ScanPosition> grid = GridPositions(1, 72, 200, 72, 200, layout.side, 3);
        for (std::size_t e = 0; e < grid.size(); ++e) {
            const std::size_t at = static_cast<std::size_t>(layout.pairsOffset) + 2 * e;
            block[at] = static_cast<uint8_t>(grid[e].x);
            block[at + 1] = static_cast<uint8_t>(grid[e].y);
        }
        if (layout.shots != 25) {
            block[static_cast<std::size_t>(layout.flagOffset)] = 2;
        }
    }
}

int32_t ScanProgressPercent(int32_t step, int32_t total)
{
    // With 36 shots, step 36 gives 3600 / 40 = 90 percent, and 100 is reached at step 40. The
    // divisor is at least 4, even for a total of 0.
    const int64_t t = total > 0 ? int64_t{total} + 4 : 4;
    return static_cast<int32_t>(int64_t{step} * 100 / t);
}

int32_t BuildScanSignals(SignalSetTable& table, int32_t layoutCode, int32_t exposure,
                         std::span<const uint8_t, kScanPositionsSize> block, uint32_t configWord)
{
    const ScanLayout* layout = FindScanLayout(ShotsOfLayoutCode(layoutCode));
    if (!layout) {
        return 0;
    }
    const uint8_t flag = block[static_cast<std::size_t>(layout->flagOffset)];
    if (flag == 0) {
        return 0;
    }
    auto position = [&](int32_t i) {
        const std::size_t at = static_cast<std::size_t>(layout->pairsOffset) + 2 * static_cast<std::size_t>(i);
        return positionWord(block[at], block[at + 1]);
    };
    const int32_t shots = std::min(layout->shots, table.Rows());
    for (int32_t i = 0; i < shots; ++i) {
        table.SetRowHeader(i, kScanSignalCount, 0);
        auto set = [&](int32_t entry, bool on, int32_t setting) {
            // The second test keeps a signal from landing in the next row when rows are narrower
            // than the entry number.
            if (SignalEntry* e = table.Entry(i * table.EntriesPerRow() + entry);
                e && entry < table.EntriesPerRow()) {
                // Entry 10, the following shot's position, keeps the switch it had; for the last
                // shot its setting is 0.
                if (on) {
                    e->on = 1;
                }
                e->setting = setting;
            }
        };
        set(1, true, static_cast<int32_t>(configWord));
        set(2, true, position(i));
        set(3, true, 0);
        set(7, true, exposure);
        set(10, false, i + 1 < layout->shots ? position(i + 1) : 0);
    }
    return flag;
}

const ScanLayout* CalibrationLayout(int32_t modeRow)
{
    switch (modeRow) {
    case 20:
    case 35: return FindScanLayout(4);
    case 21:
    case 36: return FindScanLayout(9);
    case 22: return FindScanLayout(16);
    case 23: return FindScanLayout(36);
    default: return nullptr;
    }
}

bool CopyCalibrationPositions(std::span<uint8_t, kScanPositionsSize> block, int32_t modeRow,
                              std::span<const uint8_t, kCalibrationRecordSize> record)
{
    const ScanLayout* layout = CalibrationLayout(modeRow);
    if (!layout) {
        return false;
    }
    block[static_cast<std::size_t>(layout->flagOffset)] = record[kCalibrationFlagOffset];
    std::copy_n(record.begin() + kCalibrationPairsOffset, 2 * layout->shots,
                block.begin() + layout->pairsOffset);
    return true;
}

}  // namespace vyk::driver

#include "camaccess/processing/ScanAssembler.h"

#include <algorithm>
#include <cmath>

namespace vyk::lumbrix {

namespace {

std::int32_t evenDown(std::int32_t v) { return v & ~1; }

bool hasShading(const StepRecord& list)
{
    const auto* words = static_cast<const std::int32_t*>(list.ShadingData);
    return words && (words[0] != 0 || words[1] != 0);
}

}  // namespace

bool InvalidScanWindow(std::int32_t length, std::int32_t offset, std::int32_t size)
{
    return offset < 0 || size < 2 || static_cast<std::int64_t>(offset) + size > length;
}

void ScanAssembler::SetColorMask(std::int32_t code)
{
    if (code >= 1 && code <= 4) {
        m_nLayoutIndex = code - 1;
        m_bMono = false;
    } else {
        m_bMono = true;
    }
}

std::int32_t ScanAssembler::Setup(std::int32_t mode, std::int32_t width, std::int32_t height, std::int32_t bits,
                                  std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
{
    if (InvalidScanWindow(width, x, w) || InvalidScanWindow(height, y, h)) {
        return m_nState = 3;
    }
    static constexpr std::int32_t kShotsPerSide[] = {1, 2, 3, 4, 6};
    if (mode < 0 || mode > 4) {
        return m_nState = 2;
    }
    if (mode == 0) {
        m_nShotsPerSide = 1;
        return m_nState = 1;
    }
    const std::int32_t n = kShotsPerSide[mode];
    FreeWork();  // an assembly begun for the old geometry ends here
    m_nShotsPerSide = n;
    m_nState = 0;
    m_nSourceWidth = width;
    m_nSourceHeight = height;
    m_nBits = bits;
    m_nX = x;
    m_nY = y;
    m_nW = w;
    m_nH = h;
    m_bRaw = false;
    if (m_bMono) {
        m_nResultWidth = n * w;
        m_nResultHeight = n * h;
        m_nChannels = 1;
    } else if (n == 3) {
        m_bRaw = true;
        m_nResultWidth = 3 * w;
        m_nResultHeight = 3 * h;
        m_nChannels = 1;
    } else {
        // The window is aligned to whole 2 × 2 colour cells.
        const std::int32_t left = evenDown(x);
        const std::int32_t top = evenDown(y);
        const std::int32_t cellWidth = evenDown(x + w) - left;
        const std::int32_t cellHeight = evenDown(y + h) - top;
        m_nX = left;
        m_nY = top;
        m_nW = cellWidth;
        m_nH = cellHeight;
        m_nResultWidth = n * cellWidth / 2;
        m_nResultHeight = n * cellHeight / 2;
        m_nChannels = 3;
    }
    return 0;
}

bool ScanAssembler::SetupChanged(std::int32_t width, std::int32_t height, std::int32_t bits) const
{
    return width != m_nSourceWidth || height != m_nSourceHeight || bits != m_nBits;
}

std::int32_t ScanAssembler::GetImageSize(std::int32_t* width, std::int32_t* height, std::int32_t* channels) const
{
    if (m_nState == 0) {
        *width = m_nResultWidth;
        *height = m_nResultHeight;
        *channels = m_nChannels;
    }
    return m_nState;
}

std::int32_t ScanAssembler::FitSize(std::int32_t& width, std::int32_t& height) const
{
    std::int32_t raised = 0;
    if (width < m_nResultWidth) {
        width = m_nResultWidth;
        raised |= 1;
    }
    if (height < m_nResultHeight) {
        height = m_nResultHeight;
        raised |= 2;
    }
    return raised;
}

std::int32_t ScanAssembler::SetEqualizer(std::int32_t enable, double limit)
{
    m_dEqualizerLimit = limit;
    m_nEqualizerMode = enable ? 1 : (limit < 1.0 ? 2 : 0);  // a limit that is not a number gives 0
    return m_nEqualizerMode;
}

ScanAssembler::Layout ScanAssembler::GetLayout() const
{
    return m_bMono ? kMono : (m_bRaw ? kRaw : kColour);
}

std::int32_t ScanAssembler::SplitStepList(const StepRecord& list, StepRecord& raw, StepRecord& colour) const
{
    raw = list;
    colour = list;
    std::int32_t rawCount = 0;
    std::int32_t colourCount = 0;
    std::int32_t flags = 0;
    const bool mosaic = GetLayout() == kRaw;
    for (std::int32_t i = 0; i < LUMX_MAX_STEPS && list.Steps[i] != 0; ++i) {
        const std::int32_t code = list.Steps[i];
        bool toRaw = false;
        bool toColour = false;
        switch (code) {
        case 1:
        case 2:
            toRaw = true;
            break;
        case 3:
        case 4:
            toRaw = hasShading(list);
            break;
        case 5:
        case 6:
            toRaw = list.DefectData != nullptr;
            break;
        case 32:
        case 33:
            toRaw = list.MatrixData != nullptr;
            break;
        case 7:
        case 8:
        case 30:
        case 31:
            toColour = mosaic;
            break;
        case 10:
            toColour = true;
            break;
        case 11:
            if (list.Step11Data == 0) {
                flags |= 2;
            }
            break;
        case 12:
            toColour = list.Step12Data != 0;
            break;
        case 13:
            toColour = list.Step13Data != 0;
            break;
        case 14:
            toColour = list.Step14Data != nullptr;
            break;
        case 15:
            toColour = list.MatrixData != nullptr;
            break;
        default:
            break;
        }
        const bool needsData = (code >= 3 && code <= 6) || code == 32 || code == 33 || (code >= 12 && code <= 15);
        if (needsData && !toRaw && !toColour) {
            flags |= 2;
        }
        if (toRaw) {
            raw.Steps[rawCount++] = code;
        }
        if (toColour) {
            colour.Steps[colourCount++] = code;
        }
    }
    if (rawCount == 0) {
        raw.Steps[rawCount++] = 1;
        std::fill_n(raw.BayerFactors, 4, 1.0);
    }
    std::fill(raw.Steps + rawCount, raw.Steps + LUMX_MAX_STEPS, 0);
    std::fill(colour.Steps + colourCount, colour.Steps + LUMX_MAX_STEPS, 0);
    return flags;
}

bool ScanAssembler::HasInterpolationStep(const StepRecord& list) const
{
    if (GetLayout() != kRaw) {
        return false;
    }
    for (std::int32_t i = 0; i < LUMX_MAX_STEPS && list.Steps[i] != 0; ++i) {
        const std::int32_t code = list.Steps[i];
        if (code == 7 || code == 8 || code == 30 || code == 31) {
            return true;
        }
    }
    return false;
}

namespace {

// The planes 0 red, 1 green, 2 blue and 3 the second green that receive the four cell
// positions, per Bayer layout.
constexpr std::int32_t kQuadrantPlanes[4][4] = {{1, 0, 2, 3}, {0, 1, 3, 2}, {1, 2, 0, 3}, {2, 1, 3, 0}};

bool covers(const RowTable& table, std::int32_t width, std::int32_t height)
{
    return table.BytesPerSample() == 2 && table.Width() >= width && table.Rows() >= height;
}

std::vector<std::uint16_t*> rowsOf(const RowTable& table, std::int32_t height)
{
    std::vector<std::uint16_t*> rows(static_cast<std::size_t>(height));
    for (std::int32_t y = 0; y < height; ++y) {
        rows[static_cast<std::size_t>(y)] = reinterpret_cast<std::uint16_t*>(table.Row(y));
    }
    return rows;
}

}  // namespace

std::int32_t ScanAssembler::Begin(const RowTable& red, const RowTable& green, const RowTable& blue, std::int32_t width,
                                  std::int32_t height)
{
    if (m_nState != 0 || GetLayout() != kColour || width < m_nResultWidth || height < m_nResultHeight ||
        !covers(red, m_nResultWidth, m_nResultHeight) || !covers(green, m_nResultWidth, m_nResultHeight) ||
        !covers(blue, m_nResultWidth, m_nResultHeight)) {
        return 1;
    }
    const std::size_t samples = static_cast<std::size_t>(m_nResultWidth) * static_cast<std::size_t>(m_nResultHeight);
    if (samples * 2 > UINT32_MAX || m_work.Resize(static_cast<std::uint32_t>(samples * 2)) != 0) {
        return 1;
    }
    m_workRows.Attach(m_work.GetPtr(), m_nResultWidth, m_nResultHeight, 2);
    const std::array<const RowTable*, 4> planes = {&red, &green, &blue, &m_workRows};
    for (std::size_t q = 0; q < 4; ++q) {
        m_quadrantRows[q] = rowsOf(*planes[static_cast<std::size_t>(kQuadrantPlanes[m_nLayoutIndex][q])], m_nResultHeight);
    }
    m_greenRows = rowsOf(green, m_nResultHeight);
    std::fill_n(&m_stats[0][0], kMaxSlots * 4, 0.0);
    return 0;
}

std::int32_t ScanAssembler::BeginMono(const RowTable& plane, std::int32_t width, std::int32_t height)
{
    if (m_nState != 0 || GetLayout() == kColour || width < m_nResultWidth || height < m_nResultHeight ||
        !covers(plane, m_nResultWidth, m_nResultHeight)) {
        return 1;
    }
    FreeWork();
    m_singleRows = rowsOf(plane, m_nResultHeight);
    std::fill_n(&m_stats[0][0], kMaxSlots * 4, 0.0);
    return 0;
}

ScanGrid ScanAssembler::Grid(const std::vector<std::uint16_t*>& rows) const
{
    return {rows.data(), m_nResultWidth, m_nResultHeight};
}

void ScanAssembler::SlotOffsets(std::int32_t p, std::int32_t& t, std::int32_t& u) const
{
    const std::int32_t n = m_nShotsPerSide;
    if (GetLayout() == kRaw) {
        t = 2 * (2 - p / 3);
        u = 2 * (2 - p % 3);
    } else {
        t = n - 1 - p / n;
        u = n - 1 - p % n;
    }
}

void ScanAssembler::PlaceShot(const std::uint16_t* shot, std::int32_t t, std::int32_t u)
{
    const std::int32_t n = m_nShotsPerSide;
    switch (GetLayout()) {
    case kColour:
        for (std::int32_t q = 0; q < 4; ++q) {
            const std::int32_t xp = q & 1;
            const std::int32_t yp = q >> 1;
            PlaceShotSamples(Grid(m_quadrantRows[static_cast<std::size_t>(q)]), t + yp * n / 2, u + xp * n / 2, n, shot,
                             m_nSourceWidth, m_nX + xp, m_nY + yp, 2, m_nW / 2, m_nH / 2);
        }
        break;
    case kMono:
        PlaceShotSamples(Grid(m_singleRows), t, u, n, shot, m_nSourceWidth, m_nX, m_nY, 1, m_nW, m_nH);
        break;
    case kRaw:
        PlaceShotSamples(Grid(m_singleRows), t, u, 3, shot, m_nSourceWidth, m_nX, m_nY, 1, m_nW, m_nH);
        break;
    }
}

void ScanAssembler::AddShot(const std::uint16_t* shot)
{
    const std::int32_t n = m_nShotsPerSide;
    if (shot && Started() && m_nShotsAdded < n * n) {
        const std::int32_t p = ScanShotPosition(n, m_nShotsAdded, m_nShotOrder);
        std::int32_t t = 0, u = 0;
        SlotOffsets(p, t, u);
        PlaceShot(shot, t, u);
        if (m_nEqualizerMode != 0) {
            ScanChannelMeans(shot, m_nSourceWidth, m_nSourceHeight, m_nX, m_nY, m_stats[n * n - 1 - p]);
        }
    }
    ++m_nShotsAdded;
}

void ScanAssembler::GetProgress(std::int32_t* added, std::int32_t* needed) const
{
    *added = m_nShotsAdded;
    *needed = m_nShotsPerSide * m_nShotsPerSide;
}

bool ScanAssembler::EqualizerOutOfRange() const
{
    return m_nEqualizerMode != 0 &&
           ScanSpreadExceeds(m_stats, m_nShotsPerSide * m_nShotsPerSide, m_dEqualizerLimit);
}

void ScanAssembler::Finish()
{
    if (!Started()) {
        return;
    }
    const bool gains = m_nEqualizerMode == 1 || EqualizerOutOfRange();
    switch (GetLayout()) {
    case kColour:
        EqualizeColour(gains);
        for (std::int32_t y = 0; y < m_nResultHeight; ++y) {
            std::uint16_t* green = m_greenRows[static_cast<std::size_t>(y)];
            const auto* work = reinterpret_cast<const std::uint16_t*>(m_workRows.Row(y));
            for (std::int32_t x = 0; x < m_nResultWidth; ++x) {
                green[x] = static_cast<std::uint16_t>((std::uint32_t{green[x]} + work[x]) >> 1);
            }
        }
        break;
    case kMono:
        if (gains) {
            EqualizeMono();
        }
        break;
    case kRaw:
        EqualizeRaw(gains);
        break;
    }
}

void ScanAssembler::EqualizeColour(bool gains)
{
    const std::int32_t n = m_nShotsPerSide;
    const std::int32_t half = n / 2;
    if (gains) {
        double slotGains[kMaxSlots][4];
        ComputeScanGains(m_stats, n * n, slotGains);
        for (std::int32_t c = 0; c < 4; ++c) {
            double planeGains[kMaxSlots];
            for (std::int32_t slot = 0; slot < n * n; ++slot) {
                planeGains[slot] = slotGains[slot][c];
            }
            ApplyPhaseGains(gravimund::simd::BestForm(), Grid(m_quadrantRows[static_cast<std::size_t>(c)]),
                            (c >> 1) * half, (c & 1) * half, n, m_nBits, planeGains);
        }
    }
    // The half-cell shift leaves the first columns of the odd-column planes and the first rows
    // of the odd-row planes unwritten.
    for (std::int32_t i = 0; i < half; ++i) {
        CopyGridColumn(Grid(m_quadrantRows[1]), i, half);
        CopyGridColumn(Grid(m_quadrantRows[3]), i, half);
    }
    for (std::int32_t k = 0; k < half; ++k) {
        CopyGridRow(Grid(m_quadrantRows[2]), k, half);
        CopyGridRow(Grid(m_quadrantRows[3]), k, half);
    }
}

void ScanAssembler::EqualizeMono()
{
    const std::int32_t n = m_nShotsPerSide;
    double gains[kMaxSlots];
    ComputeMonoScanGains(m_stats, n * n, gains);
    ApplyPhaseGains(gravimund::simd::BestForm(), Grid(m_singleRows), 0, 0, n, m_nBits, gains);
}

void ScanAssembler::EqualizeRaw(bool gains)
{
    const ScanGrid grid = Grid(m_singleRows);
    if (gains) {
        double slotGains[kMaxSlots][4];
        ComputeScanGains(m_stats, 9, slotGains);
        // Slot (t, u) of the 3 × 3 grid lies at rows 2t and columns 2u of a 6-sample period, its
        // odd-row and odd-column channels 3 further on. Row 1 and column 1 take their phase's
        // gains too and are then written over by the edge fill below.
        double phaseGains[36];
        for (std::int32_t r = 0; r < 6; ++r) {
            for (std::int32_t q = 0; q < 6; ++q) {
                const std::int32_t t = ((r & 1) ? r + 3 : r) % 6 / 2;
                const std::int32_t u = ((q & 1) ? q + 3 : q) % 6 / 2;
                phaseGains[r * 6 + q] = slotGains[t * 3 + u][(r & 1) * 2 + (q & 1)];
            }
        }
        ApplyPhaseGains(gravimund::simd::BestForm(), grid, 0, 0, 6, m_nBits, phaseGains);
    }
    // Row 1 and column 1 lie before the first placed samples of their parity.
    CopyGridColumn(grid, 1, 3);
    CopyGridRow(grid, 1, 3);
    grid.rows[1][1] = grid.rows[3][3];
}

void ScanAssembler::FreeWork()
{
    // The assembly ends with its work plane: no row may point into it any more.
    for (auto& rows : m_quadrantRows) {
        rows.clear();
    }
    m_greenRows.clear();
    m_singleRows.clear();
    m_work.Free();
    m_workRows.FreeRows();
}

}  // namespace vyk::lumbrix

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

std::int32_t ScanAssembler::Begin(std::uint16_t* red, std::uint16_t* green, std::uint16_t* blue, std::int32_t width,
                                  std::int32_t height)
{
    if (!red || !green || !blue || m_nState != 0 || width < m_nResultWidth || height < m_nResultHeight) {
        return 1;
    }
    m_target = red;
    m_nTargetWidth = width;
    return 0;
}

std::int32_t ScanAssembler::BeginMono(std::uint16_t* plane, std::int32_t width, std::int32_t height)
{
    if (!plane || m_nState != 0 || width < m_nResultWidth || height < m_nResultHeight) {
        return 1;
    }
    m_target = plane;
    m_nTargetWidth = width;
    return 0;
}

void ScanAssembler::AddShot(const std::uint16_t* shot)
{
    if (m_nShotsAdded == 0 && shot && m_target) {
        // The first shot's window stands as the result until the kernels place every shot.
        const std::int32_t rows = std::min(m_nH, m_nResultHeight);
        const std::int32_t columns = std::min(m_nW, m_nResultWidth);
        for (std::int32_t r = 0; r < rows; ++r) {
            std::copy_n(shot + static_cast<std::size_t>(m_nY + r) * m_nSourceWidth + m_nX, columns,
                        m_target + static_cast<std::size_t>(r) * m_nTargetWidth);
        }
    }
    ++m_nShotsAdded;
}

void ScanAssembler::GetProgress(std::int32_t* added, std::int32_t* needed) const
{
    *added = m_nShotsAdded;
    *needed = m_nShotsPerSide * m_nShotsPerSide;
}

void ScanAssembler::Release()
{
    FreeWork();
    m_target = nullptr;
    m_key = 0;
}

}  // namespace vyk::lumbrix

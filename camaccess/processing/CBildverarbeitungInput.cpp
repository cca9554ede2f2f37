// The conversions of a raw camera frame into the pipeline's input record.
#include "camaccess/processing/CBildverarbeitung.h"

#include "camaccess/processing/ColumnLevels.h"
#include "camaccess/processing/CompandingTables.h"
#include "camaccess/processing/ImageBuffers.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <vector>

namespace vyk::lumbrix {
namespace {

// DesmearFilter reads this parameter set, replaces its first integer and first double, and writes
// it back. The two filter runs use the neighbouring ids 13002 and 13003.
constexpr int kDesmearSet = 13001;

// Rounds the depth up to whole bytes per sample, so 640 by 480 at 12 bits takes two bytes each,
// 614400 in all. The result stays in 64 bits so that callers can compare it with UINT32_MAX before
// narrowing it for Resize.
std::uint64_t PlaneBytes(std::uint64_t width, std::uint64_t height, std::uint64_t bits)
{
    return width * height * ((bits + 7) / 8);
}

}  // namespace

// Fills the plane that m_converted describes with level-corrected samples in the template's size
// and depth. The fourth parameter is ignored. A nonzero result from CorrectColumnLevels is passed
// on, and m_pCurrentInput then stays as it was.
std::int32_t CBildverarbeitung::ConvertInputFrame(std::span<const std::uint8_t> raw, std::int32_t rawWidth,
                                                  std::int32_t rawHeight, std::int32_t, std::int32_t x, std::int32_t y,
                                                  const LUMX_IMAGE& templ, std::int32_t rawBits,
                                                  std::int32_t companding, const DarkRowList& darkRows)
{
    auto hold = Hold();
    const std::uint64_t bytes = PlaneBytes(templ.Width, templ.Height, templ.BitsPerSample);
    if (bytes > UINT32_MAX || templ.Width > INT_MAX || templ.Height > INT_MAX) {
        return 2;
    }
    // The copy brings the template's own Plane pointer along, so it has to be replaced: by null
    // when the allocation fails, otherwise by the plane's pointer fetched after Resize.
    std::memcpy(&m_converted, &templ, sizeof m_converted);
    TKMemory& plane = m_planes[2];
    if (plane.Resize(static_cast<std::uint32_t>(bytes)) != 0) {
        m_converted.Plane = nullptr;
        return 1;
    }
    m_converted.Plane = plane.GetPtr();
    const ColumnLevelFrame frame{raw, rawWidth, rawHeight, rawBits, companding};
    const ColumnLevelTarget target{{static_cast<std::uint8_t*>(plane.GetPtr()), plane.GetSize()},
                                   static_cast<std::int32_t>(templ.Width), static_cast<std::int32_t>(templ.Height),
                                   static_cast<std::int32_t>(templ.BitsPerSample)};
    const std::int32_t result = CorrectColumnLevels(frame, x, y, target, darkRows);
    if (result == 0) {
        m_pCurrentInput = &m_converted;
    }
    return result;
}

// Companding 0 means raw already holds 16-bit samples, which are filtered where they lie without
// touching m_pCurrentInput. Any other value means one-byte codes, which are expanded into
// m_planes[2] and become the current input.
std::int32_t CBildverarbeitung::PrepareRawInput(std::span<std::uint8_t> raw, std::int32_t width, std::int32_t height,
                                                std::int32_t bits, std::int32_t desmearMode, std::int32_t companding,
                                                double strength)
{
    // DesmearFilter calls Hold() again while this one is still alive, so Hold() has to tolerate
    // nesting.
    auto hold = Hold();
    if (width <= 0 || height <= 0 || bits <= 0 || bits > 16) {
        return 2;
    }
    const std::uint64_t samples = std::uint64_t(width) * std::uint64_t(height);
    if (companding == 0) {
        // Halving the byte count instead of doubling the sample count keeps the comparison free of
        // overflow.
        if (raw.size() / 2 < samples) {
            return 2;
        }
        std::uint16_t* words = reinterpret_cast<std::uint16_t*>(raw.data());
        return DesmearFilter({words, static_cast<std::size_t>(samples)}, width, height, desmearMode, strength);
    }
    const std::uint64_t bytes = PlaneBytes(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height),
                                           static_cast<std::uint64_t>(bits));
    if (raw.size() < samples || bytes > UINT32_MAX) {
        return 2;
    }
    TKMemory& plane = m_planes[2];
    if (plane.Resize(static_cast<std::uint32_t>(bytes)) != 0) {
        return 1;
    }
    std::array<std::int32_t, 256> table{};
    // One entry for each possible byte, so a code needs no range check as an index. The last
    // argument is the largest output value, 4095 for 12 bits.
    BuildCompandingTable(companding, 8, {}, table, (1 << bits) - 1);
    auto* out = static_cast<std::uint8_t*>(plane.GetPtr());
    for (std::size_t i = 0; i < samples; ++i) {
        const std::int32_t value = table[raw[i]];
        if (bits > 8) {
            const auto v = static_cast<std::uint16_t>(value);
            std::memcpy(out + 2 * i, &v, 2);
        } else {
            out[i] = static_cast<std::uint8_t>(value);
        }
    }
    SetMonoImageRecord(out, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                       static_cast<std::uint32_t>(bits), m_converted);
    // Switched before the de-smear, so the expanded frame is the current input even if the filter
    // returns an error.
    m_pCurrentInput = &m_converted;
    if (bits <= 8) {
        return 0;  // the de-smear works on 16-bit planes only
    }
    return DesmearFilter({reinterpret_cast<std::uint16_t*>(out), static_cast<std::size_t>(samples)}, width, height,
                         desmearMode, strength);
}

// Without a facade the plane stays unfiltered and the result is still 0. Width is tested before it
// divides the size: 100 samples at width 30 hold three full rows, so a height of 4 is refused.
std::int32_t CBildverarbeitung::DesmearFilter(std::span<std::uint16_t> plane, std::int32_t width, std::int32_t height,
                                              std::int32_t mode, double strength)
{
    auto hold = Hold();
    if (!plane.data() || width <= 0 || height <= 0 ||
        plane.size() / static_cast<std::size_t>(width) < static_cast<std::size_t>(height)) {
        return 2;
    }
    if (!m_pRawFacade) {
        return 0;
    }
    int intCount = 0;
    int doubleCount = 0;
    m_pRawFacade->GetParameterLen(kDesmearSet, &intCount, &doubleCount);
    // At least 20 entries each, so index 0 exists below even when the facade reports a count of
    // zero.
    std::vector<int> ints(static_cast<std::size_t>(std::max(intCount, 20)));
    std::vector<double> doubles(static_cast<std::size_t>(std::max(doubleCount, 20)));
    m_pRawFacade->GetParameter(kDesmearSet, ints.data(), doubles.data());
    ints[0] = mode;
    doubles[0] = strength;
    // The whole set goes back, with the values just read left unchanged apart from the first of
    // each kind. Mode and strength stay in the facade after this call.
    m_pRawFacade->SetParameter(kDesmearSet, ints.data(), doubles.data());
    CI2Matrix matrix;
    matrix.Init(height, width, plane.data());
    // Modes 0 and 1 run the recursive exposure model, 2 and above the recursive count model.
    if (mode < 2) {
        m_pRawFacade->DesmearPur(13003, &matrix);
    } else {
        m_pRawFacade->Desmear(13002, &matrix);
    }
    return 0;
}

}  // namespace vyk::lumbrix

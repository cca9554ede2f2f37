#include "camaccess/processing/DemosaicBilinear.h"

#include "camaccess/processing/DemosaicLayout.h"
#include "camaccess/processing/ImageRows.h"
#include "imaging/base/SimdDispatch.h"

#include <vector>

namespace vyk::lumbrix {
namespace {

using Sample = std::uint16_t;

inline Sample Mean2(std::uint32_t a, std::uint32_t b) { return static_cast<Sample>((a + b) >> 1); }

// One output row. `up`/`down` are the rows the missing colour is read from (the same row twice
// on the first and last row); kInner: the row has a row above and below for green.
// gx is the parity of the green columns; `own` receives the colour of the row, `other` the
// colour of its neighbour rows.
template <bool kInner>
[[gnu::always_inline]] inline void BilinearRow(const Sample* up, const Sample* s, const Sample* down, std::int32_t width, std::int32_t gx,
                        Sample* green, Sample* own, Sample* other)
{
    const auto vertical = [&](std::int32_t x) { return Mean2(up[x], down[x]); };
    if (width == 1) {
        const bool isGreen = gx == 0;
        green[0] = isGreen ? s[0] : (kInner ? vertical(0) : Sample{0});
        own[0] = isGreen ? Sample{0} : s[0];
        other[0] = isGreen ? vertical(0) : Sample{0};
        return;
    }
    // Column 0 and the last column copy their only horizontal neighbour.
    const auto edge = [&](std::int32_t x, std::int32_t n) {
        if (((x ^ gx) & 1) == 0) {
            green[x] = s[x];
            own[x] = s[n];
            other[x] = vertical(x);
        } else {
            green[x] = kInner ? vertical(x) : s[n];
            own[x] = s[x];
            other[x] = vertical(n);
        }
    };
    edge(0, 1);
    const std::int32_t last = width - 1;
    // The interior in one branch-free pass: every site's candidates are formed and the site's
    // parity picks them.
    for (std::int32_t x = 1; x < last; ++x) {
        const bool isGreen = ((x ^ gx) & 1) == 0;
        const std::uint32_t l = s[x - 1];
        const std::uint32_t r = s[x + 1];
        const std::uint32_t c = s[x];
        const std::uint32_t vl = (std::uint32_t{up[x - 1]} + down[x - 1]) >> 1;
        const std::uint32_t vc = (std::uint32_t{up[x]} + down[x]) >> 1;
        const std::uint32_t vr = (std::uint32_t{up[x + 1]} + down[x + 1]) >> 1;
        const std::uint32_t g = kInner ? (std::uint32_t{up[x]} + down[x] + l + r) >> 2 : (l + r) >> 1;
        green[x] = static_cast<Sample>(isGreen ? c : g);
        own[x] = static_cast<Sample>(isGreen ? (l + r) >> 1 : c);
        other[x] = static_cast<Sample>(isGreen ? vc : (vl + vr) >> 1);
    }
    edge(last, last - 1);
}

// Rows [first, end) of the image.
[[gnu::always_inline]] inline void BilinearRowsBody(std::int32_t layout, const std::uint16_t* const* source,
                                                    std::int32_t width, std::int32_t height, std::int32_t first,
                                                    std::int32_t end, std::uint16_t* const* red,
                                                    std::uint16_t* const* green, std::uint16_t* const* blue,
                                                    const Sample* zeros)
{
    for (std::int32_t r = first; r < end; ++r) {
        const Sample* s = source[r];
        const std::int32_t gx = bayer::GreenColumnParity(layout, r);
        const bool blueRow = bayer::RowIsBlue(layout, r);
        Sample* own = blueRow ? blue[r] : red[r];
        Sample* other = blueRow ? red[r] : blue[r];
        if (height == 1) {
            BilinearRow<false>(zeros, s, zeros, width, gx, green[r], own, other);
        } else if (r == 0) {
            BilinearRow<false>(source[1], s, source[1], width, gx, green[r], own, other);
        } else if (r == height - 1) {
            BilinearRow<false>(source[r - 1], s, source[r - 1], width, gx, green[r], own, other);
        } else {
            BilinearRow<true>(source[r - 1], s, source[r + 1], width, gx, green[r], own, other);
        }
    }
}

using BilinearRowsFn = void (*)(std::int32_t, const std::uint16_t* const*, std::int32_t, std::int32_t, std::int32_t,
                                std::int32_t, std::uint16_t* const*, std::uint16_t* const*, std::uint16_t* const*,
                                const Sample*);

// The rows built for AVX2 (16 samples per vector), chosen once at run time where the processor has it.
[[gnu::target("avx2")]] void BilinearRowsAvx2(std::int32_t layout, const std::uint16_t* const* source,
                                              std::int32_t width, std::int32_t height, std::int32_t first,
                                              std::int32_t end, std::uint16_t* const* red,
                                              std::uint16_t* const* green, std::uint16_t* const* blue,
                                              const Sample* zeros)
{
    BilinearRowsBody(layout, source, width, height, first, end, red, green, blue, zeros);
}

void BilinearRowsBaseline(std::int32_t layout, const std::uint16_t* const* source, std::int32_t width,
                          std::int32_t height, std::int32_t first, std::int32_t end, std::uint16_t* const* red,
                          std::uint16_t* const* green, std::uint16_t* const* blue, const Sample* zeros)
{
    BilinearRowsBody(layout, source, width, height, first, end, red, green, blue, zeros);
}

BilinearRowsFn ChosenBilinearRows()
{
    static const BilinearRowsFn rows = gravimund::simd::Choose<BilinearRowsFn>(BilinearRowsBaseline, BilinearRowsAvx2);
    return rows;
}

}  // namespace

void DemosaicBilinear(std::int32_t layout, const std::uint16_t* const* source, std::int32_t width,
                      std::int32_t height, std::uint16_t* const* red, std::uint16_t* const* green,
                      std::uint16_t* const* blue)
{
    if (width <= 0 || height <= 0) {
        return;
    }
    // A one-row image has no row to take the other colour from.
    const std::vector<Sample> zeros(height == 1 ? static_cast<std::size_t>(width) : 0U, 0);
    ChosenBilinearRows()(layout, source, width, height, 0, height, red, green, blue, zeros.data());
}

void DemosaicBilinearImage(std::int32_t layout, const std::uint16_t* source, std::int32_t width,
                           std::int32_t height, std::int32_t bits, std::uint16_t* red, std::uint16_t* green,
                           std::uint16_t* blue)
{
    ImageRows in;
    ImageRows out;
    in.AttachMono(const_cast<std::uint16_t*>(source), width, height, bits);
    out.AttachRgb(red, green, blue, width, height, bits);
    DemosaicBilinear(layout, in.First(), width, height, out.Third(), out.Second(), out.First());
}

}  // namespace vyk::lumbrix

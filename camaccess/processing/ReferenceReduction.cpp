#include "camaccess/processing/ReferenceReduction.h"

#include <algorithm>
#include <bit>
#include <type_traits>
#include <vector>
#include <cstddef>
#include <cstring>

namespace vyk::lumbrix {

namespace {

// A source and a target plane of one sample type.
template <typename Sample>
struct Planes {
    using SampleType = Sample;
    const Sample* source;
    std::int32_t width;
    std::int32_t height;
    Sample* target;
    std::int32_t targetWidth;
    std::int32_t targetHeight;

    const Sample* In(std::int32_t y) const { return source + static_cast<std::size_t>(y) * static_cast<std::size_t>(width); }
    Sample* Out(std::int32_t y) const
    {
        return target + static_cast<std::size_t>(y) * static_cast<std::size_t>(targetWidth);
    }
    bool Holds(std::int32_t columns, std::int32_t rows) const { return targetWidth >= columns && targetHeight >= rows; }
};

template <typename F>
std::int32_t OnPlanes(std::int32_t bytesPerSample, const void* source, std::int32_t width, std::int32_t height,
                      void* target, std::int32_t targetWidth, std::int32_t targetHeight, F&& f)
{
    if (!source || !target || width <= 0 || height <= 0 || targetWidth <= 0 || targetHeight <= 0) {
        return 1;
    }
    if (bytesPerSample == 2) {
        return f(Planes<std::uint16_t>{static_cast<const std::uint16_t*>(source), width, height,
                                       static_cast<std::uint16_t*>(target), targetWidth, targetHeight});
    }
    return f(Planes<std::uint8_t>{static_cast<const std::uint8_t*>(source), width, height,
                                  static_cast<std::uint8_t*>(target), targetWidth, targetHeight});
}

// The whole source into the target's first rows.
template <typename Sample>
std::int32_t CopyPlane(const Planes<Sample>& p)
{
    if (!p.Holds(p.width, p.height)) {
        return 1;
    }
    for (std::int32_t y = 0; y < p.height; ++y) {
        std::memcpy(p.Out(y), p.In(y), static_cast<std::size_t>(p.width) * sizeof(Sample));
    }
    return 0;
}

// Row skipping 6:1 (r = 1) and 8:1 (r = 2): each target row the mean of two source rows, a row
// outside the source replaced by the nearest one of its parity.
template <typename Sample>
std::int32_t SkipAveraged(const Planes<Sample>& p, std::int32_t period, std::int32_t oddStart, std::int32_t evenStart,
                          std::int32_t gap)
{
    if (p.targetWidth < p.width || p.height < 2) {
        return 1;
    }
    const auto inside = [&](std::int32_t l) {
        const std::int32_t parity = l & 1;
        if (l < 0) {
            return parity;
        }
        return l >= p.height ? ((p.height - 2) & ~1) + parity : l;
    };
    for (std::int32_t i = 0; i < p.targetHeight; ++i) {
        const std::int32_t l = period * (i / 2) + (i % 2 == 1 ? oddStart : evenStart);
        const Sample* first = p.In(inside(l));
        const Sample* second = p.In(inside(l + gap));
        Sample* out = p.Out(i);
        for (std::int32_t x = 0; x < p.width; ++x) {
            out[x] = static_cast<Sample>((first[x] + second[x]) >> 1);
        }
    }
    return 0;
}

// Target row i copies source row period·(i/2) + oddOffset·(i mod 2) from `column`, `count`
// samples (r = 3, 4), or row first + step·i (r = 5, 8).
template <typename Sample>
std::int32_t CopyRows(const Planes<Sample>& p, std::int32_t column, std::int32_t count, auto&& rowOf)
{
    if (p.targetWidth < count || column + count > p.width) {
        return 1;
    }
    for (std::int32_t i = 0; i < p.targetHeight; ++i) {
        if (rowOf(i) >= p.height) {
            return 1;
        }
    }
    for (std::int32_t i = 0; i < p.targetHeight; ++i) {
        std::memcpy(p.Out(i), p.In(rowOf(i)) + column, static_cast<std::size_t>(count) * sizeof(Sample));
    }
    return 0;
}

constexpr std::int32_t kReadoutWidth = 3120;
constexpr std::int32_t kReadoutHeight = 2330;

template <typename Sample>
std::int32_t BinnedReadout(const Planes<Sample>& p, std::int32_t r)
{
    const std::int32_t rows = r == 6 ? 466 : 232;
    constexpr std::int32_t columns = 1536;
    if (p.width < kReadoutWidth || p.height < kReadoutHeight || !p.Holds(columns, rows)) {
        return 1;
    }
    const std::int32_t step = r == 6 ? 10 : 20;
    const std::int32_t d[4] = {r == 6 ? 0 : 2, r == 6 ? 2 : 8, r == 6 ? 5 : 13, r == 6 ? 7 : 17};
    for (std::int32_t pair = 0; pair < rows / 2; ++pair) {
        const std::int32_t f = 5 + step * pair;
        for (std::int32_t half = 0; half < 2; ++half) {
            std::int32_t first = f + d[2 * half];
            const std::int32_t second = f + d[2 * half + 1];
            if (r == 7 && pair == 0 && half == 0) {
                first = second;
            }
            Sample* out = p.Out(2 * pair + half);
            for (std::int32_t q = 0; q < columns / 2; ++q) {
                const std::int32_t j = 24 + 4 * q;
                for (std::int32_t side = 0; side < 2; ++side) {
                    std::int32_t sum = 0;
                    for (const std::int32_t row : {first, second}) {
                        if (row < kReadoutHeight) {
                            const Sample* in = p.In(row);
                            sum += in[j + side] + in[j + side + 2];
                        }
                    }
                    out[2 * q + side] = static_cast<Sample>(std::min(sum >> 2, 4095));
                }
            }
        }
    }
    for (std::int32_t k = 2; k >= 1; --k) {
        std::memcpy(p.Out(rows - k), p.Out(rows - k - 2), static_cast<std::size_t>(columns) * sizeof(Sample));
    }
    return 0;
}

// The mean of `count` samples per row over `rows` rows, the rows `rowStep` and the samples
// `columnStep` apart from (x, y); samples outside the source are left out.
template <typename Sample>
Sample WindowMean(const Planes<Sample>& p, std::int32_t x, std::int32_t y, std::int32_t count, std::int32_t rows,
                  std::int32_t columnStep, std::int32_t rowStep)
{
    std::uint64_t sum = 0;
    std::uint32_t n = 0;
    for (std::int32_t k = 0, row = y; k < rows && row < p.height; ++k, row += rowStep) {
        const Sample* in = p.In(row);
        for (std::int32_t m = 0, column = x; m < count && column < p.width; ++m, column += columnStep) {
            sum += in[column];
            ++n;
        }
    }
    return n != 0 ? static_cast<Sample>(sum / n) : Sample{0};
}

// Means of c × d consecutive samples from (a·x, b·y), every window inside the source: sums of
// whole rows first, so that the common 2 × 2 case runs as plain vector loops.
template <typename Sample>
std::int32_t BinCells(const Planes<Sample>& p, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d)
{
    const std::int32_t columns = p.width / a;
    const std::int32_t rows = p.height / b;
    if (columns <= 0 || rows <= 0 || !p.Holds(columns, rows)) {
        return 1;
    }
    const auto n = static_cast<std::uint32_t>(c * d);
    const bool power = (n & (n - 1)) == 0;
    const auto shift = static_cast<std::uint32_t>(std::countr_zero(n));
    if (a == 2 && c == 2 && d == 2) {
        for (std::int32_t y = 0; y < rows; ++y) {
            const Sample* top = p.In(b * y);
            const Sample* bottom = p.In(b * y + 1);
            Sample* out = p.Out(y);
            for (std::int32_t x = 0; x < columns; ++x) {
                const std::uint32_t sum =
                    std::uint32_t{top[2 * x]} + top[2 * x + 1] + bottom[2 * x] + bottom[2 * x + 1];
                out[x] = static_cast<Sample>(sum >> 2);
            }
        }
        return 0;
    }
    std::vector<std::uint32_t> sums(static_cast<std::size_t>(columns));
    for (std::int32_t y = 0; y < rows; ++y) {
        std::fill(sums.begin(), sums.end(), 0U);
        for (std::int32_t k = 0; k < d; ++k) {
            const Sample* in = p.In(b * y + k);
            if (a == 2 && c == 2) {
                for (std::int32_t x = 0; x < columns; ++x) {
                    sums[static_cast<std::size_t>(x)] += std::uint32_t{in[2 * x]} + in[2 * x + 1];
                }
            } else {
                for (std::int32_t x = 0; x < columns; ++x) {
                    const Sample* cell = in + static_cast<std::ptrdiff_t>(a) * x;
                    for (std::int32_t m = 0; m < c; ++m) {
                        sums[static_cast<std::size_t>(x)] += cell[m];
                    }
                }
            }
        }
        Sample* out = p.Out(y);
        if (power) {
            for (std::int32_t x = 0; x < columns; ++x) {
                out[x] = static_cast<Sample>(sums[static_cast<std::size_t>(x)] >> shift);
            }
        } else {
            for (std::int32_t x = 0; x < columns; ++x) {
                out[x] = static_cast<Sample>(sums[static_cast<std::size_t>(x)] / n);
            }
        }
    }
    return 0;
}

template <typename Sample>
std::int32_t BinPlane(const Planes<Sample>& p, std::int32_t columns, std::int32_t rows, auto&& sampleAt)
{
    if (columns <= 0 || rows <= 0 || !p.Holds(columns, rows)) {
        return 1;
    }
    for (std::int32_t y = 0; y < rows; ++y) {
        Sample* out = p.Out(y);
        for (std::int32_t x = 0; x < columns; ++x) {
            out[x] = sampleAt(x, y);
        }
    }
    return 0;
}

}  // namespace

bool IsReducingMode(std::int32_t mode)
{
    return (mode >= 257 && mode <= 259) || (mode >= 273 && mode <= 278) || (mode >= 290 && mode <= 295) ||
           mode == 308 || mode == 310 || mode == 312 || mode == 313 || mode == 321;
}

std::int32_t ShadingGeometryForMode(std::int32_t mode, std::int32_t kind, std::int32_t xFactor, std::int32_t yFactor,
                                    std::int32_t width, std::int32_t height, bool even, ShadingGeometry& out)
{
    out = {width, height, 0};
    if (width <= 0 || height <= 0) {
        return 1;
    }
    std::int32_t code = 0;
    if (IsReducingMode(mode)) {
        const auto skip = [&](std::int32_t divisor, std::int32_t r, std::int32_t expectedWidth,
                              std::int32_t expectedHeight, std::int32_t failure) {
            out = {width, (height / divisor + 1) & ~1, r};
            return width == expectedWidth && out.height == expectedHeight ? 0 : failure;
        };
        if (mode <= 259) {
            code = skip(6, 1, 2080, 258, 1);
        } else if (mode <= 274) {
            code = skip(8, 2, 2580, 244, 2);
        } else if (mode <= 276) {
            code = skip(2, 3, 2580, 972, 3);
        } else if (mode <= 278) {
            code = skip(4, 4, 1360, 256, 2);
        } else if (mode == 290 || mode == 291 || mode == 308) {
            out = {1536, 466, 6};
        } else if (mode == 292 || mode == 293 || mode == 310) {
            out = {1536, 232, 7};
        } else if (mode == 294 || mode == 295 || mode == 321) {
            out = {width - 48, (height - 30) / 5, 5};
        } else {
            out = {width - 48, height - 30, 8};
        }
        if (kind != 0) {
            return 4;
        }
        // A cropping mode on a reference smaller than its margins has no samples.
        return code == 0 && (out.width <= 0 || out.height <= 0) ? 1 : code;
    }
    if (kind == 1 || kind == 2) {
        out.height = height / std::max(yFactor, 1);
        if (kind == 2) {
            out.width = width / std::max(xFactor, 1);
        }
        if (even) {
            out.height &= ~1;
        }
        if (out.width <= 0 || out.height <= 0) {
            return 1;
        }
    }
    return 0;
}

std::int32_t ReduceReference(std::int32_t r, const void* source, std::int32_t width, std::int32_t height,
                             void* target, std::int32_t targetWidth, std::int32_t targetHeight,
                             std::int32_t bytesPerSample)
{
    if (r == 6 || r == 7) {
        return BinnedReadoutReference(r, source, width, height, target, targetWidth, targetHeight, bytesPerSample);
    }
    return OnPlanes(bytesPerSample, source, width, height, target, targetWidth, targetHeight, [&](const auto& p) {
        switch (r) {
        case 0:
            return CopyPlane(p);
        case 1:
            return SkipAveraged(p, 12, 3, -4, 2);
        case 2:
            return SkipAveraged(p, 16, 9, 0, 4);
        case 3:
            return CopyRows(p, 0, p.width, [](std::int32_t i) { return 4 * (i / 2) + i % 2; });
        case 4:
            return CopyRows(p, 0, p.width, [](std::int32_t i) { return 8 * (i / 2) + 3 * (i % 2); });
        case 5:
            return CopyRows(p, 24, p.targetWidth, [](std::int32_t i) { return 20 + 5 * i; });
        case 8:
            return CopyRows(p, 24, p.targetWidth, [](std::int32_t i) { return 20 + i; });
        default:
            return 1;
        }
    });
}

std::int32_t BinnedReadoutReference(std::int32_t r, const void* source, std::int32_t width, std::int32_t height,
                                    void* target, std::int32_t targetWidth, std::int32_t targetHeight,
                                    std::int32_t bytesPerSample)
{
    if (r != 6 && r != 7) {
        return 1;
    }
    return OnPlanes(bytesPerSample, source, width, height, target, targetWidth, targetHeight,
                    [&](const auto& p) { return BinnedReadout(p, r); });
}

std::int32_t BinReference(std::int32_t kind, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, bool even,
                          const void* source, std::int32_t width, std::int32_t height, void* target,
                          std::int32_t targetWidth, std::int32_t targetHeight, std::int32_t bytesPerSample)
{
    a = std::max(a, 1);
    b = std::max(b, 1);
    c = std::clamp(c, 1, a);
    d = std::clamp(d, 1, b);
    return OnPlanes(bytesPerSample, source, width, height, target, targetWidth, targetHeight, [&](const auto& p) {
        if (kind == 1) {
            return BinCells(p, 1, d, 1, d);
        }
        if (kind != 2) {
            return CopyPlane(p);
        }
        if (even) {
            return BinPlane(p, p.width / a, p.height / b, [&](std::int32_t x, std::int32_t y) {
                return WindowMean(p, 2 * a * (x / 2) + x % 2, 2 * b * (y / 2) + y % 2, c, d, 2, 2);
            });
        }
        return BinCells(p, a, b, c, d);
    });
}

std::int32_t BinBayerReference(std::int32_t kind, std::int32_t c, std::int32_t d, const void* source,
                               std::int32_t width, std::int32_t height, void* target, std::int32_t targetWidth,
                               std::int32_t targetHeight, std::int32_t bytesPerSample)
{
    c = std::max(c, 1);
    d = std::max(d, 1);
    return OnPlanes(bytesPerSample, source, width, height, target, targetWidth, targetHeight, [&](const auto& p) {
        const std::int32_t rows = (p.height / d) & ~1;
        if (kind == 1) {
            return BinPlane(p, p.width, rows, [&](std::int32_t x, std::int32_t y) {
                return WindowMean(p, x, 2 * d * (y / 2) + y % 2, 1, d, 1, 2);
            });
        }
        if (kind == 2) {
            // The consecutive cells of the rows that make whole Bayer row pairs.
            return BinCells(Planes<typename std::remove_cvref_t<decltype(p)>::SampleType>{
                                p.source, p.width, std::min(p.height, rows * d), p.target, p.targetWidth,
                                p.targetHeight},
                            c, d, c, d);
        }
        return CopyPlane(p);
    });
}

}  // namespace vyk::lumbrix

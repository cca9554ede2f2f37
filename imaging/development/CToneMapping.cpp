/*
 * Compresses image brightness into the 16-bit range with a curve that depends on the image's mean
 * luminance. Init fixes the size and sample layout and allocates the luminance buffers,
 * SetParameter stores the controls, and the ToneMap calls lead to Run. Run derives a luminance per
 * pixel or Bayer cell, smooths it for the local variant, and scales the colour samples by their
 * ratio to it. Even type numbers mean 8-bit input and odd ones 16-bit: 0 and 1 are a single plane,
 * 2 and 3 a Bayer mosaic, 4 and 5 three consecutive planes. Calls on one object share the buffers
 * and the mean, so they must not overlap.
 */
#include "imaging/development/CToneMapping.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace {

// 65535 · x truncated, limited to 0 … 65535 (not a number gives 0).
uint16_t Out(double scaled)
{
    if (!(scaled > 0))
        return 0;
    // The limit has to be tested before the cast, which is undefined for a double beyond the
    // target's range.
    if (scaled >= 65535)
        return 65535;
    return static_cast<uint16_t>(scaled);
}

// Index in the 2 × 2 cell (2 × row + column) of the red sample for each Bayer layout; blue lies
// diagonally opposite.
constexpr int kRedInCell[4] = {0, 1, 3, 2};

template <class Sample>
const Sample* As(const void* input)
{
    return static_cast<const Sample*>(input);
}

}  // namespace

CToneMappingIF::~CToneMappingIF() = default;

CToneMapping::CToneMapping() = default;
CToneMapping::~CToneMapping() = default;

// Old buffers go first, so after a failed call Shape finds none and the mapping methods refuse to
// run. Type and Bayer layout are stored unchecked; Shape tests them on use.
int CToneMapping::Init(int width, int height, int kind, int bayerTyp)
{
    m_pLuminanz.reset();
    m_pLuminanzGlatt.reset();
    allocated_ = 0;
    m_nBreite = width;
    m_nHoehe = height;
    m_nTyp = kind;
    m_nBayerTyp = bayerTyp;
    if (width < 0 || height < 0)
        return 1;
    // Widened before multiplying, so large sides do not overflow an int.
    long long count = static_cast<long long>(width) * height;
    // A mosaic needs one luminance per 2 × 2 cell. Odd sides still fit: 5 × 5 gives 6 entries for
    // 4 cells.
    if (kind == 2 || kind == 3)
        count /= 4;
    m_pLuminanz.reset(new (std::nothrow) uint16_t[static_cast<size_t>(count)]);
    m_pLuminanzGlatt.reset(new (std::nothrow) uint16_t[static_cast<size_t>(count)]);
    if (!m_pLuminanz || !m_pLuminanzGlatt) {
        m_pLuminanz.reset();
        m_pLuminanzGlatt.reset();
        return 1;
    }
    allocated_ = count;
    return 0;
}

int CToneMapping::SetParameter(double factor, double exponent, int filter)
{
    m_dFaktor = factor;
    m_dPotenz = exponent;
    m_nFilter = filter;
    return 0;
}

int CToneMapping::GetParameter(double& factor, double& exponent, int& filter)
{
    factor = m_dFaktor;
    exponent = m_dPotenz;
    filter = m_nFilter;
    return 0;
}

// Gives the grid on which luminance is computed, cells for a mosaic and pixels otherwise, and
// fails if the type, layout or allocation does not support it.
bool CToneMapping::Shape(int& columns, int& rows) const
{
    if (m_nTyp < 0 || m_nTyp > 5 || !m_pLuminanz)
        return false;
    const bool mosaic = m_nTyp == 2 || m_nTyp == 3;
    if (mosaic && (m_nBayerTyp < 0 || m_nBayerTyp > 3))
        return false;
    // An odd last column or row belongs to no complete cell; it is neither read nor written.
    columns = mosaic ? m_nBreite / 2 : m_nBreite;
    rows = mosaic ? m_nHoehe / 2 : m_nHoehe;
    return static_cast<long long>(columns) * rows <= allocated_;
}

// Fills the luminance buffer and the mean, both of which the curve needs. The generic lambda lets
// one body serve 8-bit and 16-bit samples.
void CToneMapping::ComputeLuminance(const void* input, int columns, int rows)
{
    const size_t n = static_cast<size_t>(columns) * static_cast<size_t>(rows);
    uint16_t* y = m_pLuminanz.get();
    const auto each = [&](const auto* samples) {
        switch (m_nTyp) {
        case 0:
        case 1:
            std::copy(samples, samples + n, y);
            break;
        case 2:
        case 3: {
            const size_t w = static_cast<size_t>(m_nBreite);
            const int red = kRedInCell[m_nBayerTyp];
            for (int r = 0; r < rows; ++r) {
                for (int c = 0; c < columns; ++c) {
                    // Steps by the full image width, not twice the cell count, so rows stay
                    // aligned when the width is odd.
                    const auto* cell = samples + 2 * static_cast<size_t>(r) * w + 2 * static_cast<size_t>(c);
                    const int values[4] = {cell[0], cell[1], cell[w], cell[w + 1]};
                    // The greens are what remains after red and blue are taken off the cell's sum.
                    // 0.2935 is half of 0.587, as two greens are added: red 100, greens 60 and 80,
                    // blue 40 give 75.55, stored as 75.
                    const int greens = values[0] + values[1] + values[2] + values[3] - values[red] - values[3 - red];
                    *y++ = static_cast<uint16_t>(0.299 * values[red] + 0.2935 * greens + 0.114 * values[3 - red]);
                }
            }
            break;
        }
        default:
            for (size_t i = 0; i < n; ++i)
                y[i] = static_cast<uint16_t>(0.299 * samples[i] + 0.587 * samples[n + i] + 0.114 * samples[2 * n + i]);
        }
    };
    if (m_nTyp % 2 == 0)
        each(As<uint8_t>(input));
    else
        each(As<uint16_t>(input));
    uint64_t sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += m_pLuminanz[i];
    // An empty image gets mean 0 instead of a division by zero.
    m_dMittelwert = n > 0 ? static_cast<double>(sum) / static_cast<double>(n) : 0.0;
}

// Box mean of the luminance over (2r + 1)² with running column sums, where the whole window lies
// inside; the border repeats the nearest computed values.
void CToneMapping::Smooth(int columns, int rows, int radius)
{
    // Both sides must be at least one window long, which Run checks beforehand. The cost per pixel
    // does not grow with the radius, because the sums are updated and not recomputed.
    const uint16_t* y = m_pLuminanz.get();
    uint16_t* s = m_pLuminanzGlatt.get();
    const int window = 2 * radius + 1;
    // Run is reached with filters 1 to 4 for the local variant, so the radius is 2 to 5 and the
    // window at most 11 × 11; 121 × 65535 fits 32 bits.
    const uint32_t area = static_cast<uint32_t>(window * window);
    const size_t w = static_cast<size_t>(columns);
    std::vector<uint32_t> columnSums(w, 0);
    for (int r = 0; r < window; ++r)
        for (size_t c = 0; c < w; ++c)
            columnSums[c] += y[r * w + c];
    for (int row = radius; row < rows - radius; ++row) {
        // The first row uses the sums primed above. After that one row enters and one leaves: with
        // radius 2, row 3 adds row 5 and drops row 0.
        if (row > radius) {
            // A negative difference wraps in unsigned arithmetic, and the sum still comes out
            // right because the true total is never negative.
            for (size_t c = 0; c < w; ++c)
                columnSums[c] += y[(row + radius) * w + c] - y[(row - radius - 1) * w + c];
        }
        uint16_t* out = s + row * w;
        uint32_t sum = 0;
        for (int c = 0; c < window; ++c)
            sum += columnSums[c];
        for (int c = radius; c < columns - radius; ++c) {
            if (c > radius)
                sum += columnSums[c + radius] - columnSums[c - radius - 1];
            out[c] = static_cast<uint16_t>(sum / area);
        }
        std::fill(out, out + radius, out[radius]);
        std::fill(out + columns - radius, out + columns, out[columns - radius - 1]);
    }
    // Done after the inner rows, whose side margins are already filled, so the copied rows are
    // complete up to the corners.
    for (int row = 0; row < radius; ++row)
        std::memcpy(s + row * w, s + radius * w, w * sizeof(uint16_t));
    for (int row = rows - radius; row < rows; ++row)
        std::memcpy(s + row * w, s + (rows - radius - 1) * w, w * sizeof(uint16_t));
}

int CToneMapping::Run(const void* input, uint16_t* output, bool local)
{
    int columns = 0;
    int rows = 0;
    if (input == nullptr || output == nullptr || !Shape(columns, rows))
        return 1;
    // Filter 1 means radius 2, a 5 × 5 window.
    const int radius = m_nFilter + 1;
    if (local && (columns < 2 * radius + 1 || rows < 2 * radius + 1))
        return 1;
    // Must precede Smooth, which reads the luminance, and the line for b, which reads the mean.
    ComputeLuminance(input, columns, rows);
    if (local)
        Smooth(columns, rows, radius);
    // The luminance that the global curve maps to one half: with factor 1 and mean 100, a
    // luminance of 100 gives 0.5 and 300 gives 0.75.
    const double b = m_dFaktor * m_dMittelwert;
    const uint16_t* lum = m_pLuminanz.get();
    const uint16_t* smooth = m_pLuminanzGlatt.get();
    const size_t n = static_cast<size_t>(columns) * static_cast<size_t>(rows);
    // T of luminance value i; 0 for a luminance of 0, where neither ratio is defined.
    const auto curve = [&](size_t i) -> double {
        const double y = lum[i];
        if (y == 0)
            return 0;
        if (!local)
            return y / (y + b);
        const double s = smooth[i];
        // Surroundings brighter than the pixel enlarge the denominator and darken it, darker ones
        // brighten it. For y = 100 and b = 100, s = 200 gives about 0.295 and s = 50 about 0.60,
        // against 0.5 globally. The 0.001 keeps the logarithm finite when s is 0.
        return y / (y + b + s * std::log(s / y + 0.001));
    };
    // A colour sample c of luminance value i.
    const auto sample = [&](size_t i, double t, double c) {
        // The exponent sets the colour strength: 0 gives every sample the plain curve value, 1
        // keeps the full ratio. With t = 0.5, c = 200, luminance 100 and exponent 0.5 the result
        // is 46340. Luminance is truncated, so a very dark coloured pixel can have 0 and turns
        // black.
        return lum[i] == 0 ? uint16_t{0} : Out(65535.0 * (t * std::pow(c / lum[i], m_dPotenz)));
    };
    const auto each = [&](const auto* samples) {
        switch (m_nTyp) {
        case 0:
        case 1:
            for (size_t i = 0; i < n; ++i) {
                const double v = lum[i];
                // A single plane is its own luminance, so the colour exponent plays no part. The
                // test for 0 avoids 0/0 when b is 0.
                output[i] = v == 0 ? 0 : local ? Out(65535.0 * curve(i)) : Out(65535.0 * v / (v + b));
            }
            break;
        case 2:
        case 3: {
            const size_t w = static_cast<size_t>(m_nBreite);
            for (int r = 0; r < rows; ++r) {
                for (int c = 0; c < columns; ++c) {
                    const size_t i = static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(c);
                    const size_t at = 2 * static_cast<size_t>(r) * w + 2 * static_cast<size_t>(c);
                    // The four samples of a cell share one luminance and one curve value, which
                    // preserves the mosaic pattern.
                    const double t = curve(i);
                    for (size_t offset : {size_t{0}, size_t{1}, w, w + 1})
                        output[at + offset] = sample(i, t, samples[at + offset]);
                }
            }
            break;
        }
        default:
            for (size_t i = 0; i < n; ++i) {
                const double t = curve(i);
                for (size_t plane = 0; plane < 3; ++plane)
                    output[plane * n + i] = sample(i, t, samples[plane * n + i]);
            }
        }
    };
    if (m_nTyp % 2 == 0)
        each(As<uint8_t>(input));
    else
        each(As<uint16_t>(input));
    return 0;
}

// Run expects the three planes one after another, so separate planes are gathered into one buffer
// and the result is split again. Because of these copies an output plane may be the same memory as
// an input plane.
int CToneMapping::RunPlanes(const void* red, const void* green, const void* blue, uint16_t* outRed,
                            uint16_t* outGreen, uint16_t* outBlue, bool local)
{
    if ((m_nTyp != 4 && m_nTyp != 5) || red == nullptr || green == nullptr || blue == nullptr || outRed == nullptr ||
        outGreen == nullptr || outBlue == nullptr || m_nBreite < 0 || m_nHoehe < 0)
        return 1;
    const size_t n = static_cast<size_t>(m_nBreite) * static_cast<size_t>(m_nHoehe);
    const size_t bytes = n * (m_nTyp == 4 ? 1 : 2);
    std::vector<uint8_t> in(3 * bytes);
    std::memcpy(in.data(), red, bytes);
    std::memcpy(in.data() + bytes, green, bytes);
    std::memcpy(in.data() + 2 * bytes, blue, bytes);
    std::vector<uint16_t> out(3 * n);
    const int result = Run(in.data(), out.data(), local);
    // The caller's planes are written only after success.
    if (result != 0)
        return result;
    std::copy(out.begin(), out.begin() + n, outRed);
    std::copy(out.begin() + n, out.begin() + 2 * n, outGreen);
    std::copy(out.begin() + 2 * n, out.end(), outBlue);
    return 0;
}

int CToneMapping::ToneMap(const void* input, uint16_t* output)
{
    return Run(input, output, false);
}

// Filter 0 selects the global curve and 1 to 4 the local one. Other filters return 1 without
// touching the output, though the luminance and its mean are still refreshed when the input and
// shape permit.
int CToneMapping::ToneMapLocal(const void* input, uint16_t* output)
{
    if (m_nFilter == 0)
        return ToneMap(input, output);
    if (m_nFilter >= 1 && m_nFilter <= 4)
        return Run(input, output, true);
    int columns = 0;
    int rows = 0;
    if (input != nullptr && Shape(columns, rows))
        ComputeLuminance(input, columns, rows);
    return 1;
}

int CToneMapping::ToneMapRGB(const void* red, const void* green, const void* blue, uint16_t* outRed,
                             uint16_t* outGreen, uint16_t* outBlue)
{
    return RunPlanes(red, green, blue, outRed, outGreen, outBlue, false);
}

// Unlike ToneMapLocal, a filter outside 1 to 4 falls back to the global curve here and is not an
// error.
int CToneMapping::ToneMapRGBLocal(const void* red, const void* green, const void* blue, uint16_t* outRed,
                                  uint16_t* outGreen, uint16_t* outBlue)
{
    const bool local = m_nFilter >= 1 && m_nFilter <= 4;
    return RunPlanes(red, green, blue, outRed, outGreen, outBlue, local);
}

#pragma once
// Bayer mosaics of known RGB scenes for the demosaicing tests and benchmarks: a scene holds
// three planes of exact size; Mosaic samples it with the colour filter of a Bayer offset (bit 1
// the row parity and bit 0 the column parity of the red samples). Output planes are vectors of
// exactly rows × cols samples, so AddressSanitizer sees any access beyond them.
#include <cmath>
#include <cstdint>
#include <vector>

#include "imaging/base/CBereich.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/demosaic/BMFarbinterpolationD000.h"

namespace demosaic_test {

// A 16-bit plane over its own vector; moves keep the matrix on the moved samples.
class Plane {
public:
    Plane(int rows, int cols, uint16_t fill = 0) : samples_(static_cast<size_t>(rows) * cols, fill)
    {
        matrix.Init(rows, cols, samples_.data());
    }
    Plane(Plane&& other) noexcept : samples_(std::move(other.samples_))
    {
        matrix.Init(other.matrix.rows, other.matrix.cols, samples_.data());
    }
    Plane& operator=(Plane&& other) noexcept
    {
        samples_ = std::move(other.samples_);
        matrix.Init(other.matrix.rows, other.matrix.cols, samples_.data());
        return *this;
    }

    int rows() const { return matrix.rows; }
    int cols() const { return matrix.cols; }
    uint16_t& at(int row, int col) { return samples_[static_cast<size_t>(row) * matrix.cols + col]; }
    uint16_t at(int row, int col) const { return samples_[static_cast<size_t>(row) * matrix.cols + col]; }
    const std::vector<uint16_t>& samples() const { return samples_; }

    CI2Matrix matrix;

private:
    std::vector<uint16_t> samples_;
};

enum class Colour { Red, Green, Blue };

// The colour that the filter of a Bayer offset puts at (row, col).
inline Colour FilterColour(int bayerOffset, int row, int col)
{
    const bool redRow = (row & 1) == ((bayerOffset >> 1) & 1);
    const bool redCol = (col & 1) == (bayerOffset & 1);
    if (redRow && redCol)
        return Colour::Red;
    if (!redRow && !redCol)
        return Colour::Blue;
    return Colour::Green;
}

struct RgbScene {
    RgbScene(int rows, int cols) : red(rows, cols), green(rows, cols), blue(rows, cols) {}

    int rows() const { return green.rows(); }
    int cols() const { return green.cols(); }
    const Plane& channel(Colour colour) const
    {
        return colour == Colour::Red ? red : colour == Colour::Green ? green : blue;
    }

    // Fills every pixel with f(row, col, red, green, blue).
    template <class F> RgbScene& Fill(F f)
    {
        for (int r = 0; r < rows(); ++r)
            for (int c = 0; c < cols(); ++c)
                f(r, c, red.at(r, c), green.at(r, c), blue.at(r, c));
        return *this;
    }

    Plane red;
    Plane green;
    Plane blue;
};

inline RgbScene FlatScene(int rows, int cols, uint16_t r, uint16_t g, uint16_t b)
{
    return std::move(RgbScene(rows, cols).Fill([&](int, int, uint16_t& pr, uint16_t& pg, uint16_t& pb) {
        pr = r;
        pg = g;
        pb = b;
    }));
}

// Grey from dark at the left to maximum at the right.
inline RgbScene GreyRamp(int rows, int cols, int maximum)
{
    return std::move(RgbScene(rows, cols).Fill([&](int, int c, uint16_t& r, uint16_t& g, uint16_t& b) {
        r = g = b = static_cast<uint16_t>(64 + (maximum - 64) * static_cast<int64_t>(c) / (cols > 1 ? cols - 1 : 1));
    }));
}

// Red rises to the right, green downwards, blue along the diagonal.
inline RgbScene ColourRamps(int rows, int cols, int maximum)
{
    return std::move(RgbScene(rows, cols).Fill([&](int row, int c, uint16_t& r, uint16_t& g, uint16_t& b) {
        r = static_cast<uint16_t>(100 + (maximum - 100) * static_cast<int64_t>(c) / cols);
        g = static_cast<uint16_t>(100 + (maximum - 100) * static_cast<int64_t>(row) / rows);
        b = static_cast<uint16_t>(100 + (maximum - 100) * static_cast<int64_t>(row + c) / (rows + cols));
    }));
}

// Eight vertical bars: white, yellow, cyan, green, magenta, red, blue, black (black kept at 1/16).
inline RgbScene ColourBars(int rows, int cols, int maximum)
{
    return std::move(RgbScene(rows, cols).Fill([&](int, int c, uint16_t& r, uint16_t& g, uint16_t& b) {
        const int bar = 7 - static_cast<int>(static_cast<int64_t>(c) * 8 / cols);
        const auto level = [&](int bit) { return static_cast<uint16_t>((bar >> bit) & 1 ? maximum : maximum / 16); };
        r = level(2);
        g = level(1);
        b = level(0);
    }));
}

// Concentric rings whose frequency rises outwards, in grey with a tinted phase per channel.
inline RgbScene ZonePlate(int rows, int cols, int maximum)
{
    const double k = 3.14159265358979 / (2.0 * (rows > cols ? rows : cols));
    return std::move(RgbScene(rows, cols).Fill([&](int row, int c, uint16_t& r, uint16_t& g, uint16_t& b) {
        const double y = row - rows / 2.0, x = c - cols / 2.0, phase = k * (x * x + y * y);
        const auto level = [&](double shift) {
            return static_cast<uint16_t>(maximum * (0.5 + 0.45 * std::cos(phase + shift)));
        };
        r = level(0.0);
        g = level(0.3);
        b = level(0.6);
    }));
}

// The scene seen through the filter of a Bayer offset.
inline Plane Mosaic(const RgbScene& scene, int bayerOffset)
{
    Plane mosaic(scene.rows(), scene.cols());
    for (int r = 0; r < scene.rows(); ++r)
        for (int c = 0; c < scene.cols(); ++c)
            mosaic.at(r, c) = scene.channel(FilterColour(bayerOffset, r, c)).at(r, c);
    return mosaic;
}

// The mosaic moved by (rowShift, colShift) inside a larger plane; the new samples are filled
// with the nearest edge sample, so both mosaics hold the same scene where they overlap.
inline Plane Shifted(const Plane& mosaic, int rowShift, int colShift)
{
    Plane shifted(mosaic.rows() + rowShift, mosaic.cols() + colShift);
    for (int r = 0; r < shifted.rows(); ++r)
        for (int c = 0; c < shifted.cols(); ++c)
            shifted.at(r, c) = mosaic.at(r < rowShift ? 0 : r - rowShift, c < colShift ? 0 : c - colShift);
    return shifted;
}

inline CBereich_Offset Region(int firstRow, int firstCol, int lastRow, int lastCol, int bayerOffset)
{
    CBereich_Offset region;
    region.Init2(firstCol, firstRow, lastCol, lastRow, bayerOffset);
    return region;
}

// Three output planes with a region's geometry.
struct RgbPlanes {
    RgbPlanes(int rows, int cols, uint16_t fill = 0)
        : red(rows, cols, fill), green(rows, cols, fill), blue(rows, cols, fill)
    {}
    explicit RgbPlanes(const CBereich& region, uint16_t fill = 0)
        : RgbPlanes(region.lastRow - region.firstRow + 1, region.lastCol - region.firstCol + 1, fill)
    {}

    Plane red;
    Plane green;
    Plane blue;
};

// Peak signal-to-noise ratio in dB of the three planes against the scene over the rectangle
// [firstRow, lastRow] × [firstCol, lastCol] of the planes; plane (0, 0) is scene (rowOffset,
// colOffset).
inline double ColourPsnr(const RgbScene& scene, const RgbPlanes& planes, int firstRow, int firstCol, int lastRow,
                         int lastCol, int rowOffset, int colOffset, int maximum)
{
    double squares = 0.0;
    int64_t count = 0;
    for (int r = firstRow; r <= lastRow; ++r) {
        for (int c = firstCol; c <= lastCol; ++c) {
            for (auto [out, in] :
                 {std::pair{&planes.red, &scene.red}, {&planes.green, &scene.green}, {&planes.blue, &scene.blue}}) {
                const double d = double(out->at(r, c)) - double(in->at(r + rowOffset, c + colOffset));
                squares += d * d;
                ++count;
            }
        }
    }
    if (count == 0 || squares == 0.0)
        return INFINITY;
    return 10.0 * std::log10(double(maximum) * maximum / (squares / double(count)));
}

// One run of a member of the colour-tone line on the mosaic into the planes.
inline int Demosaic(BMFarbinterpolationD000& algorithm, CBereich_Offset region, Plane& mosaic, RgbPlanes& planes)
{
    return algorithm.Interpolate(&region, &mosaic.matrix, &planes.red.matrix, &planes.green.matrix,
                                 &planes.blue.matrix);
}

// A run over the whole scene seen through the filter of a Bayer offset; result takes the run's code.
inline RgbPlanes DemosaicScene(BMFarbinterpolationD000& algorithm, const RgbScene& scene, int& result,
                               int bayerOffset = 0)
{
    Plane mosaic = Mosaic(scene, bayerOffset);
    const CBereich_Offset region = Region(0, 0, scene.rows() - 1, scene.cols() - 1, bayerOffset);
    RgbPlanes planes(region);
    result = Demosaic(algorithm, region, mosaic, planes);
    return planes;
}

} // namespace demosaic_test

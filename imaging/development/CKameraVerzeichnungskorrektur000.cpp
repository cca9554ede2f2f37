/*
 * Corrects lens distortion by resampling, with the costly polynomial evaluated once per output
 * pixel and stored in four maps. SetParameter comes first, then InitKorrektur, then either
 * correction as often as images of that size arrive. mapReady links the steps: new parameters
 * clear it, a complete build sets it, and Usable refuses to run without it. Korrektur reads just
 * the index maps, while KorrekturMatrizen also blends in neighbours by the fraction maps.
 */
#include "imaging/development/CKameraVerzeichnungskorrektur000.h"

#include <cstdint>

#include "imaging/base/C3I2Matrizen.h"

namespace {

// The integer part clamped to the image and the fraction in 1/512; a position outside the
// image on this axis (or not a number) takes the border pixel with the fraction 256, which
// gives the pixel its full weight.
void Split(double position, int size, uint16_t& index, uint16_t& fraction)
{
    if (position >= 0 && position < size) {
        // Position 10.75 gives index 10 and fraction 384. The index fits 16 bits because
        // InitKorrektur limits both sides to 65536.
        const int whole = static_cast<int>(position);
        index = static_cast<uint16_t>(whole);
        fraction = static_cast<uint16_t>(static_cast<int>((position - whole) * 512));
        return;
    }
    index = static_cast<uint16_t>(position >= size ? size - 1 : 0);
    fraction = 256;
}

// The pixel itself weighs 1 − |2φ − 1| for the fraction φ; the rest goes to the neighbour on
// φ's side, or to the pixel itself at the border.
int Interpolate(int value, int fraction, int before, int after)
{
    // Fraction 384 gives weight 128, so a value of 1000 with 2000 after it yields 1500. The
    // weights add up to 256, which the shift divides out, and 65535 × 256 still fits an int.
    const int weight = fraction > 256 ? 512 - fraction : fraction;
    const int neighbour = fraction > 256 ? after : before;
    return (value * weight + (256 - weight) * neighbour) >> 8;
}

}  // namespace

CKameraVerzeichnungskorrektur000::~CKameraVerzeichnungskorrektur000()
{
    FreeMaps();
}

void CKameraVerzeichnungskorrektur000::FreeMaps()
{
    xMap.Clear();
    yMap.Clear();
    xFraction.Clear();
    yFraction.Clear();
}

// The pointer check comes before any change, so a refused call leaves the earlier parameters and
// map usable. The size is stored unchecked; InitKorrektur tests it.
int CKameraVerzeichnungskorrektur000::SetParameter(const double cameraMatrix[9], int modelNumber, const double* values,
                                                  int columns, int rows)
{
    if (cameraMatrix == nullptr || values == nullptr)
        return -1;
    for (int i = 0; i < 9; ++i)
        camera[i] = cameraMatrix[i];
    model = modelNumber;
    // The caller's array must hold five values for model 1 and four otherwise; the remaining
    // coefficients are zeroed so that none survive from an earlier model.
    const int count = modelNumber == 1 ? 5 : 4;
    for (int i = 0; i < 10; ++i)
        coefficients[i] = i < count ? values[i] : 0.0;
    width = columns;
    height = rows;
    mapReady = false;
    return 0;
}

// Returns 0 even when no map could be built; mapReady tells the outcome.
int CKameraVerzeichnungskorrektur000::InitKorrektur()
{
    mapReady = false;
    FreeMaps();
    // Column and row indices are stored in 16 bits, so 65536 is the largest side whose last index,
    // 65535, still fits.
    if (width <= 0 || height <= 0 || width > 65536 || height > 65536)
        return 0;
    int failed = xMap.Create(height, width);
    failed |= yMap.Create(height, width);
    failed |= xFraction.Create(height, width);
    failed |= yFraction.Create(height, width);
    // If one map fails, the others are released too, so no partial set stays behind.
    if (failed != 0) {
        FreeMaps();
        return 0;
    }
    const double fx = camera[0];
    const double cx = camera[2];
    const double fy = camera[4];
    const double cy = camera[5];
    const double k1 = coefficients[0];
    const double k2 = coefficients[1];
    // Without k3 the tangential coefficients move up one place in the array.
    const double k3 = model == 1 ? coefficients[2] : 0.0;
    const double p1 = model == 1 ? coefficients[3] : coefficients[2];
    const double p2 = model == 1 ? coefficients[4] : coefficients[3];
    // u and v are pixels of the corrected image. The distortion model runs forward from them to
    // the place in the distorted input, so it never has to be inverted and no output pixel is left
    // without a source.
    for (int v = 0; v < height; ++v) {
        const int64_t row = int64_t{v} * width;
        const double y = (v - cy) / fy;
        for (int u = 0; u < width; ++u) {
            const double x = (u - cx) / fx;
            const double r2 = x * x + y * y;
            // Nested form of 1 + k1·r² + k2·r⁴ + k3·r⁶. With x = 0.5, y = 0 and k1 = -0.2 alone it
            // is 0.95; for fx = 1000 and cx = 640, output column 1140 then reads near column 1115.
            const double radial = 1 + r2 * (k1 + r2 * (k2 + r2 * k3));
            const double xd = x * radial + 2 * p1 * x * y + p2 * (r2 + 2 * x * x);
            const double yd = y * radial + p1 * (r2 + 2 * y * y) + 2 * p2 * x * y;
            Split(fx * xd + cx, width, xMap.data[row + u], xFraction.data[row + u]);
            Split(fy * yd + cy, height, yMap.data[row + u], yFraction.data[row + u]);
        }
    }
    mapReady = true;
    return 0;
}

bool CKameraVerzeichnungskorrektur000::Usable(const C3I2Matrizen* input, const C3I2Matrizen* output) const
{
    // Planes must match the map exactly, as the corrections index them by the map's width without
    // further checks.
    const auto fits = [this](const C3I2Matrizen* planes) {
        return planes != nullptr && planes->rows == height && planes->cols == width && planes->plane1 != nullptr &&
               planes->plane2 != nullptr && planes->plane3 != nullptr;
    };
    return mapReady && xMap.rows == height && xMap.cols == width && fits(input) && fits(output);
}

// The output needs planes of its own: source pixels are read in map order, so a shared plane would
// supply pixels already replaced.
int CKameraVerzeichnungskorrektur000::Korrektur(const C3I2Matrizen* input, C3I2Matrizen* output)
{
    if (!Usable(input, output))
        return -1;
    const int64_t count = int64_t{width} * height;
    const uint16_t* xs = xMap.data;
    const uint16_t* ys = yMap.data;
    for (int64_t at = 0; at < count; ++at) {
        const int64_t source = int64_t{ys[at]} * width + xs[at];
        output->plane1[at] = input->plane1[source];
        output->plane2[at] = input->plane2[source];
        output->plane3[at] = input->plane3[source];
    }
    return 0;
}

int CKameraVerzeichnungskorrektur000::KorrekturMatrizen(const C3I2Matrizen* input, C3I2Matrizen* output)
{
    if (!Usable(input, output))
        return -1;
    const uint16_t* in[3] = {input->plane1, input->plane2, input->plane3};
    uint16_t* out[3] = {output->plane1, output->plane2, output->plane3};
    const int64_t w = width;
    for (int v = 0; v < height; ++v) {
        for (int u = 0; u < width; ++u) {
            const int64_t at = v * w + u;
            const int i = xMap.data[at];
            const int j = yMap.data[at];
            const int fx9 = xFraction.data[at];
            const int fy9 = yFraction.data[at];
            const int64_t source = j * w + i;
            // At an image edge the neighbour is the pixel itself, which keeps the reads inside the
            // plane and leaves the value unchanged.
            const int64_t left = i > 0 ? source - 1 : source;
            const int64_t right = i + 1 < width ? source + 1 : source;
            const int64_t up = j > 0 ? source - w : source;
            const int64_t down = j + 1 < height ? source + w : source;
            for (int p = 0; p < 3; ++p) {
                const uint16_t* plane = in[p];
                const int value = plane[source];
                const int horizontal = Interpolate(value, fx9, plane[left], plane[right]);
                const int vertical = Interpolate(value, fy9, plane[up], plane[down]);
                // Halving happens in int before the narrowing, since the sum of two 16-bit values
                // can exceed 16 bits; 1500 and 1200 give 1350.
                out[p][at] = static_cast<uint16_t>((vertical + horizontal) >> 1);
            }
        }
    }
    return 0;
}

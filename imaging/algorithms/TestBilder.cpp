/*
 * Draws flat, chequered, star-shaped and Gaussian patterns into a 16-bit plane. Each function
 * picks its parameters out of the shared int and double blocks and gives Draw a function of the
 * pixel position. Draw evaluates it row by row and converts the result through Sample, and a NaN
 * result leaves the pixel untouched. A missing image or plane draws nothing.
 */
#include "imaging/algorithms/TestBilder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "imaging/base/CI2Matrix.h"

namespace {

uint16_t Sample(double value) { return static_cast<uint16_t>(std::clamp(std::trunc(value), 0.0, 65535.0)); }

// value(x, y) for every pixel; a value that is not a number leaves the pixel.
template <typename Value>
void Draw(CI2Matrix* img, Value value)
{
    if (img == nullptr || img->data == nullptr)
        return;
    for (int y = 0; y < img->rows; ++y) {
        uint16_t* row = img->data + static_cast<std::size_t>(y) * static_cast<std::size_t>(img->cols);
        for (int x = 0; x < img->cols; ++x) {
            const double v = value(x, y);
            if (!std::isnan(v))
                row[x] = Sample(v);
        }
    }
}

// A sigma of 0 or below is taken as 1.
double Sigma(double sigma) { return sigma > 0 ? sigma : 1.0; }

}  // namespace

void TestBildFlaeche(CI2Matrix* img, const int* ints, const double*)
{
    Draw(img, [fill = ints[0]](int, int) { return static_cast<double>(fill); });
}

void TestBildSchachbrett(CI2Matrix* img, const int* ints, const double*)
{
    const int width = ints[1];
    const int height = ints[2];
    // Besides skipping empty cells, this keeps the divisions below from dividing by zero.
    if (width < 1 || height < 1)
        return;
    // The parity of the cell indices picks the value: with cells 8 wide and 4 high, x = 9, y = 3
    // gives 1 + 0, which is odd, so int 4.
    Draw(img, [&](int x, int y) { return static_cast<double>((x / width + y / height) % 2 == 0 ? ints[3] : ints[4]); });
}

void TestBildSiemensStern(CI2Matrix* img, const int* ints, const double* doubles)
{
    // Draw has its own null test, but the image size is read before Draw is reached.
    if (img == nullptr)
        return;
    const double n = ints[5];
    const double fx = ints[6] < 0 ? img->cols / 2 : ints[6];
    const double fy = ints[7] < 0 ? img->rows / 2 : ints[7];
    const double columns = img->cols;
    const double rows = img->rows;
    double outer = doubles[1];
    if (outer < 0) {
        // A negative outer radius becomes the distance to the nearest border, and 0 becomes the
        // distance to the farthest corner.
        outer = std::min({fx, fy, columns - fx, rows - fy});
    } else if (outer == 0) {
        outer = std::max({std::hypot(fx, fy), std::hypot(columns - fx, fy), std::hypot(fx, rows - fy),
                          std::hypot(columns - fx, rows - fy)});
    }
    const double v = doubles[0];
    // At radius n / 2π the circumference is n samples, one per period: 36 periods give about 5.73.
    // Below -1 that radius is divided by -v, so -2 gives about 2.86. From -1 up to 0 the value
    // stays negative and no inner disc appears.
    const double inner = v == 0 ? n / (2 * std::numbers::pi) : v < -1 ? -n / v / (2 * std::numbers::pi) : v;
    const double lo = doubles[2];
    const double hi = doubles[3];
    const double phase = doubles[4];
    Draw(img, [&](int x, int y) {
        const double dx = x - fx;
        // Rows grow downwards, so dy is flipped to make angles run counterclockwise on the screen.
        const double dy = fy - y;
        const double rho = std::hypot(dx, dy);
        if (rho >= outer)
            return std::nan("");
        const double phi = std::atan2(dy, dx);
        // The cosine term runs from 0 to 2, so half the span times it stays between lo and hi. The
        // phase is in radians.
        if (inner < rho)
            return lo + (hi - lo) / 2 * (1 + std::cos(phase + n * phi));
        // Upper right and lower left quadrants get lo, the other two hi; the centre has angle 0
        // and gets lo.
        const bool low = (phi >= 0 && phi <= std::numbers::pi / 2) || phi <= -std::numbers::pi / 2;
        return low ? lo : hi;
    });
}

void TestBildGauss(CI2Matrix* img, const int*, const double* doubles)
{
    const double amplitude = doubles[5];
    const double cx = doubles[6];
    const double cy = doubles[7];
    const double sigma = Sigma(doubles[8]);
    Draw(img, [&](int x, int y) {
        const double dx = x - cx;
        const double dy = y - cy;
        // One sigma from the centre the factor is exp(-0.5), so an amplitude of 1000 is stored as
        // 606.
        return amplitude * std::exp(-(dx * dx + dy * dy) / (2 * sigma * sigma));
    });
}

void TestBildGaussElliptisch(CI2Matrix* img, const int*, const double* doubles)
{
    const double amplitude = doubles[5];
    const double cx = doubles[6];
    const double cy = doubles[7];
    const double s1 = Sigma(doubles[9]);
    const double s2 = Sigma(doubles[10]);
    const double theta = doubles[11] * std::numbers::pi / 180;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    const double a = c * c / (2 * s1 * s1) + s * s / (2 * s2 * s2);
    const double b = s * s / (2 * s1 * s1) + c * c / (2 * s2 * s2);
    // The sign puts the s1 axis along (c, -s), so with y pointing down positive angles turn
    // counterclockwise on the screen. At 90 degrees a depends on s2 alone and b on s1 alone, up to
    // rounding.
    const double cross = 2 * s * c * (1 / (2 * s2 * s2) - 1 / (2 * s1 * s1));
    Draw(img, [&](int x, int y) {
        const double dx = x - cx;
        const double dy = y - cy;
        return amplitude * std::exp(-(dx * dx * a + dy * dy * b + dx * dy * cross));
    });
}

#include "imaging/colour/RGBTestbild.h"

#include <algorithm>
#include <cstdint>

#include "imaging/base/CI2Matrix.h"
#include "imaging/colour/FarbTripelVektor.h"

namespace {

constexpr int kLargestSample = 65535;

uint16_t Sample(double v)
{
    if (!(v > 0))
        return 0;
    return v >= kLargestSample ? kLargestSample : static_cast<uint16_t>(v);
}

struct Planes {
    CI2Matrix* p[3];

    // All three present with the given shape.
    bool Shaped(int rows, int cols) const
    {
        for (CI2Matrix* m : p)
            if (m == nullptr || m->data == nullptr || m->rows != rows || m->cols != cols)
                return false;
        return rows > 0 && cols > 0;
    }
    int Side() const { return p[0] != nullptr ? p[0]->cols : 0; }
    void Put(int i, int j, const long (&v)[3]) const
    {
        for (int c = 0; c < 3; ++c)
            p[c]->data[static_cast<long>(i) * p[c]->cols + j] = Sample(static_cast<double>(v[c]));
    }
    void Put(int i, int j, const double (&v)[3]) const
    {
        for (int c = 0; c < 3; ++c)
            p[c]->data[static_cast<long>(i) * p[c]->cols + j] = Sample(v[c]);
    }
};

// The ramp patterns in units of b, for n × n.
using Pattern = void (*)(int n, int i, int j, long (&v)[3]);

void Ramp0(int n, int i, int j, long (&v)[3])
{
    v[0] = j;
    v[1] = n - 1 - i;
    v[2] = (n - 1) / 2 + (i - j + 1) / 2;
}

void Ramp1(int n, int i, int j, long (&v)[3])
{
    v[0] = j;
    v[1] = n - 1 - i;
    v[2] = std::min(i, n - 1 - j);
}

void Ramp2(int n, int i, int j, long (&v)[3])
{
    v[0] = j;
    v[1] = std::min(i, n - 1 - j);
    v[2] = n - 1 - i;
}

void Ramp3(int n, int i, int j, long (&v)[3])
{
    v[0] = std::min(i, n - 1 - j);
    v[1] = n - 1 - i;
    v[2] = j;
}

void Paint(const Planes& planes, int top, int left, int n, Pattern pattern, bool flipRows, bool flipCols, int a, int b)
{
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            long v[3];
            pattern(n, flipRows ? n - 1 - i : i, flipCols ? n - 1 - j : j, v);
            for (long& x : v)
                x = a + static_cast<long>(b) * x;
            planes.Put(top + i, left + j, v);
        }
}

int Ramps(CI2Matrix* R, CI2Matrix* G, CI2Matrix* B, int a, int b, Pattern pattern)
{
    const Planes planes{{R, G, B}};
    const int n = planes.Side();
    if (!planes.Shaped(n, n))
        return -1;
    Paint(planes, 0, 0, n, pattern, false, false, a, b);
    return 1;
}

// The triangle on the upper n rows; black above the diagonal when half is set.
void Triangle(const Planes& planes, int n, int a, bool half)
{
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const double c = (1.0 + std::min(i, j)) / (n + 1);
            const double d = static_cast<double>(n - std::max(i, j)) / (n + 1);
            const double v[3] = {a * c, a * d, a * (1 - c - d)};
            const double black[3] = {0, 0, 0};
            planes.Put(i, j, half && i < j ? black : v);
        }
}

// The chromaticity of t (all 0 for a sum of 0).
void Chromaticity(const FarbTripel& t, double (&chroma)[3])
{
    const double sum = t.first + t.second + t.third;
    chroma[0] = sum != 0 ? t.first / sum : 0;
    chroma[1] = sum != 0 ? t.second / sum : 0;
    chroma[2] = sum != 0 ? t.third / sum : 0;
}

// Marks of (2 half) × (2 half) pixels for every entry of v, cut to the upper n × n area.
void Marks(const Planes& planes, int n, FarbTripelVektor& v, int a, int half)
{
    for (int k = 0; k < v.GetCount(); ++k) {
        double chroma[3];
        Chromaticity(v[k], chroma);
        int row = static_cast<int>((static_cast<double>(n) / (n + 1) - chroma[1]) * (n + 1));
        int column = static_cast<int>(chroma[0] * (n + 1) - 1);
        if (column < row)
            std::swap(row, column);
        const double colour[3] = {a * chroma[0], a * chroma[1], a * chroma[2]};
        for (int i = std::max(row - half, 0); i < std::min(row + half, n); ++i)
            for (int j = std::max(column - half, 0); j < std::min(column + half, n); ++j)
                planes.Put(i, j, colour);
    }
}

} // namespace

int CreateRGBTestbild(CI2Matrix* R, CI2Matrix* G, CI2Matrix* B, int a, int b)
{
    return Ramps(R, G, B, a, b, Ramp0);
}

int CreateRGBTestbild1(CI2Matrix* R, CI2Matrix* G, CI2Matrix* B, int a, int b)
{
    return Ramps(R, G, B, a, b, Ramp1);
}

int CreateRGBTestbild2(CI2Matrix* R, CI2Matrix* G, CI2Matrix* B, int a, int b)
{
    return Ramps(R, G, B, a, b, Ramp2);
}

int CreateRGBTestbild3(CI2Matrix* R, CI2Matrix* G, CI2Matrix* B, int a, int b)
{
    return Ramps(R, G, B, a, b, Ramp3);
}

int CreateRGBTestbild4(CI2Matrix* R, CI2Matrix* G, CI2Matrix* B, int a, int b)
{
    const Planes planes{{R, G, B}};
    const int n = planes.Side();
    if (!planes.Shaped(n, n))
        return -1;
    const int m = n / 2;
    Paint(planes, 0, 0, m, Ramp0, true, true, a, b);
    Paint(planes, 0, m, m, Ramp1, true, false, a, b);
    Paint(planes, m, 0, m, Ramp2, true, true, a, b);
    Paint(planes, m, m, m, Ramp3, false, false, a, b);
    return 1;
}

int Create_rgb_Testbild(CI2Matrix* R, CI2Matrix* G, CI2Matrix* B, int a)
{
    const Planes planes{{R, G, B}};
    const int n = planes.Side();
    if (!planes.Shaped(n, n))
        return -1;
    Triangle(planes, n, a, false);
    return 1;
}

int Create_rgb_Testbild(FarbTripelVektor* v, CI2Matrix* R, CI2Matrix* G, CI2Matrix* B, int a)
{
    const Planes planes{{R, G, B}};
    const int n = planes.Side();
    if (v == nullptr || !planes.Shaped(n, n))
        return -1;
    Triangle(planes, n, a, true);
    Marks(planes, n, *v, a, 4);
    return 1;
}

int Create_rgb_Testbild(FarbTripelVektor* v, CI2Matrix* R, CI2Matrix* G, CI2Matrix* B, int a, int s, int barRows,
                        int barMax)
{
    return Create_rgb_Testbild(v, 113, R, G, B, a, s, barRows, barMax);
}

int Create_rgb_Testbild(FarbTripelVektor* v, int whiteIndex, CI2Matrix* R, CI2Matrix* G, CI2Matrix* B, int a, int s,
                        int barRows, int barMax)
{
    const Planes planes{{R, G, B}};
    const int n = planes.Side();
    if (v == nullptr || barRows < 0 || !planes.Shaped(n + barRows, n))
        return -1;
    Triangle(planes, n, a, true);
    Marks(planes, n, *v, a, s);
    double chroma[3];
    Chromaticity((*v)[whiteIndex], chroma);
    const double largest = std::max({chroma[0], chroma[1], chroma[2]});
    for (int i = n; i < n + barRows; ++i)
        for (int x = 0; x < n; ++x) {
            double ramp[3] = {0, 0, 0};
            for (int c = 0; c < 3; ++c)
                if (largest > 0)
                    ramp[c] = static_cast<int>(barMax * chroma[c] * x / (largest * n));
            planes.Put(i, x, ramp);
        }
    return 1;
}

#pragma once
// Synthetic colour charts for the fit tests: sensor triples from a fixed pseudo-random sequence
// and references that are a known linear image of them, optionally with noise, and a plain
// double-precision solver to compare the fits' coefficients with.
#include <cmath>
#include <random>
#include <vector>

#include "imaging/base/DMatrix.h"
#include "imaging/colour/FarbTripelVektor.h"

namespace chart_fixture {

// A camera-like map from sensor RGB to XYZ.
inline constexpr double kMap[3][3] = {{0.41, 0.36, 0.18}, {0.21, 0.72, 0.07}, {0.02, 0.12, 0.95}};

struct Chart {
    explicit Chart(int patches, double noise = 0, unsigned seed = 7, const double (&map)[3][3] = kMap)
        : S(patches), T(patches)
    {
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> sample(0.03, 1.0);
        std::normal_distribution<double> error(0, noise > 0 ? noise : 1);
        for (int k = 0; k < patches; ++k) {
            const double rgb[3] = {sample(random), sample(random), sample(random)};
            double xyz[3];
            for (int c = 0; c < 3; ++c) {
                xyz[c] = map[c][0] * rgb[0] + map[c][1] * rgb[1] + map[c][2] * rgb[2];
                if (noise > 0)
                    xyz[c] += error(random);
            }
            S.AddRGB(rgb[0], rgb[1], rgb[2]);
            T.AddXYZ(xyz[0], xyz[1], xyz[2]);
        }
    }

    Sensor_RGBVektor S;
    CIE_XYZVektor T;
};

inline double At(const DMatrix& m, int r, int c)
{
    return m.data[r * m.cols + c];
}

// The solution of A x = b by Gaussian elimination with partial pivoting in long double.
inline std::vector<double> Solve(std::vector<std::vector<long double>> a, std::vector<long double> b)
{
    const int n = static_cast<int>(b.size());
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        for (int r = col + 1; r < n; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col]))
                pivot = r;
        std::swap(a[col], a[pivot]);
        std::swap(b[col], b[pivot]);
        for (int r = col + 1; r < n; ++r) {
            const long double f = a[r][col] / a[col][col];
            for (int c = col; c < n; ++c)
                a[r][c] -= f * a[col][c];
            b[r] -= f * b[col];
        }
    }
    std::vector<double> x(n);
    for (int r = n - 1; r >= 0; --r) {
        long double s = b[r];
        for (int c = r + 1; c < n; ++c)
            s -= a[r][c] * x[c];
        x[r] = static_cast<double>(s / a[r][r]);
    }
    return x;
}

// Weighted least squares: the coefficients a minimising Σ w_k (a · e_k − t_k)².
inline std::vector<double> WeightedFit(const std::vector<std::vector<double>>& terms,
                                       const std::vector<double>& targets, const std::vector<double>& weights)
{
    const int n = static_cast<int>(terms.front().size());
    std::vector<std::vector<long double>> a(n, std::vector<long double>(n, 0));
    std::vector<long double> b(n, 0);
    for (std::size_t k = 0; k < terms.size(); ++k)
        for (int i = 0; i < n; ++i) {
            b[i] += static_cast<long double>(weights[k]) * targets[k] * terms[k][i];
            for (int j = 0; j < n; ++j)
                a[i][j] += static_cast<long double>(weights[k]) * terms[k][i] * terms[k][j];
        }
    return Solve(a, b);
}

} // namespace chart_fixture

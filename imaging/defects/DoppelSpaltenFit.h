#pragma once
// The joint fit of the two unknowns of a double column along one line and its two quality forms,
// shared by the raw and the colour-plane double-column corrections. The line is s(-2) .. s(3)
// with s(0), s(1) the unknowns; the other colour of the line is scaled by the left and right
// ratios (1 for one colour).
#include <algorithm>
#include <cmath>

namespace gravimund::defects {

// Whether the pair at column x (its left column) over rows y0 .. y1 keeps border samples to every
// edge; the rows are then cut to the rows that do.
inline bool PaarImBild(int x, int& y0, int& y1, int rows, int columns, int border)
{
    if (x < border || x >= columns - border - 1 || y1 < border || y0 >= rows - border - 1)
        return false;
    y0 = std::max(y0, border);
    y1 = std::min(y1, rows - border - 1);
    return true;
}

struct DoppelSpaltenSchaetzung {
    double first;
    double second;  // 0 when the right ratio is 0 (undefined)
};

// Minimises the second differences at -1 .. 2 plus lambda times the first differences of the
// scaled line, from P(-2), P(-1), P(2) and P(3).
inline DoppelSpaltenSchaetzung DoppelSpaltenAnpassung(double m2, double m1, double p2, double p3, double left,
                                                      double right, double lambda)
{
    const double f = 6.0 + 2.0 * lambda;
    const double A = 4.0 * left * m1 - (1.0 - lambda) * (m2 + p2);
    const double B = 4.0 * p2 - (1.0 - lambda) * (left * m1 + right * p3);
    const double det = f * f - 16.0;
    return {(f * A + 4.0 * B) / det, right == 0.0 ? 0.0 : (4.0 * A + f * B) / (right * det)};
}

// The largest first plus second difference over the four inner positions, at least 1.
inline double GroessteRauheit(const double s[6])
{
    double largest = 0.0;
    for (int k = 1; k <= 4; ++k)
        largest = std::max(largest, std::abs(s[k - 1] - s[k + 1]) + std::abs(s[k - 1] - 2.0 * s[k] + s[k + 1]));
    return largest < 1.0 ? 1.0 : largest;
}

// The minimised sum itself: lambda times the squared first plus the squared second differences,
// at least 1.
inline double Glattheitssumme(const double s[6], double lambda)
{
    double firstDifferences = 0.0;
    double secondDifferences = 0.0;
    for (int k = 1; k <= 4; ++k) {
        const double d1 = s[k - 1] - s[k + 1];
        const double d2 = s[k - 1] - 2.0 * s[k] + s[k + 1];
        firstDifferences += d1 * d1;
        secondDifferences += d2 * d2;
    }
    const double sum = lambda * firstDifferences + secondDifferences;
    return sum < 1.0 ? 1.0 : sum;
}

}  // namespace gravimund::defects

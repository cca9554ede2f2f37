#include "app/util/Geometry.h"

#include <algorithm>
#include <cmath>

void InvertMatrix3x3(double determinant, std::span<const double, 9> m, std::span<double, 9> out)
{
    if (!(determinant > 1e-6)) {
        static constexpr double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        std::copy(std::begin(kIdentity), std::end(kIdentity), out.begin());
        return;
    }
    const double adjugate[9] = {
        m[4] * m[8] - m[5] * m[7], m[2] * m[7] - m[1] * m[8], m[1] * m[5] - m[2] * m[4],
        m[5] * m[6] - m[3] * m[8], m[0] * m[8] - m[2] * m[6], m[2] * m[3] - m[0] * m[5],
        m[3] * m[7] - m[4] * m[6], m[1] * m[6] - m[0] * m[7], m[0] * m[4] - m[1] * m[3],
    };
    for (int i = 0; i < 9; ++i) {
        out[i] = adjugate[i] / determinant;
    }
}

void RotatePoint(double angle, double length, RotPoint point, RotPoint centre, RotPointInt& out)
{
    double dx = point.x - centre.x;
    double dy = point.y - centre.y;
    const double distance = std::hypot(dx, dy);
    if (distance < 1e-10) {
        dx = 0;
        dy = 0;
    } else {
        dx *= length / distance;
        dy *= length / distance;
    }
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    out.x = static_cast<int>(std::lround(centre.x + dx * c - dy * s));
    out.y = static_cast<int>(std::lround(centre.y + dx * s + dy * c));
}

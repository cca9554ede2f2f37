#include "app/util/C42Curve.h"

#include "app/util/C42Lut.h"
#include "app/util/ErrorTable.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>
#include <vector>

namespace {

double Clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

} // namespace

bool C42Curve::Init(int type, int count)
{
    if (type == type_ && count == count_ && xs_ && ys_) {
        return true;
    }
    if (count < 1) {
        return false;
    }
    xs_.reset();
    ys_.reset();
    second_.reset();
    try {
        xs_.reset(new double[static_cast<std::size_t>(count)]());
        ys_.reset(new double[static_cast<std::size_t>(count)]());
    } catch (const std::bad_alloc&) {
        ReportErrorText8(24, "('C42Curve::Init()')");
        Free();
        return false;
    }
    type_ = type;
    count_ = count;
    valid_ = true;
    return true;
}

void C42Curve::SetPoint(int i, double x, double y)
{
    if (valid_ && i >= 0 && i < count_) {
        xs_[i] = x;
        ys_[i] = y;
    }
}

void C42Curve::Free()
{
    xs_.reset();
    ys_.reset();
    second_.reset();
    type_ = kNone;
    count_ = 0;
    valid_ = false;
}

double C42Curve::LineAt(int i, int j, double x) const
{
    const double dx = xs_[j] - xs_[i];
    if (dx == 0) {
        return Clamp01(ys_[j]);
    }
    return Clamp01(ys_[i] + (x - xs_[i]) * (ys_[j] - ys_[i]) / dx);
}

double C42Curve::Eval(double a) const
{
    if (!valid_) {
        return -1;
    }
    const int n = count_;
    for (int i = 0; i + 1 < n; ++i) {
        if (xs_[i] <= a && a <= xs_[i + 1]) {
            if (type_ == kLinear) {
                const double width = xs_[i + 1] - xs_[i];
                // A vertical step has no slope: its value is where it ends.
                if (width == 0) {
                    return ys_[i + 1];
                }
                return ((a - xs_[i]) * ys_[i + 1] - (a - xs_[i + 1]) * ys_[i]) / width;
            }
            if (type_ == kSpline) {
                return Clamp01(EvalSpline(a, i, i + 1));
            }
            return -1;
        }
    }
    const bool flatEnds = endMode_ == 2 || type_ != kLinear;
    if (a > xs_[n - 1]) {
        return (flatEnds || n < 2) ? 1.0 : LineAt(n - 2, n - 1, a);
    }
    if (a < xs_[0]) {
        return (flatEnds || n < 2) ? 0.0 : LineAt(0, 1, a);
    }
    return -1;
}

void C42Curve::PrepareSpline()
{
    if (type_ != kSpline || count_ <= 0 || !valid_) {
        return;
    }
    const int n = count_;
    second_.reset(new double[static_cast<std::size_t>(n)]());
    std::vector<double> u(static_cast<std::size_t>(n), 0.0);
    second_[0] = 0;
    second_[n - 1] = 0;
    for (int i = 1; i + 1 < n; ++i) {
        const double sig = (xs_[i] - xs_[i - 1]) / (xs_[i + 1] - xs_[i - 1]);
        const double p = sig * second_[i - 1] + 2;
        second_[i] = (sig - 1) / p;
        u[i] = (6 * ((ys_[i + 1] - ys_[i]) / (xs_[i + 1] - xs_[i]) - (ys_[i] - ys_[i - 1]) / (xs_[i] - xs_[i - 1]))
                       / (xs_[i + 1] - xs_[i - 1])
                   - sig * u[i - 1])
               / p;
    }
    for (int k = n - 2; k >= 0; --k) {
        second_[k] = second_[k] * second_[k + 1] + u[k];
    }
}

double C42Curve::EvalSpline(double x, int lo, int hi) const
{
    const double h = xs_[hi] - xs_[lo];
    if (h == 0) {
        return 0;
    }
    const double a = (xs_[hi] - x) / h;
    const double b = (x - xs_[lo]) / h;
    const double slo = second_ ? second_[lo] : 0.0;
    const double shi = second_ ? second_[hi] : 0.0;
    return a * ys_[lo] + b * ys_[hi] + ((a * a * a - a) * slo + (b * b * b - b) * shi) * h * h / 6;
}

void C42Curve::SetPoints(int type, std::initializer_list<Point> points)
{
    if (!Init(type, static_cast<int>(points.size()))) {
        return;
    }
    int i = 0;
    for (const Point& point : points) {
        SetPoint(i++, point.x, point.y);
    }
    PrepareSpline();
}

void C42Curve::SetWindowPoints(double p0, double p1, double p2, double p3)
{
    if (p0 != 0 && p1 != 0 && p1 != 1) {
        if (p1 > p3) {
            SetPoints(kLinear, {{0, 1}, {1, 1}, {1, 0}});
        } else {
            SetPoints(kLinear, {{0, 0}, {0, 1}, {1, 1}});
        }
    } else if (p0 != 0 && p1 == 1) {
        if (p3 == 1) {
            SetPoints(kLinear, {{0, 1}, {1, 1}});
        } else if (p2 < 1) {
            SetPoints(kLinear, {{0, 1}, {p0, 1}, {p2, p3}, {1, 0}});
        } else {
            SetPoints(kLinear, {{0, 1}, {p0, 1}, {p2, p3}});
        }
    } else if (p0 != 0) { // p1 == 0
        if (p3 == 0) {
            SetPoints(kLinear, {{0, 0}, {1, 0}});
        } else if (p2 < 1) {
            SetPoints(kLinear, {{0, 0}, {p0, 0}, {p2, p3}, {1, 1}});
        } else {
            SetPoints(kLinear, {{0, 0}, {p0, 0}, {p2, p3}});
        }
    } else if (p2 == 0) {
        if (p1 < p3) {
            SetPoints(kLinear, {{0, 1}, {1, 1}});
        } else {
            SetPoints(kLinear, {{0, 0}, {1, 0}});
        }
    } else if (p2 < 1) {
        SetPoints(kLinear, {{0, p1}, {p2, p3}, {1, p3 != 0 ? 1.0 : 0.0}});
    } else {
        SetPoints(kLinear, {{0, p1}, {p2, p3}});
    }
}

void C42Curve::SetLinePoints(double s, double o)
{
    if (s == 0) {
        // A flat line is a constant table of its offset.
        const double level = Clamp01(o);
        SetPoints(kLinear, {{0, level}, {1, level}});
        return;
    }
    const double xTop = (1 - o) / s;
    const double xBottom = -o / s;
    if (s > 0 && xTop > 0 && xBottom < 1) {
        if (xBottom <= 0) {
            if (xTop >= 1) {
                SetPoints(kLinear, {{0, o}, {1, s + o}});
            } else {
                SetPoints(kLinear, {{0, o}, {xTop, 1}, {1, 1}});
            }
        } else if (xTop >= 1) {
            SetPoints(kLinear, {{0, 0}, {xBottom, 0}, {1, s + o}});
        } else {
            SetPoints(kLinear, {{0, 0}, {xBottom, 0}, {xTop, 1}, {1, 1}});
        }
        return;
    }
    if (s < 0 && xBottom > 0 && xTop < 1) {
        if (xTop <= 0) {
            if (xBottom >= 1) {
                SetPoints(kLinear, {{0, o}, {1, s + o}});
            } else {
                SetPoints(kLinear, {{0, o}, {xBottom, 0}, {1, 0}});
            }
        } else if (xBottom >= 1) {
            SetPoints(kLinear, {{0, 1}, {xTop, 1}, {1, s + o}});
        } else {
            SetPoints(kLinear, {{0, 1}, {xTop, 1}, {xBottom, 0}, {1, 0}});
        }
        return;
    }
    // The line misses the unit square: it lies wholly above or below it there.
    const double level = (o + std::max(s, 0.0) > 1 || o >= 1) ? 1.0 : 0.0;
    SetPoints(kLinear, {{0, level}, {1, level}});
}

void C42Curve::SetGammaPoints(double a, double d2, int n)
{
    if (!Init(kLinear, n)) {
        return;
    }
    int model = 6;
    for (int m = 2; m <= 5; ++m) {
        if (d2 > m - 0.1 && d2 < m + 0.1) {
            model = m;
        }
    }
    endMode_ = model;
    const double riseOrFall = a < 0 ? 1 / (a + 1) : 1 - a;
    for (int i = 0; i < n; ++i) {
        double x = UnitPosition(i, n);
        double y = 0;
        if (model == 2) {
            x = static_cast<double>(i) / n;
            y = std::pow(x, riseOrFall);
        } else if (model == 3) {
            y = std::pow(x, riseOrFall);
            if (a > 0) {
                y = std::min(y, x * std::max(std::pow(2.0, 10 * a) / 10, 12.0));
            }
            y = Clamp01(y);
        } else if (model == 4) {
            const double b = a < 0 ? a + 1 : 1 - a;
            y = Clamp01(a > 0 ? std::pow(x, b) : 1 - std::pow(1 - x, b));
        } else {
            const double base = riseOrFall > 1 ? 0.1 : 0.1 * riseOrFall;
            const double low = std::pow(base, riseOrFall);
            y = Clamp01((std::pow(x + base, riseOrFall) - low) / (std::pow(1 + base, riseOrFall) - low));
        }
        SetPoint(i, x, y);
    }
    if ((model == 4 && n >= 3) || (model == 6 && n > 2)) {
        const double first = LineAt(1, 2, 0);
        const double last = LineAt(n - 3, n - 2, 1);
        SetPoint(0, 0, first);
        SetPoint(n - 1, 1, last);
    }
}

void C42Curve::SetContrastPoints(double d1)
{
    // The curve always holds its two 128-point segments, whatever the table's length.
    constexpr int kSegment = 128;
    if (!Init(kLinear, 2 * kSegment)) {
        return;
    }
    const float angle = (static_cast<float>(d1) + 1.0f) * std::numbers::pi_v<float> / 4.0f;
    const float t1 = std::tan(std::numbers::pi_v<float> / 2.0f - angle);
    const float t2 = std::tan(angle);
    auto segment = [this](int first, float x0, float y0, float x1, float y1, float s0, float s1) {
        const float c1 = y0 + s0 * (x1 - x0) / 3.0f;
        const float c2 = y1 - s1 * (x1 - x0) / 3.0f;
        for (int j = 0; j < kSegment; ++j) {
            const float v = static_cast<float>(j) / static_cast<float>(kSegment - 1);
            const float w = 1.0f - v;
            const float x = x0 + v * (x1 - x0);
            const float y = w * w * w * y0 + 3.0f * w * w * v * c1 + 3.0f * w * v * v * c2 + v * v * v * y1;
            SetPoint(first + j, x, std::clamp(y, 0.0f, 1.0f));
        }
    };
    segment(0, 0.0f, 0.0f, 0.5f, 0.5f, t1, t2);
    segment(kSegment, 0.5f, 0.5f, 1.0f, 1.0f, t2, t1);
}

void C42Curve::SetLut(const C42Lut& lut)
{
    Free();
    const int n = lut.GetCount();
    switch (lut.GetType()) {
    case C42Lut::kIdentity:
        SetPoints(kLinear, {{0, 0}, {1, 1}});
        break;
    case C42Lut::kTable: {
        const std::uint16_t* table = lut.GetEntries();
        if (!lut.IsTableValid() || table == nullptr || !Init(kLinear, n)) {
            Free();
            break;
        }
        for (int i = 0; i < n; ++i) {
            SetPoint(i, UnitPosition(i, n), UnitPosition(table[i], lut.GetLevels()));
        }
        break;
    }
    case C42Lut::kWindow:
        SetWindowPoints(lut.GetP(0), lut.GetP(1), lut.GetP(2), lut.GetP(3));
        break;
    case C42Lut::kLine:
        SetLinePoints(lut.GetD1(), lut.GetD2());
        break;
    case C42Lut::kGamma:
        SetGammaPoints(lut.GetD1(), lut.GetD2(), n);
        break;
    case C42Lut::kContrast:
        SetContrastPoints(lut.GetD1());
        break;
    case C42Lut::kBrightness:
        SetPoints(kSpline, {{0, 0}, {0.5, (lut.GetD1() + 1) / 2}, {1, 1}});
        break;
    default:
        ReportErrorText8(3, "('C42Curve::SetLut()': type of LUT not supported)");
        break;
    }
}

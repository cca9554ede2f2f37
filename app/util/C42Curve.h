#pragma once

#include <initializer_list>
#include <memory>

class C42Lut;

// i / (n - 1), the position of entry i of n on [0, 1]; 0 for a single entry.
inline double UnitPosition(double i, int n)
{
    return n > 1 ? i / (n - 1) : 0.0;
}

// A transfer curve on the unit square: points (x, y), evaluated piecewise linearly or as a
// natural cubic spline. Out-of-range arguments follow the end mode.
class C42Curve {
public:
    enum Type : int { kNone = 0, kLinear = 1, kSpline = 2 };

    // Keeps the arrays when type and count are unchanged; reports error 24 when they cannot be
    // allocated (and the curve is then freed).
    bool Init(int type, int count);
    void SetPoint(int i, double x, double y);
    // -1 for a curve without points.
    double Eval(double a) const;
    // Builds the curve that a table of `lut`'s type and parameters describes.
    void SetLut(const C42Lut& lut);
    // Second derivatives of the natural spline (second derivative 0 at both ends).
    void PrepareSpline();
    double EvalSpline(double x, int lo, int hi) const;
    void Free();

    int GetType() const { return type_; }
    int GetCount() const { return count_; }
    bool IsValid() const { return valid_; }
    int GetEndMode() const { return endMode_; }
    void SetEndMode(int mode) { endMode_ = mode; }
    double GetX(int i) const { return xs_[i]; }
    double GetY(int i) const { return ys_[i]; }

private:
    struct Point {
        double x;
        double y;
    };
    // Init(type, number of points) and the points; PrepareSpline after.
    void SetPoints(int type, std::initializer_list<Point> points);
    void SetLinePoints(double slope, double offset);
    void SetWindowPoints(double p0, double p1, double p2, double p3);
    void SetGammaPoints(double a, double model, int n);
    void SetContrastPoints(double d1);
    // The straight line through points i and j at x, clamped to [0, 1].
    double LineAt(int i, int j, double x) const;

    int type_ = kNone;
    int count_ = 0;
    std::unique_ptr<double[]> xs_;
    std::unique_ptr<double[]> ys_;
    std::unique_ptr<double[]> second_;
    bool valid_ = false;
    int endMode_ = 2;
};

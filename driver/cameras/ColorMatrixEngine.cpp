/*
 * Derives a final colour matrix and its inverse from a chosen source matrix, a balance and a
 * saturation. The setters only store their parameters; the balanced and final matrices change when
 * Select or UpdateSelection runs afterwards. Compute must precede Finish, because Finish works on
 * the balanced matrix that Compute left behind. A singular matrix clears its validity flag and
 * leaves the old inverse in place, so the flag must be read first.
 */
#include "driver/cameras/ColorMatrixEngine.h"

#include "driver/cameras/MatrixMath.h"

#include <cmath>

namespace vyk::driver {

namespace {

// RGB to XYZ and its inverse as stored.
constexpr ColorMatrix kRgbToXyz{0.485107, 0.348884, 0.130221, 0.250127, 0.6978, 0.052083, 0.022741, 0.116288, 0.685875};
// The stored values are rounded, so a balance with all factors at 1 reproduces the source closely
// but not bit for bit.
constexpr ColorMatrix kXyzToRgb{2.755098, -1.306853, -0.423846, -0.99332, 1.922614,
                                0.042595, 0.077068,  -0.282645, 1.464822};

constexpr double kTolerance = 1e-6;

DMatrixRef ref(ColorMatrix& m)
{
    return {m.data(), 3, 3};
}
// DMatrixRef holds a mutable pointer, hence the cast; this overload serves input operands only.
DMatrixRef ref(const ColorMatrix& m)
{
    return {const_cast<double*>(m.data()), 3, 3};
}

ColorMatrix product(const ColorMatrix& a, const ColorMatrix& b)
{
    ColorMatrix out{};
    MultiplyMatrix(ref(out), ref(a), ref(b));
    return out;
}

// The inverse into `out` only when the matrix is regular.
bool invert(const ColorMatrix& in, ColorMatrix& out)
{
    ColorMatrix inverse{};
    if (InvertMatrix(ref(inverse), ref(in)) != 0) {
        return false;
    }
    out = inverse;
    return true;
}

bool validIndex(int32_t index)
{
    return index >= 0 && index <= ColorMatrixEngine::kIdentitySource;
}

}  // namespace

ColorMatrixEngine::ColorMatrixEngine()
{
    sources_.fill(kIdentityMatrix);
}

void ColorMatrixEngine::SetSource(int32_t index, const ColorMatrix& matrix)
{
    if (validIndex(index)) {
        sources_[static_cast<size_t>(index)] = matrix;
    }
}

// Read from the right: the source's result goes to XYZ, is scaled by D and returns to RGB.
// Normalising divides by y, which leaves Y unscaled: factors 3, 3, 1 give the diagonal 1, 1, 1/3.
ColorMatrix ColorMatrixEngine::ApplyBalance(const ColorMatrix& source) const
{
    const auto [x, y, z] = factors_;
    // Written as a negation so that a NaN y also returns the source unchanged, as does a y too
    // small to divide by.
    if (!(y > 0.00001) || x < 0 || z < 0) {
        return source;
    }
    const ColorMatrix d =
        normalise_ ? ColorMatrix{x / y, 0, 0, 0, 1, 0, 0, 0, z / y} : ColorMatrix{x, 0, 0, 0, y, 0, 0, 0, z};
    return product(product(product(kXyzToRgb, d), kRgbToXyz), source);
}

void ColorMatrixEngine::Compute(int32_t index)
{
    if (!validIndex(index)) {
        return;
    }
    balanced_ = ApplyBalance(sources_[static_cast<size_t>(index)]);
    balancedValid_ = invert(balanced_, balancedInverse_);
}

void ColorMatrixEngine::Finish(int32_t index)
{
    if (!validIndex(index)) {
        return;
    }
    // Saturation 0 would multiply by the identity, so the balanced matrix and its inverse are
    // copied instead.
    if (std::fabs(saturation_) > kTolerance) {
        final_ = product(saturationMatrix_, balanced_);
        finalValid_ = invert(final_, finalInverse_);
    } else {
        final_ = balanced_;
        finalValid_ = balancedValid_;
        if (finalValid_) {
            finalInverse_ = balancedInverse_;
        }
    }
}

// An invalid index is stored too, but both steps skip it and the matrices keep their previous
// values.
void ColorMatrixEngine::Select(int32_t index)
{
    Compute(index);
    Finish(index);
    selected_ = index;
}

int32_t ColorMatrixEngine::SetBalance(const double exponents[3], int32_t normalise)
{
    // All three are checked before any is stored, so a bad third value leaves the first two
    // unchanged. The negated test also refuses NaN.
    for (int i = 0; i < 3; ++i) {
        if (!(exponents[i] >= -1.0 && exponents[i] <= 1.0)) {
            return 8;
        }
    }
    for (size_t i = 0; i < 3; ++i) {
        exponents_[i] = exponents[i];
        factors_[i] = std::pow(3.0, exponents[i]);
    }
    normalise_ = normalise != 0 ? 1 : 0;
    return 0;
}

int32_t ColorMatrixEngine::SetSaturation(double value)
{
    if (!(value >= -1.0 && value <= 3.0)) {
        return 8;
    }
    // Each row sums to 1, so greys keep their value. Saturation 0 gives the identity; -1 makes all
    // rows 0.299, 0.587, 0.114, a grey image whose matrix has no inverse; 1 gives a first row of
    // 1.701, -0.587, -0.114.
    const double a = -value;
    saturationMatrix_ = {1 - 0.701 * a, 0.587 * a, 0.114 * a, 0.299 * a,    1 - 0.413 * a,
                         0.114 * a,     0.299 * a, 0.587 * a, 1 - 0.886 * a};
    saturationValid_ = invert(saturationMatrix_, saturationInverse_);
    saturation_ = value;
    return 0;
}

bool ColorMatrixEngine::NeedsCorrection() const
{
    for (double f : factors_) {
        if (std::fabs(f - 1.0) > kTolerance) {
            return true;
        }
    }
    return std::fabs(saturation_) > kTolerance;
}

int32_t ColorMatrixEngine::UpdateSelection()
{
    if (selected_ == kIdentitySource && !NeedsCorrection()) {
        // Deselecting does not recompute anything: the final matrix keeps its last content, so
        // users must look at the selection.
        selected_ = kNoSource;
    } else if (IsSelected() || NeedsCorrection()) {
        Select(IsSelected() ? selected_ : kIdentitySource);
    }
    return selected_;
}

}  // namespace vyk::driver

/*
 * Both searches check their input, store it in the members, and let Fit prepare the parts of the
 * line fit that depend on the exposures alone. Rate then visits the pixels in storage order, with
 * one pointer per image moving in step, and hands each rating to a callback. The pointers,
 * position and current fit are shared members, so the update methods only make sense in that
 * order.
 */
#include "imaging/defects/BlemishNLPSuche1.h"

#include <cmath>
#include <cstddef>

#include "imaging/base/CI2Matrix.h"
#include "imaging/defects/CBlemishPixel.h"

namespace {

bool SameSize(const CI2Matrix* image, int rows, int columns)
{
    // Missing data is accepted only for an empty image, whose pixels are never read.
    return image != nullptr && image->rows == rows && image->cols == columns &&
           (image->data != nullptr || rows <= 0 || columns <= 0);
}

}  // namespace

BlemishNLPSuche1::~BlemishNLPSuche1() = default;

// Runs before any member is changed, so a rejected call leaves the earlier state intact.
bool BlemishNLPSuche1::Accept(int count, CI2Matrix** given, int* values, const CI2Matrix* out) const
{
    if (count < 1 || count > kMaxImages || given == nullptr || values == nullptr || given[0] == nullptr)
        return false;
    const int rows = given[0]->rows, columns = given[0]->cols;
    for (int k = 0; k < count; ++k)
        if (!SameSize(given[k], rows, columns))
            return false;
    return out == nullptr || SameSize(out, rows, columns);
}

void BlemishNLPSuche1::Fit()
{
    R = images[0]->rows;
    C = images[0]->cols;
    for (int k = 0; k < K; ++k)
        pixels[k] = images[k]->data;
    // An empty image gives n = 0, so Rate stops before its first pixel. Only the first image's
    // pointer is compared with the end.
    const std::size_t n = R > 0 && C > 0 ? static_cast<std::size_t>(R) * static_cast<std::size_t>(C) : 0;
    end = pixels[0] + n;
    row = column = 0;
    // Exact sums: the squares of ten int exposures do not fit 64 bits in every case.
    __int128 sx = 0, sxx = 0;
    for (int k = 0; k < K; ++k) {
        sx += exposures[k];
        sxx += static_cast<__int128>(exposures[k]) * exposures[k];
    }
    // Zero exactly when all exposures are equal, which includes a single image. Exposures 1, 2, 3
    // give 3 * 14 - 6 * 6 = 6, hence a = 0.5, b = -1 and c = 14 / 6.
    const __int128 det = K * sxx - sx * sx;
    fitted = det != 0;
    if (fitted) {
        const double d = static_cast<double>(det);
        a = K / d;
        b = -static_cast<double>(sx) / d;
        c = static_cast<double>(sxx) / d;
    } else {
        a = b = c = 0.0;
    }
}

// The callback must advance pixels[0], or the loop never ends.
template <class Use>
void BlemishNLPSuche1::Rate(Use use)
{
    while (pixels[0] != end) {
        UpdateLinearParameter();
        UpdateError();
        use();
    }
}

int BlemishNLPSuche1::ParameterInitUndCheck()
{
    Fit();
    outputPixel = output->data;
    return 1;
}

int BlemishNLPSuche1::ParameterInitUndCheckS()
{
    Fit();
    map->rows = R;
    map->columns = C;
    map->points.count = 0;
    return 1;
}

// Continuing with exposures 1, 2, 3, the values 10, 20, 30 give sv = 60 and sxv = 140, so the
// slope is 70 - 60 = 10 and the intercept -140 + 140 = 0.
int BlemishNLPSuche1::UpdateLinearParameter()
{
    std::int64_t sv = 0, sxv = 0;
    for (int k = 0; k < K; ++k) {
        sv += *pixels[k];
        sxv += std::int64_t{exposures[k]} * *pixels[k];
    }
    slope = a * static_cast<double>(sxv) + b * static_cast<double>(sv);
    intercept = b * static_cast<double>(sxv) + c * static_cast<double>(sv);
    return 1;
}

int BlemishNLPSuche1::UpdateError()
{
    error = 0.0;
    // Without two distinct exposures there is no line, and no pixel deviates from one.
    if (!fitted)
        return 1;
    for (int k = 0; k < K; ++k) {
        const double value = *pixels[k];
        // A value of 0 is divided by 1 instead, so its absolute deviation counts.
        const double q = std::fabs(value - slope * exposures[k] - intercept) / (value == 0.0 ? 1.0 : value);
        if (q > error)
            error = q;
    }
    return 1;
}

int BlemishNLPSuche1::UpdatePointer()
{
    for (int k = 0; k < K; ++k)
        ++pixels[k];
    return 1;
}

// Keeps row and column in step with the pointers, because the reported points need coordinates.
int BlemishNLPSuche1::UpdatePointerS()
{
    UpdatePointer();
    if (++column == C) {
        column = 0;
        ++row;
    }
    return 1;
}

int BlemishNLPSuche1::Klassifizieren(int count, CI2Matrix** given, int* values, CI2Matrix* out)
{
    // Accept lets a null output pass for the sake of Suchen, so it is refused here.
    if (out == nullptr || !Accept(count, given, values, out))
        return 0;
    K = count;
    images = given;
    exposures = values;
    output = out;
    ParameterInitUndCheck();
    Rate([this] {
        const double percent = std::trunc(error * 100.0);
        // The low 16 bits of the truncated rating; ratings beyond 64 bits saturate first.
        const std::int64_t whole = percent < 9.0e18 ? static_cast<std::int64_t>(percent) : INT64_MAX;
        *outputPixel++ = static_cast<uint16_t>(whole & 0xFFFF);
        UpdatePointer();
    });
    return 1;
}

int BlemishNLPSuche1::Suchen(int count, CI2Matrix** given, int* values, CBlemishPixel2* target)
{
    if (target == nullptr || !Accept(count, given, values, nullptr))
        return 0;
    K = count;
    images = given;
    exposures = values;
    map = target;
    ParameterInitUndCheckS();
    Rate([this] {
        // A deviation exactly at the threshold is not reported.
        if (threshold < error)
            map->points.AddPunktDefekt(row, column);
        UpdatePointerS();
    });
    map->pointCount = map->points.count;
    return 1;
}

int BlemishNLPSuche1::SetParameter(int*, double* doubles)
{
    // The array must hold at least seven doubles; 20 percent is kept as the fraction 0.2.
    if (doubles != nullptr)
        threshold = doubles[6] / 100.0;
    return 1;
}

int BlemishNLPSuche1::GetParameter(int*, double* doubles)
{
    if (doubles != nullptr)
        doubles[6] = threshold * 100.0;
    return 1;
}

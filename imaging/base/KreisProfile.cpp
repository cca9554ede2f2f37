#include "imaging/base/KreisProfile.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "imaging/algorithms/KreisProfilAbtastung.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/base/PlaneAccess.h"
#include "imaging/base/TableValue.h"

namespace {

// The full turn as the profiles count it: a shade below 2π, so that a last sample does not fall
// back onto the first.
constexpr double kTurn = 6.283185307178;

bool Readable(const CI2Matrix* m)
{
    return gravimund::HasSamples(m) && gravimund::SampleCount(m->rows, m->cols) > 0;
}

}  // namespace

int KreisProfil(const CI2Matrix* m, int centreRow, int centreColumn, int pointRow, int pointColumn, int capacity,
                int* angles, int* values, int count, double step)
{
    if (!gravimund::HasSamples(m) || angles == nullptr || values == nullptr)
        return 0;
    const double dy = static_cast<double>(pointRow) - centreRow;
    const double dx = static_cast<double>(pointColumn) - centreColumn;
    const double radius = std::sqrt(dx * dx + dy * dy);
    const double start = std::atan2(-dy, dx);
    const double delta = kTurn / (count <= 0 ? 1 : count);
    const int64_t samples = gravimund::TruncToInt64(kTurn / (delta * (step < 1.0 ? 1.0 : step)));
    if (samples > capacity)
        return 0;
    for (int i = 0; i < samples; ++i) {
        const double angle = start + i * delta;
        const int64_t row = gravimund::TruncToInt64(centreRow - radius * std::sin(angle) + 0.5);
        const int64_t column = gravimund::TruncToInt64(centreColumn + radius * std::cos(angle) + 0.5);
        angles[i] = static_cast<int>(gravimund::TruncToInt64(angle * 1000.0));
        const bool inside = row >= 0 && row < m->rows && column >= 0 && column < m->cols;
        values[i] = inside ? m->data[static_cast<ptrdiff_t>(row) * m->cols + column] : -1;
    }
    return static_cast<int>(samples);
}

int KreisKontrastProfil(const CI2Matrix* m, int centreRow, int centreColumn, int endRow, int endColumn,
                        int capacity, int* radii, int* contrast)
{
    const int64_t dRow = static_cast<int64_t>(endRow) - centreRow;
    const int64_t dColumn = static_cast<int64_t>(endColumn) - centreColumn;
    const int64_t steps = std::max(std::llabs(dRow), std::llabs(dColumn));
    if (!Readable(m) || steps == 0 || steps > capacity || radii == nullptr || contrast == nullptr)
        return 0;
    const bool alongColumns = std::llabs(dColumn) >= std::llabs(dRow);
    const double slope = static_cast<double>(alongColumns ? dRow : dColumn) / static_cast<double>(steps);
    const int64_t direction = (alongColumns ? dColumn : dRow) < 0 ? -1 : 1;
    for (int k = 1; k <= steps; ++k) {
        const int64_t along = (alongColumns ? centreColumn : centreRow) + direction * k;
        const int64_t across = gravimund::TruncToInt64((alongColumns ? centreRow : centreColumn) + k * slope);
        const int64_t row = alongColumns ? across : along;
        const int64_t column = alongColumns ? along : across;
        int minimum = -1;
        int maximum = -1;
        KreisProfilAbtastung(m, centreRow, centreColumn, static_cast<int>(row), static_cast<int>(column), &minimum,
                             &maximum);
        radii[k - 1] = k;
        contrast[k - 1] = maximum + minimum < 1 ? 0 : (maximum * 1000 - minimum * 1000) / (maximum + minimum);
    }
    return static_cast<int>(steps);
}

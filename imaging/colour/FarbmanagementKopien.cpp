/*
 * Copies matrices, planes and triples between objects that keep their own storage. Each copy sizes
 * the target first, so copying an object onto itself returns before that step.
 */
#include "imaging/colour/FarbmanagementKopien.h"

#include <algorithm>
#include <cstring>

#include "imaging/facade/ZaleqResults.h"

namespace gravimund::colour {

void ZeroMatrix(DMatrix& m, int rows, int cols)
{
    m.Create(rows, cols);
    if (m.data != nullptr)
        std::fill_n(m.data, static_cast<size_t>(rows) * static_cast<size_t>(cols), 0.0);
}

void CopyPlane(const CI2Matrix& from, CI2Matrix& to)
{
    if (&from == &to)
        return;
    if (from.data == nullptr || from.rows <= 0 || from.cols <= 0) {
        to.Clear();
        return;
    }
    // A non-zero result from Create becomes an exception, so memcpy runs only after a successful
    // allocation.
    if (to.Create(from.rows, from.cols) != 0)
        throw kAllocationFailed;
    std::memcpy(to.data, from.data, static_cast<size_t>(from.rows) * static_cast<size_t>(from.cols) * sizeof(uint16_t));
}

int CopyTriples(FarbTripelVektor& from, FarbTripelVektor& to, int capacity)
{
    const int n = from.GetCount();
    if (&from == &to)
        return n;
    // Room is the larger of the two: capacity 10 with 24 triples gives 24. Resetting the count
    // makes the appends start at index 0.
    to.Create(std::max(capacity, n));
    to.SetCount(0);
    for (int i = 0; i < n; ++i) {
        const FarbTripel& t = from[i];
        to.AddFarbTripel(t.first, t.second, t.third);
    }
    return n;
}

void SetTriple(FarbTripel& to, const FarbTripel& from)
{
    to.first = from.first;
    to.second = from.second;
    to.third = from.third;
}

} // namespace gravimund::colour

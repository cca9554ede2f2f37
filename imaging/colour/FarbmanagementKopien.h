#pragma once
// Copies in and out of the colour-management facade: each sizes its destination first and
// allocates through the library (a failed allocation raises).
#include "imaging/base/CI2Matrix.h"
#include "imaging/base/DMatrix.h"
#include "imaging/colour/FarbTripelVektor.h"

namespace gravimund::colour {

// Writes value through out when out is given.
template <class T> void Put(T* out, const T& value)
{
    if (out != nullptr)
        *out = value;
}

template <class Range> void PutRange(const Range& range, int* first, int* last, int* step)
{
    Put(first, range.first);
    Put(last, range.last);
    Put(step, range.step);
}

// rows × cols zeros.
void ZeroMatrix(DMatrix& m, int rows, int cols);
// to gets exactly from's rows × cols samples (nothing for an empty plane).
void CopyPlane(const CI2Matrix& from, CI2Matrix& to);
// to holds from's triples, with room for at least capacity; answers the count.
int CopyTriples(FarbTripelVektor& from, FarbTripelVektor& to, int capacity = 0);
// The three components of from into to, whose own type is kept.
void SetTriple(FarbTripel& to, const FarbTripel& from);

} // namespace gravimund::colour

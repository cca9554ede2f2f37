#pragma once
// The three planes that a per-pixel colour function works on: the pixel count of the first,
// or −1 when any plane has no samples for it.
#include <initializer_list>

#include "imaging/base/CI2Matrix.h"

namespace gravimund::colour {

inline long PlaneTripleSize(const CI2Matrix* p1, const CI2Matrix* p2, const CI2Matrix* p3)
{
    const long n = static_cast<long>(p1->rows) * p1->cols;
    if (p1->rows < 0 || p1->cols < 0)
        return -1;
    if (n == 0)
        return 0;
    for (const CI2Matrix* p : {p1, p2, p3})
        if (p->data == nullptr || static_cast<long>(p->rows) * p->cols < n)
            return -1;
    return n;
}

}  // namespace gravimund::colour

#pragma once
// What any reader kept must write to a word buffer and read back to as many records.
#include <cstdlib>
#include <vector>

#include "imaging/base/ProzessPrmListe2.h"

inline void CheckWordBufferRoundTrip(ProzessPrmListe2& list)
{
    const int length = list.GetBufferLen();
    std::vector<int> written(static_cast<size_t>(length));
    if (list.SchreibeBinaer(length, written.data()) != length)
        std::abort();
    ProzessPrmListe2 again;
    if (again.LeseBinaer(length, written.data()) != length || again.count != list.count)
        std::abort();
}

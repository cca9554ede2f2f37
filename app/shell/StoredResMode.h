#pragma once

#include "app/shell/VykPreferences.h"

#include <cstdint>
#include <iterator>

// The preferences' stored live or capture resolution mode of a camera type: one each for the
// types 3, 4, 5 and 7 to 23, one shared by 24 and 26 and one by 25 and 27; null for any other
// type (6 keeps none).
template <class Preferences>
auto* StoredResMode(Preferences& p, int type, bool live)
{
    static constexpr int kOrder[] = {3, 4, 5, 7, 8, 9, 10, 11, 12, 13};
    for (std::size_t i = 0; i < std::size(kOrder); ++i)
        if (kOrder[i] == type)
            return live ? &p.liveResModes[i] : &p.captureResModes[i];
    if (type == 14)
        return live ? &p.liveResType14 : &p.captureResType14;
    if (type >= 15 && type <= 23)
        return live ? &p.liveResTypes15To23[static_cast<std::size_t>(type - 15)]
                    : &p.captureResTypes15To23[static_cast<std::size_t>(type - 15)];
    if (type == 24 || type == 26)
        return live ? &p.liveResTypes24And26 : &p.captureResTypes24And26;
    if (type == 25 || type == 27)
        return live ? &p.liveResTypes25And27 : &p.captureResTypes25And27;
    return static_cast<decltype(&p.liveResType14)>(nullptr);
}

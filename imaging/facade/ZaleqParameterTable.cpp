#include "imaging/facade/ZaleqParameterTable.h"

#include <array>

namespace gravimund {

namespace {

constexpr std::array<ParameterSetEntry, 21> kSets = {{
    {1, "ID_BLEMISH_SUCHE_PRM", 5, 11},
    {251, "ID_BLEMISH_SUCHE_BLK_PRM", 25, 3},
    {501, "ID_BLEMISH_KORREKTUR_PRM", 4, 1},
    {1999, "ID_ZQI_ALLGEMEIN_PRM", 2, 3},
    {2000, "ID_BMINTERPOLATION_PRM", 9, 1},
    {3001, "ID_HFINTERPOLATION_PRM", 1, 0},
    {4001, "ID_SIEBMOIREFILTER_PRM", 8, 0},
    {5001, "ID_BINNING_INTERPOLATION_PRM", 6, 0},
    {6001, "ID_NOISEFILTER_PRM", 40, 6},
    {7001, "ID_BPMOIREFILTER_PRM", 4, 0},
    {8001, nullptr, 2, 0},
    {11001, "ID_SCHAERFEFILTER_PRM", 14, 0},
    {12001, "ID_FARBENTSAETTIGUNG_PRM", 0, 9},
    {13001, "ID_ENTSCHMIERUNG_PRM", 1, 3},
    {14001, "ID_RGB_DYNAMIK_PRM", 0, 5},
    {16001, nullptr, 3, 1},
    {17001, nullptr, 2, 0},
    {18001, "ID_PROCESSING_PRM", 12, 0},
    {19001, "ID_VERZEICHNUNG_PRM", 3, 20},
    {20001, "ID_HDRI_PRM", 1, 2},
    {21001, "ID_BMINTERPOLATION_PLUS_PRM", 3, 12},
}};

constexpr std::array<int, 18> kNamed = {1,     251,   501,   2000,  3001,  1999,  4001,  7001,  5001,
                                          6001,  11001, 12001, 13001, 14001, 18001, 19001, 20001, 21001};

constexpr std::array<int, 13> kStored = {1999, 1, 251, 501, 2000, 4001, 7001, 5001, 6001, 11001, 18001, 19001, 20001};

int SetNumber(int id)
{
    switch (id) {
    case 2: case 5: case 7: case 9: case 10:
        return 1;
    case 252: case 253: case 254:
        return 251;
    case 5003:
        return 5001;
    default:
        return id >= 503 && id <= 509 ? 501 : id;
    }
}

}  // namespace

const ParameterSetEntry* FindParameterSet(int id)
{
    const int number = SetNumber(id);
    for (const ParameterSetEntry& entry : kSets) {
        if (entry.id == number)
            return &entry;
    }
    return nullptr;
}

std::span<const int> NamedParameterSets()
{
    return kNamed;
}

std::span<const int> StoredParameterSets()
{
    return kStored;
}

}  // namespace gravimund

#pragma once
// The numbered parameter blocks of the general algorithm object: an int and a double array of
// which the first counts are in use, a changed flag and a name of at most 255 characters.
// Internal to the library.
#include <array>

struct Parameterblock {
    static constexpr int kNameSize = 256;

    int id = 0;
    int intCount = 0;
    int doubleCount = 0;
    const char* defaultName = "";
    int ints[20] = {};
    double doubles[40] = {};
    bool changed = false;
    char name[kNameSize] = {};
};

inline constexpr int kParameterblockAnzahl = 12;
// The largest counts of any block, answered for an id that is none.
inline constexpr int kMaxBlockInts = 8;
inline constexpr int kMaxBlockDoubles = 40;

// The blocks with their default values, flags and names, in the object's member order 1000,
// 1300, 1100, 1200, 1400, 1401, 1500, 1600, 1700, 1800, 1900, 2000.
std::array<Parameterblock, kParameterblockAnzahl> StandardParameterbloecke();
// The block ids in ascending order, the order of the id list and of the operations on all blocks.
inline constexpr std::array<int, kParameterblockAnzahl> kParameterblockIds{1000, 1100, 1200, 1300, 1400, 1401,
                                                                            1500, 1600, 1700, 1800, 1900, 2000};

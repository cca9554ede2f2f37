#pragma once
// One numbered parameter set of the raw-processing facade: its integers and doubles, whether
// SetParameter changed it since its user last looked, and its current name. Sets whose id
// carries pointer values keep them in slots of a pointer's size.
#include <cstdint>

template <int IntCapacity = 20, int DoubleCapacity = 20, int PointerCapacity = 0>
struct ZaleqParameterSatz {
    static constexpr int kNameCapacity = 259;

    int ints[IntCapacity] = {};
    double doubles[DoubleCapacity] = {};
    bool changed = false;
    char name[kNameCapacity] = {};
    intptr_t pointers[PointerCapacity > 0 ? PointerCapacity : 1] = {};
};

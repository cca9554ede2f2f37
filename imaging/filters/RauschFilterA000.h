#pragma once
// The low-pass and mixing steps of the edge-weighted noise filters driven by members that the
// owner writes. The low-passes hand their size to the mean unchanged, so a box mean's codes
// (7 for a size below 1 or a window beyond the plane, 8 for unequal sizes) leave these
// operations as int exceptions.
#include "gravimund_export.h"

class CI2Matrix;

class GRAVIMUND_API RauschFilterA000 {
public:
    RauschFilterA000() = default;
    virtual ~RauschFilterA000();

    // Type 1 the Gauss mean, any other the box mean. Returns 0.
    int TPFilter(int type, int size, CI2Matrix* src, CI2Matrix* dst);
    // Mixing A over whole planes, as RauschfilterLM000's.
    int WichtungsFilterA(CI2Matrix* orig, CI2Matrix* smooth, CI2Matrix* structure, int threshold);
    // Compares the sizes only: 0, 1 orig and smooth differ, 2 a structure plane does; no mixing.
    int WichtungsFilterB(CI2Matrix* orig, CI2Matrix* smooth, CI2Matrix* structureA, int thresholdA,
                         CI2Matrix* structureB, int thresholdB);
    // The two low-passes into work and out, the structure map in work, mixing A with threshold
    // A; the map reference becomes work. Returns 0.
    int FilterA(CI2Matrix* orig, CI2Matrix* out, CI2Matrix* work);
    // The same without mixing: out keeps the twice smoothed plane. Returns 0.
    int FilterB(CI2Matrix* orig, CI2Matrix* out, CI2Matrix* work);

    int firstType = 1;
    int firstSize = 1;
    int secondType = 1;
    int secondSize = 1;
    int unused[4] = {1, 1, 1, 1};
    int thresholdA = 128;
    int thresholdB = 128;
    CI2Matrix* structure = nullptr;

private:
    // The low-passes and the difference shared by FilterA and FilterB.
    void Smooth(CI2Matrix* orig, CI2Matrix* out, CI2Matrix* work);
};

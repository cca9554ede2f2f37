/*
 * Smooths a plane twice and, in FilterA, mixes the result with the original under control of the
 * difference between the two smoothings. Smooth must run before the mixing, as it fills both out
 * and work.
 */
#include "imaging/filters/RauschFilterA000.h"

#include "imaging/base/BildArithmetik.h"
#include "imaging/filters/FilterSteps.h"

RauschFilterA000::~RauschFilterA000() = default;

int RauschFilterA000::TPFilter(int type, int size, CI2Matrix* src, CI2Matrix* dst)
{
    gravimund::filters::Mean(type == 1, size, src, dst);
    return 0;
}

int RauschFilterA000::WichtungsFilterA(CI2Matrix* orig, CI2Matrix* smooth, CI2Matrix* map, int threshold)
{
    return gravimund::filters::MixA(orig, smooth, map, threshold);
}

int RauschFilterA000::WichtungsFilterB(CI2Matrix* orig, CI2Matrix* smooth, CI2Matrix* structureA, int,
                                       CI2Matrix* structureB, int)
{
    using gravimund::filters::SameSize;
    if (!SameSize(orig, smooth))
        return 1;
    return SameSize(orig, structureA) && SameSize(orig, structureB) ? 0 : 2;
}

// The planes must be distinct: out is overwritten while FilterA still needs orig for the mixing,
// and work changes from the first smoothing to the structure map.
void RauschFilterA000::Smooth(CI2Matrix* orig, CI2Matrix* out, CI2Matrix* work)
{
    TPFilter(firstType, firstSize, orig, work);
    TPFilter(secondType, secondSize, work, out);
    BildDifferenzAbsolut(out, work);
}

int RauschFilterA000::FilterA(CI2Matrix* orig, CI2Matrix* out, CI2Matrix* work)
{
    Smooth(orig, out, work);
    WichtungsFilterA(orig, out, work, thresholdA);
    // Only a reference to the caller's plane is kept; FilterB leaves it unchanged.
    structure = work;
    return 0;
}

int RauschFilterA000::FilterB(CI2Matrix* orig, CI2Matrix* out, CI2Matrix* work)
{
    Smooth(orig, out, work);
    return 0;
}

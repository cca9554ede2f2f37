/*
 * Fixes the row-doubling interpolation of its base class to a period of 12. A run refuses null
 * output planes by returning 1, then lets Prepare store the arguments and derive the cell geometry
 * before RunThreePasses drives the steps.
 */
#include "imaging/demosaic/HFFarbinterpolation007.h"

#include "imaging/demosaic/HFFarbinterpolation000.h"
#include "imaging/demosaic/HighFrameThreePass.h"

HFFarbinterpolation007::HFFarbinterpolation007()
    : HFFarbinterpolationB001(12, Output::DoubledRowsRedSized, 3, HFFarbinterpolation000::kFirstLine)
{
}

int HFFarbinterpolation007::Interpolate(CBereich_Offset* r, CI2Matrix* mosaicIn, CI2Matrix* redOut,
                                        CI2Matrix* greenOut, CI2Matrix* blueOut)
{
    if (redOut == nullptr || greenOut == nullptr || blueOut == nullptr)
        return 1;
    // Prepare derives the geometry from period, so this must come first; 12 gives cellStep 6 and g
    // 3.
    period = 12;
    Prepare(r, mosaicIn, redOut, greenOut, blueOut);
    return gravimund::hfinterp::RunThreePasses(*this);
}

int HFFarbinterpolation007::UpdateWerteBayerzelle_Gruen1()
{
    return 1;
}

int HFFarbinterpolation007::UpdateWerteBayerzelle_RotBlau()
{
    return 1;
}

int HFFarbinterpolation007::UpdateWertePixelzelle_Gruen2()
{
    return 1;
}

int HFFarbinterpolation007::GetMaxRand()
{
    return 10;
}

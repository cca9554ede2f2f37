#include "imaging/demosaic/BMFarbinterpolationD032.h"

#include <cstddef>
#include <typeinfo>

#include "imaging/demosaic/ColourDifferences.h"
#include "imaging/demosaic/DirectionalGreen.h"

BMFarbinterpolationD032::BMFarbinterpolationD032()
{
    // The green part is that of the paired-correlation line with the extended-precision
    // curvature, unchanged.
    RowForms forms;
    forms.directionalGreen = &gravimund::demosaic::DirectionalGreenRow;
    forms.weighedGreen = &gravimund::demosaic::WeighedGreenRow;
    forms.refinedGreen = &gravimund::demosaic::RefinedGreenRow;
    forms.differenceInterpolation = &gravimund::demosaic::InterpolatedDifferenceRow;
    forms.differenceAdaptation = &gravimund::demosaic::AdaptedDifferenceRow;
    forms.curvatureReduction = &gravimund::demosaic::ReducedDifferenceRow;
    forms.colourAddition = &gravimund::demosaic::AddedColourRow;
    forms.pairedFirstForm = &gravimund::demosaic::PairedFirstFormRow;
    TakeRowForms(forms, typeid(BMFarbinterpolationD032));
}

int BMFarbinterpolationD032::FarbDifferenzInterpolation(uint16_t* p, const uint16_t* g, int o1, int o2)
{
    *p = static_cast<uint16_t>(gravimund::demosaic::InterpolatedDifference(p, g, o1, o2) +
                               gravimund::demosaic::kStoredZero);
    return 1;
}

#pragma once
// The members of the colour-tone line that re-interpolate the tone instead of smoothing it
// (variants 18 and 19): after the tone has been interpolated at the green positions, the tone at
// the red and blue positions is interpolated again from its now complete neighbourhood, and, when
// the smoothing passes are above 0, the green positions once more. The peak threshold has no
// effect. The tone form and the step names follow what the base takes (single precision for
// variant 18, integer for 14-bit data in variant 19).
#include <algorithm>

#include "imaging/demosaic/BMIteratedGreenRefinement.h"

template <class Base> class BMToneReinterpolation : public Base {
public:
    int Interpolate(CBereich_Offset* newRegion, CI2Matrix* newMosaic, CI2Matrix* newRed, CI2Matrix* newGreen,
                    CI2Matrix* newBlue) override
    {
        const int init = this->BeginRun(newRegion, newMosaic, newRed, newGreen, newBlue);
        if (init != 0)
            return init;
        const typename Base::WorkPlaneRelease release(*this);
        const bool repeat = this->smoothingPasses > 0;
        this->stepCount = this->PassesRun() + 8 + (repeat ? 1 : 0);
        this->RunIteratedGreen();
        this->RunSecondToneSteps();
        this->RunTwoToneStep(0, 1, 1, 0);
        // The red site of the next cell and the blue site, from the tones just written around them.
        this->RunTwoToneStep(0, 2, 1, 1);
        if (repeat)
            this->RunTwoToneStep(0, 1, 1, 0);
        this->RunColourStep();
        return 0;
    }

    int GetMaxRand() override { return this->BorderOver(PredictedSteps()); }
    // One step more than a run performs.
    int GetMaxSendCount(CBereich_Offset* newRegion, CI2Matrix* newMosaic) override
    {
        return this->SendCountOver(PredictedSteps(), newRegion, newMosaic);
    }

private:
    int PredictedSteps()
    {
        this->smoothingPasses = std::min(this->smoothingPasses, int{Base::kMaxSmoothingPasses});
        return this->PassesRun() + 9 + (this->smoothingPasses > 0 ? 1 : 0);
    }
};

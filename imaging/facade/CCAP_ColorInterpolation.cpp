/*
 * Demosaics a region of a mosaic by passing it to the raw-processing facade under a numeric
 * algorithm code. The named forms go through Named, which may store a new sieve-moire switch, and
 * then Interpolate, which writes the parameters, sets up the views and starts the run. The public
 * members are the working copy of sets 2000 and 4001, so a change to them reaches the facade at
 * the next run or border query. The mosaic, plane and region members are set anew for each run, so
 * one object serves one run at a time.
 */
#include "imaging/facade/CCAP_ColorInterpolation.h"

#include <algorithm>

#include "imaging/facade/CCAP_ParameterSet.h"
#include "imaging/facade/CCAP_StepViews.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"

namespace {

constexpr int kInterpolationSet = 2000;
constexpr int kSieveMoireSet = 4001;
// Not a switch value: it tells Named to leave SieveMoireSwitch alone, whereas 0 and 1 are stored.
constexpr int kKeepSwitch = -1;

}  // namespace

CCAP_ColorInterpolation::CCAP_ColorInterpolation(ZaleqInterpolationsInterface* facade) : CCAP_Interface(facade) {}

CCAP_ColorInterpolation::~CCAP_ColorInterpolation() = default;

int CCAP_ColorInterpolation::UpdateParameterFromInterface()
{
    CCAP_Interface::UpdateParameterFromInterface();
    if (facade_ == nullptr)
        return -1;
    // Nine integers are needed because BorderMode sits at index 8. Integers 2 and 3 fall inside
    // that span but have no member here.
    gravimund::CCAP_ParameterSet interpolation(*facade_, kInterpolationSet, 9, 0);
    SieveMoireSwitch = interpolation.ints[0];
    RelativeMode = interpolation.ints[1];
    std::copy_n(interpolation.ints.begin() + 4, 3, DemosaicValues);
    DemosaicValue = interpolation.ints[7];
    BorderMode = interpolation.ints[8];
    gravimund::CCAP_ParameterSet ranges(*facade_, kSieveMoireSet, 8, 0);
    // Each range takes two neighbouring integers, lower bound first: range 2 comes from integers 4
    // and 5.
    for (int i = 0; i < 4; ++i)
        Ranges[i] = CCAP_Range::FromBounds(ranges.ints[2 * i], ranges.ints[2 * i + 1]);
    return 0;
}

int CCAP_ColorInterpolation::UpdateParameterToInterface()
{
    if (facade_ == nullptr)
        return -1;
    // The set is read before it is changed, so that Write puts integers 2 and 3 back as the facade
    // had them.
    gravimund::CCAP_ParameterSet interpolation(*facade_, kInterpolationSet, 9, 0);
    interpolation.ints[0] = SieveMoireSwitch;
    interpolation.ints[1] = RelativeMode;
    std::copy_n(DemosaicValues, 3, interpolation.ints.begin() + 4);
    interpolation.ints[7] = DemosaicValue;
    interpolation.ints[8] = BorderMode;
    interpolation.Write();
    gravimund::CCAP_ParameterSet ranges(*facade_, kSieveMoireSet, 8, 0);
    for (int i = 0; i < 4; ++i) {
        ranges.ints[2 * i] = Ranges[i].Lo();
        ranges.ints[2 * i + 1] = Ranges[i].Hi();
    }
    ranges.Write();
    return CCAP_Interface::UpdateParameterToInterface();
}

int CCAP_ColorInterpolation::BorderWidth(int code)
{
    // The members must reach the facade first, so that the border width fits the current settings.
    // The negative result also keeps a null facade from being used below.
    if (UpdateParameterToInterface() < 0)
        return -1;
    return facade_->GetMaxRand(code);
}

int CCAP_ColorInterpolation::GetMaxRandInterpolateFast() { return BorderWidth(2018); }

// Asks with the sieve-moire switch as it stands, whereas InterpolatePur sets it to 0 first.
int CCAP_ColorInterpolation::GetMaxRandInterpolatePur() { return BorderWidth(2133); }

int CCAP_ColorInterpolation::ParameterConversion(int w, int h, unsigned short* mosaic, CBereich_Offset* region,
                                                 unsigned short* red, unsigned short* green, unsigned short* blue)
{
    // Init takes the height before the width, the reverse of this method's own order.
    mosaic_.Init(h, w, mosaic);
    // The region has to be filled before the planes, because ViewRegionPlanes takes their size
    // from it.
    gravimund::CopyRegion(region_, w, h, region);
    gravimund::ViewRegionPlanes(planes_, region_, red, green, blue);
    return 0;
}

int CCAP_ColorInterpolation::Interpolate(int code, int w, int h, unsigned short* mosaic, CBereich_Offset* region,
                                         unsigned short* red, unsigned short* green, unsigned short* blue)
{
    // Steps can share one facade, and CCAP_ColorSmoothing changes integers 4 and 6 of the same set
    // 2000, so the members are written again before each run.
    UpdateParameterToInterface();
    ParameterConversion(w, h, mosaic, region, red, green, blue);
    return facade_->Interpolate(code, &region_, &mosaic_, &planes_[0], &planes_[1], &planes_[2]);
}

int CCAP_ColorInterpolation::Named(int sieveMoire, int code, int w, int h, unsigned short* mosaic,
                                   CBereich_Offset* region, unsigned short* red, unsigned short* green,
                                   unsigned short* blue)
{
    // The value stays in the public member after the run: InterpolateFast called after
    // InterpolatePur runs with 0, even though the member starts at 1.
    if (sieveMoire != kKeepSwitch)
        SieveMoireSwitch = sieveMoire;
    return Interpolate(code, w, h, mosaic, region, red, green, blue);
}

int CCAP_ColorInterpolation::InterpolatePur(int w, int h, unsigned short* mosaic, CBereich_Offset* region,
                                            unsigned short* red, unsigned short* green, unsigned short* blue)
{
    return Named(0, 2133, w, h, mosaic, region, red, green, blue);
}

int CCAP_ColorInterpolation::InterpolatePurMac(int w, int h, unsigned short* mosaic, CBereich_Offset* region,
                                               unsigned short* red, unsigned short* green, unsigned short* blue)
{
    // Same algorithm code and switch as the plain form; only the "Last" pair has a separate code
    // for its Mac form.
    return InterpolatePur(w, h, mosaic, region, red, green, blue);
}

int CCAP_ColorInterpolation::InterpolatePurTest(int w, int h, unsigned short* mosaic, CBereich_Offset* region,
                                                unsigned short* red, unsigned short* green, unsigned short* blue)
{
    return Named(0, 2041, w, h, mosaic, region, red, green, blue);
}

int CCAP_ColorInterpolation::InterpolatePurMacTest(int w, int h, unsigned short* mosaic, CBereich_Offset* region,
                                                   unsigned short* red, unsigned short* green, unsigned short* blue)
{
    return InterpolatePurTest(w, h, mosaic, region, red, green, blue);
}

int CCAP_ColorInterpolation::InterpolatePurLast(int w, int h, unsigned short* mosaic, CBereich_Offset* region,
                                                unsigned short* red, unsigned short* green, unsigned short* blue)
{
    return Named(0, 2119, w, h, mosaic, region, red, green, blue);
}

int CCAP_ColorInterpolation::InterpolatePurMacLast(int w, int h, unsigned short* mosaic, CBereich_Offset* region,
                                                   unsigned short* red, unsigned short* green, unsigned short* blue)
{
    return Named(0, 2120, w, h, mosaic, region, red, green, blue);
}

int CCAP_ColorInterpolation::InterpolateWithAntiSieveMoire(int w, int h, unsigned short* mosaic,
                                                           CBereich_Offset* region, unsigned short* red,
                                                           unsigned short* green, unsigned short* blue)
{
    // Shares code 2133 with InterpolatePur; the switch value 1 is the only difference between the
    // two.
    return Named(1, 2133, w, h, mosaic, region, red, green, blue);
}

int CCAP_ColorInterpolation::InterpolateWithAntiSieveMoireLast(int w, int h, unsigned short* mosaic,
                                                               CBereich_Offset* region, unsigned short* red,
                                                               unsigned short* green, unsigned short* blue)
{
    return Named(1, 2119, w, h, mosaic, region, red, green, blue);
}

int CCAP_ColorInterpolation::InterpolateFast(int w, int h, unsigned short* mosaic, CBereich_Offset* region,
                                             unsigned short* red, unsigned short* green, unsigned short* blue)
{
    return Named(kKeepSwitch, 2018, w, h, mosaic, region, red, green, blue);
}

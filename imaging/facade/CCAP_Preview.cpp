/*
 * Turns a mosaic into a smoothed, subsampled image in three stages that hand their results on
 * through the member views: sampled_ to smoothed_ to output_. Preview and thumbnail share these
 * views and set 17001, so each public stage rewrites the set with its own step and length before
 * it runs. Since both smoothings fill the same smoothed_ planes, a preview has to be subsampled
 * before the thumbnail smoothing overwrites them. RGBHalbiert carries the state between calls: it
 * decides whether steps are counted in mosaic or in sampled pixels.
 */
#include "imaging/facade/CCAP_Preview.h"

#include "imaging/facade/CCAP_ParameterSet.h"
#include "imaging/facade/CCAP_StepViews.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"

namespace {

constexpr int kSamplingSet = 17001;

int SamplingCode(int mode)
{
    switch (mode) {
    case 1:
        return 17003;
    case 2:
        return 17004;
    default:
        return 17002;
    }
}

}  // namespace

CCAP_Preview::CCAP_Preview(ZaleqInterpolationsInterface* facade) : CCAP_Interface(facade) {}

CCAP_Preview::~CCAP_Preview() = default;

// Expects the step in mosaic pixels. With step 16, negative smoothing and RGBHalbiert set, the
// values written are 8 and 4.
int CCAP_Preview::WriteSampling(int step, int smoothing)
{
    if (facade_ == nullptr)
        return -1;
    // The sampled planes have half the mosaic's size, so their step is half as long.
    if (RGBHalbiert)
        step >>= 1;
    gravimund::CCAP_ParameterSet sampling(*facade_, kSamplingSet, 2, 0);
    sampling.ints[0] = step;
    // The default length follows the step after its halving, while an explicit length is written
    // as given and is not halved. Zero counts as explicit.
    sampling.ints[1] = smoothing >= 0 ? smoothing : step >> 1;
    sampling.Write();
    return 0;
}

int CCAP_Preview::UpdateParameterPreviewToInterface()
{
    // With the defaults, -1 and 16, the step passed on is 8, which becomes 4 once the mosaic has
    // been sampled.
    return WriteSampling(PreviewSchritt >= 0 ? PreviewSchritt : ThumbnailSchritt >> 1, PreviewGlaettung);
}

int CCAP_Preview::UpdateParameterThumbnailToInterface()
{
    return WriteSampling(ThumbnailSchritt, ThumbnailGlaettung);
}

int CCAP_Preview::SetFilterRGBMatrixes(int w, int h, unsigned short* r, unsigned short* g, unsigned short* b,
                                       unsigned short* smoothR, unsigned short* smoothG, unsigned short* smoothB)
{
    gravimund::ViewPlanes(sampled_, w, h, r, g, b);
    gravimund::ViewPlanes(smoothed_, w, h, smoothR, smoothG, smoothB);
    RGBHalbiert = false;
    return 0;
}

int CCAP_Preview::ParameterConversion(int w, int h, unsigned short* mosaic)
{
    mosaic_.Init(h, w, mosaic);
    return 0;
}

int CCAP_Preview::ParameterConversion(int w, int h, unsigned short* outR, unsigned short* outG, unsigned short* outB)
{
    gravimund::ViewPlanes(output_, w, h, outR, outG, outB);
    return 0;
}

int CCAP_Preview::RGBAbtastung(int w, int h, unsigned short* mosaic, int bayerOffset)
{
    ParameterConversion(w, h, mosaic);
    const int result = facade_->RGBAbtastung(SamplingCode(RGBAbtastModus), bayerOffset, &mosaic_, &sampled_[0],
                                             &sampled_[1], &sampled_[2]);
    // From here on WriteSampling halves steps; SetFilterRGBMatrixes must run again to return to
    // full steps.
    RGBHalbiert = true;
    return result;
}

int CCAP_Preview::Smooth(int filterType)
{
    return facade_->GaussKastenGlaettung(filterType == 0 ? 17011 : 17012, &sampled_[0], &sampled_[1], &sampled_[2],
                                         &smoothed_[0], &smoothed_[1], &smoothed_[2]);
}

// Reads the smoothed planes, not the sampled ones, so a smoothing has to come first.
int CCAP_Preview::Subsample()
{
    return facade_->VorschauAbtastung(17031, &smoothed_[0], &smoothed_[1], &smoothed_[2], &output_[0], &output_[1],
                                      &output_[2]);
}

int CCAP_Preview::PreviewFilterung()
{
    UpdateParameterPreviewToInterface();
    return Smooth(PreviewFilterTyp);
}

int CCAP_Preview::ThumbnailFilterung()
{
    UpdateParameterThumbnailToInterface();
    return Smooth(ThumbnailFilterTyp);
}

int CCAP_Preview::PreviewAbtastung(int w, int h, unsigned short* outR, unsigned short* outG, unsigned short* outB)
{
    ParameterConversion(w, h, outR, outG, outB);
    // Written again although the smoothing did so, because a thumbnail call in between would have
    // left its own step in the set.
    UpdateParameterPreviewToInterface();
    return Subsample();
}

int CCAP_Preview::ThumbnailAbtastung(int w, int h, unsigned short* outR, unsigned short* outG, unsigned short* outB)
{
    ParameterConversion(w, h, outR, outG, outB);
    UpdateParameterThumbnailToInterface();
    return Subsample();
}

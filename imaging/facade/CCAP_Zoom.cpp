/*
 * Scales one plane by ZoomFaktor / ZoomTeiler, with optional Gauss smoothing. BildZoom first
 * checks the caller's output size against the one computed from the ratio, then takes the reducing
 * or the enlarging path. Reduction smooths before it drops pixels, enlargement after it has
 * multiplied them, and both put the intermediate image into a work plane. BildZoom returns 0 on
 * success, 1 or 2 for the number of output dimensions that differ, 3 for an unusable ratio or
 * size, and 4 for a missing facade or work plane.
 */
#include "imaging/facade/CCAP_Zoom.h"

#include <climits>
#include <cstdint>

#include "imaging/algorithms/BildAlgorithmenInterface.h"
#include "imaging/facade/CCAP_ZoomWorkImage.h"

namespace {

enum class Scale { Unsupported, Enlarge, Reduce, TwoThirds };

// A ratio of 1 / 1 counts as a reduction by 1. Ratios are not shortened, so 2 / 2 or 4 / 6 is
// unsupported.
Scale ScaleOf(int teiler, int faktor)
{
    if (teiler == 1 && faktor >= 2)
        return Scale::Enlarge;
    if (faktor == 1 && teiler >= 1)
        return Scale::Reduce;
    if (faktor == 2 && teiler == 3)
        return Scale::TwoThirds;
    return Scale::Unsupported;
}

// Division truncates toward zero and so does the evening of a reduced size.
int64_t Even(int64_t size) { return size - size % 2; }

// The scaled size of one dimension, or -1 when it does not fit an int.
int64_t Scaled(Scale scale, int size, int teiler, int faktor)
{
    // Computed in 64 bits so that a large size times the factor can be compared with INT_MAX
    // instead of overflowing.
    int64_t scaled = 0;
    switch (scale) {
    case Scale::Enlarge:
        scaled = static_cast<int64_t>(size) * faktor;
        break;
    case Scale::Reduce:
        // A size of 101 with divisor 4 gives 25, evened to 24; even divisor 1 turns 101 into 100.
        scaled = Even(size / teiler);
        break;
    case Scale::TwoThirds:
        // A size of 100 gives 66, less 1 is 65, evened to 64. Size 1 gives -1 before the evening
        // and 0 after it, so it is not mistaken for the error value.
        scaled = Even(static_cast<int64_t>(size) * 2 / 3 - 1);
        break;
    case Scale::Unsupported:
        return -1;
    }
    return scaled > INT_MAX ? -1 : scaled;
}

}  // namespace

CCAP_Zoom::CCAP_Zoom(BildAlgorithmenInterface* facade) : facade_(facade)
{
    // Without a facade from the caller the object creates one and must delete it; a passed facade
    // stays the caller's.
    if (facade_ == nullptr) {
        facade_ = CreateBildAlgorithmenInterface(16383);
        ownsFacade_ = true;
    }
}

CCAP_Zoom::CCAP_Zoom(const CCAP_Zoom& other)
    : maxGrey_(other.maxGrey_),
      facade_(other.facade_),
      input_(other.input_),
      output_(other.output_),
      ZoomTeiler(other.ZoomTeiler),
      ZoomFaktor(other.ZoomFaktor),
      ZoomGlaettung(other.ZoomGlaettung)
{
}

// The target borrows the source's facade, so the facade's owner has to outlive it.
CCAP_Zoom& CCAP_Zoom::operator=(const CCAP_Zoom& other)
{
    if (this != &other) {
        // A facade shared by both objects is kept, since it is the one about to be used.
        if (ownsFacade_ && facade_ != other.facade_)
            delete facade_;
        maxGrey_ = other.maxGrey_;
        facade_ = other.facade_;
        ownsFacade_ = false;
        input_ = other.input_;
        output_ = other.output_;
        ZoomTeiler = other.ZoomTeiler;
        ZoomFaktor = other.ZoomFaktor;
        ZoomGlaettung = other.ZoomGlaettung;
    }
    return *this;
}

CCAP_Zoom::~CCAP_Zoom()
{
    if (ownsFacade_)
        delete facade_;
}

int CCAP_Zoom::GetOutputDimensionMin(int w, int h, int& outW, int& outH)
{
    // Zeroed first, so a refused call leaves 0 × 0.
    outW = 0;
    outH = 0;
    const Scale scale = ScaleOf(ZoomTeiler, ZoomFaktor);
    if (scale == Scale::Unsupported || w <= 0 || h <= 0)
        return 2;
    const int64_t scaledW = Scaled(scale, w, ZoomTeiler, ZoomFaktor);
    const int64_t scaledH = Scaled(scale, h, ZoomTeiler, ZoomFaktor);
    if (scaledW < 0 || scaledH < 0)
        return 2;
    outW = static_cast<int>(scaledW);
    outH = static_cast<int>(scaledH);
    return 0;
}

int CCAP_Zoom::ParameterConversion(int w, int h, unsigned short* in, int outW, int outH, unsigned short* out)
{
    int expectedW = 0;
    int expectedH = 0;
    if (GetOutputDimensionMin(w, h, expectedW, expectedH) != 0)
        return 3;
    const int mismatches = (outW != expectedW ? 1 : 0) + (outH != expectedH ? 1 : 0);
    // The views change only when both dimensions match; after a refusal they still show the
    // earlier buffers.
    if (mismatches == 0) {
        input_.Init(h, w, in);
        output_.Init(outH, outW, out);
    }
    return mismatches;
}

int CCAP_Zoom::BildZoom(int w, int h, unsigned short* in, int outW, int outH, unsigned short* out, int method)
{
    if (const int result = ParameterConversion(w, h, in, outW, outH, out); result != 0)
        return result;
    if (facade_ == nullptr)
        return 4;
    // After the ratio check this sends 1 / 1, 1 / n and 2 / 3 to Reduce and factors from 2 up with
    // divisor 1 to Enlarge.
    return ZoomTeiler >= ZoomFaktor ? Reduce(method) : Enlarge(method);
}

int CCAP_Zoom::Reduce(int method)
{
    gravimund::OwnedPlane work;
    CI2Matrix* source = &input_;
    if (ZoomGlaettung) {
        if (!gravimund::CreateZoomWorkImage(work, input_.rows, input_.cols))
            return 4;
        // Smoothing goes into the work plane so that the caller's input stays unchanged.
        facade_->GaussGlaettung(ZoomFaktor, &input_, &work, 0);
        source = &work;
    }
    // The factor is 1 or 2 here, and 2 can only mean the two-thirds ratio.
    if (ZoomFaktor == 1)
        facade_->BildUnterAbtastung(ZoomTeiler, 0, 0, source, &output_, method);
    else
        facade_->BildUnterAbtastung_2_3(0, 0, source, &output_, method);
    return 0;
}

int CCAP_Zoom::Enlarge(int method)
{
    gravimund::OwnedPlane work;
    CI2Matrix* target = &output_;
    if (ZoomGlaettung) {
        if (!gravimund::CreateZoomWorkImage(work, output_.rows, output_.cols))
            return 4;
        // The enlarged pixels land in the work plane, leaving the output for the smoothed result.
        target = &work;
    }
    // The method matters for doubling alone; larger factors pass 0 in its place.
    if (ZoomFaktor == 2)
        facade_->PixelVerdopplung(maxGrey_, &input_, target, method);
    else
        facade_->PixelVervielfachung(ZoomFaktor, &input_, target, 0);
    // The first argument grows with the enlargement: 1 for doubling, 3 for a factor of 4.
    if (ZoomGlaettung)
        facade_->GaussGlaettung(ZoomFaktor - 1, &work, &output_, 0);
    return 0;
}

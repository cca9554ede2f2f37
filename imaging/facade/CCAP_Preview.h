#pragma once
// The preview step: samples a Bayer mosaic into one colour triple per cell, smooths the three
// planes and subsamples them into a preview or a thumbnail. The caller's sequence is
// SetFilterRGBMatrixes (planes of half the mosaic's size), RGBAbtastung, then PreviewFilterung and
// PreviewAbtastung (or the thumbnail pair). The step and smoothing length come from the public
// settings and go into set 17001 before each smoothing and subsampling; the general set is not
// written.
#include "gravimund_export.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/facade/CCAP_Interface.h"

class GRAVIMUND_API CCAP_Preview : public CCAP_Interface {
public:
    explicit CCAP_Preview(ZaleqInterpolationsInterface* facade = nullptr);
    CCAP_Preview(const CCAP_Preview&) = default;
    CCAP_Preview& operator=(const CCAP_Preview&) = default;
    ~CCAP_Preview() override;

    // Set 17001: the step (a negative PreviewSchritt is half the thumbnail step; halved once more
    // once the mosaic has been sampled) and the smoothing length (negative: half the step).
    virtual int UpdateParameterPreviewToInterface();
    virtual int UpdateParameterThumbnailToInterface();

    // The sampled planes r, g, b and the smoothed planes, all w × h; clears RGBHalbiert.
    int SetFilterRGBMatrixes(int w, int h, unsigned short* r, unsigned short* g, unsigned short* b,
                             unsigned short* smoothR, unsigned short* smoothG, unsigned short* smoothB);
    int ParameterConversion(int w, int h, unsigned short* mosaic);
    int ParameterConversion(int w, int h, unsigned short* outR, unsigned short* outG, unsigned short* outB);

    // Samples the mosaic into the sampled planes; sets RGBHalbiert whatever the result.
    int RGBAbtastung(int w, int h, unsigned short* mosaic, int bayerOffset);
    int PreviewFilterung();
    int ThumbnailFilterung();
    int PreviewAbtastung(int w, int h, unsigned short* outR, unsigned short* outG, unsigned short* outB);
    int ThumbnailAbtastung(int w, int h, unsigned short* outR, unsigned short* outG, unsigned short* outB);

private:
    int WriteSampling(int step, int smoothing);
    int Smooth(int filterType);
    int Subsample();

    CI2Matrix mosaic_;
    CI2Matrix sampled_[3];
    CI2Matrix smoothed_[3];
    CI2Matrix output_[3];

public:
    int RGBAbtastModus = 0;  // 1 → 17003, 2 → 17004, else 17002
    int PreviewSchritt = -1;
    int ThumbnailSchritt = 16;
    int PreviewGlaettung = -1;
    int ThumbnailGlaettung = -1;
    int PreviewFilterTyp = 1;    // 0 box, else Gauss
    int ThumbnailFilterTyp = 0;  // 0 box, else Gauss
    bool RGBHalbiert = false;
};

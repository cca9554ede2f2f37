#pragma once
// The zoom step: scales one 16-bit plane by ZoomFaktor / ZoomTeiler on the general
// image-algorithm facade. Supported are an integer enlargement (ZoomTeiler 1, ZoomFaktor ≥ 2),
// an integer reduction (ZoomFaktor 1, ZoomTeiler ≥ 1) and the reduction to 2/3 (2, 3), each
// optionally smoothed. A step made without a facade creates one of its own and deletes it when
// destroyed; a facade handed in is never deleted. A copy shares the facade but never owns it.
#include "gravimund_export.h"
#include "imaging/base/CI2Matrix.h"

class BildAlgorithmenInterface;

class GRAVIMUND_API CCAP_Zoom {
public:
    explicit CCAP_Zoom(BildAlgorithmenInterface* facade = nullptr);
    CCAP_Zoom(const CCAP_Zoom& other);
    CCAP_Zoom& operator=(const CCAP_Zoom& other);
    virtual ~CCAP_Zoom();

    // The output size the scale gives for a w × h input (reductions made even toward zero):
    // 0, or 2 with both sizes 0 for an unsupported scale or a size of 0 or below.
    int GetOutputDimensionMin(int w, int h, int& outW, int& outH);
    // 3 for an unsupported scale or size, else the number of output dimensions that differ from
    // the expected ones (0 to 2); only when both match are the views set.
    int ParameterConversion(int w, int h, unsigned short* in, int outW, int outH, unsigned short* out);
    // The conversion's result when it is not 0; 4 when the smoothing's work image cannot be
    // allocated (nothing processed); else 0. Method selects the doubling kind of a zoom by 2 and
    // goes to the subsampling of a reduction.
    int BildZoom(int w, int h, unsigned short* in, int outW, int outH, unsigned short* out, int method);

    BildAlgorithmenInterface* Facade() const { return facade_; }

private:
    int Reduce(int method);
    int Enlarge(int method);

    int maxGrey_ = 16383;
    BildAlgorithmenInterface* facade_ = nullptr;
    bool ownsFacade_ = false;
    CI2Matrix input_;
    CI2Matrix output_;

public:
    int ZoomTeiler = 1;
    int ZoomFaktor = 1;
    bool ZoomGlaettung = false;
};

// The binning operations: reconstruction of binned mosaics into colour planes or a mosaic,
// binning and thinning, the column defects the reconstruction skips; and the colour smoothing.
// None of them writes time-table entries; an int raised inside is the result.
#include <algorithm>

#include "imaging/algorithms/KastenFilterBM000.h"
#include "imaging/base/SchnelleMittelung.h"
#include "imaging/defects/SpaBlemish.h"
#include "imaging/demosaic/WorkPlaneAllocation.h"
#include "imaging/facade/ZaleqGuard.h"
#include "imaging/facade/ZaleqInterpolationsInterface1.h"
#include "imaging/facade/ZaleqOffsetsKept.h"
#include "imaging/facade/ZaleqPlaneCopies.h"

using namespace gravimund;

namespace {

// Work plane 1 as the mosaic a reconstruction reads. With set 5001's preparation switch on it is
// the box-filtered (and, with a first step above 0, low-passed) mosaic in a buffer of its own,
// kept between calls of the same size; otherwise it borrows the caller's mosaic for the call and
// lets it go however the call ends.
class PreparedMosaic {
public:
    PreparedMosaic(ZaleqInterpolationsInterface1& facade, CI2Matrix* mosaic)
        : plane_(facade.workPlane1), prepared_(facade.satz5001.ints[1] != 0)
    {
        const int* settings = facade.satz5001.ints;
        if (!prepared_) {
            plane_.Clear();
            plane_.Init(mosaic->rows, mosaic->cols, mosaic->data);
            return;
        }
        if (plane_.rows != mosaic->rows || plane_.cols != mosaic->cols) {
            // Allocated beside the old plane, so that a failure leaves everything as it was.
            CI2Matrix fresh;
            if (demosaic::CreateWorkPlane(fresh, mosaic->rows, mosaic->cols) != 0)
                throw kAllocationFailed;
            plane_.Clear();
            plane_.Init(fresh.rows, fresh.cols, fresh.data);
        }
        // A refused filter leaves the plane unfilled: nothing is reconstructed from it.
        KastenFilterBM000 box;
        if (box.KastenMittelung(settings[2], mosaic, &plane_) < 0)
            throw kNotServed;
        if (settings[3] > 0)
            BildTiefpass(settings[3], settings[4], mosaic, &plane_);
    }
    PreparedMosaic(const PreparedMosaic&) = delete;
    PreparedMosaic& operator=(const PreparedMosaic&) = delete;
    ~PreparedMosaic()
    {
        if (!prepared_)
            plane_.Init(0, 0, nullptr);
    }

    CI2Matrix* Plane() { return &plane_; }

private:
    CI2Matrix& plane_;
    bool prepared_;
};

// The facade's maximum grey value as the binning's upper limit.
uint16_t Highest(const ZaleqInterpolationsInterface1& facade)
{
    return static_cast<uint16_t>(std::clamp(facade.satz1999.ints[0], 0, 0xFFFF));
}

}  // namespace

int ZaleqInterpolationsInterface1::BinningInterpolate(int code, int value, CI2Matrix* binned, CI2Matrix* planeA,
                                                      CI2Matrix* planeB, CI2Matrix* planeC)
{
    if (!AllThere({binned, planeA, planeB, planeC}))
        return kNotServed;
    return Guarded([&] {
        PreparedMosaic mosaic(*this, binned);
        binning.highest = Highest(*this);
        if (code == 5003) {
            if (rowDefect)
                binning.ReconstructionCI3(mosaic.Plane(), planeC, planeB, planeA, value);
            else
                binning.ReconstructionCI1(mosaic.Plane(), planeC, planeB, planeA, value);
        } else if (rowDefect) {
            binning.ReconstructionCI4(mosaic.Plane(), planeC, planeB, planeA, value);
        } else {
            binning.ReconstructionCI2(mosaic.Plane(), planeC, planeB, planeA, value);
        }
        return 0;
    });
}

// The column defects are corrected on the caller's mosaic first, the binned image's first
// column lying n - 1 sensor columns on when set 5001 says so.
int ZaleqInterpolationsInterface1::BinningInterpolateOhneUnterabtastung(int, int value, CI2Matrix* binned,
                                                                        CI2Matrix* planeA, CI2Matrix* planeB,
                                                                        CI2Matrix* planeC)
{
    if (!AllThere({binned, planeA, planeB, planeC}))
        return kNotServed;
    return Guarded([&] {
        const int factor = binning.GetFactor();
        if (rowDefect) {
            OffsetsKept kept(korrektur2);
            if (satz5001.ints[5] == 1)
                korrektur2.columnOffset += factor - 1;
            korrektur2.upperLimit = satz1999.ints[0];
            korrektur2.BinningKorrektur(binned, &defectMap.columnDefects, factor);
        }
        PreparedMosaic mosaic(*this, binned);
        binning.highest = Highest(*this);
        binning.ReconstructionCI7(mosaic.Plane(), planeC, planeB, planeA, value);
        return 0;
    });
}

int ZaleqInterpolationsInterface1::BinningReconstruction(int, int value, CI2Matrix* image1, CI2Matrix* image2)
{
    if (!AllThere({image1, image2}))
        return kNotServed;
    return Guarded([&] {
        binning.highest = Highest(*this);
        if (rowDefect)
            binning.ReconstructionCI6(image1, image2, value);
        else
            binning.ReconstructionCI5(image1, image2, value);
        return 0;
    });
}

int ZaleqInterpolationsInterface1::BinningCreate(int, CI2Matrix* source, CI2Matrix* target)
{
    if (!AllThere({source, target}))
        return kNotServed;
    binning.highest = Highest(*this);
    binning.CreateBinning(source, target, binning.GetFactor());
    return 0;
}

int ZaleqInterpolationsInterface1::BinningThinning(int, CI2Matrix* source, CI2Matrix* target)
{
    if (!AllThere({source, target}))
        return kNotServed;
    binning.highest = Highest(*this);
    binning.Thinning(source, target, binning.GetFactor(), 1);
    return 0;
}

// The list's columns go into the facade's own list, each double column as its two columns, and
// from there to the binning.
int ZaleqInterpolationsInterface1::SetRowDefect(CBlemishPixel2* list)
{
    return Guarded([&] {
        rowDefect = list != nullptr;
        if (list == nullptr)
            return 0;
        SetSpaBlemish2(list, &defectMap);
        binning.SetRowDefect(&defectMap.columnDefects);
        return 0;
    });
}

int ZaleqInterpolationsInterface1::FarbGlaettung(int code, CI2Matrix* redIn, CI2Matrix* greenIn, CI2Matrix* blueIn,
                                                 CI2Matrix* redOut, CI2Matrix* greenOut, CI2Matrix* blueOut)
{
    return Guarded([&] {
        monitor.ResetCounter();
        FarbGlaettung001& smoothing = code == 9003 ? farbGlaettung002 : farbGlaettung001;
        const int count = smoothing.GetMaxSendCount(nullptr, redIn);
        monitor.maxCount = count;
        const int result = smoothing.Glaettung(redIn, greenIn, blueIn, redOut, greenOut, blueOut);
        monitor.UpdatePixelCounter(count);
        return result;
    });
}

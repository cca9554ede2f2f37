// The noise filters with fuzzed parameters, regions and windows on small planes whose samples
// may lie above the largest grey value: no crash, over-read, hang or huge allocation.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "imaging/base/CBereich.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/filters/ADProcessing001.h"
#include "imaging/filters/CNoisefilterSUSAN.h"
#include "imaging/filters/CNoisefilterSUSAN1.h"
#include "imaging/filters/CNoisefilterZALEQ.h"
#include "fuzz/imaging/FuzzReader.h"

namespace {


struct Plane {
    Plane(int rows, int cols, FuzzReader& in) : samples(static_cast<std::size_t>(rows) * cols)
    {
        for (std::uint16_t& s : samples) {
            s = static_cast<std::uint16_t>(in.Word());
        }
        matrix.Init(rows, cols, samples.data());
    }
    std::vector<std::uint16_t> samples;
    CI2Matrix matrix;
};

CBereich_Offset FuzzedRegion(FuzzReader& in, int rows, int cols)
{
    CBereich_Offset region;
    const int firstRow = in.Range(-2, rows);
    const int firstCol = in.Range(-2, cols);
    region.Init2(firstCol, firstRow, firstCol + in.Range(-1, cols), firstRow + in.Range(-1, rows), in.Range(0, 3));
    return region;
}

// An output of the region's size, or now and then of another.
Plane OutputFor(const CBereich_Offset& region, FuzzReader& in)
{
    const int rows = std::clamp(region.lastRow - region.firstRow + 1 + (in.Byte() % 8 == 0 ? 1 : 0), 1, 40);
    const int cols = std::clamp(region.lastCol - region.firstCol + 1, 1, 40);
    return Plane(rows, cols, in);
}

void FuzzSusan(FuzzReader& in, CI2Matrix* plane, CBereich_Offset region)
{
    CNoisefilterSUSAN susan;
    susan.SetParameter(in.Range(-1, 65535), in.Word(), in.Real(2000.0), in.Range(-2, 6));
    Plane out = OutputFor(region, in);
    switch (in.Byte() % 4) {
    case 0:
        susan.WorkCI(&region, plane, &out.matrix);
        susan.median(in.Range(-2, 20), in.Range(-2, 20));
        break;
    case 1:
        susan.WorkBM(&region, plane, &out.matrix);
        break;
    case 2:
        susan.WorkBM_DirectLong(&region, plane, &out.matrix);
        break;
    default: {
        CNoisefilterSUSAN1 curves;
        curves.SetParameter(in.Range(-1, 65535), 1, in.Real(2000.0), in.Range(-2, 6));
        curves.WorkBM(&region, plane, &out.matrix);
    }
    }
}

void FuzzZaleq(FuzzReader& in, CI2Matrix* plane, CBereich_Offset region)
{
    CNoisefilterZALEQ zaleq;
    zaleq.SetParameter(in.Range(-1, 65535), in.Real(2.0), in.Range(-3, 9), in.Byte() % 2 == 1, in.Real(1.0));
    zaleq.SetModeSobel(in.Byte() % 2 == 1);
    zaleq.SetModeMask(in.Range(-1, 3));
    zaleq.SetFilterTyp(in.Range(0, 2));
    if (in.Byte() % 2 == 1) {
        CBereich window;
        window.Init(in.Range(-3, 30), in.Range(-3, 30), in.Range(-3, 30), in.Range(-3, 30));
        zaleq.SetFilterWindow(window);
    }
    Plane out = OutputFor(region, in);
    if (in.Byte() % 2 == 1) {
        zaleq.WorkBM(&region, plane, &out.matrix);
    } else {
        zaleq.Work(&region, plane, &out.matrix);
    }
    Plane viewOut(plane->rows, plane->cols, in);
    zaleq.SetInputOutput(plane, &viewOut.matrix);
    zaleq.Work();
}

void FuzzDiffusion(FuzzReader& in, Plane& plane, CBereich_Offset region)
{
    ADProcessing001 denoiser;
    int ints[40] = {};
    double doubles[6] = {};
    // Few iterations: the class itself takes any count.
    ints[21] = in.Range(-1, 3);
    ints[22] = in.Range(-1, 3);
    ints[23] = in.Range(-2, 6);
    ints[24] = in.Word();
    ints[25] = in.Range(-1, 2);
    ints[26] = in.Range(-1, 2);
    doubles[3] = in.Real(2.0);
    doubles[4] = in.Real(200.0);
    denoiser.SetParameter(ints, doubles);
    denoiser.SetBayerMode(&region, in.Range(-1, 65535));
    if (in.Byte() % 2 == 1) {
        denoiser.ProcessBayer(&plane.matrix, nullptr);
    } else {
        Plane green(plane.matrix.rows, plane.matrix.cols, in);
        Plane blue(plane.matrix.rows, plane.matrix.cols - (in.Byte() % 8 == 0 ? 1 : 0), in);
        denoiser.ProcessRGB(&plane.matrix, &green.matrix, &blue.matrix, nullptr);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzReader in(data, size);
    const int which = in.Byte() % 3;
    const int rows = in.Range(1, 24);
    const int cols = in.Range(1, 24);
    const CBereich_Offset region = FuzzedRegion(in, rows, cols);
    Plane plane(rows, cols, in);
    if (which == 0) {
        FuzzSusan(in, &plane.matrix, region);
    } else if (which == 1) {
        FuzzZaleq(in, &plane.matrix, region);
    } else {
        FuzzDiffusion(in, plane, region);
    }
    return 0;
}

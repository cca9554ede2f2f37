// The noise and moire filters with fuzzed parameters, regions and windows on small planes whose samples
// may lie above the largest grey value: no crash, over-read, hang or huge allocation.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "imaging/base/AblaufUeberwachung.h"
#include "imaging/base/CBereich.h"
#include "imaging/base/CI1Matrix.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/base/CTimeTable.h"
#include "imaging/base/DaempfungsLut000.h"
#include "imaging/base/WurzelLuts000.h"
#include "imaging/filters/ADProcessing001.h"
#include "imaging/filters/BPMoireFilterVarianten.h"
#include "imaging/filters/CNoisefilterSUSAN.h"
#include "imaging/filters/CNoisefilterSUSAN1.h"
#include "imaging/filters/CNoisefilterZALEQ.h"
#include "imaging/filters/KantenGlaettungVarianten.h"
#include "imaging/filters/MaskMoireFilter000.h"
#include "imaging/filters/RauschFilterA000.h"
#include "imaging/filters/RauschfilterKrmGlt.h"
#include "imaging/filters/RauschfilterLM010.h"
#include "imaging/filters/RauschfilterLM013.h"
#include "imaging/filters/RauschfilterLM100.h"
#include "imaging/filters/RauschfilterLM200.h"
#include "imaging/filters/RGBMoireFilterVarianten.h"
#include "imaging/filters/SchaerfeFilterVarianten.h"
#include "imaging/filters/SigmaMoireFilter000.h"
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

// Any int, mostly small, now and then far out or negative.
int AnyInt(FuzzReader& in)
{
    const int small = in.Word() - 32768;
    switch (in.Byte() % 4) {
    case 0:
        return small * 65536 + in.Word();
    case 1:
        return small;
    default:
        return small % 300;
    }
}

// The results the edge-weighted, sharpening and edge-smoothing runs may give.
void CheckResult(int result)
{
    if (result != 0 && result != 2 && result != 7 && result != 8)
        std::abort();
}

// Three planes of one size, now and then one of another.
struct ColourPlanes {
    ColourPlanes(FuzzReader& in, int rows, int cols)
        : red(rows, cols, in), green(rows, cols, in), blue(rows, cols - (in.Byte() % 16 == 0 ? 1 : 0), in)
    {
    }
    Plane red;
    Plane green;
    Plane blue;
};

// The planes of a colour run: three inputs (now and then of unequal size) and three outputs.
struct ColourRun {
    explicit ColourRun(FuzzReader& in) : inputs(in, 17, 23), outputs{Plane(17, 23, in), Plane(17, 23, in), Plane(17, 23, in)} {}
    template <class Filter, class Work>
    void Run(Filter& filter, Work work)
    {
        CheckResult((filter.*work)(&inputs.red.matrix, &inputs.green.matrix, &inputs.blue.matrix,
                                   &outputs[0].matrix, &outputs[1].matrix, &outputs[2].matrix));
    }
    ColourPlanes inputs;
    Plane outputs[3];
};

// The general set 1999 (the largest grey value and the colour factors) where the class takes
// it, and a monitor and time table now and then.
template <class Filter>
void Attach(FuzzReader& in, Filter& filter, AblaufUeberwachung& monitor, CTimeTable& table)
{
    int general[1] = {in.Range(-1, 65535)};
    double factors[3] = {in.Real(4.0), in.Real(4.0), in.Real(4.0)};
    if constexpr (requires { filter.SetParameterZQIA(general, factors); })
        filter.SetParameterZQIA(general, factors);
    if (in.Byte() % 2 == 1) {
        filter.SetAblaufUeberwachung(&monitor);
        filter.SetZeitTabelle(&table);
    }
}

template <class Filter>
void RunNoise(FuzzReader& in, Filter& filter)
{
    int ints[40] = {};
    for (int i = 4; i < 16; ++i)
        ints[i] = i % 2 == 0 ? in.Range(-1, 3) : in.Range(-3, 14);
    for (int i = 16; i < 19; ++i)
        ints[i] = AnyInt(in);
    ints[19] = in.Range(-3, 4);
    ints[20] = in.Range(-3, 4);
    for (int i = 31; i < 34; ++i)
        ints[i] = in.Range(-2, 5);
    ints[34] = AnyInt(in);
    ints[35] = AnyInt(in);
    ints[36] = in.Range(-2, 70);
    ints[37] = in.Range(-2, 70);
    double doubles[6] = {};
    filter.SetParameter(ints, doubles);
    AblaufUeberwachung monitor(5);
    CTimeTable table;
    Attach(in, filter, monitor, table);
    WurzelLuts000 roots;
    if constexpr (std::is_base_of_v<RauschfilterLM003B, Filter>) {
        if (in.Byte() % 4 != 0)
            filter.SetWurzelLuts(&roots);
    }
    ColourRun colour(in);
    colour.Run(filter, static_cast<int (Filter::*)(CI2Matrix*, CI2Matrix*, CI2Matrix*, CI2Matrix*, CI2Matrix*,
                                                   CI2Matrix*)>(&Filter::Filterung));
    Plane one(17, 23, in);
    CheckResult(filter.Filterung(&one.matrix, &colour.outputs[0].matrix));
    Plane mosaic(15, 21, in);
    Plane mosaicOut(15, 21 - (in.Byte() % 16 == 0 ? 1 : 0), in);
    CheckResult(filter.FilterungBayermask(&mosaic.matrix, &mosaicOut.matrix));
}

template <class Filter>
void RunNoiseClass(FuzzReader& in)
{
    Filter filter;
    RunNoise(in, filter);
}

// The plain weighting filter's steps raise the box mean's codes to their caller.
void FuzzPlainWeighting(FuzzReader& in)
{
    RauschFilterA000 filter;
    filter.firstType = in.Range(-1, 2);
    filter.firstSize = in.Range(-2, 12);
    filter.secondType = in.Range(-1, 2);
    filter.secondSize = in.Range(-2, 12);
    filter.thresholdA = AnyInt(in);
    Plane orig(17, 23, in), out(17, 23, in), work(17, 23 - (in.Byte() % 16 == 0 ? 1 : 0), in);
    try {
        filter.FilterA(&orig.matrix, &out.matrix, &work.matrix);
        filter.FilterB(&orig.matrix, &out.matrix, &work.matrix);
    } catch (int code) {
        CheckResult(code);
    }
}

void FuzzNoise(FuzzReader& in)
{
    using Run = void (*)(FuzzReader&);
    static const Run runs[] = {
        RunNoiseClass<RauschfilterLM000>,     RunNoiseClass<RauschfilterLM001>,
        RunNoiseClass<RauschfilterLM010>,     RunNoiseClass<RauschfilterLM100>,
        RunNoiseClass<RauschfilterLM002>,     RunNoiseClass<RauschfilterLM003>,
        RunNoiseClass<RauschfilterLM003A>,    RunNoiseClass<RauschfilterLM003B>,
        RunNoiseClass<RauschfilterLM003C>,    RunNoiseClass<RauschfilterLM003D>,
        RunNoiseClass<RauschfilterLM013>,     RunNoiseClass<RauschfilterKrmGlt000>,
        RunNoiseClass<RauschfilterKrmGlt001>, RunNoiseClass<RauschfilterKrmGlt002>,
        RunNoiseClass<RauschfilterLM200>,     FuzzPlainWeighting,
    };
    runs[in.Byte() % 16](in);
}

// Set 11001: lengths and sizes small, gains any, shifts past 63, damping lengths and table
// levels bounded (the tables the facade holds are allocated by them).
void SharpeningSet(FuzzReader& in, int* ints)
{
    ints[0] = in.Range(-2, 12);
    ints[1] = AnyInt(in);
    ints[2] = in.Range(-2, 70);
    ints[3] = AnyInt(in);
    ints[4] = in.Range(-2, 70);
    ints[5] = in.Range(-2, 12);
    ints[6] = in.Range(-2, 12);
    for (int i = 7; i < 10; ++i)
        ints[i] = in.Range(-1, 3);
    ints[10] = in.Range(-5, 4096);
    ints[11] = AnyInt(in);
    ints[12] = in.Range(-2, 70);
    ints[13] = in.Range(-2, 70);
}

void FuzzSharpening(FuzzReader& in)
{
    int ints[14] = {};
    SharpeningSet(in, ints);
    const int variant = in.Byte() % 6;
    SchaerfeFilter000 f0;
    SchaerfeFilter001 f1;
    SchaerfeFilter002 f2;
    SchaerfeFilter003 f3;
    SchaerfeFilter004 f4;
    SchaerfeFilter005 f5;
    SchaerfeFilter000* const filters[6] = {&f0, &f1, &f2, &f3, &f4, &f5};
    SchaerfeFilter000& filter = *filters[variant];
    filter.SetParameter(ints, nullptr);
    DaempfungsLut000 damping;
    WurzelLuts000 roots;
    AblaufUeberwachung monitor(5);
    CTimeTable table;
    Attach(in, filter, monitor, table);
    if (variant >= 4 && in.Byte() % 4 != 0)
        f4.SetDaempfungsLut(&damping);
    if (variant == 5 && in.Byte() % 4 != 0) {
        f5.SetDaempfungsLut(&damping);
        f5.SetWurzelLuts(&roots);
    }
    ColourRun(in).Run(filter, &SchaerfeFilter000::Schaerfung);
}

void FuzzEdgeSmoothing(FuzzReader& in)
{
    int ints[14] = {};
    SharpeningSet(in, ints);
    KantenGlaettung000 k0;
    KantenGlaettung001 k1;
    KantenGlaettung002 k2;
    KantenGlaettung003 k3;
    KantenGlaettung004 k4;
    KantenGlaettung005 k5;
    KantenGlaettung000* const filters[6] = {&k0, &k1, &k2, &k3, &k4, &k5};
    KantenGlaettung000& filter = *filters[in.Byte() % 6];
    filter.SetParameter(ints, nullptr);
    AblaufUeberwachung monitor(5);
    CTimeTable table;
    Attach(in, filter, monitor, table);
    ColourRun(in).Run(filter, &KantenGlaettung000::Glaettung);
}

// The band-pass moire filters with fuzzed sets 7001 and 1999 on regions smaller and larger than
// their windows, through the production and the diagnostic frames.
void FuzzBandPassMoire(FuzzReader& in)
{
    BPMoireFilter009 f009;
    BPMoireFilter010 f010;
    BPMoireFilter011 f011;
    BPMoireFilter013 f013;
    BPMoireFilter009* const filters[4] = {&f009, &f010, &f011, &f013};
    BPMoireFilter009& filter = *filters[in.Byte() % 4];
    int set[4] = {in.Range(-2, 8), in.Range(-2, 30), AnyInt(in), AnyInt(in)};
    filter.SetParameter(set, nullptr);
    filter.bandPassMode = in.Range(-1, 6);
    AblaufUeberwachung monitor(5);
    CTimeTable table;
    Attach(in, filter, monitor, table);
    const int rows = in.Range(1, 48);
    const int cols = in.Range(1, 48);
    ColourPlanes inputs(in, rows, cols);
    CBereich_Offset region = FuzzedRegion(in, rows, cols);
    Plane red = OutputFor(region, in);
    Plane green = OutputFor(region, in);
    Plane blue = OutputFor(region, in);
    using Frame = int (BPMoireFilter009::*)(CBereich_Offset*, CI2Matrix*, CI2Matrix*, CI2Matrix*, CI2Matrix*,
                                            CI2Matrix*, CI2Matrix*);
    static const Frame frames[] = {&BPMoireFilter009::Korrektur, &BPMoireFilter009::KorrekturFaktor,
                                   &BPMoireFilter009::Bandpass, &BPMoireFilter009::FilterSchwellen,
                                   &BPMoireFilter009::FilterSchwellenGruen};
    try {
        const int result = (filter.*frames[in.Byte() % 5])(&region, &inputs.red.matrix, &inputs.green.matrix,
                                                           &inputs.blue.matrix, &red.matrix, &green.matrix,
                                                           &blue.matrix);
        if (result != -1)
            CheckResult(result);
    } catch (int code) {
        CheckResult(code);
    }
}

// An 8-bit plane of fuzzed bytes.
struct BytePlane {
    BytePlane(int rows, int cols, FuzzReader& in) : bytes(static_cast<std::size_t>(rows) * std::max(cols, 0))
    {
        for (std::uint8_t& b : bytes) {
            b = static_cast<std::uint8_t>(in.Byte());
        }
        matrix.Init(rows, std::max(cols, 0), bytes.data());
    }
    std::vector<std::uint8_t> bytes;
    CI1Matrix matrix;
};

// The sigma moire filters with fuzzed set 8001 and largest grey value, sizes now and then unequal.
void FuzzSigmaMoire(FuzzReader& in)
{
    SigmaMoireFilter000 f000;
    SigmaMoireFilter003 f003;
    SigmaMoireFilter004 f004;
    SigmaMoireFilter000* const filters[3] = {&f000, &f003, &f004};
    SigmaMoireFilter000& filter = *filters[in.Byte() % 3];
    int set[2] = {in.Range(-2, 12), AnyInt(in)};
    filter.SetParameter(set, nullptr);
    filter.gwMax = AnyInt(in);
    AblaufUeberwachung monitor(5);
    if (in.Byte() % 2 == 1)
        filter.SetAblaufUeberwachung(&monitor);
    const int rows = in.Range(1, 40);
    const int cols = in.Range(1, 40);
    ColourPlanes inputs(in, rows, cols);
    ColourPlanes outputs(in, rows, cols);
    int result = 0;
    switch (in.Byte() % 3) {
    case 0:
        result = filter.Korrektur(&inputs.red.matrix, &inputs.green.matrix, &inputs.blue.matrix, &outputs.red.matrix,
                                  &outputs.green.matrix, &outputs.blue.matrix);
        break;
    case 1:
        result = filter.Homogenitaet(&inputs.red.matrix, &inputs.green.matrix, &inputs.blue.matrix,
                                     &outputs.red.matrix, &outputs.green.matrix, &outputs.blue.matrix);
        break;
    default:
        result = filter.Homogenitaet(&inputs.red.matrix, &inputs.green.matrix, &inputs.blue.matrix,
                                     &outputs.green.matrix);
    }
    CheckResult(result);
}

// The mask moire filter's seven forms with fuzzed set 10001, sizes, strides and masks.
void FuzzMaskMoire(FuzzReader& in)
{
    MaskMoireFilter000 filter;
    int set[2] = {in.Range(-2, 140), AnyInt(in)};
    filter.SetParameter(set, nullptr);
    filter.gwMax = AnyInt(in);
    AblaufUeberwachung monitor(5);
    if (in.Byte() % 2 == 1)
        filter.SetAblaufUeberwachung(&monitor);
    const int rows = in.Range(1, 36);
    const int cols = in.Range(1, 36);
    const int form = in.Byte() % 7;
    int result = 0;
    if (form < 2) {
        const int width = in.Range(-1, cols);
        BytePlane rgbIn(rows, 3 * width + in.Range(-2, 4), in);
        BytePlane rgbOut(rows - (in.Byte() % 16 == 0 ? 1 : 0), 3 * width + in.Range(-2, 4), in);
        BytePlane mask(rows, width + in.Range(-2, 3), in);
        result = form == 0 ? filter.Korrektur(width, &rgbIn.matrix, &rgbOut.matrix)
                           : filter.Korrektur(width, &mask.matrix, &rgbIn.matrix, &rgbOut.matrix);
    } else if (form < 4) {
        BytePlane r(rows, cols, in), g(rows, cols, in), b(rows, cols - (in.Byte() % 16 == 0 ? 1 : 0), in);
        BytePlane ro(rows, cols, in), go(rows, cols, in), bo(rows, cols, in);
        BytePlane mask(rows, cols + (in.Byte() % 16 == 0 ? 1 : 0), in);
        result = form == 2 ? filter.Korrektur(&r.matrix, &g.matrix, &b.matrix, &ro.matrix, &go.matrix, &bo.matrix)
                           : filter.Korrektur(&mask.matrix, &r.matrix, &g.matrix, &b.matrix, &ro.matrix, &go.matrix,
                                              &bo.matrix);
    } else {
        ColourPlanes inputs(in, rows, cols);
        ColourPlanes outputs(in, rows, cols);
        BytePlane mask8(rows, cols, in);
        Plane mask16(rows, cols - (in.Byte() % 16 == 0 ? 1 : 0), in);
        CI2Matrix* planes[6] = {&inputs.red.matrix,  &inputs.green.matrix,  &inputs.blue.matrix,
                                &outputs.red.matrix, &outputs.green.matrix, &outputs.blue.matrix};
        if (form == 4)
            result = filter.Korrektur(&mask8.matrix, planes[0], planes[1], planes[2], planes[3], planes[4], planes[5]);
        else if (form == 5)
            result = filter.Korrektur(planes[0], planes[1], planes[2], planes[3], planes[4], planes[5]);
        else
            result = filter.Korrektur(&mask16.matrix, planes[0], planes[1], planes[2], planes[3], planes[4],
                                      planes[5]);
    }
    CheckResult(result);
}

// Stops the counted RGB moire runs at a fuzzed call.
int g_stopAt = 0;
int StopAtCall(int, int) { return --g_stopAt == 0 ? 1 : 0; }

// The RGB moire filters with fuzzed set 4001 limits, largest grey value, regions (flag now and
// then set), Bayer offsets and progress stops.
void FuzzRgbMoire(FuzzReader& in)
{
    RGBMoireFilter001 f001;
    RGBMoireFilter002 f002(16383);
    RGBMoireFilter003 f003(16383);
    RGBMoireFilter005 f005(16383);
    RGBMoireFilter006 f006(16383);
    RGBMoireFilter007 f007(16383);
    RGBMoireFilter001* const filters[6] = {&f001, &f002, &f003, &f005, &f006, &f007};
    const int pick = in.Byte() % 6;
    RGBMoireFilter001& filter = *filters[pick];
    int set[8];
    for (int& value : set)
        value = AnyInt(in);
    filter.SetParameter(set, nullptr);
    if (pick > 0)
        static_cast<RGBMoireFilter002&>(filter).maxGrey = AnyInt(in);
    g_stopAt = in.Range(0, 12);
    filter.SetCountMsg(g_stopAt > 0 ? StopAtCall : nullptr);
    filter.sendCounter2 = AnyInt(in);
    const int rows = in.Range(1, 40);
    const int cols = in.Range(1, 40);
    ColourPlanes inputs(in, rows, cols);
    CBereich_Offset region = FuzzedRegion(in, rows, cols);
    region.flag = in.Byte() % 8 == 0 ? 1 : 0;
    Plane red = OutputFor(region, in);
    Plane green = OutputFor(region, in);
    Plane blue = OutputFor(region, in);
    filter.GetMaxSendCount(&region, &inputs.red.matrix);
    try {
        const int result = filter.Korrektur(&region, &inputs.red.matrix, &inputs.green.matrix, &inputs.blue.matrix,
                                            &red.matrix, &green.matrix, &blue.matrix);
        if (result != 0 && result != 2 && result != 8)
            std::abort();
    } catch (int code) {
        if (code != RGBMoireFilter000::kAbortCode)
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzReader in(data, size);
    const int which = in.Byte() % 10;
    if (which >= 3) {
        using Run = void (*)(FuzzReader&);
        static const Run runs[] = {FuzzNoise,      FuzzSharpening, FuzzEdgeSmoothing, FuzzBandPassMoire,
                                   FuzzSigmaMoire, FuzzMaskMoire,  FuzzRgbMoire};
        runs[which - 3](in);
        return 0;
    }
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

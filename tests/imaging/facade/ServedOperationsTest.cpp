// Every processing operation of the facade, once, on a small valid frame with a code it serves:
// none may answer 7 ("not served") where its own rules do not say "nothing to do". Then the
// interpolation codes of the three lines, which may answer 7 only while their variant is owed,
// and the work method of every step class over a real facade.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "imaging/base/C3I1Matrix.h"
#include "imaging/base/C3I2Matrizen.h"
#include "imaging/base/CI4Matrix.h"
#include "imaging/defects/CBlemishPixel.h"
#include "imaging/facade/CCAP_AntiSieveMoire.h"
#include "imaging/facade/CCAP_BandpassAntiMoire.h"
#include "imaging/facade/CCAP_Binning.h"
#include "imaging/facade/CCAP_Blemishes.h"
#include "imaging/facade/CCAP_ColorInterpolation.h"
#include "imaging/facade/CCAP_ColorNoiseDeepValueFilter.h"
#include "imaging/facade/CCAP_ColorSmoothing.h"
#include "imaging/facade/CCAP_Destitch.h"
#include "imaging/facade/CCAP_NoiseFilter.h"
#include "imaging/facade/CCAP_Preview.h"
#include "imaging/facade/CCAP_RGBDynamicAdaption.h"
#include "imaging/facade/CCAP_SharpeningFilter.h"
#include "imaging/facade/CCAP_SigmaMoire.h"
#include "imaging/facade/ZaleqCodes.h"
#include "imaging/facade/ZaleqInterpolationsInterface1.h"
#include "imaging/facade/ZaleqResults.h"
#include "tests/imaging/demosaic/MosaicFixture.h"

namespace {

using demosaic_test::Plane;
using demosaic_test::RgbPlanes;
using gravimund::kNotServed;

constexpr int kRows = 64;
constexpr int kCols = 64;

RgbPlanes Ramps(int rows, int cols)
{
    demosaic_test::RgbScene scene = demosaic_test::ColourRamps(rows, cols, 16383);
    RgbPlanes planes(rows, cols);
    planes.red = std::move(scene.red);
    planes.green = std::move(scene.green);
    planes.blue = std::move(scene.blue);
    return planes;
}

// A fresh facade and every buffer an operation may take, all of the frame's size unless named.
struct Frame {
    Frame()
        : owner(CreateZaleqInterpolationsInterface(16383)), f(*dynamic_cast<ZaleqInterpolationsInterface1*>(owner.get())),
          mosaic(demosaic_test::Mosaic(demosaic_test::ColourRamps(kRows, kCols, 16383), 0)),
          second(demosaic_test::Mosaic(demosaic_test::ColourRamps(kRows, kCols, 12000), 0)),
          third(demosaic_test::Mosaic(demosaic_test::ColourRamps(kRows, kCols, 9000), 0)), in(Ramps(kRows, kCols)),
          out(kRows, kCols), marks(kRows, kCols), grey(kRows, kCols), half(kRows / 2, kCols / 2),
          quarter(kRows / 4, kCols / 4), binned(kRows / 2, kCols / 2), list(10000), mapList(10000)
    {
        region = demosaic_test::Region(0, 0, kRows - 1, kCols - 1, 0);
        whole.Init(0, 0, kCols - 1, kRows - 1);
        // One bit a pixel, 32 to a word, a word more than the row needs.
        mask.Create(kRows, kCols / 32 + 1);
        mask.Reset();
        list.rows = mapList.rows = kRows;
        list.columns = mapList.columns = kCols;
        list.points.AddPunktDefekt(10, 12);
        list.pointCount = list.points.AddPunktDefekt(30, 40);
        rgb16.Create(kRows, kCols);
        rgb8.Create(kRows, kCols);
        developmentGreen = std::make_unique<Plane>(kRows, kCols);
        developmentHalf.Create(kRows / 2, kCols / 2);
        // The preview sampling's step and smoothing length.
        int ints[2] = {4, 2};
        f.SetParameter(17001, ints, nullptr);
    }
    ~Frame()
    {
        rgb16.Clear();
        rgb8.Clear();
        developmentHalf.Clear();
    }

    CI2Matrix* M() { return &mosaic.matrix; }
    CI2Matrix* R() { return &in.red.matrix; }
    CI2Matrix* G() { return &in.green.matrix; }
    CI2Matrix* B() { return &in.blue.matrix; }
    CI2Matrix* OR() { return &out.red.matrix; }
    CI2Matrix* OG() { return &out.green.matrix; }
    CI2Matrix* OB() { return &out.blue.matrix; }

    std::unique_ptr<ZaleqInterpolationsInterface> owner;
    ZaleqInterpolationsInterface1& f;
    Plane mosaic, second, third;
    RgbPlanes in, out;
    Plane marks, grey;
    RgbPlanes half, quarter, binned;
    CBereich_Offset region;
    CBereich whole;
    CBlemishPixel2 list, mapList;
    CI4Matrix mask;
    C3I2Matrizen rgb16;
    C3I1Matrix rgb8;
    std::unique_ptr<Plane> developmentGreen;
    C3I2Matrizen developmentHalf;
};

// The lens correction builds its maps once its set (the identity for the frame) is written.
void SetLensIdentity(ZaleqInterpolationsInterface1& f)
{
    int ints[20] = {0, kCols, kRows};
    double doubles[20] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    f.SetParameter(19001, ints, doubles);
}

struct Row {
    const char* name;
    std::function<int(Frame&)> call;
    int expected = 0;
};

// The HighFrame lines read a mosaic whose width their period divides, into outputs of the size
// their geometry gives: the entries set it, the tiled and region forms take the facade's (none
// yet on a fresh facade: the grey output is the mosaic's size).
struct HighFrame {
    HighFrame(int mosaicCols, int outRows, int outCols)
        : mosaic(24, mosaicCols, 500), out(outRows, outCols), region(demosaic_test::Region(0, 0, 23, mosaicCols - 1, 0))
    {
    }
    Plane mosaic;
    RgbPlanes out;
    CBereich_Offset region;
};

template <class Operation>
std::function<int(Frame&)> OnHighFrame(int mosaicCols, int outRows, int outCols, Operation operation)
{
    return [=](Frame& frame) {
        HighFrame hf(mosaicCols, outRows, outCols);
        return operation(frame.f, hf);
    };
}

#define HF_SIZED(mosaicCols, rows, cols, call) \
    OnHighFrame(mosaicCols, rows, cols, [](ZaleqInterpolationsInterface1& f, HighFrame& h) { return f.call; })
#define HF(call) HF_SIZED(96, 48, 96, call)
#define HF_GREY(call) HF_SIZED(96, 24, 96, call)
#define HF_RGB &h.region, &h.mosaic.matrix, &h.out.red.matrix, &h.out.green.matrix, &h.out.blue.matrix

const Row kOperations[] = {
    {"BlemishSuchen", [](Frame& x) { return x.f.BlemishSuchen(11, x.M(), &x.list); }},
    {"BlemishSucheTyp", [](Frame& x) { return x.f.BlemishSucheTyp(3, x.M(), &x.list); }},
    {"BlemishSucheTyp2", [](Frame& x) { return x.f.BlemishSucheTyp2(7, x.M(), &x.list); }},
    {"BlemishSucheTyp3", [](Frame& x) { return x.f.BlemishSucheTyp3(9, x.M(), &x.list); }},
    {"ScanBlinkerSuche", [](Frame& x) { return x.f.ScanBlinkerSuche(252, &x.whole, x.M(), &x.marks.matrix); }},
    {"ScanBlinkerSucheBereich", [](Frame& x) { return x.f.ScanBlinkerSucheBereich(252, x.M(), &x.marks.matrix); }},
    {"BlinkerSuche", [](Frame& x) { return x.f.BlinkerSuche(252, &x.whole, x.M(), &x.list); }},
    {"BlinkerSucheBereich", [](Frame& x) { return x.f.BlinkerSucheBereich(252, x.M(), &x.list); }},
    {"BlinkerSucheUndKorrektur", [](Frame& x) { return x.f.BlinkerSucheUndKorrektur(0, x.M(), &x.marks.matrix); }},
    {"BlinkerSucheUndKorrekturPixel", [](Frame& x) { return x.f.BlinkerSucheUndKorrekturPixel(260, x.M()); }},
    {"BlinkerSucheUndKorrekturPixel (repeated)", [](Frame& x) { return x.f.BlinkerSucheUndKorrekturPixel(259, x.M()); }},
    {"ExtractBlinkerPixel", [](Frame& x) { return x.f.ExtractBlinkerPixel(100, x.M(), &x.list, 0, 0); }},
    {"BlinkerSuche4Shot",
     [](Frame& x) {
         return x.f.BlinkerSuche4Shot(252, &x.whole, x.M(), &x.second.matrix, &x.third.matrix,
                                      reinterpret_cast<intptr_t>(&x.marks.matrix));
     }},
    {"BlinkerSuche4ShotBereich",
     [](Frame& x) {
         return x.f.BlinkerSuche4ShotBereich(252, x.M(), &x.second.matrix, &x.third.matrix,
                                             reinterpret_cast<intptr_t>(&x.marks.matrix));
     }},
    {"BlinkerSuche4Shot2",
     [](Frame& x) {
         return x.f.BlinkerSuche4Shot2(252, &x.whole, x.M(), &x.second.matrix, &x.third.matrix,
                                       reinterpret_cast<intptr_t>(&x.mapList));
     }},
    {"BlinkerSuche4ShotBereich2",
     [](Frame& x) {
         return x.f.BlinkerSuche4ShotBereich2(252, x.M(), &x.second.matrix, &x.third.matrix,
                                              reinterpret_cast<intptr_t>(&x.mapList));
     }},
    {"RauschBlinkerMarkieren",
     [](Frame& x) { return x.f.RauschBlinkerMarkieren(283, x.M(), &x.second.matrix, &x.mask); }},
    {"RauschBlinkerMarkieren2", [](Frame& x) { return x.f.RauschBlinkerMarkieren2(282, x.M(), &x.mask); }},
    {"RauschBlinkerKorrigieren", [](Frame& x) { return x.f.RauschBlinkerKorrigieren(522, x.M(), &x.mask); }},
    {"BlinkerSucheMehrfach",
     [](Frame& x) {
         CI2Matrix* images[3] = {x.M(), &x.second.matrix, &x.third.matrix};
         int exposures[3] = {10, 20, 40};
         return x.f.BlinkerSucheMehrfach(17, 3, images, exposures, &x.mapList);
     }},
    // The column search's windows need rows wider than the frame's.
    {"BlemishSpaltenSuche",
     [](Frame& x) {
         Plane wide(32, 256, 1000);
         return x.f.BlemishSpaltenSuche(272, &wide.matrix, &x.mapList);
     }},
    {"BlemishKorrektur", [](Frame& x) { return x.f.BlemishKorrektur(509, x.M(), &x.list); }},
    {"BlemishKorrekturTyp", [](Frame& x) { return x.f.BlemishKorrekturTyp(509, x.M(), &x.list); }},
    {"BlemishKorrekturEinfach", [](Frame& x) { return x.f.BlemishKorrekturEinfach(509, x.M(), &x.list); }},
    {"BlemishKorrekturKern", [](Frame& x) { return x.f.BlemishKorrekturKern(509, x.M(), &x.list); }},
    {"BlemishKorrekturMitRand", [](Frame& x) { return x.f.BlemishKorrekturMitRand(509, x.M(), &x.list); }},
    {"BlemishKorrekturRand", [](Frame& x) { return x.f.BlemishKorrekturRand(0, 509, x.M(), &x.list); }},
    {"BlemishSpaltenKorrektur", [](Frame& x) { return x.f.BlemishSpaltenKorrektur(0, 0, 1, x.M(), &x.list); }},
    {"BlemishSpaltenKorrektur2", [](Frame& x) { return x.f.BlemishSpaltenKorrektur2(0, 0, 1, x.M(), &x.list); }},
    {"RGBBlemishKorrektur4Shot",
     [](Frame& x) { return x.f.RGBBlemishKorrektur4Shot(805, 0, x.R(), x.G(), x.B(), &x.list); }},
    {"RGBBlemishKorrektur", [](Frame& x) { return x.f.RGBBlemishKorrektur(805, x.R(), x.G(), x.B(), &x.list); }},
    {"InterpolateRoh",
     [](Frame& x) {
         return x.f.InterpolateRoh(2027, &x.region, x.M(), x.OR(), x.OG(), x.OB(), nullptr, nullptr, nullptr);
     }},
    {"Interpolate", [](Frame& x) { return x.f.Interpolate(2133, &x.region, x.M(), x.OR(), x.OG(), x.OB()); }},
    {"InterpolateEinfach",
     [](Frame& x) { return x.f.InterpolateEinfach(2018, &x.region, x.M(), x.OR(), x.OG(), x.OB()); }},
    {"InterpolateMitRandspiegelung",
     [](Frame& x) { return x.f.InterpolateMitRandspiegelung(2018, &x.region, x.M(), x.OR(), x.OG(), x.OB()); }},
    {"InterpolateRandBereich",
     [](Frame& x) { return x.f.InterpolateRandBereich(0, 2018, &x.region, x.M(), x.OR(), x.OG(), x.OB()); }},
    {"InterpolateMitZaehler", [](Frame& x) { return x.f.InterpolateMitZaehler(2133, &x.region, x.M(), x.OG()); }},
    {"InterpolateGruenD018", [](Frame& x) { return x.f.InterpolateGruenD018(0, &x.region, x.M(), x.OG()); }},
    {"InterpolateMitRand", [](Frame& x) { return x.f.InterpolateMitRand(2133, &x.region, x.M(), x.OG()); }},
    {"InterpolateRand", [](Frame& x) { return x.f.InterpolateRand(0, 2133, &x.region, x.M(), x.OG()); }},
    {"BMBildEntwicklungRGB8",
     [](Frame& x) {
         void* values[4] = {&x.developmentGreen->matrix, &x.developmentHalf, nullptr, nullptr};
         x.f.SetZeigerParameter(21001, values);
         return x.f.BMBildEntwicklungRGB8(21002, x.M(), &x.rgb8);
     }},
    {"BMBildEntwicklung",
     [](Frame& x) {
         void* values[4] = {&x.developmentGreen->matrix, &x.developmentHalf, nullptr, nullptr};
         x.f.SetZeigerParameter(21001, values);
         return x.f.BMBildEntwicklung(21002, x.M(), &x.rgb16);
     }},
    {"CreateHFBild000", [](Frame& x) { return x.f.CreateHFBild000(0, &x.region, x.M(), &x.grey.matrix); }},
    {"CreateHFBild001", [](Frame& x) { return x.f.CreateHFBild001(0, &x.region, x.M(), &x.grey.matrix); }},
    {"CreateHFBild002", [](Frame& x) { return x.f.CreateHFBild002(0, &x.region, x.M(), &x.grey.matrix); }},
    {"CreateHFBild005", [](Frame& x) { return x.f.CreateHFBild005(0, &x.region, x.M(), &x.grey.matrix); }},
    {"CreateHFBild006", [](Frame& x) { return x.f.CreateHFBild006(0, &x.region, x.M(), &x.grey.matrix); }},
    {"CreateHFBild007", [](Frame& x) { return x.f.CreateHFBild007(0, &x.region, x.M(), &x.grey.matrix); }},
    {"CreateHFBild007b", [](Frame& x) { return x.f.CreateHFBild007b(0, &x.region, x.M(), &x.grey.matrix); }},
    {"CreateHFBild007c", [](Frame& x) { return x.f.CreateHFBild007c(0, &x.region, x.M(), &x.grey.matrix); }},
    {"CreateHFBild008", [](Frame& x) { return x.f.CreateHFBild008(0, &x.region, x.M(), &x.grey.matrix); }},
    {"CreateHFBild003",
     [](Frame& x) {
         return x.f.CreateHFBild003(0, &x.region, reinterpret_cast<intptr_t>(x.M()),
                                    reinterpret_cast<intptr_t>(&x.grey.matrix));
     }},
    {"HFInterpolateA12", HF_SIZED(240, 24, 40, HFInterpolateA12(3014, HF_RGB))},
    {"HFInterpolateA16", HF_SIZED(240, 24, 30, HFInterpolateA16(3014, HF_RGB))},
    {"HFInterpolateA4", HF(HFInterpolateA4(3014, HF_RGB))},
    {"HFInterpolateA8", HF(HFInterpolateA8(3014, HF_RGB))},
    {"HFInterpolateA10", HF(HFInterpolateA10(3014, HF_RGB))},
    {"HFInterpolate_10_4__1_1", HF(HFInterpolate_10_4__1_1(0, HF_RGB))},
    {"HFInterpolate_10_2__1_1", HF(HFInterpolate_10_2__1_1(0, HF_RGB))},
    {"HFInterpolateB12", HF(HFInterpolateB12(3015, HF_RGB))},
    {"HFInterpolateB16", HF(HFInterpolateB16(3015, HF_RGB))},
    {"HFInterpolateB4", HF(HFInterpolateB4(3015, HF_RGB))},
    {"HFInterpolateB8", HF(HFInterpolateB8(3015, HF_RGB))},
    {"HFInterpolateD10", HF(HFInterpolateD10(3015, HF_RGB))},
    {"HFInterpolate_10_8__1_2", HF(HFInterpolate_10_8__1_2(0, HF_RGB))},
    {"HFInterpolate_10_4__1_2", HF(HFInterpolate_10_4__1_2(0, HF_RGB))},
    {"InterpolateBereich", HF_SIZED(96, 48, 48, InterpolateBereich(3015, &h.region, &h.mosaic.matrix, &h.out.green.matrix))},
    {"HFInterpolateA", HF(HFInterpolateA(3004, HF_RGB))},
    {"HFInterpolateAMitRand", HF(HFInterpolateAMitRand(3014, HF_RGB))},
    {"HFInterpolateARand", HF(HFInterpolateARand(0, 3014, HF_RGB))},
    {"HFInterpolateB", HF(HFInterpolateB(3011, HF_RGB))},
    {"HFInterpolateBMitRand", HF(HFInterpolateBMitRand(3015, HF_RGB))},
    {"HFInterpolateBRand", HF(HFInterpolateBRand(0, 3015, HF_RGB))},
    {"HFInterpolateD", HF(HFInterpolateD(0, HF_RGB))},
    {"HFInterpolateDMitRand", HF(HFInterpolateDMitRand(3015, HF_RGB))},
    {"HFInterpolateDRand", HF(HFInterpolateDRand(0, 3015, HF_RGB))},
    {"HFInterpolateGrau", HF_GREY(HFInterpolateGrau(0, &h.region, &h.mosaic.matrix, &h.out.green.matrix))},
    {"HFInterpolateGrauMitRand",
     HF_GREY(HFInterpolateGrauMitRand(3015, &h.region, &h.mosaic.matrix, &h.out.green.matrix))},
    {"HFInterpolateGrauRand", HF_GREY(HFInterpolateGrauRand(0, 3015, &h.region, &h.mosaic.matrix, &h.out.green.matrix))},
    {"BinningInterpolate",
     [](Frame& x) {
         return x.f.BinningInterpolate(5003, 0, x.M(), &x.binned.red.matrix, &x.binned.green.matrix,
                                       &x.binned.blue.matrix);
     }},
    {"BinningInterpolateOhneUnterabtastung",
     [](Frame& x) { return x.f.BinningInterpolateOhneUnterabtastung(5004, 0, x.M(), x.OR(), x.OG(), x.OB()); }},
    {"BinningReconstruction", [](Frame& x) { return x.f.BinningReconstruction(0, 0, x.M(), &x.grey.matrix); }},
    {"BinningCreate", [](Frame& x) { return x.f.BinningCreate(0, x.M(), &x.binned.green.matrix); }},
    {"BinningThinning", [](Frame& x) { return x.f.BinningThinning(0, x.M(), &x.binned.green.matrix); }},
    {"SetRowDefect", [](Frame& x) { return x.f.SetRowDefect(&x.list); }},
    {"SiebMoireFilter",
     [](Frame& x) { return x.f.SiebMoireFilter(4007, &x.region, x.R(), x.G(), x.B(), x.OR(), x.OG(), x.OB()); }},
    {"BPMoireFilter",
     [](Frame& x) { return x.f.BPMoireFilter(7002, &x.region, x.R(), x.G(), x.B(), x.OR(), x.OG(), x.OB()); }},
    {"SigmaMoireFilter",
     [](Frame& x) { return x.f.SigmaMoireFilter(8004, x.R(), x.G(), x.B(), x.OR(), x.OG(), x.OB()); }},
    {"FarbGlaettung", [](Frame& x) { return x.f.FarbGlaettung(2002, x.R(), x.G(), x.B(), x.OR(), x.OG(), x.OB()); }},
    {"KameraVerzeichnungskorrekturRGB",
     [](Frame& x) {
         SetLensIdentity(x.f);
         return x.f.KameraVerzeichnungskorrekturRGB(19002, x.R(), x.G(), x.B());
     }},
    {"KameraVerzeichnungskorrektur",
     [](Frame& x) {
         SetLensIdentity(x.f);
         return x.f.KameraVerzeichnungskorrektur(19002, x.R(), x.G(), x.B(), x.OR(), x.OG(), x.OB());
     }},
    {"RauschFilterBayermask", [](Frame& x) { return x.f.RauschFilterBayermask(6005, &x.region, x.M(), x.OG()); }},
    {"RauschFilterRGB", [](Frame& x) { return x.f.RauschFilterRGB(6005, x.R(), x.G(), x.B()); }},
    {"RauschFilter",
     [](Frame& x) { return x.f.RauschFilter(6005, &x.region, x.R(), x.G(), x.B(), x.OR(), x.OG(), x.OB()); }},
    {"RauschFilterEinzel", [](Frame& x) { return x.f.RauschFilterEinzel(6007, x.G()); }},
    {"RauschFilter2", [](Frame& x) { return x.f.RauschFilter2(6005, &x.region, x.G(), x.OG()); }},
    {"SchaerfeFilterRGB", [](Frame& x) { return x.f.SchaerfeFilterRGB(11002, x.R(), x.G(), x.B()); }},
    {"SchaerfeFilter",
     [](Frame& x) { return x.f.SchaerfeFilter(11002, &x.region, x.R(), x.G(), x.B(), x.OR(), x.OG(), x.OB()); }},
    {"ToneMappingRGB", [](Frame& x) { return x.f.ToneMappingRGB(20003, x.R(), x.G(), x.B()); }},
    {"ToneMapping",
     [](Frame& x) { return x.f.ToneMapping(20002, &x.region, x.R(), x.G(), x.B(), x.OR(), x.OG(), x.OB()); }},
    {"ToneMappingEinzel", [](Frame& x) { return x.f.ToneMappingEinzel(20002, x.G()); }},
    {"ToneMapping2", [](Frame& x) { return x.f.ToneMapping2(20002, &x.region, x.G(), x.OG()); }},
    {"FarbRauschTiefwertFilter", [](Frame& x) { return x.f.FarbRauschTiefwertFilter(12002, &x.whole, x.R(), x.G(), x.B()); }},
    {"RGBDynamikanpassung", [](Frame& x) { return x.f.RGBDynamikanpassung(14002, 16383, x.R(), x.G(), x.B()); }},
    {"RGBDynamikanpassung2",
     [](Frame& x) {
         int level = 16383;
         return x.f.RGBDynamikanpassung2(14002, &level, x.R(), x.G(), x.B());
     }},
    {"DesmearPur", [](Frame& x) { return x.f.DesmearPur(13002, x.M()); }},
    {"Desmear", [](Frame& x) { return x.f.Desmear(13003, x.M()); }},
    {"DesmearPurKodak", [](Frame& x) { return x.f.DesmearPurKodak(0, x.M()); }},
    {"DesmearKodak", [](Frame& x) { return x.f.DesmearKodak(0, x.M()); }},
    {"Destitch", [](Frame& x) { return x.f.Destitch(0, x.M()); }},
    {"RGBAbtastung",
     [](Frame& x) {
         return x.f.RGBAbtastung(17002, 0, x.M(), &x.half.red.matrix, &x.half.green.matrix, &x.half.blue.matrix);
     }},
    {"RGBAbtastung2",
     [](Frame& x) {
         return x.f.RGBAbtastung2(0, 0, x.M(), &x.quarter.red.matrix, &x.quarter.green.matrix,
                                  &x.quarter.blue.matrix);
     }},
    {"GaussKastenGlaettung",
     [](Frame& x) { return x.f.GaussKastenGlaettung(17012, x.R(), x.G(), x.B(), x.OR(), x.OG(), x.OB()); }},
    {"VorschauAbtastung",
     [](Frame& x) {
         return x.f.VorschauAbtastung(17031, x.R(), x.G(), x.B(), &x.quarter.red.matrix, &x.quarter.green.matrix,
                                      &x.quarter.blue.matrix);
     }},
    {"KantenGlaettung",
     [](Frame& x) { return x.f.KantenGlaettung(11006, x.R(), x.G(), x.B(), x.OR(), x.OG(), x.OB()); }},
    {"CreateBMFarbinterpolation", [](Frame& x) { return x.f.CreateBMFarbinterpolation(17); }},
    {"CreateBMFarbinterpolationD", [](Frame& x) { return x.f.CreateBMFarbinterpolationD(32); }},
};

TEST(ServedOperations, EveryProcessingOperationServesACodeOfItsOwn)
{
    for (const Row& row : kOperations) {
        Frame frame;
        EXPECT_EQ(row.call(frame), row.expected) << row.name;
    }
}

// The preview operations' own "nothing to do": a step or a smoothing length of 1 or below.
TEST(ServedOperations, PreviewSamplingWithNothingToDoAnswersSeven)
{
    for (int value : {1, 0}) {
        Frame x;
        int ints[2] = {value, value};
        x.f.SetParameter(17001, ints, nullptr);
        EXPECT_EQ(x.f.VorschauAbtastung(17031, x.R(), x.G(), x.B(), x.OR(), x.OG(), x.OB()), kNotServed) << value;
        EXPECT_EQ(x.f.GaussKastenGlaettung(17011, x.R(), x.G(), x.B(), x.OR(), x.OG(), x.OB()),
                  value < 1 ? kNotServed : 0)
            << value;
    }
}

TEST(ServedOperations, EveryLineCodeIsServedByBothInterpolationForms)
{
    for (int code = 2001; code <= 2210; ++code) {
        if (!gravimund::IsLine(code))
            continue;
        Frame x;
        EXPECT_NE(x.f.Interpolate(code, &x.region, x.M(), x.OR(), x.OG(), x.OB()), kNotServed) << code;
        EXPECT_NE(x.f.InterpolateRoh(code, &x.region, x.M(), x.OR(), x.OG(), x.OB(), nullptr, nullptr, nullptr),
                  kNotServed)
            << code;
    }
}

// Each step class's work method over a facade of its own, on plain buffers of the frame.
struct Buffers {
    std::vector<unsigned short> in[3];
    std::vector<unsigned short> out[3];
    std::vector<unsigned short> mosaic;
    CBereich_Offset region = demosaic_test::Region(0, 0, kRows - 1, kCols - 1, 0);
    Buffers()
    {
        RgbPlanes ramps = Ramps(kRows, kCols);
        in[0] = ramps.red.samples();
        in[1] = ramps.green.samples();
        in[2] = ramps.blue.samples();
        for (std::vector<unsigned short>& plane : out)
            plane.assign(kRows * kCols, 0);
        mosaic = demosaic_test::Mosaic(demosaic_test::ColourRamps(kRows, kCols, 16383), 0).samples();
    }
    unsigned short* I(int i) { return in[i].data(); }
    unsigned short* O(int i) { return out[i].data(); }
};

struct StepRow {
    const char* name;
    std::function<int(Buffers&)> call;
};

const StepRow kSteps[] = {
    {"CCAP_ColorInterpolation",
     [](Buffers& b) {
         CCAP_ColorInterpolation step;
         return step.InterpolatePur(kCols, kRows, b.mosaic.data(), &b.region, b.O(0), b.O(1), b.O(2));
     }},
    {"CCAP_AntiSieveMoire",
     [](Buffers& b) {
         CCAP_AntiSieveMoire step;
         return step.FilterAbsolut(kCols, kRows, b.I(0), b.I(1), b.I(2), &b.region, b.O(0), b.O(1), b.O(2));
     }},
    {"CCAP_BandpassAntiMoire",
     [](Buffers& b) {
         CCAP_BandpassAntiMoire step;
         return step.Filter(kCols, kRows, b.I(0), b.I(1), b.I(2), &b.region, b.O(0), b.O(1), b.O(2));
     }},
    {"CCAP_SigmaMoire",
     [](Buffers& b) {
         CCAP_SigmaMoire step;
         return step.Filter(kCols, kRows, b.I(0), b.I(1), b.I(2), b.O(0), b.O(1), b.O(2));
     }},
    {"CCAP_ColorSmoothing",
     [](Buffers& b) {
         CCAP_ColorSmoothing step;
         return step.Smoothing(kCols, kRows, b.I(0), b.I(1), b.I(2), b.O(0), b.O(1), b.O(2));
     }},
    {"CCAP_NoiseFilter",
     [](Buffers& b) {
         CCAP_NoiseFilter step;
         return step.NoiseFilter(kCols, kRows, b.I(0), b.I(1), b.I(2), &b.region, b.O(0), b.O(1), b.O(2), nullptr);
     }},
    {"CCAP_SharpeningFilter",
     [](Buffers& b) {
         CCAP_SharpeningFilter step;
         return step.SharpeningFilter(kCols, kRows, b.I(0), b.I(1), b.I(2), &b.region, b.O(0), b.O(1), b.O(2));
     }},
    {"CCAP_ColorNoiseDeepValueFilter",
     [](Buffers& b) {
         CCAP_ColorNoiseDeepValueFilter step;
         return step.ColorNoiseDeepValueFilter(kCols, kRows, b.I(0), b.I(1), b.I(2), &b.region);
     }},
    {"CCAP_RGBDynamicAdaption",
     [](Buffers& b) {
         CCAP_RGBDynamicAdaption step;
         return step.RGBDynamicAdaption(kCols, kRows, 16383, b.I(0), b.I(1), b.I(2));
     }},
    {"CCAP_Destitch",
     [](Buffers& b) {
         CCAP_Destitch step;
         return step.Destitch(kCols, kRows, b.mosaic.data());
     }},
    {"CCAP_Binning",
     [](Buffers& b) {
         CCAP_Binning step;
         return step.Desmear(kCols, kRows, b.mosaic.data());
     }},
    {"CCAP_Blemishes",
     [](Buffers& b) {
         CCAP_Blemishes step;
         return step.BlemishCorrect(kCols, kRows, b.mosaic.data());
     }},
    {"CCAP_Preview",
     [](Buffers& b) {
         CCAP_Preview step;
         step.SetFilterRGBMatrixes(kCols / 2, kRows / 2, b.O(0), b.O(1), b.O(2), b.I(0), b.I(1), b.I(2));
         const int sampled = step.RGBAbtastung(kCols, kRows, b.mosaic.data(), 0);
         return sampled != 0 ? sampled : step.PreviewFilterung();
     }},
};

TEST(ServedOperations, EveryStepClassReachesAServedOperation)
{
    for (const StepRow& row : kSteps) {
        Buffers buffers;
        EXPECT_NE(row.call(buffers), kNotServed) << row.name;
    }
}

}  // namespace

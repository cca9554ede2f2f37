// The HighFrame demosaicing entries: each sets the geometry of its row, hands the factor to its
// line's objects and runs the tiled form; the region runs pick the object by code and report 0
// whatever it answers.
#include <initializer_list>

#include "imaging/demosaic/HFFarbinterpolationC000.h"
#include "imaging/facade/ZaleqGuard.h"
#include "imaging/facade/ZaleqInterpolationsInterface1.h"

using namespace gravimund;
using Line = ZaleqInterpolationsInterface1::HighFrameLine;

namespace {

constexpr int kBLineG3G4[2] = {2, 1};
constexpr int kDLineG3G4[2] = {4, 4};

}  // namespace

HighFrameBase* ZaleqInterpolationsInterface1::HighFrameObject(int code)
{
    switch (code) {
    case 3002: return &hf001;
    case 3003: return &hfA001;
    case 3004: return &hfA002;
    case 3014: return &hfA003;
    case 3008: return &hf007;
    case 3009: return &hfB001;
    case 3010: return &hfB002;
    case 3011: return &hfB004;
    case 3012: return &hfB006;
    case 3013: return &hfB007;
    case 3015: return &hfB008;
    default: return nullptr;
    }
}

int ZaleqInterpolationsInterface1::HighFrameEntry(Line line, HighFrameEntryGeometry geometry, int code,
                                                  CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red,
                                                  CI2Matrix* green, CI2Matrix* blue)
{
    hfGeometry[0] = geometry.factor;
    hfGeometry[1] = geometry.g1;
    hfGeometry[2] = geometry.g2;
    if (geometry.g3g4 != nullptr) {
        hfGeometry[3] = geometry.g3g4[0];
        hfGeometry[4] = geometry.g3g4[1];
    }
    if (line == Line::D) {
        hfD002.period = geometry.factor;
    } else if (line == Line::A) {
        for (HighFrameBase* object : std::initializer_list<HighFrameBase*>{&hfA001, &hfA002, &hfA003})
            object->period = geometry.factor;
    } else {
        for (HighFrameBase* object :
             std::initializer_list<HighFrameBase*>{&hfB001, &hfB002, &hfB004, &hfB006, &hfB007, &hfB008})
            object->period = geometry.factor;
    }
    stepTable->Reset();
    stepTable->AddEintrag(0, "Start");
    const std::optional<RandBereiche000::Reach> outer = hfTileReach;
    hfTileReach = HighFrameReach(line, code);
    const int result = Guarded([&] {
        switch (line) {
        case Line::A: return HFInterpolateAMitRand(code, region, mosaic, red, green, blue);
        case Line::Grey: return HFInterpolateGrauMitRand(code, region, mosaic, red);
        case Line::D: return HFInterpolateDMitRand(code, region, mosaic, red, green, blue);
        default: return HFInterpolateBMitRand(code, region, mosaic, red, green, blue);
        }
    });
    hfTileReach = outer;
    return result;
}

int ZaleqInterpolationsInterface1::HFInterpolateA12(int code, CBereich_Offset* region, CI2Matrix* mosaic,
                                                    CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue)
{
    return HighFrameEntry(Line::A, {12, 1, 6, nullptr}, code, region, mosaic, red, green, blue);
}

int ZaleqInterpolationsInterface1::HFInterpolateA16(int code, CBereich_Offset* region, CI2Matrix* mosaic,
                                                    CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue)
{
    return HighFrameEntry(Line::A, {16, 1, 8, nullptr}, code, region, mosaic, red, green, blue);
}

int ZaleqInterpolationsInterface1::HFInterpolateA4(int code, CBereich_Offset* region, CI2Matrix* mosaic,
                                                   CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue)
{
    return HighFrameEntry(Line::A, {4, 1, 2, nullptr}, code, region, mosaic, red, green, blue);
}

int ZaleqInterpolationsInterface1::HFInterpolateA8(int code, CBereich_Offset* region, CI2Matrix* mosaic,
                                                   CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue)
{
    return HighFrameEntry(Line::A, {8, 1, 4, nullptr}, code, region, mosaic, red, green, blue);
}

int ZaleqInterpolationsInterface1::HFInterpolateA10(int code, CBereich_Offset* region, CI2Matrix* mosaic,
                                                    CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue)
{
    return HighFrameEntry(Line::A, {10, 1, 5, nullptr}, code, region, mosaic, red, green, blue);
}

int ZaleqInterpolationsInterface1::HFInterpolateB12(int code, CBereich_Offset* region, CI2Matrix* mosaic,
                                                    CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue)
{
    return HighFrameEntry(Line::B, {12, 1, 3, kBLineG3G4}, code, region, mosaic, red, green, blue);
}

int ZaleqInterpolationsInterface1::HFInterpolateB16(int code, CBereich_Offset* region, CI2Matrix* mosaic,
                                                    CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue)
{
    return HighFrameEntry(Line::B, {16, 1, 4, kBLineG3G4}, code, region, mosaic, red, green, blue);
}

int ZaleqInterpolationsInterface1::HFInterpolateB4(int code, CBereich_Offset* region, CI2Matrix* mosaic,
                                                   CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue)
{
    return HighFrameEntry(Line::B, {4, 1, 1, kBLineG3G4}, code, region, mosaic, red, green, blue);
}

int ZaleqInterpolationsInterface1::HFInterpolateB8(int code, CBereich_Offset* region, CI2Matrix* mosaic,
                                                   CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue)
{
    return HighFrameEntry(Line::B, {8, 1, 2, kBLineG3G4}, code, region, mosaic, red, green, blue);
}

int ZaleqInterpolationsInterface1::HFInterpolateD10(int code, CBereich_Offset* region, CI2Matrix* mosaic,
                                                    CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue)
{
    return HighFrameEntry(Line::D, {10, 2, 10, kDLineG3G4}, code, region, mosaic, red, green, blue);
}

// The resampling entries build their object for the one call; the code has no effect.
int ZaleqInterpolationsInterface1::HighFrameResampling(ResamplingRun run, CBereich_Offset* region, CI2Matrix* mosaic,
                                                       CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue)
{
    stepTable->Reset();
    stepTable->AddEintrag(0, "Start");
    return Guarded([&] {
        HFFarbinterpolationC000 object;
        object.SetParameter(satz3001.ints, satz3001.doubles);
        object.SetParameterA(satz1999.ints, satz1999.doubles);
        (object.*run)(region, mosaic, red, green, blue);
        stepTable->AddEintrag(1, "Kernbereich");
        return 0;
    });
}

int ZaleqInterpolationsInterface1::HFInterpolate_10_4__1_1(int, CBereich_Offset* region, CI2Matrix* mosaic,
                                                           CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue)
{
    return HighFrameResampling(&HFFarbinterpolationC000::Interpolate_10_4__1_1, region, mosaic, red, green, blue);
}

int ZaleqInterpolationsInterface1::HFInterpolate_10_2__1_1(int, CBereich_Offset* region, CI2Matrix* mosaic,
                                                           CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue)
{
    return HighFrameResampling(&HFFarbinterpolationC000::Interpolate_10_2__1_1, region, mosaic, red, green, blue);
}

int ZaleqInterpolationsInterface1::HFInterpolate_10_8__1_2(int, CBereich_Offset* region, CI2Matrix* mosaic,
                                                           CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue)
{
    return HighFrameResampling(&HFFarbinterpolationC000::Interpolate_10_8__1_2, region, mosaic, red, green, blue);
}

int ZaleqInterpolationsInterface1::HFInterpolate_10_4__1_2(int, CBereich_Offset* region, CI2Matrix* mosaic,
                                                           CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue)
{
    return HighFrameResampling(&HFFarbinterpolationC000::Interpolate_10_4__1_2, region, mosaic, red, green, blue);
}

int ZaleqInterpolationsInterface1::InterpolateBereich(int code, CBereich_Offset* region, CI2Matrix* mosaic,
                                                      CI2Matrix* grey)
{
    return HighFrameEntry(Line::Grey, {8, 1, 2, kBLineG3G4}, code, region, mosaic, grey, nullptr, nullptr);
}

int ZaleqInterpolationsInterface1::HFInterpolateA(int code, CBereich_Offset* region, CI2Matrix* mosaic,
                                                  CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue)
{
    const auto run = [&](auto& object) {
        object.highest = satz1999.ints[0];
        object.Interpolate(region, mosaic, red, green, blue);
        return 0;
    };
    switch (code) {
    case 3002: return hfGeometry[0] == 12 ? run(hf001) : run(hfA001);
    case 3003: return run(hfA001);
    case 3004: return run(hfA002);
    default: return run(hfA003);
    }
}

int ZaleqInterpolationsInterface1::HFInterpolateB(int code, CBereich_Offset* region, CI2Matrix* mosaic,
                                                  CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue)
{
    const auto run = [&](auto& object) {
        object.highest = satz1999.ints[0];
        object.Interpolate(region, mosaic, red, green, blue);
        return 0;
    };
    switch (code) {
    case 3008: return hfGeometry[0] == 12 ? run(hf007) : run(hfB001);
    case 3009: return run(hfB001);
    case 3010: return run(hfB002);
    case 3011: return run(hfB004);
    case 3012: return run(hfB006);
    case 3013: return run(hfB007);
    default: return run(hfB008);
    }
}

int ZaleqInterpolationsInterface1::HFInterpolateD(int, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red,
                                                  CI2Matrix* green, CI2Matrix* blue)
{
    hfD002.highest = satz1999.ints[0];
    hfD002.Interpolate(region, mosaic, red, green, blue);
    return 0;
}

int ZaleqInterpolationsInterface1::HFInterpolateGrau(int, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* grey)
{
    hfB001.highest = satz1999.ints[0];
    hfB001.InterpolateGrau(region, mosaic, grey);
    return 0;
}

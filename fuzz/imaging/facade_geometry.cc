// The facade's HighFrame entries and the HighFrame classes with fuzzed mosaic and plane sizes,
// regions, Bayer offsets, periods, codes and border modes, its demosaicing entries with the codes
// of the 000 line, and its binning operations with fuzzed factors, preparation settings, plane
// sizes and defective columns: no crash, over-read or write outside the buffers, whatever the
// geometry.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "imaging/base/CBereich.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/demosaic/HFFarbinterpolation001.h"
#include "imaging/demosaic/HFFarbinterpolation007.h"
#include "imaging/demosaic/HFFarbinterpolationA003.h"
#include "imaging/demosaic/HFFarbinterpolationB002.h"
#include "imaging/demosaic/HFFarbinterpolationB006.h"
#include "imaging/demosaic/HFFarbinterpolationB007.h"
#include "imaging/demosaic/HFFarbinterpolationB008.h"
#include "imaging/demosaic/HFFarbinterpolationD002.h"
#include "imaging/facade/ZaleqInterpolationsInterface1.h"
#include "fuzz/imaging/FuzzReader.h"

namespace {


// A plane of exactly rows × cols samples, so that the sanitizer sees any access beyond it.
struct Plane {
    Plane(int rows, int cols, int fill) : samples(static_cast<std::size_t>(rows) * cols, static_cast<std::uint16_t>(fill))
    {
        matrix.Init(rows, cols, samples.data());
    }
    std::vector<std::uint16_t> samples;
    CI2Matrix matrix;
};

using Entry = int (ZaleqInterpolationsInterface1::*)(int, CBereich_Offset*, CI2Matrix*, CI2Matrix*, CI2Matrix*,
                                                      CI2Matrix*);
constexpr Entry kEntries[] = {
    &ZaleqInterpolationsInterface1::HFInterpolateA12, &ZaleqInterpolationsInterface1::HFInterpolateA16,
    &ZaleqInterpolationsInterface1::HFInterpolateA4,  &ZaleqInterpolationsInterface1::HFInterpolateA8,
    &ZaleqInterpolationsInterface1::HFInterpolateA10, &ZaleqInterpolationsInterface1::HFInterpolateB12,
    &ZaleqInterpolationsInterface1::HFInterpolateB16, &ZaleqInterpolationsInterface1::HFInterpolateB4,
    &ZaleqInterpolationsInterface1::HFInterpolateB8,  &ZaleqInterpolationsInterface1::HFInterpolateD10,
    &ZaleqInterpolationsInterface1::HFInterpolate_10_4__1_1, &ZaleqInterpolationsInterface1::HFInterpolate_10_2__1_1,
    &ZaleqInterpolationsInterface1::HFInterpolate_10_8__1_2, &ZaleqInterpolationsInterface1::HFInterpolate_10_4__1_2,
};
constexpr int kCodes[] = {3002, 3003, 3004, 3014, 3008, 3009, 3010, 3011, 3012, 3013, 3015, 0};

ZaleqInterpolationsInterface1& Facade()
{
    static ZaleqInterpolationsInterface1* facade = new ZaleqInterpolationsInterface1();
    return *facade;
}

// One demosaicing entry of the facade with a code of the 000 line, its call variants, the
// checkerboard line or the region-mapped object, a fuzzed maximum and the sieve-moire switch.
void RunLine000(FuzzReader& in, CBereich_Offset* region, Plane& mosaic, Plane& red, Plane& green, Plane& blue)
{
    constexpr int kLineCodes[] = {2015, 2018, 2019, 2020, 2021, 2027, 2032, 2034, 2035, 2036, 2037,
                                  2038, 2041, 2042, 2043, 2044, 2202, 2203, 2204, 2205, 1015};
    ZaleqInterpolationsInterface1& facade = Facade();
    int maximum[1] = {in.Range(1, 65535)};
    facade.SetParameter(2001, maximum, nullptr);
    int switches[2] = {in.Byte() % 2, in.Byte() % 2};
    facade.SetParameter(1001, switches, nullptr);
    const int code = kLineCodes[in.Byte() % std::size(kLineCodes)];
    region->flag = static_cast<std::uint8_t>(in.Byte() % 2);
    switch (in.Byte() % 3) {
    case 0: facade.InterpolateEinfach(code, region, &mosaic.matrix, &red.matrix, &green.matrix, &blue.matrix); break;
    case 1: facade.Interpolate(code, region, &mosaic.matrix, &red.matrix, &green.matrix, &blue.matrix); break;
    default: {
        // The region-mapped object's work planes, now and then of another size.
        const int extra = in.Byte() % 4 == 0 ? 1 : 0;
        Plane a(red.matrix.rows + extra, red.matrix.cols, 0), b(red.matrix.rows, red.matrix.cols, 0);
        CBereichsAbbildung mapping;
        facade.InterpolateRoh(code, region, &mosaic.matrix, &red.matrix, &green.matrix, &blue.matrix, &a.matrix,
                              &b.matrix, &mapping);
        break;
    }
    }
}

// One binning operation of the facade on the mosaic, after a fuzzed set 5001 and column list.
void RunBinning(FuzzReader& in, Plane& mosaic, Plane& red, Plane& green, Plane& blue)
{
    ZaleqInterpolationsInterface1& facade = Facade();
    int settings[6] = {in.Range(-2, 17), in.Byte() % 2, in.Range(0, 3), in.Range(-1, 2), in.Range(0, 2),
                       in.Byte() % 2};
    facade.SetParameter(5001, settings, nullptr);
    CBlemishPixel2 list(20);
    for (int n = in.Range(0, 6); n > 0; --n)
        list.columnDefects.Append(SpaltenDefekt(in.Range(-2, mosaic.matrix.cols + 2), 0, mosaic.matrix.rows));
    list.columnCount = list.columnDefects.count;
    facade.SetRowDefect(in.Byte() % 3 == 0 ? nullptr : &list);
    const int value = in.Range(0, 3);
    switch (in.Byte() % 6) {
    case 0:
    case 1:
        facade.BinningInterpolate(in.Byte() % 2 ? 5003 : 5004, value, &mosaic.matrix, &red.matrix, &green.matrix,
                                  &blue.matrix);
        break;
    case 2:
        facade.BinningInterpolateOhneUnterabtastung(0, value, &mosaic.matrix, &red.matrix, &green.matrix, &blue.matrix);
        break;
    case 3: facade.BinningReconstruction(0, value, &mosaic.matrix, &red.matrix); break;
    case 4: facade.BinningCreate(0, &mosaic.matrix, &red.matrix); break;
    default: facade.BinningThinning(0, &mosaic.matrix, &red.matrix); break;
    }
}

template <class T>
void RunClass(T& object, CBereich_Offset* region, Plane& mosaic, Plane& red, Plane& green, Plane& blue)
{
    object.Interpolate(region, &mosaic.matrix, &red.matrix, &green.matrix, &blue.matrix);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzReader in(data, size);
    const int rows = in.Range(1, 48), cols = in.Range(1, 200);
    Plane mosaic(rows, cols, 0);
    for (std::uint16_t& s : mosaic.samples)
        s = static_cast<std::uint16_t>(in.Byte() << 6);
    CBereich_Offset region;
    const int firstRow = in.Range(-4, rows), firstCol = in.Range(-4, cols);
    region.Init2(firstCol, firstRow, firstCol + in.Range(-2, cols + 4), firstRow + in.Range(-2, rows + 4),
                 in.Range(0, 3));
    // Output planes of the entry's size now and then off by a little; sometimes of unequal sizes.
    const int outRows = std::max(1, 2 * rows + in.Range(-3, 3) - (in.Byte() % 2 ? rows : 0));
    const int outCols = std::max(1, cols / in.Range(1, 8) + in.Range(-2, 2));
    const bool unequal = in.Byte() % 8 == 0;
    Plane red(outRows, outCols, 1), green(outRows, outCols + (unequal ? 1 : 0), 2), blue(outRows, outCols, 3);

    const int what = in.Byte() % 5;
    if (what == 0) {
        ZaleqInterpolationsInterface1& facade = Facade();
        facade.hfBorderMode = in.Range(0, 31);
        facade.satz3001.ints[0] = facade.hfBorderMode;
        const Entry entry = kEntries[in.Byte() % std::size(kEntries)];
        (facade.*entry)(kCodes[in.Byte() % std::size(kCodes)], &region, &mosaic.matrix, &red.matrix, &green.matrix,
                        &blue.matrix);
    } else if (what == 3) {
        RunBinning(in, mosaic, red, green, blue);
    } else if (what == 4) {
        RunLine000(in, &region, mosaic, red, green, blue);
    } else if (what == 1) {
        ZaleqInterpolationsInterface1& facade = Facade();
        facade.hfBorderMode = in.Range(0, 31);
        facade.InterpolateBereich(3015, &region, &mosaic.matrix, &green.matrix);
    } else {
        const int period = in.Range(-2, 40);
        switch (in.Byte() % 13) {
        case 0: { HFFarbinterpolation001 o; RunClass(o, &region, mosaic, red, green, blue); break; }
        case 1: { HFFarbinterpolationA001 o(period); RunClass(o, &region, mosaic, red, green, blue); break; }
        case 2: { HFFarbinterpolationA002 o(period); RunClass(o, &region, mosaic, red, green, blue); break; }
        case 3: { HFFarbinterpolationA003 o(period); RunClass(o, &region, mosaic, red, green, blue); break; }
        case 4: { HFFarbinterpolation007 o; RunClass(o, &region, mosaic, red, green, blue); break; }
        case 5: {
            HFFarbinterpolationB001 o(period);
            RunClass(o, &region, mosaic, red, green, blue);
            o.InterpolateGrau(&region, &mosaic.matrix, &green.matrix);
            break;
        }
        case 6: { HFFarbinterpolationB002 o(period); RunClass(o, &region, mosaic, red, green, blue); break; }
        case 7: { HFFarbinterpolationB004 o(period); RunClass(o, &region, mosaic, red, green, blue); break; }
        case 8: { HFFarbinterpolationB006 o(period); RunClass(o, &region, mosaic, red, green, blue); break; }
        case 9: { HFFarbinterpolationB007 o(period); RunClass(o, &region, mosaic, red, green, blue); break; }
        case 10: { HFFarbinterpolationD001 o(period); RunClass(o, &region, mosaic, red, green, blue); break; }
        case 11: { HFFarbinterpolationD002 o(period); RunClass(o, &region, mosaic, red, green, blue); break; }
        default: {
            HFFarbinterpolationB008 o(period);
            RunClass(o, &region, mosaic, red, green, blue);
            o.RandSpiegelung(in.Range(-3, 3), in.Range(-3, 3), in.Range(-3, 3), in.Range(-3, 3));
            break;
        }
        }
    }
    return 0;
}

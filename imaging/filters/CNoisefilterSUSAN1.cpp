/*
 * Filters a Bayer mosaic one colour site at a time, with a Gaussian chosen afresh for each centre
 * sample. The constructor fills two linked tables: one turns a colour and a grey value into an
 * index, the other holds the weights for that index. WorkBM checks its input and hands Work to the
 * base class as the kernel to run on each sub-image. Both tables keep the size they were built
 * with, while the radius and the spatial weights come from the base class.
 */
#include "imaging/filters/CNoisefilterSUSAN1.h"

#include <algorithm>
#include <cstddef>
#include <cmath>

#include "imaging/base/CBereich.h"
#include "imaging/filters/SusanKernel.h"

CNoisefilterSUSAN1::CNoisefilterSUSAN1() : tablesMaxGrey_(maxGrey_ > 0 ? maxGrey_ : 0)
{
    GenerateGrayValueLUTArray();
    GenerateSigmaLUT();
}

int CNoisefilterSUSAN1::GenerateGrayValueLUTArray()
{
    const int m = tablesMaxGrey_;
    const size_t width = 2 * static_cast<size_t>(m) + 1;
    brightnessTables_.assign(TableCount * width, 0.0f);
    for (int k = 0; k < TableCount; ++k) {
        const double sk = 5.0 * (k + 1);
        // The pointer stands on the middle entry, so a signed difference from -m to m indexes the
        // table directly.
        float* table = brightnessTables_.data() + k * width + m;
        for (int d = -m; d <= m; ++d) {
            const double q = d / sk;
            table[d] = static_cast<float>(std::exp(-0.5 * (q * q)));
        }
    }
    return 0;
}

int CNoisefilterSUSAN1::GenerateSigmaLUT()
{
    static constexpr double A[3] = {0.00009, 0.0001, 0.0002};
    static constexpr double B[3] = {56.77, 51.572, 45.42};
    const size_t width = static_cast<size_t>(tablesMaxGrey_) + 1;
    sigmaTables_.assign(3 * width, 0);
    for (int curve = 0; curve < 3; ++curve) {
        for (size_t g = 0; g < width; ++g) {
            // The cast comes before the division, which is therefore a whole-number one: red at
            // grey 0 gives 56.77 + 2.5 = 59.27, cut to 59, and 59 / 5 = 11.
            sigmaTables_[curve * width + g] = static_cast<int>(B[curve] * std::exp(A[curve] * static_cast<double>(g)) + 2.5) / 5;
        }
    }
    return 0;
}

CNoisefilterSUSAN1::Curve CNoisefilterSUSAN1::CurveOf(int bayerOffset, int position)
{
    // Rows: Bayer offset 0-3; columns: sites 1-4.
    static constexpr Curve table[4][4] = {{Red, Green, Green, Blue},
                                          {Green, Red, Blue, Green},
                                          {Green, Blue, Red, Green},
                                          {Blue, Green, Green, Red}};
    return table[bayerOffset & 3][(position - 1) & 3];
}

int CNoisefilterSUSAN1::SigmaEntry(Curve curve, int grey) const
{
    const int g = std::clamp(grey, 0, tablesMaxGrey_);
    return sigmaTables_[static_cast<size_t>(curve) * (static_cast<size_t>(tablesMaxGrey_) + 1) + g];
}

int CNoisefilterSUSAN1::Work(Curve curve)
{
    const int m = tablesMaxGrey_;
    const size_t width = 2 * static_cast<size_t>(m) + 1;
    gravimund::susan::Window w;
    w.inputStride = inputWork_.cols;
    w.radius = radius_;
    w.spatial = subSpatial_.data();
    w.maxGrey = m;
    for (int y = 0; y < outputWork_.rows; ++y) {
        // The input plane is radius_ samples larger on every side, so output (0, 0) has its centre
        // at (radius_, radius_).
        const uint16_t* centre = inputWork_.data + static_cast<std::ptrdiff_t>(y + radius_) * w.inputStride + radius_;
        uint16_t* out = outputWork_.data + static_cast<std::ptrdiff_t>(y) * outputWork_.cols;
        for (int x = 0; x < outputWork_.cols; ++x) {
            // An entry can lie beyond the last table: red at grey 16383 gives 50, which is held at
            // 39.
            const int k = std::min(SigmaEntry(curve, centre[x]), TableCount - 1);
            w.brightness = brightnessTables_.data() + k * width + m;
            out[x] = gravimund::susan::FilterSample(w, centre + x);
        }
    }
    return 0;
}

int CNoisefilterSUSAN1::WorkBM(CBereich_Offset* region, CI2Matrix* in, CI2Matrix* out)
{
    if (tablesMaxGrey_ <= 0 || !Ready(region, in, out, subSpatial_)) {
        return 1;
    }
    const int offset = region->bayerOffset;
    return EachSite(in, out, [this, offset](int position) { Work(CurveOf(offset, position)); });
}

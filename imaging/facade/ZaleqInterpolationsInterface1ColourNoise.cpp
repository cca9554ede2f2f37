// The colour-noise deep-value filter: where the channels of a pixel differ by no more than the
// noise, their differences (to green, or to the pixel's mean) are shrunk through a coring table,
// so that dark colour speckles turn grey while larger colour differences pass unchanged.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "imaging/base/KurvenLut.h"
#include "imaging/facade/ZaleqInterpolationsInterface1.h"
#include "imaging/facade/ZaleqPlaneCopies.h"

using namespace gravimund;

namespace {

using Builder = int (*)(int, int, float, float, int, uint16_t*);

// int(x): truncation, held to the int range (any set value stays a defined number).
int Int(double x)
{
    if (!(x > -2147483648.0))
        return x < 0 ? INT32_MIN : 0;
    return x < 2147483647.0 ? static_cast<int>(x) : INT32_MAX;
}
int Round(double x) { return Int(x + 0.5); }

// The nine doubles of set 12001.
struct Levels {
    explicit Levels(const double* d)
        : s1(d[0]), s2(d[1]), s3(d[2]), knee(d[3]), end(d[4]), slope0(d[5]), slopeKnee(d[6]), kneeValue(d[7]),
          limit(d[8])
    {
    }
    double s1, s2, s3, knee, end, slope0, slopeKnee, kneeValue, limit;
};

// A coring table of size + 1 entries: the identity, bent below it by two cubic segments, from 0
// to the knee value at the knee and from there back to the identity at the end. A knee or end
// beyond the table is held to its last entry.
struct Coring {
    Coring(int size, int knee, int end, int kneeValue, const Levels& levels, Builder build)
        : table(static_cast<size_t>(std::clamp(size, 0, 65535)) + 1)
    {
        const int last = static_cast<int>(table.size()) - 1;
        for (int i = 0; i <= last; ++i)
            table[i] = static_cast<uint16_t>(i);
        k = std::clamp(knee, 0, last);
        e = std::clamp(end, 0, last);
        const auto s0 = static_cast<float>(levels.slope0);
        const auto sk = static_cast<float>(levels.slopeKnee);
        build(0, kneeValue, s0, sk, k + 1, table.data());
        build(kneeValue, e, sk, 1.0f, e - k + 1, table.data() + k);
        for (int i = 0; i <= last; ++i)
            table[i] = static_cast<uint16_t>(std::min<int>(table[i], i));
    }
    // The table of a noise level: knee round(s · K · f), end round(s · E), value int(k · Y).
    static Coring Of(int size, double s, double f, const Levels& levels, Builder build)
    {
        const int knee = Round(s * levels.knee * f);
        return Coring(size, knee, Round(s * levels.end), Int(knee * levels.kneeValue), levels, build);
    }
    // A deviation beyond the table passes as it is.
    int operator[](int d) const { return d < static_cast<int>(table.size()) ? table[d] : d; }
    int Size() const { return static_cast<int>(table.size()) - 1; }

    std::vector<uint16_t> table;
    int k = 0;
    int e = 0;
};

struct Pixel {
    uint16_t& a;
    uint16_t& g;
    uint16_t& b;
    int Mean() const { return (a + g + b) / 3; }
    int Brightest() const { return std::max({a, g, b}); }
    int LargestDeviation(int p) const { return std::max({std::abs(a - p), std::abs(g - p), std::abs(b - p)}); }
    // Each channel x as p + int((x − p) · factor).
    void Scale(int p, float factor)
    {
        for (uint16_t* x : {&a, &g, &b})
            *x = static_cast<uint16_t>(p + static_cast<int>(static_cast<float>(*x - p) * factor));
    }
};

// p × (1 − q) + q, the blend of two shrink factors.
float Blend(float o, float p) { return o + p - o * p; }

class DeepValueRun {
public:
    DeepValueRun(int code, int maximum, const Levels& levels) : code_(code), max_(maximum), l_(levels) {}

    template <class Visit>
    static void EachPixel(const CBereich& region, CI2Matrix* first, CI2Matrix* second, CI2Matrix* third, Visit visit)
    {
        const int r0 = std::max(region.firstRow, 0);
        const int c0 = std::max(region.firstCol, 0);
        const int64_t rows = std::min<int64_t>(first->rows - r0, int64_t{region.lastRow} - region.firstRow + 1);
        const int64_t cols = std::min<int64_t>(first->cols - c0, int64_t{region.lastCol} - region.firstCol + 1);
        for (int64_t r = 0; r < rows; ++r) {
            const ptrdiff_t row = static_cast<ptrdiff_t>(r0 + r) * first->cols + c0;
            for (int64_t c = 0; c < cols; ++c)
                visit(Pixel{first->data[row + c], second->data[row + c], third->data[row + c]});
        }
    }

    void Run(const CBereich& region, CI2Matrix* first, CI2Matrix* second, CI2Matrix* third)
    {
        const auto each = [&](auto visit) { EachPixel(region, first, second, third, visit); };
        switch (code_) {
        case 12002:
        case 12003: return Differences(each, code_ == 12003);
        case 12005: return TowardsMean(each, KurvenLutKubisch2);
        case 12006: return DarkBlend(each);
        case 12007: return PerChannel(each);
        case 12008:
        case 12009: return DarkTables(each, code_ == 12009);
        default: return TowardsMean(each, KurvenLutKubisch);
        }
    }

private:
    double Mean3() const { return (l_.s1 + l_.s2 + l_.s3) / 3.0; }

    template <class Each>
    void Differences(Each each, bool both)
    {
        const Coring red = Coring::Of(max_, l_.s1 + l_.s2, 1.0, l_, KurvenLutKubisch);
        const Coring blue = Coring::Of(max_, l_.s2 + l_.s3, 1.0, l_, KurvenLutKubisch);
        const auto shrink = [](uint16_t& x, int g, const Coring& table) {
            const int d = x - g;
            if (-table.e < d && d < 0)
                x = static_cast<uint16_t>(g - table[-d]);
            else if (0 <= d && d < table.e)
                x = static_cast<uint16_t>(g + table[d]);
        };
        each([&](Pixel px) {
            if (both && (std::abs(px.a - px.g) >= red.e || std::abs(px.b - px.g) >= blue.e))
                return;
            shrink(px.a, px.g, red);
            shrink(px.b, px.g, blue);
        });
    }

    template <class Each>
    void TowardsMean(Each each, Builder build)
    {
        const Coring table = Coring::Of(max_, Mean3(), l_.end, l_, build);
        const int limitRed = Round(l_.end * (l_.s1 + l_.s2));
        const int limitBlue = Round(l_.end * (l_.s2 + l_.s3));
        each([&](Pixel px) {
            if (std::abs(px.a - px.g) >= limitRed || std::abs(px.b - px.g) >= limitBlue)
                return;
            const int p = px.Mean();
            const int q = px.LargestDeviation(p);
            if (q <= 0)
                return;
            const int64_t cored = table[q];
            for (uint16_t* x : {&px.a, &px.g, &px.b})
                *x = static_cast<uint16_t>(p + (int64_t{*x} - p) * cored / q);
        });
    }

    template <class Each>
    void DarkBlend(Each each)
    {
        const Coring table = Coring::Of(max_, Mean3(), l_.end, l_, KurvenLutKubisch2);
        each([&](Pixel px) {
            const int j = px.Brightest();
            if (j >= table.e)
                return;
            const int p = px.Mean();
            const int q = px.LargestDeviation(p);
            if (q <= 0)
                return;
            const float o = static_cast<float>(j) / static_cast<float>(table.e);
            px.Scale(p, Blend(o, static_cast<float>(table[q]) / static_cast<float>(q)));
        });
    }

    template <class Each>
    void PerChannel(Each each)
    {
        const double levels[3] = {l_.s1, l_.s2, l_.s3};
        std::vector<Coring> tables;
        for (const double s : levels)
            tables.push_back(Coring::Of(Round(l_.end * s), s, l_.end, l_, KurvenLutKubisch2));
        each([&](Pixel px) {
            const uint16_t* channels[3] = {&px.a, &px.g, &px.b};
            for (int i = 0; i < 3; ++i)
                if (*channels[i] >= tables[i].Size())
                    return;
            const int p = px.Mean();
            float largest = 0.0f;
            for (int i = 0; i < 3; ++i) {
                const int d = std::abs(*channels[i] - p);
                float factor = 1.0f;
                if (d >= 1 && d <= tables[i].Size()) {
                    const float q = static_cast<float>(d) / static_cast<float>(tables[i].Size());
                    factor = Blend(q, static_cast<float>(tables[i][d]) / static_cast<float>(d));
                }
                largest = std::max(largest, factor);
            }
            for (uint16_t* x : {&px.a, &px.g, &px.b})
                *x = static_cast<uint16_t>(p + static_cast<int>(largest * static_cast<float>(*x - p)));
        });
    }

    template <class Each>
    void DarkTables(Each each, bool brightnessTable)
    {
        const Coring table = Coring::Of(Round(l_.end * l_.s3), l_.s3, l_.end, l_, KurvenLutKubisch2);
        const int h = std::clamp(Int(l_.s3 * l_.limit), 0, 65535);
        const int knee = Round(l_.knee * h);
        const Coring brightness(h, knee, h, Int(l_.kneeValue * knee), l_, KurvenLutKubisch2);
        each([&](Pixel px) {
            const int j = px.Brightest();
            if (j >= h || (brightnessTable && j == 0))
                return;
            const int p = px.Mean();
            const int q = px.LargestDeviation(p);
            if (q <= 0 || q >= table.Size())
                return;
            const float cored = static_cast<float>(table[q]) / static_cast<float>(q);
            if (!brightnessTable)
                return px.Scale(p, cored);
            px.Scale(p, Blend(static_cast<float>(brightness[j]) / static_cast<float>(j), cored));
        });
    }

    int code_;
    int max_;
    Levels l_;
};

}  // namespace

// Planes of different sizes are refused with 7 before anything is written.
int ZaleqInterpolationsInterface1::FarbRauschTiefwertFilter(int code, CBereich* region, CI2Matrix* first,
                                                            CI2Matrix* second, CI2Matrix* third)
{
    if (!AllThere({region, first, second, third}) || !AllThere({first->data, second->data, third->data}) ||
        !SameSize(*first, *second) || !SameSize(*first, *third))
        return kNotServed;
    if (code < 0)
        code = satz18001.ints[5];
    const auto span = [](int a, int b) { return static_cast<int>(static_cast<int64_t>(b) - a); };
    const int rows = span(region->firstRow, region->lastRow);
    const int cols = span(region->firstCol, region->lastCol);
    stepTable->Reset();
    AddStep(0, "Start", rows, cols, region->firstRow, region->firstCol);
    operationRunning = true;
    DeepValueRun(code, satz1999.ints[0], Levels(satz12001.doubles)).Run(*region, first, second, third);
    AddStep(1, "Ende", rows, cols, region->firstRow, region->firstCol);
    operationRunning = false;
    return 0;
}

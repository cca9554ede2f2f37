#include "imaging/demosaic/BMFarbinterpolationG001.h"

#include <cstring>
#include <typeinfo>

#include "imaging/base/BayerFarbhilfen.h"

namespace {

constexpr int kSendCount = 4;
constexpr int kBorder = 4;

int16_t Signed(uint16_t v)
{
    return static_cast<int16_t>(v);
}

uint16_t Stored(int v)
{
    return static_cast<uint16_t>(static_cast<int16_t>(v));
}

uint16_t* Row(CI2Matrix* plane, int r)
{
    return plane->data + static_cast<int64_t>(r) * plane->cols;
}

const uint16_t* Row(const CI2Matrix* plane, int r)
{
    return plane->data + static_cast<int64_t>(r) * plane->cols;
}

} // namespace

int BMFarbinterpolationG001::Interpolate(int a, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue)
{
    if (!BeginRun(mosaic, {red, green, blue}))
        return 1;
    MonitorPerStep();
    const int p = GreenPhase(a);
    if (typeid(*this) == typeid(BMFarbinterpolationG001)) {
        // The colour rows read green in the same row.
        ColourWavefront(a, mosaic, red, green, blue,
                        {{0, [&](int first, int end) { BayerGruenEbene(mosaic, green, p, first, end); }}}, 0,
                        {"InterpolateGruen..."});
        return 0;
    }
    InterpolateGruen(p, mosaic, green);
    StepDone("InterpolateGruen...");
    ColourSteps(a, mosaic, red, green, blue);
    return 0;
}

void BMFarbinterpolationG001::ColourSteps(int a, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue)
{
    FarbdifferenzInFarbzeile(a, mosaic, green, red);
    FarbdifferenzInFarbzeile(3 - a, mosaic, green, blue);
    StepDone("FarbdifferenzInFarbzeile...");
    FarbdifferenzInGruenzeile(a, red);
    FarbdifferenzInGruenzeile(3 - a, blue);
    StepDone("FarbdifferenzInGruenzeile...");
    FarbRekonstruktion(green, red);
    FarbRekonstruktion(green, blue);
    StepDone("FarbRekonstruktion...");
}

// The rows between colour rows read the colour rows beside them, which the reconstruction then
// overwrites: each step one row behind the one before.
void BMFarbinterpolationG001::ColourWavefront(int a, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green,
                                              CI2Matrix* blue, std::vector<gravimund::demosaic::WavefrontStep> steps,
                                              int lag, std::initializer_list<const char*> greenEntries)
{
    for (const int offset : {a, 3 - a}) {
        CI2Matrix* out = offset == a ? red : blue;
        steps.push_back(
            {lag, [=, this](int first, int end) { ColourRowDifferences(offset, mosaic, green, out, first, end); }});
        steps.push_back({lag + 1, [=](int first, int end) { GreenRowDifferences(offset, out, first, end); }});
        steps.push_back({lag + 2, [=, this](int first, int end) { ReconstructRows(green, out, first, end); }});
    }
    gravimund::demosaic::RunRowWavefront(mosaic->rows, kWavefrontChunk, steps);
    for (const char* entry : greenEntries)
        StepDone(entry);
    StepDone("FarbdifferenzInFarbzeile...");
    StepDone("FarbdifferenzInGruenzeile...");
    StepDone("FarbRekonstruktion...");
}

void BMFarbinterpolationG001::StepDone(const char* entry)
{
    MonitorStep();
    UpdateZeitTabelle(entry);
}

int BMFarbinterpolationG001::GetMaxSendCount(CBereich_Offset*, CI2Matrix*)
{
    return kSendCount;
}

int BMFarbinterpolationG001::GetMaxRand()
{
    return kBorder;
}

int BMFarbinterpolationG001::GetBeschreibung(int size, int& length, char* text)
{
    return Describe(size, length, text,
                    {"Basisklasse der Farbinterpolation [BMFarbinterpolationG001]",
                     "Gruen                           : Schachbrettfilter000",
                     "Farbe - Gruen in der Farbzeile  : Wert oder Zeilenmittelung ",
                     "Farbe - Gruen in der Gruenzeile : einfache Mittelung ",
                     "Farbe                           : Farbdifferenz + Gruen"});
}

int BMFarbinterpolationG001::InterpolateGruen(int p, CI2Matrix* mosaic, CI2Matrix* green)
{
    return BayerGruenEbene(mosaic, green, p);
}

int BMFarbinterpolationG001::FarbdifferenzInFarbzeile(int a, CI2Matrix* mosaic, CI2Matrix* green, CI2Matrix* out)
{
    ColourRowDifferences(a, mosaic, green, out, 0, mosaic->rows);
    return 1;
}

void BMFarbinterpolationG001::ColourRowDifferences(int a, const CI2Matrix* mosaic, const CI2Matrix* green,
                                                   CI2Matrix* out, int firstRow, int endRow) const
{
    const int colourCol = a & 1, n = mosaic->cols;
    const int colourRow = (a >> 1) & 1;
    for (int r = firstRow + ((firstRow & 1) != colourRow ? 1 : 0); r < endRow; r += 2) {
        const uint16_t* m = Row(mosaic, r);
        const uint16_t* g = Row(green, r);
        uint16_t* o = Row(out, r);
        for (int c = colourCol; c < n; c += 2)
            o[c] = Stored(m[c] - g[c]);
        for (int c = 1 - colourCol; c < n; c += 2) {
            if (c == 0)
                o[c] = o[1];
            else if (c == n - 1)
                o[c] = o[c - 1];
            else
                o[c] = Stored((Signed(o[c - 1]) + Signed(o[c + 1])) >> 1);
        }
    }
}

int BMFarbinterpolationG001::FarbdifferenzInGruenzeile(int a, CI2Matrix* out)
{
    GreenRowDifferences(a, out, 0, out->rows);
    return 1;
}

void BMFarbinterpolationG001::GreenRowDifferences(int a, CI2Matrix* out, int firstRow, int endRow)
{
    const int n = out->cols;
    const int greenRow = 1 - ((a >> 1) & 1);
    const size_t bytes = static_cast<size_t>(n) * sizeof(uint16_t);
    for (int r = firstRow + ((firstRow & 1) != greenRow ? 1 : 0); r < endRow; r += 2) {
        uint16_t* o = Row(out, r);
        if (r == 0) {
            std::memcpy(o, Row(out, 1), bytes);
        } else if (r == out->rows - 1) {
            std::memcpy(o, Row(out, r - 1), bytes);
        } else {
            const uint16_t* up = Row(out, r - 1);
            const uint16_t* down = Row(out, r + 1);
            for (int c = 0; c < n; ++c)
                o[c] = Stored((Signed(up[c]) + Signed(down[c])) >> 1);
        }
    }
}

int BMFarbinterpolationG001::FarbRekonstruktion(CI2Matrix* green, CI2Matrix* out)
{
    ReconstructRows(green, out, 0, out->rows);
    return 1;
}

void BMFarbinterpolationG001::ReconstructRows(const CI2Matrix* green, CI2Matrix* out, int firstRow, int endRow) const
{
    const int64_t begin = static_cast<int64_t>(firstRow) * out->cols, end = static_cast<int64_t>(endRow) * out->cols;
    for (int64_t i = begin; i < end; ++i) {
        const int v = green->data[i] + Signed(out->data[i]);
        out->data[i] = static_cast<uint16_t>(v < minimum ? minimum : v > maximum ? maximum : v);
    }
}

#include "imaging/demosaic/BMFarbinterpolationG004.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <typeinfo>

#include "imaging/base/BayerFarbhilfen.h"

int BMFarbinterpolationG004::Interpolate(int a, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue)
{
    using gravimund::demosaic::OnViews;
    using gravimund::demosaic::RowWindow;
    const int p = GreenPhase(a);
    WorkPlanes work;
    const bool ownSteps = typeid(*this) == typeid(BMFarbinterpolationG004);
    // The differences are written at the colour sites only (the wavefront clears their rows
    // just before); the green error at every sample.
    if (!PrepareFilterRun(mosaic, red, green, blue, work, !ownSteps, ownSteps))
        return 1;
    if (ownSteps) {
        // The error reads the differences in red around a row; the peak filter the shrunk
        // differences two rows around it, the spreading the filtered ones.
        constexpr int kPeaks = 3, kSpread = kPeaks + kSpreadReach;
        static_assert(gravimund::demosaic::WindowSpan(kWavefrontChunk, kSpread) <= kWindowRows);
        const int rows = mosaic->rows, m = maximum;
        RowWindow dWindow(work.d, rows), eWindow(work.e, rows);
        RowWindow* d = &dWindow;
        RowWindow* e = &eWindow;
        RunWavefront(
            rows,
            {gravimund::demosaic::HoldRows(kSpread, {d, e}),
             {0, [=](int first, int end) { FilterGreenRows(p, mosaic, green, first, end); }},
             {0, [=](int first, int end) { BayerFarbDifferenz(mosaic, green, red, p, m, first, end); }},
             {1, OnViews(
                     rows,
                     [=](CI2Matrix* rv, CI2Matrix* ev, int first, int end) { BayerGruenEbene(rv, ev, p, first, end); },
                     red, e)},
             {1, OnViews(
                     rows,
                     [](CI2Matrix* dv, int first, int end) {
                         std::memset(dv->data + static_cast<int64_t>(first) * dv->cols, 0,
                                     static_cast<size_t>(dv->cols) * sizeof(uint16_t) *
                                         static_cast<size_t>(end - first));
                     },
                     d)},
             {1, OnViews(
                     rows,
                     [=](CI2Matrix* rv, CI2Matrix* ev, CI2Matrix* dv, int first, int end) {
                         BayerFarbDifferenzInvers(rv, ev, dv, p, m, first, end);
                     },
                     red, e, d)},
             {kPeaks,
              OnViews(
                  rows, [=](CI2Matrix* dv, int first, int end) { BayerPikFilter(dv, 1 - p, m / 4, first, end); }, d)},
             {kSpread,
              OnViews(
                  rows, [=](CI2Matrix* dv, CI2Matrix* rv, int first, int end) { SpreadRows(a, dv, rv, first, end); }, d,
                  red)},
             {kSpread,
              OnViews(
                  rows,
                  [=](CI2Matrix* dv, CI2Matrix* bv, int first, int end) { SpreadRows(3 - a, dv, bv, first, end); }, d,
                  blue)},
             {kSpread, [=](int first, int end) { ColourRows(red, green, blue, m, first, end); }}});
        MonitorStep();
        for (const char* entry :
             {"SchachbrettFilter003...", "BM-Gruen-Differenzen", "G-Gruen-Mittelungen", "BM-Gruen-Differenzen1",
              "BM-Gruen-SchachbrettPikfilter00", "RB-Gruen-Mittelungen", "RotBlauRekonstruktion"})
            UpdateZeitTabelle(entry);
        return 0;
    }
    FilterGreen(p, mosaic, green);
    BayerFarbDifferenz(mosaic, green, red, p, maximum);
    UpdateZeitTabelle("BM-Gruen-Differenzen");
    BayerGruenEbene(red, &work.e, p);
    UpdateZeitTabelle("G-Gruen-Mittelungen");
    BayerFarbDifferenzInvers(red, &work.e, &work.d, p, maximum);
    UpdateZeitTabelle("BM-Gruen-Differenzen1");
    BayerPikFilter(&work.d, 1 - p, maximum / 4);
    UpdateZeitTabelle("BM-Gruen-SchachbrettPikfilter00");
    SpreadDifferences(a, &work.d, red, blue);
    RotBlauRekonstruktion(red, green, blue, maximum);
    UpdateZeitTabelle("RotBlauRekonstruktion");
    return 0;
}

int BMFarbinterpolationG004::GetBeschreibung(int size, int& length, char* text)
{
    return Describe(size, length, text,
                    {"Basisklasse der Farbinterpolation [BMFarbinterpolationG004]",
                     "Gruen            : SchachbrettFilter003 = G+dG (=GG )",
                     "BM   - GG        : SchachbrettDifferenz00 ",
                     "BMGruen - Gruen  : SchachbrettFilter00 (Betrag dG) = G_GM ",
                     "Farbe   - Gruen  : SchachbrettDifferenz01 = Entsaettigung ",
                     "Farbe   - Gruen  : SchachbrettFilter004 = F - GG ",
                     "Farbe            : Farbdifferenz  + Gruen (- G_GM)"});
}

int BMFarbinterpolationG004::RotBlauRekonstruktion(CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue, int m)
{
    ColourRows(red, green, blue, m, 0, green->rows);
    return 1;
}

void BMFarbinterpolationG004::ColourRows(CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue, int m, int firstRow,
                                         int endRow)
{
    const int64_t begin = static_cast<int64_t>(firstRow) * green->cols;
    const int64_t end = static_cast<int64_t>(endRow) * green->cols;
    for (int64_t i = begin; i < end; ++i) {
        const int g = green->data[i];
        for (CI2Matrix* colour : {red, blue})
            colour->data[i] = static_cast<uint16_t>(std::clamp(colour->data[i] + g - m, 0, m));
        green->data[i] = static_cast<uint16_t>(std::min(g, m));
    }
}

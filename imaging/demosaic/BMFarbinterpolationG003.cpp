#include "imaging/demosaic/BMFarbinterpolationG003.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

#include "imaging/algorithms/SchachbrettFilter003.h"
#include "imaging/algorithms/SchachbrettFilter004.h"
#include "imaging/base/BayerFarbhilfen.h"
#include "imaging/demosaic/WorkPlaneAllocation.h"

namespace {

// The facade's out-of-memory result.
constexpr int kAllocationFailed = 2;

// A plane of rows × the mosaic's columns; cleared when a step leaves samples unwritten that a
// later one reads as 0 (a kept block holds an earlier run's samples).
void Create(CI2Matrix& plane, int rows, const CI2Matrix& like, bool cleared)
{
    if (gravimund::demosaic::CreateWorkPlane(plane, rows, like.cols) != 0)
        throw kAllocationFailed;
    if (cleared)
        std::memset(plane.data, 0, static_cast<size_t>(rows) * static_cast<size_t>(like.cols) * sizeof(uint16_t));
}

} // namespace

BMFarbinterpolationG003::WorkPlanes::~WorkPlanes()
{
    gravimund::demosaic::ReleaseWorkPlane(d);
    gravimund::demosaic::ReleaseWorkPlane(e);
}

bool BMFarbinterpolationG003::PrepareFilterRun(CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue,
                                               WorkPlanes& work, bool clearedDifferences, bool windows)
{
    if (!BeginRun(mosaic, {red, green, blue}))
        return false;
    const int rows = windows ? std::min(mosaic->rows, kWindowRows) : mosaic->rows;
    Create(work.d, rows, *mosaic, clearedDifferences);
    Create(work.e, rows, *mosaic, false);
    UpdateZeitTabelle("Create");
    MonitorPerStep();
    return true;
}

void BMFarbinterpolationG003::FilterGreen(int p, CI2Matrix* mosaic, CI2Matrix* green)
{
    FilterGreenRows(p, mosaic, green, 0, mosaic->rows);
    MonitorStep();
    UpdateZeitTabelle("SchachbrettFilter003...");
}

void BMFarbinterpolationG003::FilterGreenRows(int p, CI2Matrix* mosaic, CI2Matrix* green, int firstRow, int endRow)
{
    SchachbrettFilter003 filter;
    filter.SetFilterKoeffizienten(0);
    filter.FilterungZeilen(p, mosaic, green, firstRow, endRow);
}

void BMFarbinterpolationG003::SpreadDifferences(int a, CI2Matrix* differences, CI2Matrix* red, CI2Matrix* blue)
{
    SpreadRows(a, differences, red, 0, differences->rows);
    SpreadRows(3 - a, differences, blue, 0, differences->rows);
    UpdateZeitTabelle("RB-Gruen-Mittelungen");
}

void BMFarbinterpolationG003::SpreadRows(int a, CI2Matrix* differences, CI2Matrix* colour, int firstRow, int endRow)
{
    SchachbrettFilter004 filter;
    filter.FilterungZeilen(a, differences, colour, firstRow, endRow);
}

void BMFarbinterpolationG003::RunWavefront(int rows, std::initializer_list<gravimund::demosaic::WavefrontStep> steps)
{
    gravimund::demosaic::RunRowWavefront(rows, kWavefrontChunk, {steps.begin(), steps.size()});
}

int BMFarbinterpolationG003::Interpolate(int a, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue)
{
    using gravimund::demosaic::OnViews;
    using gravimund::demosaic::RowWindow;
    const int p = GreenPhase(a);
    WorkPlanes work;
    const bool ownSteps = typeid(*this) == typeid(BMFarbinterpolationG003);
    // The differences and their green error are written at every sample before they are read.
    if (!PrepareFilterRun(mosaic, red, green, blue, work, false, ownSteps))
        return 1;
    if (ownSteps) {
        // The spreading and the error read the differences around a row, the reconstruction
        // the rows both wrote.
        static_assert(gravimund::demosaic::WindowSpan(kWavefrontChunk, kSpreadReach) <= kWindowRows);
        const int rows = mosaic->rows, m = maximum;
        RowWindow dWindow(work.d, rows), eWindow(work.e, rows);
        RowWindow* d = &dWindow;
        RowWindow* e = &eWindow;
        RunWavefront(
            rows,
            {gravimund::demosaic::HoldRows(kSpreadReach, {d, e}),
             {0, [=](int first, int end) { FilterGreenRows(p, mosaic, green, first, end); }},
             {0, OnViews(
                     rows,
                     [=](CI2Matrix* mv, CI2Matrix* gv, CI2Matrix* dv, int first, int end) {
                         BayerFarbDifferenz(mv, gv, dv, p, m, first, end);
                     },
                     mosaic, green, d)},
             {kSpreadReach,
              OnViews(
                  rows, [=](CI2Matrix* dv, CI2Matrix* rv, int first, int end) { SpreadRows(a, dv, rv, first, end); }, d,
                  red)},
             {kSpreadReach,
              OnViews(
                  rows,
                  [=](CI2Matrix* dv, CI2Matrix* bv, int first, int end) { SpreadRows(3 - a, dv, bv, first, end); }, d,
                  blue)},
             {kSpreadReach,
              OnViews(
                  rows,
                  [=](CI2Matrix* dv, CI2Matrix* ev, int first, int end) { BayerGruenEbene(dv, ev, p, first, end); }, d,
                  e)},
             {kSpreadReach, OnViews(
                                rows,
                                [=](CI2Matrix* rv, CI2Matrix* gv, CI2Matrix* bv, CI2Matrix* ev, int first, int end) {
                                    ShrunkColourRows(rv, gv, bv, ev, m, first, end);
                                },
                                red, green, blue, e)}});
        MonitorStep();
        for (const char* entry : {"SchachbrettFilter003...", "BM-Gruen-Differenzen", "RB-Gruen-Mittelungen",
                                  "G-Gruen-Mittelungen", "RotBlauRekonstruktion"})
            UpdateZeitTabelle(entry);
        return 0;
    }
    FilterGreen(p, mosaic, green);
    BayerFarbDifferenz(mosaic, green, &work.d, p, maximum);
    UpdateZeitTabelle("BM-Gruen-Differenzen");
    SpreadDifferences(a, &work.d, red, blue);
    BayerGruenEbene(&work.d, &work.e, p);
    UpdateZeitTabelle("G-Gruen-Mittelungen");
    RotBlauRekonstruktion(red, green, blue, &work.e, maximum);
    UpdateZeitTabelle("RotBlauRekonstruktion");
    return 0;
}

int BMFarbinterpolationG003::GetBeschreibung(int size, int& length, char* text)
{
    return Describe(size, length, text,
                    {"Basisklasse der Farbinterpolation [BMFarbinterpolationG003]",
                     "Gruen            : SchachbrettFilter003 = G+dG (=GG )",
                     "BM   - GG        : SchachbrettDifferenz00 ",
                     "Farbe   - Gruen  : SchachbrettFilter004 = F - GG ",
                     "BMGruen - Gruen  : SchachbrettFilter00 (Betrag dG) = G_GM ",
                     "Farbe            : Farbdifferenz  + Gruen (- G_GM)"});
}

int BMFarbinterpolationG003::RotBlauRekonstruktion(CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue,
                                                   CI2Matrix* error, int m)
{
    ShrunkColourRows(red, green, blue, error, m, 0, green->rows);
    return 1;
}

void BMFarbinterpolationG003::ShrunkColourRows(CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue,
                                               const CI2Matrix* error, int m, int firstRow, int endRow)
{
    const int64_t begin = static_cast<int64_t>(firstRow) * green->cols;
    const int64_t end = static_cast<int64_t>(endRow) * green->cols;
    for (int64_t i = begin; i < end; ++i) {
        const int g = green->data[i], s = error->data[i];
        for (CI2Matrix* colour : {red, blue}) {
            const int c = colour->data[i];
            const int shrunk = c > m ? std::max(c - s, m) : std::min(c + s, m);
            colour->data[i] = static_cast<uint16_t>(std::clamp(g + shrunk - m, 0, m));
        }
        green->data[i] = static_cast<uint16_t>(std::min(g, m));
    }
}

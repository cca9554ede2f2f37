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

// A plane of the mosaic's size; cleared when a step leaves samples unwritten that a later one
// reads as 0 (a kept block holds an earlier run's samples).
void Create(CI2Matrix& plane, const CI2Matrix& like, bool cleared)
{
    if (gravimund::demosaic::CreateWorkPlane(plane, like.rows, like.cols) != 0)
        throw kAllocationFailed;
    if (cleared)
        std::memset(plane.data, 0, static_cast<size_t>(like.rows) * static_cast<size_t>(like.cols) * sizeof(uint16_t));
}

} // namespace

BMFarbinterpolationG003::WorkPlanes::~WorkPlanes()
{
    gravimund::demosaic::ReleaseWorkPlane(d);
    gravimund::demosaic::ReleaseWorkPlane(e);
}

bool BMFarbinterpolationG003::PrepareFilterRun(CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue,
                                               WorkPlanes& work, bool clearedDifferences)
{
    if (!BeginRun(mosaic, {red, green, blue}))
        return false;
    Create(work.d, *mosaic, clearedDifferences);
    Create(work.e, *mosaic, false);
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
    const int p = GreenPhase(a);
    WorkPlanes work;
    // The differences and their green error are written at every sample before they are read.
    if (!PrepareFilterRun(mosaic, red, green, blue, work, false))
        return 1;
    if (typeid(*this) == typeid(BMFarbinterpolationG003)) {
        // The spreading and the error read the differences around a row, the reconstruction
        // the rows both wrote.
        CI2Matrix* d = &work.d;
        CI2Matrix* e = &work.e;
        const int m = maximum;
        RunWavefront(
            mosaic->rows,
            {{0, [=](int first, int end) { FilterGreenRows(p, mosaic, green, first, end); }},
             {0, [=](int first, int end) { BayerFarbDifferenz(mosaic, green, d, p, m, first, end); }},
             {kSpreadReach, [=](int first, int end) { SpreadRows(a, d, red, first, end); }},
             {kSpreadReach, [=](int first, int end) { SpreadRows(3 - a, d, blue, first, end); }},
             {kSpreadReach, [=](int first, int end) { BayerGruenEbene(d, e, p, first, end); }},
             {kSpreadReach, [=](int first, int end) { ShrunkColourRows(red, green, blue, e, m, first, end); }}});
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

#include "imaging/demosaic/BMFarbinterpolationG003.h"

#include <algorithm>
#include <cstring>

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

bool BMFarbinterpolationG003::BeginFilterRun(int p, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green,
                                             CI2Matrix* blue, WorkPlanes& work, bool clearedDifferences)
{
    if (!BeginRun(mosaic, {red, green, blue}))
        return false;
    Create(work.d, *mosaic, clearedDifferences);
    Create(work.e, *mosaic, false);
    UpdateZeitTabelle("Create");
    MonitorPerStep();
    SchachbrettFilter003 filter;
    filter.SetFilterKoeffizienten(0);
    filter.Filterung(p, mosaic, green);
    MonitorStep();
    UpdateZeitTabelle("SchachbrettFilter003...");
    return true;
}

void BMFarbinterpolationG003::SpreadDifferences(int a, CI2Matrix* differences, CI2Matrix* red, CI2Matrix* blue)
{
    SchachbrettFilter004 filter;
    filter.Filterung(a, differences, red);
    filter.Filterung(3 - a, differences, blue);
    UpdateZeitTabelle("RB-Gruen-Mittelungen");
}

int BMFarbinterpolationG003::Interpolate(int a, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue)
{
    const int p = GreenPhase(a);
    WorkPlanes work;
    // The differences and their green error are written at every sample before they are read.
    if (!BeginFilterRun(p, mosaic, red, green, blue, work, false))
        return 1;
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
    const int64_t count = static_cast<int64_t>(green->rows) * green->cols;
    for (int64_t i = 0; i < count; ++i) {
        const int g = green->data[i], s = error->data[i];
        for (CI2Matrix* colour : {red, blue}) {
            const int c = colour->data[i];
            const int shrunk = c > m ? std::max(c - s, m) : std::min(c + s, m);
            colour->data[i] = static_cast<uint16_t>(std::clamp(g + shrunk - m, 0, m));
        }
        green->data[i] = static_cast<uint16_t>(std::min(g, m));
    }
    return 1;
}

#include "imaging/demosaic/BMFarbinterpolationG004.h"

#include <algorithm>

#include "imaging/base/BayerFarbhilfen.h"

int BMFarbinterpolationG004::Interpolate(int a, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue)
{
    const int p = GreenPhase(a);
    WorkPlanes work;
    // The differences are written at the colour sites only; the green error at every sample.
    if (!BeginFilterRun(p, mosaic, red, green, blue, work, true))
        return 1;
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
    const int64_t count = static_cast<int64_t>(green->rows) * green->cols;
    for (int64_t i = 0; i < count; ++i) {
        const int g = green->data[i];
        for (CI2Matrix* colour : {red, blue})
            colour->data[i] = static_cast<uint16_t>(std::clamp(colour->data[i] + g - m, 0, m));
        green->data[i] = static_cast<uint16_t>(std::min(g, m));
    }
    return 1;
}

/*
 * Develops a Bayer mosaic at half resolution and then doubles the result. SetDaten lends the work
 * buffers and the tone table; Entwicklung and EntwicklungRGB8 both hand over to Run and differ
 * only in the output they pass. Run follows the m_Kette fixed by the variant's constructor: an
 * optional balance of a private copy, an optional green plane, extraction into m_pHalb, the colour
 * transform in place there, then the enlargement. SetDaten must therefore precede any run that is
 * to produce an image, and m_pHalb holds the transformed colours afterwards.
 */
#include "imaging/development/BMBildEntwicklungA.h"

#include <algorithm>
#include <cstring>

#include "imaging/algorithms/BildVerdopplung.h"
#include "imaging/algorithms/LutFunktionen.h"
#include "imaging/base/BayerFarbhilfen.h"
#include "imaging/base/C3I1Matrix.h"
#include "imaging/base/C3I2Matrizen.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/base/PlaneAccess.h"
#include "imaging/development/FarbTransformation_3x3.h"

using gravimund::HasSamples;
using gravimund::development::Beschreibung;
using gravimund::development::kBeschreibungsZeile;

namespace {

constexpr char kBasisBeschreibung[2][kBeschreibungsZeile] = {
    "Basisklasse der BildEntwicklung [BMBildEntwicklungA000]",
    "Algorithmenbeschreibung nicht vorhanden beschrieben",
};

// Wraps one plane of a three-plane image so that the single-plane doubling kernels can take it.
// The enlargement reaches the caller's output only through such a view, so the view has to refer
// to data itself.
CI2Matrix PlaneView(int rows, int cols, uint16_t* data)
{
    CI2Matrix view;
    view.Init(rows, cols, data);
    return view;
}

}  // namespace

int BMBildEntwicklungA000::GetBeschreibung(int capacity, int* length, char* text)
{
    return Beschreibung(capacity, length, text, kBasisBeschreibung, 2);
}

// The default Kette is A001's own chain: green plane, corrected extraction, matrix and then table
// as two separate steps.
BMBildEntwicklungA001::BMBildEntwicklungA001() : BMBildEntwicklungA001(Kette{}) {}

BMBildEntwicklungA001::BMBildEntwicklungA001(Kette chain) : m_Kette(chain) {}

int BMBildEntwicklungA001::Entwicklung(CI2Matrix* mosaic, C3I2Matrizen* output)
{
    return Run(mosaic, output, nullptr);
}

int BMBildEntwicklungA001::EntwicklungRGB8(CI2Matrix* mosaic, C3I1Matrix* output)
{
    return Run(mosaic, nullptr, output);
}

// Keeps bare addresses in the order green plane, half-size planes, tone table, reserve. The
// objects must stay alive for as long as runs use them. A null record returns 1 and leaves the
// earlier settings in place.
int BMBildEntwicklungA001::SetDaten(intptr_t* record)
{
    if (record == nullptr)
        return 1;
    m_pGruen = reinterpret_cast<CI2Matrix*>(record[0]);
    m_pHalb = reinterpret_cast<C3I2Matrizen*>(record[1]);
    m_pLut = reinterpret_cast<const uint16_t*>(record[2]);
    m_Reserve = record[3];
    return 0;
}

int BMBildEntwicklungA001::GetDaten(intptr_t* record)
{
    if (record == nullptr)
        return 1;
    record[0] = reinterpret_cast<intptr_t>(m_pGruen);
    record[1] = reinterpret_cast<intptr_t>(m_pHalb);
    record[2] = reinterpret_cast<intptr_t>(m_pLut);
    record[3] = m_Reserve;
    return 0;
}

int BMBildEntwicklungA001::Run(CI2Matrix* mosaic, C3I2Matrizen* output16, C3I1Matrix* output8)
{
    const gravimund::development::EntwicklungsParameter& p = m_Parameter;
    int step = 0;
    // Numbers follow the steps actually logged, so a step's number depends on the chain. Without a
    // table, "BildVerdopplung" is entry 4 in A001 but 3 in A002, which has no green step.
    const auto log = [&](const char* name) { m_ZeitTabelle.AddEintrag(step++, name); };
    m_ZeitTabelle.Reset();
    log("Start");

    CI2Matrix copy;
    const CI2Matrix* source = mosaic;
    // The balance works in place, so it gets a copy and the caller's mosaic keeps its raw samples.
    // This is the one path that can return 2.
    if (m_Kette.whiteOnMosaic) {
        const int rows = mosaic != nullptr ? mosaic->rows : 0;
        const int cols = mosaic != nullptr ? mosaic->cols : 0;
        if (!HasSamples(mosaic) || copy.Create(rows, cols) != 0)
            return 2;
        std::memcpy(copy.data, mosaic->data, static_cast<size_t>(gravimund::SampleCount(rows, cols)) * sizeof(uint16_t));
        log("BM2 Create");
        BayerWeissAbgleich(&copy, p.max, p.whites, p.offset, p.black);
        log("WeissAbgleich01");
        source = &copy;
    }
    // Corrected and Shrunk read m_pGruen below, so a chain using either needs greenPlane set.
    if (m_Kette.greenPlane) {
        BayerGruenEbene(source, m_pGruen, p.GreenPhase());
        log("SchachbrettFilter00");
    }
    switch (m_Kette.half) {
    case Halb::Plain:
        BayerZuHalbRGB(p.offset, source, m_pHalb);
        break;
    case Halb::Corrected:
        BayerZuHalbRGBKorrigiert(p.offset, source, m_pGruen, m_pHalb);
        break;
    case Halb::Shrunk:
        BayerZuHalbRGBKorrigiert2(p.offset, source, m_pGruen, m_pHalb);
        break;
    }
    log("ExtractRGBAusBayermatrix");
    if (m_Kette.whiteOnMosaic) {
        // The samples are no longer needed once the half-size planes exist. source still points at
        // copy, so nothing after this may read it.
        copy.Clear();
        log("BM2 Clear");
    }

    const bool planes = HasSamples(m_pHalb);
    const int hr = planes ? m_pHalb->rows : 0, hc = planes ? m_pHalb->cols : 0;
    uint16_t* h[3] = {planes ? m_pHalb->plane1 : nullptr, planes ? m_pHalb->plane2 : nullptr,
                      planes ? m_pHalb->plane3 : nullptr};
    // p.combined already contains the white-balance gains. After a balance on the mosaic they
    // would be applied twice, hence the plain colour matrix.
    const double* matrix = m_Kette.whiteOnMosaic ? p.colour : p.combined;
    if (planes) {
        switch (m_Kette.transform) {
        case Transform::IntThenLut:
            FarbTransformationInt_3x3(p.max, matrix, hc, hr, h[0], h[1], h[2]);
            break;
        case Transform::IntLut:
            // The Lut kernel applies the table itself. With no table set, the plain kernel still
            // applies the matrix.
            if (m_pLut != nullptr)
                FarbTransformationInt_3x3Lut(p.max, matrix, hc, hr, h[0], h[1], h[2], m_pLut);
            else
                FarbTransformationInt_3x3(p.max, matrix, hc, hr, h[0], h[1], h[2]);
            break;
        case Transform::ClippedLut:
            if (m_pLut != nullptr)
                FarbTransformationInt_3x3mGLut(p.ClipLevels(), matrix, hc, hr, h[0], h[1], h[2], m_pLut);
            else
                FarbTransformationInt_3x3mG(p.ClipLevels(), matrix, hc, hr, h[0], h[1], h[2]);
            break;
        }
    }
    log("FarbTransformationInt_3x3");
    if (m_Kette.transform == Transform::IntThenLut && m_pLut != nullptr) {
        if (planes)
            LookUpTransformation(hr, hc, h[0], h[1], h[2], p.max, m_pLut);
        log("LookUpTransformation");
    }

    if (output8 != nullptr) {
        HalbRGBZuRGB8Verdopplung(m_pHalb, output8, p.Shift8());
    } else if (planes && HasSamples(output16)) {
        // Each colour plane is enlarged by itself from the transformed half-size plane. The choice
        // of diagonal pairs affects this 16-bit path only.
        uint16_t* o[3] = {output16->plane1, output16->plane2, output16->plane3};
        for (int c = 0; c < 3; ++c) {
            const CI2Matrix half = PlaneView(hr, hc, h[c]);
            CI2Matrix full = PlaneView(output16->rows, output16->cols, o[c]);
            if (m_Kette.diagonalPairs)
                BildVerdopplungBilinear2(&half, &full);
            else
                BildVerdopplungBilinear(&half, &full);
        }
    }
    log("BildVerdopplung");
    return 0;
}

BMBildEntwicklungA002::BMBildEntwicklungA002()
    : BMBildEntwicklungA001(Kette{.greenPlane = false, .half = Halb::Plain})
{
}

BMBildEntwicklungA003::BMBildEntwicklungA003()
    : BMBildEntwicklungA001(Kette{.greenPlane = false, .half = Halb::Plain, .transform = Transform::IntLut})
{
}

BMBildEntwicklungA004::BMBildEntwicklungA004()
    : BMBildEntwicklungA004(
          Kette{.greenPlane = false, .half = Halb::Plain, .transform = Transform::ClippedLut, .diagonalPairs = true})
{
}

BMBildEntwicklungA004::BMBildEntwicklungA004(Kette chain) : BMBildEntwicklungA001(chain) {}

BMBildEntwicklungA005::BMBildEntwicklungA005() : BMBildEntwicklungA001(Kette{.half = Halb::Shrunk}) {}

BMBildEntwicklungA006::BMBildEntwicklungA006()
    : BMBildEntwicklungA004(Kette{.half = Halb::Shrunk, .transform = Transform::ClippedLut})
{
}

// Although derived from A004, this variant has neither clip levels nor diagonal pairs: the Kette
// passed here replaces A004's entirely, and members not named take their defaults.
BMBildEntwicklungA007::BMBildEntwicklungA007()
    : BMBildEntwicklungA004(Kette{.whiteOnMosaic = true, .half = Halb::Shrunk, .transform = Transform::IntLut})
{
}

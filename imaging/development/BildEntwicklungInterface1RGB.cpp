// The sequential forms of the sampling, binning and HighFrame developments, the RGB functions
// and the scan functions: plane views of the current images handed to one facade operation, its
// timing table appended, and the current and target RGB images exchanged where the function
// writes the target.
#include <algorithm>
#include <utility>

#include "imaging/algorithms/BildAlgorithmenInterface.h"
#include "imaging/base/CBereich.h"
#include "imaging/base/CTimeTable.h"
#include "imaging/base/GeometryRecords.h"
#include "imaging/colour/ZaleqFarbtransformationsInterface.h"
#include "imaging/development/BildEntwicklungInterface1.h"
#include "imaging/development/ScanRaster.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"
#include "imaging/scan/ZaleqPiezoScanKalibrierungsInterface.h"

using namespace gravimund::entwicklung;

// The HighFrame read-outs: one row pair in four, two or eight (A line), and the same with the
// output height doubled (B line).
BildEntwicklungInterface1::HFInterpolation BildEntwicklungInterface1::HighFrameInterpolation(int function)
{
    // Function 22 has no read-out here and falls to the default, which HighFrame turns into result
    // 4. The codes are not in order of reduction: 23 and 24 are the halves, 20 and 21 the
    // quarters, 25 and 26 the eighths.
    switch (function) {
    case 20: return &ZaleqInterpolationsInterface::HFInterpolateA8;
    case 23: return &ZaleqInterpolationsInterface::HFInterpolateA4;
    case 25: return &ZaleqInterpolationsInterface::HFInterpolateA16;
    case 21: return &ZaleqInterpolationsInterface::HFInterpolateB8;
    case 24: return &ZaleqInterpolationsInterface::HFInterpolateB4;
    case 26: return &ZaleqInterpolationsInterface::HFInterpolateB16;
    default: return nullptr;
    }
}

namespace {

// A grid position (columns, rows) = (block 11000 int 1, int 0) with a place (x, y) in it.
RGBScanPosition Position(int spalten, int zeilen, int x, int y) { return RGBScanPosition(x, y, spalten, zeilen); }

}  // namespace

// Common path of Abtastung, Abtastung2 and Binning, which differ just in the facade member passed
// as op. Without a target image nothing is computed and the current image stays; the facade's own
// result is not passed on.
int BildEntwicklungInterface1::Abtasten(Abtaster op, int algorithm)
{
    if (m_pRGBZiel == nullptr)
        return 0;
    Ebenen ziel(m_pRGBZiel);
    (m_pInterpolation->*op)(algorithm, m_Bloecke.m_BildKorrektur[3], m_pBayerAktuell, &ziel.rot, &ziel.gruen,
                            &ziel.blau);
    Zeit(m_pInterpolation->GetTimeTable2(algorithm));
    // The image just written becomes the current one and the former current image the next target,
    // so no samples are copied.
    std::swap(m_pRGBAktuell, m_pRGBZiel);
    return 0;
}

int BildEntwicklungInterface1::Abtastung(int algorithm)
{
    return Abtasten(&ZaleqInterpolationsInterface::RGBAbtastung, algorithm);
}

int BildEntwicklungInterface1::Abtastung2(int algorithm)
{
    return Abtasten(&ZaleqInterpolationsInterface::RGBAbtastung2, algorithm);
}

int BildEntwicklungInterface1::Binning(int algorithm)
{
    return Abtasten(&ZaleqInterpolationsInterface::BinningInterpolate, algorithm);
}

// Results: 0 developed, 3 range too small and the image copied instead, 4 an image missing or the
// read-out failed.
int BildEntwicklungInterface1::HighFrame(int function, int algorithm)
{
    if (m_pBayerAktuell == nullptr || m_pRGBZiel == nullptr)
        return 4;
    CBereich_Offset bereich;
    GetAusgabeBereich(function, m_Bloecke.m_BildKorrektur[3], &bereich);
    // The range must exceed this margin on both axes. With GetMaxRand = 3 it is 2 * 3 + 2 = 8, so
    // lastCol - firstCol has to be at least 9, which is 10 columns as both ends count.
    const int rand = 2 * m_pInterpolation->GetMaxRand(algorithm) + 2;
    Ebenen ziel(m_pRGBZiel);
    int result = 0;
    if (rand < bereich.lastCol - bereich.firstCol && rand < bereich.lastRow - bereich.firstRow) {
        const HFInterpolation op = HighFrameInterpolation(function);
        result = op != nullptr && (m_pInterpolation->*op)(algorithm, &bereich, m_pBayerAktuell, &ziel.rot,
                                                          &ziel.gruen, &ziel.blau) == 0
                     ? 0
                     : 4;
        Zeit(m_pInterpolation->GetTimeTable2(algorithm));
    } else {
        // Too small to interpolate: the Bayer image goes into all three planes alike, which gives
        // a grey picture, and result 3 tells the caller so. The timing entry is made by hand
        // because no read-out has filled a table.
        for (CI2Matrix* ebene : {&ziel.rot, &ziel.gruen, &ziel.blau})
            m_pAlgorithmen->CopyBild(m_pBayerAktuell, ebene, 0);
        m_pZeitTabelle->AddEintrag(1, "Copy ProcessingBM_RGB_I2_Highframe ");
        result = 3;
    }
    // Reached with results 0, 3 and 4 alike; just the early return above leaves the two images in
    // place.
    std::swap(m_pRGBAktuell, m_pRGBZiel);
    return result;
}

// An exposure without a place in the grid fails without reaching the facade.
int BildEntwicklungInterface1::ScanAssemble(int algorithm)
{
    // Assembly starts from empty planes, so grid places that no exposure fills stay 0 rather than
    // show samples of an earlier scan. Planes without data are passed over.
    for (CI2Matrix* ebene : {&m_RPlane, &m_GPlane, &m_Ebene, &m_BPlane})
        if (ebene->data != nullptr)
            std::fill_n(ebene->data, static_cast<size_t>(ebene->rows) * static_cast<size_t>(ebene->cols), 0);
    const int spalten = m_Bloecke.m_ScanInOut[1];
    const int zeilen = m_Bloecke.m_ScanInOut[0];
    bool fehler = false;
    // A failed exposure does not end the loop: the later ones are still placed, and each gets its
    // timing entry, numbered from 1. One failure is enough for result 1.
    for (int i = 0; i < m_nBayerBilder; ++i) {
        ScanPlatz platz;
        int r = 1;
        if (PlatzImRaster(i, m_Bloecke.m_ScanInOut, platz) && m_ppBayerBilder != nullptr) {
            RGBScanPosition position = Position(spalten, zeilen, platz.x, platz.y);
            r = m_pPiezoScan->AssembleSchritt2(algorithm, m_Bloecke.m_BildKorrektur[3], &position, m_ppBayerBilder[i],
                                               &m_RPlane, &m_GPlane, &m_Ebene, &m_BPlane);
        }
        m_pZeitTabelle->AddEintrag(i + 1, "ProcessingBMV_RGGB_ScanAssemble");
        fehler = fehler || r != 0;
    }
    return fehler ? 1 : 0;
}

// The callers write the facade call as the argument, so it has finished before the timing entry is
// made. Any nonzero result is folded to 1, the same code ScanAssemble gives.
int BildEntwicklungInterface1::ScanEintrag(int result, const char* entry)
{
    m_pZeitTabelle->AddEintrag(1, entry);
    return result != 0 ? 1 : 0;
}

int BildEntwicklungInterface1::ScanComplete(int algorithm)
{
    // The step gets the assembled planes as a whole, so the place is fixed at (0, 0) and the block
    // supplies just the grid size.
    RGBScanPosition position = Position(m_Bloecke.m_ScanInOut[1], m_Bloecke.m_ScanInOut[0], 0, 0);
    return ScanEintrag(m_pPiezoScan->ScanAusgabeVorbereiten(algorithm, m_Bloecke.m_BildKorrektur[3], &position,
                                                            &m_RPlane, &m_GPlane, &m_Ebene, &m_BPlane),
                       "ProcessingRGGB_ScanComplete");
}

int BildEntwicklungInterface1::ScanBalance(int algorithm)
{
    RGBScanPosition position = Position(m_Bloecke.m_ScanInOut[1], m_Bloecke.m_ScanInOut[0], 0, 0);
    const auto& k = m_Bloecke.m_BildKorrektur;
    return ScanEintrag(m_pPiezoScan->ScanAbgleich(algorithm, &position, k[0], k[2], &m_RPlane, &m_GPlane, &m_Ebene,
                                                  &m_BPlane),
                       "ProcessingRGGB_ScanBalance");
}

int BildEntwicklungInterface1::ScanOut(int algorithm)
{
    CBereich bereich;
    // Both ends of the range are inclusive: a plane of 640 columns runs from 0 to 639. The size is
    // taken from m_RPlane for all four planes, which therefore have to be equally large.
    bereich.Init(0, 0, m_RPlane.cols - 1, m_RPlane.rows - 1);
    return ScanEintrag(m_pPiezoScan->ScanAusgabe(algorithm, &bereich, m_Bloecke.m_BildKorrektur[2], &m_RPlane,
                                                 &m_GPlane, &m_Ebene, &m_BPlane),
                       "ProcessingRGGB_RGB_ScanOut");
}

int BildEntwicklungInterface1::RGBOffsetKorrektur(int algorithm)
{
    if (m_pRGBAktuell == nullptr)
        return 0;
    Ebenen aktuell(m_pRGBAktuell);
    int pegel[4] = {m_Bloecke.m_BildKorrektur[0], 0, 0, 0};
    m_pInterpolation->RGBDynamikanpassung2(algorithm, pegel, &aktuell.rot, &aktuell.gruen, &aktuell.blau);
    Zeit(m_pInterpolation->GetTimeTable(algorithm));
    return 0;
}

// Besides shifting the samples, this form moves int 0 of m_BildInOut by the same offset, also when
// there is no current image. With offset 64 a value of 100 becomes 36, and a second call takes off
// another 64. The other two offset forms leave that int as it is.
int BildEntwicklungInterface1::RGBOffsetKorrektur2(int algorithm)
{
    const int offset = m_Bloecke.m_BildKorrektur[0];
    if (m_pRGBAktuell != nullptr) {
        m_pAlgorithmen->GrauwertAdditionRGB(-offset, m_pRGBAktuell, algorithm);
        Zeit(m_pAlgorithmen->GetZeitTabelle());
    }
    m_Bloecke.m_BildInOut[0] -= offset;
    return 0;
}

int BildEntwicklungInterface1::RGBOffsetKorrektur3(int algorithm)
{
    if (m_pRGBAktuell == nullptr)
        return 0;
    m_pAlgorithmen->KontrastStreckungRGB(m_Bloecke.m_BildKorrektur[0], m_Bloecke.m_BildKorrektur[2], m_pRGBAktuell,
                                         algorithm);
    Zeit(m_pAlgorithmen->GetZeitTabelle());
    return 0;
}

// The colour functions work in place: the planes of the current image are both input and output,
// so the images are not exchanged here, unlike in Abtasten and Filtern.
int BildEntwicklungInterface1::Farbe(Transformation op, int algorithm)
{
    if (m_pRGBAktuell != nullptr) {
        Ebenen aktuell(m_pRGBAktuell);
        (m_pFarbtransformation->*op)(&aktuell.rot, &aktuell.gruen, &aktuell.blau, m_Bloecke.m_BildKorrektur[2],
                                     algorithm);
        Zeit(m_pFarbtransformation->GetTimeTable());
    }
    return 0;
}

int BildEntwicklungInterface1::Farbtransformation(int algorithm)
{
    return Farbe(&ZaleqFarbtransformationsInterface::TransformationBild, algorithm);
}

int BildEntwicklungInterface1::FarbtransformationRG(int algorithm)
{
    return Farbe(&ZaleqFarbtransformationsInterface::TransformationRG, algorithm);
}

int BildEntwicklungInterface1::FarbtransformationBG(int algorithm)
{
    return Farbe(&ZaleqFarbtransformationsInterface::TransformationBG, algorithm);
}

int BildEntwicklungInterface1::FarbtransformationRB(int algorithm)
{
    return Farbe(&ZaleqFarbtransformationsInterface::TransformationRB, algorithm);
}

// This form passes the range left above the offset: k[2] = 4095 and k[0] = 64 give 4031.
// FTMitWeissUndOffset hands both values over separately.
int BildEntwicklungInterface1::FarbtransformationMitWeiss(int algorithm)
{
    if (m_pRGBAktuell == nullptr)
        return 0;
    const auto& k = m_Bloecke.m_BildKorrektur;
    Ebenen aktuell(m_pRGBAktuell);
    m_pFarbtransformation->TransformationMitWeiss(&aktuell.rot, &aktuell.gruen, &aktuell.blau, k[2] - k[0],
                                                  m_Bloecke.m_BildKorrekturD.data(), algorithm);
    Zeit(m_pFarbtransformation->GetTimeTable());
    return 0;
}

int BildEntwicklungInterface1::FTMitWeissUndOffset(int algorithm)
{
    if (m_pRGBAktuell == nullptr)
        return 0;
    const auto& k = m_Bloecke.m_BildKorrektur;
    Ebenen aktuell(m_pRGBAktuell);
    m_pFarbtransformation->TransformationMitWeissOffset(&aktuell.rot, &aktuell.gruen, &aktuell.blau, k[2],
                                                        m_Bloecke.m_BildKorrekturD.data(), k[0], algorithm);
    Zeit(m_pFarbtransformation->GetTimeTable());
    return 0;
}

int BildEntwicklungInterface1::FTMitWeissOffsetLUT(int algorithm)
{
    // The table is prepared even without a current image, as the test comes after it; Tabelle
    // keeps the same order.
    BereiteRGBLUTVor();
    if (m_pRGBAktuell == nullptr)
        return 0;
    const auto& k = m_Bloecke.m_BildKorrektur;
    Ebenen aktuell(m_pRGBAktuell);
    // The facade takes the table as signed shorts. The cast hands over the same 16 bits, so an
    // entry of 40000 reads as -25536 unless it is turned back to unsigned.
    m_pFarbtransformation->TransformationMitWeissOffsetLut(&aktuell.rot, &aktuell.gruen, &aktuell.blau, k[2],
                                                           m_Bloecke.m_BildKorrekturD.data(), k[0],
                                                           reinterpret_cast<const short*>(m_RGBLUT.data()), algorithm);
    TabellenStand(m_RGBLUT);
    Zeit(m_pFarbtransformation->GetTimeTable());
    return 0;
}

// The table has to stay a reference to the member: BereiteRGBLUTVor runs after the argument is
// bound and may refill the vectors, so a copy would hold the entries from before. For the same
// reason table.data() is taken only afterwards.
int BildEntwicklungInterface1::Tabelle(const std::vector<uint16_t>& table, int algorithm)
{
    BereiteRGBLUTVor();
    if (m_pRGBAktuell == nullptr)
        return 0;
    m_pAlgorithmen->LookUpTransformationRGB(m_nLUTMax, table.data(), m_pRGBAktuell, algorithm);
    TabellenStand(table);
    Zeit(m_pAlgorithmen->GetZeitTabelle());
    return 0;
}

int BildEntwicklungInterface1::LUTTransformation(int algorithm) { return Tabelle(m_RGBLUT, algorithm); }

int BildEntwicklungInterface1::LUTTransformationInvers(int algorithm) { return Tabelle(m_RGBLUTInvers, algorithm); }

// Source and target are separate images here, so both must exist. The exchange makes the filtered
// image current, and a second filter call then works on the result of the first.
int BildEntwicklungInterface1::Filtern(Filter op, int algorithm)
{
    if (m_pRGBAktuell == nullptr || m_pRGBZiel == nullptr)
        return 0;
    CBereich_Offset bereich;
    bereich.Init2(0, 0, m_pRGBAktuell->cols - 1, m_pRGBAktuell->rows - 1, m_Bloecke.m_BildKorrektur[3]);
    Ebenen aktuell(m_pRGBAktuell);
    Ebenen ziel(m_pRGBZiel);
    (m_pInterpolation->*op)(algorithm, &bereich, &aktuell.rot, &aktuell.gruen, &aktuell.blau, &ziel.rot, &ziel.gruen,
                            &ziel.blau);
    std::swap(m_pRGBAktuell, m_pRGBZiel);
    Zeit(m_pInterpolation->GetTimeTable2(algorithm));
    Zeit(m_pInterpolation->GetTimeTable3(algorithm));
    return 0;
}

int BildEntwicklungInterface1::RGBRauschFilter(int algorithm)
{
    return Filtern(&ZaleqInterpolationsInterface::RauschFilter, algorithm);
}

int BildEntwicklungInterface1::RGBSchaerfeFilter(int algorithm)
{
    return Filtern(&ZaleqInterpolationsInterface::SchaerfeFilter, algorithm);
}

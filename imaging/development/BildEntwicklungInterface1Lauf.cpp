// The development runs: checks, loading of the selected blocks and parameter records, the
// general values, the working buffers and the pipelines in their order.
#include <type_traits>
#include <vector>

#include "imaging/algorithms/BildAlgorithmenInterface.h"
#include "imaging/base/C3I1Matrix.h"
#include "imaging/base/CTimeTable.h"
#include "imaging/development/BildEntwicklungInterface1.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"

using namespace gravimund::entwicklung;

namespace {

constexpr int kAllgemeinSatz = 1999;
constexpr int kDurchlaeufe = 1000000;
// The result of a step whose facade failed, used for a working buffer that cannot be made.
constexpr int kPufferFehlt = 4;

int Aktiv(BildEntwicklungInterface1& object, const int* block)
{
    int n = 0;
    object.ZaehleAktiveSchritte(n, block);
    return n;
}

int Zweitpuffer(BildEntwicklungInterface1& object, const int* block)
{
    int n = 0;
    object.ZaehleZweitpufferSchritte(n, block);
    return n;
}

void Weiter(int& durchlauf) { durchlauf = (durchlauf + 1) % kDurchlaeufe; }

}  // namespace

template <class Bild>
bool BildEntwicklungInterface1::PufferWie(Bild& puffer, int rows, int cols)
{
    const void* daten = nullptr;
    if constexpr (std::is_same_v<Bild, C3I2Matrizen>)
        daten = puffer.plane1;
    else
        daten = puffer.data;
    if (daten != nullptr && puffer.rows == rows && puffer.cols == cols)
        return true;
    puffer.Clear();
    const long long pixel = static_cast<long long>(rows) * cols;
    if (rows < 0 || cols < 0 || (m_PufferGrenze >= 0 && pixel > m_PufferGrenze) || puffer.Create(rows, cols) != 0) {
        puffer.Clear();
        return false;
    }
    return true;
}

template bool BildEntwicklungInterface1::PufferWie(C3I2Matrizen&, int, int);
template bool BildEntwicklungInterface1::PufferWie(CI2Matrix&, int, int);
template bool BildEntwicklungInterface1::PufferWie(C3I1Matrix&, int, int);

void BildEntwicklungInterface1::AuswahlLaden(int block)
{
    const int index = AuswahlIndex(block);
    if (index < 0)
        return;
    const size_t i = static_cast<size_t>(index);
    const int nr = m_Bloecke.m_PipelineAuswahl[i];
    if (nr == m_GeladeneBlockNr[i])
        return;
    ImportParameterSatz(block, nr, m_pProzessPrmListe);
    m_GeladeneBlockNr[i] = nr;
}

void BildEntwicklungInterface1::AllgemeineWerte(bool alleTeile)
{
    for (int teil = 0; teil < (alleTeile ? m_nTeile : 1); ++teil) {
        ZaleqInterpolationsInterface* facade = TeilInterpolation(teil);
        if (facade == nullptr)
            continue;
        int nInts = 0;
        int nDoubles = 0;
        facade->GetParameterLen(kAllgemeinSatz, &nInts, &nDoubles);
        if (nInts < 2 || nDoubles < 3)
            continue;
        std::vector<int> ints(static_cast<size_t>(nInts));
        std::vector<double> doubles(static_cast<size_t>(nDoubles));
        facade->GetParameter(kAllgemeinSatz, ints.data(), doubles.data());
        ints[0] = m_Bloecke.m_BildKorrektur[2];
        ints[1] = m_Bloecke.m_BildKorrektur[0];
        for (size_t i = 0; i < 3; ++i)
            doubles[i] = m_Bloecke.m_BildKorrekturD[i];
        facade->SetParameter(kAllgemeinSatz, ints.data(), doubles.data());
    }
}

bool BildEntwicklungInterface1::RGBStartPuffer(C3I2Matrizen* ausgabe)
{
    const int k = Zweitpuffer(*this, m_Bloecke.m_RGBPipeline.data());
    if (k == 0) {
        m_pRGBAktuell = ausgabe;
        m_pRGBZiel = ausgabe;
        return true;
    }
    if (!PufferWie(m_RGBPuffer, ausgabe->rows, ausgabe->cols))
        return false;
    m_pRGBZiel = k % 2 == 1 ? &m_RGBPuffer : ausgabe;
    m_pRGBAktuell = k % 2 == 1 ? ausgabe : &m_RGBPuffer;
    return true;
}

int BildEntwicklungInterface1::Beginne(int pruefung)
{
    if (pruefung != 0)
        return pruefung;
    Weiter(m_nDurchlauf);
    VorbereitenEntwicklung();
    m_pZeitTabelle->Reset();
    return 0;
}

int BildEntwicklungInterface1::VorbereitenEntwicklung()
{
    for (int block : {kBMPipeline, kRGBPipeline, kBMRGBSchritt, kParallel, kScanPipeline, kBMRGBCI2Schritt,
                      kBMRGBCI1Schritt})
        AuswahlLaden(block);
    const int bm = Aktiv(*this, m_Bloecke.m_BMPipeline.data());
    const int rgb = Aktiv(*this, m_Bloecke.m_RGBPipeline.data());
    if (Aktiv(*this, m_Bloecke.m_BMRGBSchritt.data()) == 0)
        return 1;
    AllgemeineWerte(false);
    int result = bm > 0 ? LadeBMPipelineParameter() : 0;
    result += LadeEinzelschrittParameter(0);
    if (rgb > 0)
        result += LadeRGBPipelineParameter();
    return result;
}

int BildEntwicklungInterface1::Entwicklung(CI2Matrix* bayer, C3I2Matrizen* rgb)
{
    m_nProtokoll = 0;
    if (const int r = Beginne(PruefeBMRGBGroesse(bayer, rgb)); r != 0)
        return r;
    m_pBayerEingang = bayer;
    m_pRGBAusgabe = rgb;
    const int bm = Aktiv(*this, m_Bloecke.m_BMPipeline.data());
    const int rgbSchritte = Aktiv(*this, m_Bloecke.m_RGBPipeline.data());
    if (Aktiv(*this, m_Bloecke.m_BMRGBSchritt.data()) == 0)
        return 1;
    AllgemeineWerte(true);
    if (Zweitpuffer(*this, m_Bloecke.m_BMPipeline.data()) > 0 && !PufferWie(m_BayerPuffer, bayer->rows, bayer->cols))
        return kPufferFehlt;
    m_pBayerAktuell = bayer;
    if (!RGBStartPuffer(rgb))
        return kPufferFehlt;
    int result = bm > 0 ? FuehreBMPipelineAus() : 0;
    // A parallel demosaicing waits for the pipeline's first in-place steps: its parts run them in
    // the same region.
    m_bLaufOffen = rgbSchritte > 0;
    result += FuehreEinzelschrittAus(0);
    if (rgbSchritte > 0)
        result += FuehreRGBPipelineAus();
    return result;
}

int BildEntwicklungInterface1::EntwicklungBM(CI2Matrix* bayer)
{
    m_nProtokoll = 0;
    if (const int r = Beginne(PruefeBMGroesse(bayer)); r != 0)
        return r;
    m_pBayerEingang = bayer;
    if (Aktiv(*this, m_Bloecke.m_BMPipeline.data()) == 0)
        return 1;
    AllgemeineWerte(false);
    const int k = Zweitpuffer(*this, m_Bloecke.m_BMPipeline.data());
    if (k > 0 && !PufferWie(m_BayerPuffer, bayer->rows, bayer->cols))
        return kPufferFehlt;
    m_pBayerAktuell = bayer;
    int result = FuehreBMPipelineAus();
    if (k % 2 == 1)
        result += m_pAlgorithmen->CopyBild(&m_BayerPuffer, bayer, 0);
    return result;
}

int BildEntwicklungInterface1::EntwicklungRGB(C3I2Matrizen* rgb)
{
    m_nProtokoll = 0;
    if (const int r = Beginne(PruefeRGBGroesse(rgb)); r != 0)
        return r;
    m_pRGBAusgabe = rgb;
    if (Aktiv(*this, m_Bloecke.m_RGBPipeline.data()) == 0)
        return 1;
    AllgemeineWerte(false);
    const int k = Zweitpuffer(*this, m_Bloecke.m_RGBPipeline.data());
    if (k == 0) {
        m_pRGBZiel = rgb;
    } else {
        if (!PufferWie(m_RGBPuffer, rgb->rows, rgb->cols))
            return kPufferFehlt;
        m_pRGBZiel = &m_RGBPuffer;
    }
    m_pRGBAktuell = rgb;
    int result = FuehreRGBPipelineAus();
    if (k % 2 == 1)
        result += m_pAlgorithmen->CopyBildRGB(&m_RGBPuffer, rgb, 0);
    return result;
}

int BildEntwicklungInterface1::ProcessingFast(CI2Matrix* bayer, C3I1Matrix* rgb8)
{
    m_nProtokoll = 0;
    if (const int r = Beginne(PruefeBMundAusgabe(bayer, rgb8)); r != 0)
        return r;
    m_pRGB8Ausgabe = rgb8;
    m_pBayerEingang = bayer;
    m_pZeitTabelle->AddEintrag(0, "ProcessingFast Start");
    if (Aktiv(*this, m_Bloecke.m_BMRGBCI1Schritt.data()) == 0)
        return 1;
    BereiteRGBLUTVor();
    const int result = FuehreEinzelschrittAus(2);
    m_pZeitTabelle->AddEintrag(0, "ProcessingFast End");
    return result;
}

int BildEntwicklungInterface1::ProcessingCI2(CI2Matrix* bayer, C3I2Matrizen* rgb)
{
    m_nProtokoll = 0;
    if (const int r = Beginne(PruefeBMRGBGroesse(bayer, rgb)); r != 0)
        return r;
    m_pRGBAusgabe = rgb;
    m_pBayerEingang = bayer;
    if (Aktiv(*this, m_Bloecke.m_BMRGBCI2Schritt.data()) == 0)
        return 1;
    BereiteRGBLUTVor();
    m_pBayerAktuell = bayer;
    m_pRGBZiel = rgb;
    return FuehreEinzelschrittAus(1);
}

// The exposures and the output come from the caller; missing ones end the run with 3 before it
// counts, as a failed check would.
int BildEntwicklungInterface1::EntwicklungScan(int n, CI2Matrix** bayer, C3I2Matrizen* rgb)
{
    bool vollstaendig = rgb != nullptr && n >= 0 && (n == 0 || bayer != nullptr);
    for (int i = 0; vollstaendig && i < n; ++i)
        vollstaendig = bayer[i] != nullptr;
    if (!vollstaendig) {
        m_nProtokoll = 0;
        return PruefEintrag(3);
    }
    Weiter(m_nDurchlauf);
    m_nProtokoll = 0;
    for (int block : {kBMPipeline, kRGBPipeline, kScanPipeline, kParallel})
        AuswahlLaden(block);
    m_pRGBAusgabe = rgb;
    m_pZeitTabelle->Reset();
    const int bm = Aktiv(*this, m_Bloecke.m_BMPipeline.data());
    const int rgbSchritte = Aktiv(*this, m_Bloecke.m_RGBPipeline.data());
    if (Aktiv(*this, m_Bloecke.m_ScanPipeline.data()) == 0)
        return 1;
    AllgemeineWerte(false);
    if (Zweitpuffer(*this, m_Bloecke.m_BMPipeline.data()) > 0)
        return 1;
    m_ppBayerBilder = bayer;
    m_nBayerBilder = n;
    if (!RGBStartPuffer(rgb))
        return kPufferFehlt;
    m_RPlane.Init(m_pRGBAktuell->rows, m_pRGBAktuell->cols, m_pRGBAktuell->plane1);
    m_GPlane.Init(m_pRGBAktuell->rows, m_pRGBAktuell->cols, m_pRGBAktuell->plane2);
    m_BPlane.Init(m_pRGBAktuell->rows, m_pRGBAktuell->cols, m_pRGBAktuell->plane3);
    m_Ebene.Clear();
    if (!PufferWie(m_Ebene, m_pRGBAktuell->rows, m_pRGBAktuell->cols))
        return kPufferFehlt;
    int result = 0;
    if (bm > 0)
        for (int i = 0; i < n; ++i) {
            m_pBayerEingang = bayer[i];
            m_pBayerAktuell = bayer[i];
            result += FuehreBMPipelineAus();
        }
    result += FuehreScanPipelineAus();
    if (rgbSchritte > 0)
        result += FuehreRGBPipelineAus();
    return result;
}

// The development functions on the Bayer image: offset, shading, white corrections, the temporal
// low-pass, flickering-pixel and defect correction, demosaicing without parts and the two fast
// developments.
#include <algorithm>
#include <utility>
#include <vector>

#include "imaging/algorithms/BildAlgorithmenInterface.h"
#include "imaging/base/C3I1Matrix.h"
#include "imaging/base/CBereich.h"
#include "imaging/base/CTimeTable.h"
#include "imaging/base/DMatrix.h"
#include "imaging/colour/ZaleqFarbtransformationsInterface.h"
#include "imaging/development/BildEntwicklungInterface1.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"

namespace {

// Sets 1100, 503 and 21001 are parameter sets of the facades: 1100 belongs to m_pAlgorithmen, the
// other two to m_pInterpolation.
constexpr int kTiefpassSatz = 1100;
constexpr int kBlemishSatz = 503;
constexpr int kFastSatz = 21001;
// Base number of the fast variants, to which the algorithm is added: algorithm 1 runs as 21003.
// The parameters stay under set 21001 whichever variant runs.
constexpr int kFastVarianten = 21002;
constexpr int kFastInts = 3;
// Three white factors followed by the nine values of a 3x3 matrix. GetFastWerte writes up to index
// 11, so a smaller value here would overrun the array in Fast.
constexpr int kFastDoubles = 12;
constexpr int kFastZeiger = 4;
constexpr int kDurchlaeufe = 1000000;

// Reads a set of the facade, lets change alter it and writes it back.
template <class Facade, class Change>
void SatzAendern(Facade* facade, int set, Change change)
{
    // The whole set is read first, so that entries which change leaves alone go back with their
    // old values.
    int nInts = 0;
    int nDoubles = 0;
    facade->GetParameterLen(set, &nInts, &nDoubles);
    // At least two ints are reserved because the callers write ints[0] and ints[1], even where the
    // set reports a shorter length.
    std::vector<int> ints(static_cast<size_t>(std::max(nInts, 2)));
    std::vector<double> doubles(static_cast<size_t>(std::max(nDoubles, 1)));
    facade->GetParameter(set, ints.data(), doubles.data());
    change(ints);
    facade->SetParameter(set, ints.data(), doubles.data());
}

// The smallest d with 2^d ≥ max; 1 up to a largest grey value of 2.
int BitZahl(int max)
{
    // 4095 and 4096 both give 12, 4097 gives 13. The shift is done in 64 bits and d stops at 31,
    // so even the largest int cannot overflow it.
    int d = 1;
    while (d < 31 && (1LL << d) < max)
        ++d;
    return d;
}

}  // namespace

BildEntwicklungInterface1::Ebenen::Ebenen(C3I2Matrizen* rgb)
{
    // Without an image the three planes stay as their default constructors leave them.
    if (rgb == nullptr)
        return;
    rot.Init(rgb->rows, rgb->cols, rgb->plane1);
    gruen.Init(rgb->rows, rgb->cols, rgb->plane2);
    blau.Init(rgb->rows, rgb->cols, rgb->plane3);
}

void BildEntwicklungInterface1::Zeit(CTimeTable* table)
{
    // Null is accepted, so callers can pass on the result of a facade's getter without testing it.
    if (table != nullptr)
        m_pZeitTabelle->AddTimeTable(*table);
}

int BildEntwicklungInterface1::BMOffsetKorrektur(int algorithm)
{
    const int offset = m_Bloecke.m_BildKorrektur[0];
    if (m_pBayerAktuell != nullptr) {
        m_pAlgorithmen->GrauwertAddition(-offset, m_pBayerAktuell, algorithm);
        Zeit(m_pAlgorithmen->GetZeitTabelle());
    }
    // The reported offset drops by the amount taken from the pixels, also when there is no image.
    // With 64 in both blocks it ends at 0.
    m_Bloecke.m_BildInOut[0] -= offset;
    return 0;
}

// Common frame of the three shading corrections. It returns 0 after a successful call, 1 after a
// failed one and 2 if nothing was run, either because the reference image is not ready or because
// the largest grey value in BildKorrektur[2] is below 1. Entry 5 of BildInOut receives -1 for a
// missing reference and otherwise art, whatever the result.
template <class Aufruf>
int BildEntwicklungInterface1::Schattieren(bool vorbereitet, int art, Aufruf aufruf)
{
    if (!vorbereitet) {
        m_Bloecke.m_BildInOut[5] = -1;
        return 2;
    }
    const int result = m_Bloecke.m_BildKorrektur[2] >= 1 ? (aufruf() == 0 ? 0 : 1) : 2;
    m_Bloecke.m_BildInOut[5] = art;
    Zeit(m_pAlgorithmen->GetZeitTabelle());
    return result;
}

int BildEntwicklungInterface1::BMSchwarzShading(int algorithm)
{
    // Has to come before the call below, because the validity flag is passed by value and would
    // otherwise show the state before the preparation.
    BereiteSchwarzBildVor();
    const auto& k = m_Bloecke.m_BildKorrektur;
    return Schattieren(m_bSchwarzBildGueltig, 1, [&] {
        return m_pAlgorithmen->BlackShading(k[2], k[0], m_pBayerAktuell, &m_SchwarzBild, algorithm);
    });
}

int BildEntwicklungInterface1::BMWeissShading(int algorithm)
{
    BereiteWeissBildVor();
    const auto& k = m_Bloecke.m_BildKorrektur;
    return Schattieren(m_bWeissBildGueltig, 2, [&] {
        return m_pAlgorithmen->WhiteShading(k[2], k[0], m_pBayerAktuell, &m_WeissBild, algorithm);
    });
}

int BildEntwicklungInterface1::BMSchwarzWeissShading(int algorithm)
{
    BereiteSchwarzBildVor();
    BereiteWeissBildVor();
    // With a valid white image but no black one, the white correction runs alone and entry 5
    // reports 2 instead of 3. The reverse case has no such fallback: without a white image
    // Schattieren returns 2 and the pixels stay unchanged.
    if (m_bWeissBildGueltig && !m_bSchwarzBildGueltig)
        return BMWeissShading(algorithm);
    const auto& k = m_Bloecke.m_BildKorrektur;
    return Schattieren(m_bWeissBildGueltig, 3, [&] {
        return m_pAlgorithmen->BlackWhiteShading(k[2], k[0], m_pBayerAktuell, &m_SchwarzBild, &m_WeissBild,
                                                 algorithm);
    });
}

int BildEntwicklungInterface1::BMShadingNachTyp(int algorithm)
{
    // Type 0 counts as success and leaves entry 5 of BildInOut as it was; an unknown type returns
    // 2, like a correction that could not run.
    switch (m_Bloecke.m_BildKorrektur[7]) {
    case 0: return 0;
    case 1: return BMSchwarzShading(algorithm);
    case 2: return BMWeissShading(algorithm);
    case 3: return BMSchwarzWeissShading(algorithm);
    default: return 2;
    }
}

void BildEntwicklungInterface1::WeissAbgleichMit(const double w[3], int algorithm)
{
    const auto& k = m_Bloecke.m_BildKorrektur;
    if (k[2] > 0 && m_pBayerAktuell != nullptr)
        m_pAlgorithmen->WeissAbgleich(k[2], w, k[3], k[0], m_pBayerAktuell, algorithm);
    // The factors are reported even if the condition above kept them from being applied.
    std::copy_n(w, 3, m_Bloecke.m_BildInOutD.begin());
    Zeit(m_pAlgorithmen->GetZeitTabelle());
}

int BildEntwicklungInterface1::BMWeissKorrektur(int algorithm)
{
    const double w[3] = {m_Bloecke.m_BildKorrekturD[0], m_Bloecke.m_BildKorrekturD[1], m_Bloecke.m_BildKorrekturD[2]};
    WeissAbgleichMit(w, algorithm);
    return 0;
}

int BildEntwicklungInterface1::BMWeissKorrekturRGB(int algorithm)
{
    const double w[3] = {m_Bloecke.m_BildKorrekturD[0], m_Bloecke.m_BildKorrekturD[1], m_Bloecke.m_BildKorrekturD[2]};
    WeissAbgleichMit(w, algorithm);
    // Start values that remain in the output if the conversion does not set them.
    double temperatur = 5000.0;
    double tint = 0.0;
    m_pFarbtransformation->GetFarbtemperatur(w[0], w[1], w[2], temperatur, tint, 0);
    m_Bloecke.m_BildInOutD[4] = temperatur;
    m_Bloecke.m_BildInOutD[5] = tint;
    return 0;
}

int BildEntwicklungInterface1::BMWeissKorrekturTint(int algorithm)
{
    const double temperatur = m_Bloecke.m_BildKorrekturD[4];
    const double tint = m_Bloecke.m_BildKorrekturD[5];
    double w[3] = {};
    // The opposite direction to BMWeissKorrekturRGB: here temperature and tint are given and the
    // three factors are derived from them, so this must precede WeissAbgleichMit.
    m_pFarbtransformation->GetPlanckTripel(w[0], w[1], w[2], temperatur, tint, 0);
    WeissAbgleichMit(w, algorithm);
    m_Bloecke.m_BildInOutD[4] = temperatur;
    m_Bloecke.m_BildInOutD[5] = tint;
    return 0;
}

int BildEntwicklungInterface1::BMWeissKorrektur2(int algorithm)
{
    // Entry 8 selects the input: 1 takes temperature and tint, 0 takes the three factors, each
    // loading its parameters first if they are not yet marked as loaded. Any other value also
    // takes the factors, but uses what the block already holds.
    switch (m_Bloecke.m_BildKorrektur[8]) {
    case 1:
        if (!m_bWeissTintGeladen)
            LadeFunktionsParameter(29, 0);
        return BMWeissKorrekturTint(algorithm);
    case 0:
        if (!m_bWeissRGBGeladen)
            LadeFunktionsParameter(30, 0);
        return BMWeissKorrekturRGB(algorithm);
    default: return BMWeissKorrekturRGB(algorithm);
    }
}

// The filter runs on in consecutive runs; a run without it (or a reset) starts a new average.
int BildEntwicklungInterface1::BMDORVAProcessing(int algorithm)
{
    // The filter's own counter advances by one per call and must then equal m_nDurchlauf. If the
    // filter last ran in run 7, it continues in run 8; if the next call comes in run 10, 8 differs
    // from 10 and the average starts afresh. After 999999 the counter returns to 0.
    m_nFilterDurchlauf = (m_nFilterDurchlauf + 1) % kDurchlaeufe;
    if (m_nFilterDurchlauf == m_nDurchlauf) {
        m_pAlgorithmen->RekursiverTiefpassStep(m_pBayerAktuell, algorithm);
    } else {
        m_nFilterDurchlauf = m_nDurchlauf;
        // The bit count follows from the largest grey value, 4095 giving 12. It is stored before
        // the reference is initialised and stays unchanged while the average continues.
        const int d = BitZahl(m_Bloecke.m_BildKorrektur[2]);
        SatzAendern(m_pAlgorithmen, kTiefpassSatz, [d](std::vector<int>& ints) { ints[1] = d; });
        m_pAlgorithmen->InitRekursivenTiefpassReferenz(m_pBayerAktuell, algorithm);
    }
    Zeit(m_pAlgorithmen->GetZeitTabelle());
    return 0;
}

int BildEntwicklungInterface1::BMBlinkerKorrektur(int algorithm)
{
    m_pInterpolation->BlinkerSucheUndKorrekturPixel(algorithm, m_pBayerAktuell);
    Zeit(m_pInterpolation->GetTimeTable(algorithm));
    return 0;
}

int BildEntwicklungInterface1::BMBlemishKorrektur(int algorithm)
{
    // No defect list means nothing to correct, which counts as success.
    if (m_pBlemishListe == nullptr)
        return 0;
    const int a = m_Bloecke.m_BildKorrektur[5];
    const int b = m_Bloecke.m_BildKorrektur[6];
    SatzAendern(m_pInterpolation, kBlemishSatz, [a, b](std::vector<int>& ints) {
        ints[0] = a;
        ints[1] = b;
    });
    m_pInterpolation->BlemishKorrektur(algorithm, m_pBayerAktuell, m_pBlemishListe);
    Zeit(m_pInterpolation->GetTimeTable(algorithm));
    return 0;
}

// Returns 0 after demosaicing, 3 if the image was too small and was copied instead, and 4 for a
// missing image or a failed interpolation.
int BildEntwicklungInterface1::BMRGBInterpolationI2(int algorithm)
{
    if (m_pBayerAktuell == nullptr || m_pRGBZiel == nullptr)
        return 4;
    const int letzteSpalte = m_pBayerAktuell->cols - 1;
    const int letzteZeile = m_pBayerAktuell->rows - 1;
    CBereich_Offset bereich;
    bereich.Init2(0, 0, letzteSpalte, letzteZeile, m_Bloecke.m_BildKorrektur[3]);
    Ebenen ziel(m_pRGBZiel);
    // For a largest border of 3 this gives 8. The comparison uses last indices, so the image then
    // needs at least 10 columns and 10 rows.
    const int rand = 2 * m_pInterpolation->GetMaxRand(algorithm) + 2;
    int result = 0;
    if (rand < letzteSpalte && rand < letzteZeile) {
        const int r = m_pInterpolation->Interpolate(algorithm, &bereich, m_pBayerAktuell, &ziel.rot, &ziel.gruen,
                                                    &ziel.blau);
        Zeit(m_pInterpolation->GetTimeTable2(algorithm));
        Zeit(m_pInterpolation->GetTimeTable3(algorithm));
        result = r != 0 ? 4 : 0;
    } else {
        // The Bayer image goes unchanged into all three planes, which yields a grey picture
        // instead of none.
        for (CI2Matrix* ebene : {&ziel.rot, &ziel.gruen, &ziel.blau})
            m_pAlgorithmen->CopyBild(m_pBayerAktuell, ebene, 0);
        m_pZeitTabelle->AddEintrag(1, "Copy ProcessingBM_RGB_I2_Interpolation ");
        result = 3;
    }
    // The target just written becomes the current RGB image and the former current one becomes the
    // next target, without copying pixels. This also happens after the copy and after a failed
    // interpolation.
    std::swap(m_pRGBAktuell, m_pRGBZiel);
    return result;
}

int BildEntwicklungInterface1::BereiteFastPufferVor()
{
    if (m_pBayerEingang == nullptr || m_pRGBAusgabe == nullptr)
        return 4;
    // The RGB buffer has half the output's height and width, rounded down: 1025 rows give 512. If
    // the Bayer buffer cannot be set up, the RGB buffer is not attempted.
    const bool ok = PufferWie(m_BayerPuffer, m_pBayerEingang->rows, m_pBayerEingang->cols) &&
                    PufferWie(m_RGBPuffer, m_pRGBAusgabe->rows / 2, m_pRGBAusgabe->cols / 2);
    return ok ? 0 : 4;
}

int BildEntwicklungInterface1::BereiteFastPufferVorCI1()
{
    if (m_pBayerEingang == nullptr || m_pRGB8Ausgabe == nullptr)
        return 4;
    const bool ok = PufferWie(m_BayerPuffer, m_pBayerEingang->rows, m_pBayerEingang->cols) &&
                    PufferWie(m_RGBPuffer, m_pRGB8Ausgabe->rows / 2, m_pRGB8Ausgabe->cols / 2);
    return ok ? 0 : 4;
}

// Fills whichever of the three arrays is not null. The caller must provide room for 3 ints, 12
// doubles and 3 pointers.
int BildEntwicklungInterface1::GetFastWerte(int* ints, double* doubles, void** pointers)
{
    const auto& k = m_Bloecke.m_BildKorrektur;
    if (ints != nullptr) {
        ints[0] = k[0];
        ints[1] = k[2];
        ints[2] = k[3];
    }
    if (doubles != nullptr) {
        std::copy_n(m_Bloecke.m_BildKorrekturD.begin(), 3, doubles);
        DMatrix matrix(3, 3);
        m_pFarbtransformation->GetPCSMatrix(&matrix);
        // If the matrix is not 3x3, doubles 3 to 11 keep the caller's values, which in Fast are
        // those read from the set.
        if (matrix.data != nullptr && matrix.rows == 3 && matrix.cols == 3)
            std::copy_n(matrix.data, 9, doubles + 3);
    }
    if (pointers != nullptr) {
        // These are addresses of members, so the pointer set refers to this object and must not be
        // used after its end.
        pointers[0] = &m_BayerPuffer;
        pointers[1] = &m_RGBPuffer;
        // An empty table is passed as null, since data() of an empty vector need not be null.
        pointers[2] = m_RGBLUT.empty() ? nullptr : m_RGBLUT.data();
    }
    return 0;
}

int BildEntwicklungInterface1::Fast(bool rgb8, int algorithm)
{
    int ints[kFastInts] = {};
    double doubles[kFastDoubles] = {};
    void* zeiger[kFastZeiger] = {};
    // Reading the set first preserves what GetFastWerte does not fill, such as the fourth pointer.
    // The buffers are prepared next, and the set is written back before the development runs,
    // which takes its parameters from there.
    m_pInterpolation->GetParameter(kFastSatz, ints, doubles);
    m_pInterpolation->GetZeigerParameter(kFastSatz, zeiger);
    if ((rgb8 ? BereiteFastPufferVorCI1() : BereiteFastPufferVor()) != 0)
        return 4;
    GetFastWerte(ints, doubles, zeiger);
    m_pInterpolation->SetParameter(kFastSatz, ints, doubles);
    m_pInterpolation->SetZeigerParameter(kFastSatz, zeiger);
    const int variante = kFastVarianten + algorithm;
    const int r = rgb8 ? m_pInterpolation->BMBildEntwicklungRGB8(variante, m_pBayerEingang, m_pRGB8Ausgabe)
                       : m_pInterpolation->BMBildEntwicklung(variante, m_pBayerEingang, m_pRGBAusgabe);
    Zeit(m_pInterpolation->GetTimeTable2(variante));
    Zeit(m_pInterpolation->GetTimeTable3(variante));
    // From here on the output block is filled as the separate steps would do it, with the white
    // factors first. This happens whether or not the development succeeded.
    std::copy_n(m_Bloecke.m_BildKorrekturD.begin(), 3, m_Bloecke.m_BildInOutD.begin());
    m_Bloecke.m_BildInOut[1] = m_nLetzteQuelle;
    m_Bloecke.m_BildInOutD[3] = m_dLetzteGamma;
    if (rgb8)
        m_Bloecke.m_BildInOut[2] = 255;
    else if (static_cast<size_t>(m_nLUTMax) < m_RGBLUT.size())
        m_Bloecke.m_BildInOut[2] = m_RGBLUT[static_cast<size_t>(m_nLUTMax)];
    return r != 0 ? 4 : 0;
}

int BildEntwicklungInterface1::BMRGBInterpolationFast(int algorithm) { return Fast(false, algorithm); }

int BildEntwicklungInterface1::BMRGBInterpolationFast2(int algorithm) { return Fast(true, algorithm); }

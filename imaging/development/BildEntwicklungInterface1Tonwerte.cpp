// The RGB and Bayer tone tables: base tables from the image-algorithm facade's sets 1400 and
// 1401, one shared curve (a gamma curve or the facade's standard curve), their composition and
// the inverse RGB table, each rebuilt only when what it was built from changed.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "imaging/algorithms/BildAlgorithmenInterface.h"
#include "imaging/development/BildEntwicklungInterface1.h"

namespace {

constexpr int kRGBSatz = 1400;
constexpr int kBMSatz = 1401;
// Table entries are 16-bit samples: a larger index than this is never looked up.
constexpr int kTabellenGrenze = 65535;
// The Bayer table that is a plain copy of its base carries this in place of a curve build.
constexpr int kOhneKurve = -2;

// One entry more than the largest index, since the tables run from 0 to max inclusive: 255 gives
// 256.
size_t Laenge(int max) { return static_cast<size_t>(max) + 1; }

}  // namespace

// A requested maximum outside 1 to 65535 is ignored and the current one stays in force.
int BildEntwicklungInterface1::TabellenMax() const
{
    const int v = m_Bloecke.m_BildKorrektur[2];
    return v > 0 && v <= kTabellenGrenze ? v : m_nLUTMax;
}

// Reloads the base table and acknowledges the facade's change mark. The new-flag then carries the
// change to BereiteRGBLUTVor, which still has to compose. m_nLUTMax is shared with the Bayer path,
// whose size checks notice a new length.
int BildEntwicklungInterface1::InitRGBLUT()
{
    m_nLUTMax = TabellenMax();
    m_BasisLUT.assign(Laenge(m_nLUTMax), 0);
    m_pAlgorithmen->LutAusParameterBlock(m_nLUTMax, m_BasisLUT.data(), 0);
    m_pAlgorithmen->ResetParameterGeaendert(kRGBSatz);
    m_bBasisLUTNeu = true;
    return 0;
}

int BildEntwicklungInterface1::InitBMLUT()
{
    m_nLUTMax = TabellenMax();
    m_BMBasisLUT.assign(Laenge(m_nLUTMax), 0);
    m_pAlgorithmen->LutAusParameterBlock(m_nLUTMax, m_BMBasisLUT.data(), 1);
    m_pAlgorithmen->ResetParameterGeaendert(kBMSatz);
    m_bBMBasisLUTNeu = true;
    return 0;
}

// Rebuilds the curve that both tables share and returns whether it did. Each rebuild raises
// m_nKurvenStand, so the table not being prepared now can tell later that its composition is out
// of date.
bool BildEntwicklungInterface1::KurveVorbereiten(bool basisNeu)
{
    const auto& k = m_Bloecke.m_BildKorrektur;
    const double gamma = m_Bloecke.m_BildKorrekturD[3];
    // The order in k[13] does not alter the curve itself, but a change must still count as a new
    // curve because the composed tables depend on it.
    const bool neu = basisNeu || m_Kurve.size() != Laenge(m_nLUTMax) || gamma != m_dLetzteGamma ||
                     k[13] != m_nLetzteReihenfolge || k[10] != m_nLetzteInvertierung || k[1] != m_nLetzteQuelle;
    if (!neu)
        return false;
    m_Kurve.assign(Laenge(m_nLUTMax), 0);
    if (k[1] != 0) {
        m_pAlgorithmen->LutSRGB(m_nLUTMax, m_Kurve.data(), 0);
    } else {
        // A gamma of zero or less falls back to 1, which also keeps the reciprocal defined; with
        // inversion on, 2.0 becomes 0.5.
        double g = gamma > 0.0 ? gamma : 1.0;
        if (k[10] != 0)
            g = 1.0 / g;
        m_pAlgorithmen->LutGamma(m_nLUTMax, g, m_Kurve.data(), 0);
    }
    // The raw gamma is kept, not the adjusted g, because the comparison above uses the raw
    // setting.
    m_dLetzteGamma = gamma;
    m_nLetzteReihenfolge = k[13];
    m_nLetzteInvertierung = k[10];
    m_nLetzteQuelle = k[1];
    ++m_nKurvenStand;
    return true;
}

// Entries above the largest index are looked up at it, as the tables are applied.
void BildEntwicklungInterface1::Zusammensetzen(const std::vector<uint16_t>& basis, std::vector<uint16_t>& table) const
{
    const size_t n = Laenge(m_nLUTMax);
    const auto at = [n](const std::vector<uint16_t>& t, size_t i) { return t[std::min(i, n - 1)]; };
    table.resize(n);
    const bool kurveZuletzt = m_Bloecke.m_BildKorrektur[13] != 0;
    // With basis[10] = 20 and curve[20] = 35, entry 10 becomes 35 when the curve comes last.
    // Otherwise curve[10] is taken first and used as the index into the base.
    for (size_t i = 0; i < n; ++i)
        table[i] = kurveZuletzt ? at(m_Kurve, basis[i]) : at(basis, m_Kurve[i]);
}

int BildEntwicklungInterface1::BereiteRGBLUTVor()
{
    if (m_Bloecke.m_BildKorrektur[2] != m_nLUTMax || m_pAlgorithmen->IsParameterGeaendert(kRGBSatz) ||
        m_BasisLUT.size() != Laenge(m_nLUTMax))
        InitRGBLUT();
    const bool basisNeu = m_bBasisLUTNeu;
    const bool kurveNeu = KurveVorbereiten(basisNeu);
    // Comparing the counters catches a curve that the Bayer path rebuilt in the meantime;
    // KurveVorbereiten then finds nothing to do and returns false here.
    if (basisNeu || kurveNeu || m_nRGBKurvenStand != m_nKurvenStand || m_RGBLUT.size() != Laenge(m_nLUTMax)) {
        Zusammensetzen(m_BasisLUT, m_RGBLUT);
        m_RGBLUTInvers.assign(Laenge(m_nLUTMax), 0);
        m_pAlgorithmen->LutInvers(m_nLUTMax, m_RGBLUT.data(), m_RGBLUTInvers.data(), 0);
        m_nRGBKurvenStand = m_nKurvenStand;
    }
    m_bBasisLUTNeu = false;
    return 0;
}

// A stretch is always made from the freshly composed table, so a changed black offset never
// stretches an already stretched one.
int BildEntwicklungInterface1::BereiteBMLUTVor()
{
    const auto& k = m_Bloecke.m_BildKorrektur;
    if (k[2] != m_nLUTMax || m_pAlgorithmen->IsParameterGeaendert(kBMSatz) || m_BMBasisLUT.size() != Laenge(m_nLUTMax))
        InitBMLUT();
    const bool basisNeu = m_bBMBasisLUTNeu;
    // One number stands for both the curve state and its absence, so switching k[11] on or off
    // forces a rebuild just as a new curve does.
    int kurve = kOhneKurve;
    if (k[11] != 0) {
        KurveVorbereiten(basisNeu);
        kurve = m_nKurvenStand;
    }
    bool neu = basisNeu || kurve != m_nBMKurvenStand || m_BMLUT.size() != Laenge(m_nLUTMax);
    const bool strecken = k[12] != 0 && (neu || k[0] != m_nStreckOffset || !m_bBMGestreckt);
    // Switching the stretch off also needs a fresh composition, because the stretched table has
    // lost the original entries.
    if (strecken || (k[12] == 0 && m_bBMGestreckt))
        neu = true;
    if (neu) {
        if (kurve == kOhneKurve)
            m_BMLUT = m_BMBasisLUT;
        else
            Zusammensetzen(m_BMBasisLUT, m_BMLUT);
        m_nBMKurvenStand = kurve;
        m_bBMGestreckt = false;
    }
    if (strecken) {
        const int n = m_nLUTMax;
        // An offset equal to n would divide by zero below. With n + 1 the clamped index is n
        // throughout, so the whole table takes the last entry.
        m_nStreckOffset = k[0] == n ? k[0] + 1 : k[0];
        const double o = m_nStreckOffset;
        // Reads need a copy: with an offset between 0 and n the source index is at or below i,
        // where the loop has already written.
        const std::vector<uint16_t> alt = m_BMLUT;
        for (int i = 0; i <= n; ++i) {
            // Maps offset to n onto 0 to n. For n = 255 and offset 51 the factor is 1.25: index
            // 101 reads entry 62, and index 20 turns negative and is clamped to 0.
            const double x = std::trunc(static_cast<double>(n) / (n - o) * (i - o));
            m_BMLUT[static_cast<size_t>(i)] = alt[static_cast<size_t>(std::clamp(x, 0.0, static_cast<double>(n)))];
        }
        m_bBMGestreckt = true;
    }
    m_bBMBasisLUTNeu = false;
    return 0;
}

// The table is brought up to date even when there is no current Bayer image to apply it to.
int BildEntwicklungInterface1::BMLUTTransformation(int algorithm)
{
    BereiteBMLUTVor();
    if (m_pBayerAktuell != nullptr) {
        m_pAlgorithmen->LookUpTransformation(m_nLUTMax, m_BMLUT.data(), m_pBayerAktuell, algorithm);
        Zeit(m_pAlgorithmen->GetZeitTabelle());
    }
    return 0;
}

// Reports the source and gamma of the last curve build, not the current settings, and the table's
// top entry if its length is current.
void BildEntwicklungInterface1::TabellenStand(const std::vector<uint16_t>& table)
{
    m_Bloecke.m_BildInOut[1] = m_nLetzteQuelle;
    if (table.size() == Laenge(m_nLUTMax))
        m_Bloecke.m_BildInOut[2] = table[static_cast<size_t>(m_nLUTMax)];
    m_Bloecke.m_BildInOutD[3] = m_dLetzteGamma;
}

int BildEntwicklungInterface1::GetTonwertKurven(int capacity, int& n, int* basis, int* rgb, int* invers, int* kurve)
{
    BereiteRGBLUTVor();
    if (m_nLUTMax < 1) {
        n = 0;
        return 0;
    }
    // Too small a capacity is answered with the negated largest index and no array is written: for
    // 255 the caller gets -255 and needs 256 entries.
    if (m_nLUTMax >= capacity) {
        n = -m_nLUTMax;
        return 0;
    }
    n = m_nLUTMax + 1;
    const size_t laenge = Laenge(m_nLUTMax);
    std::vector<uint16_t> kurveInvers(laenge, 0);
    m_pAlgorithmen->LutInvers(m_nLUTMax, m_Kurve.data(), kurveInvers.data(), 0);
    for (size_t i = 0; i < laenge; ++i) {
        if (basis != nullptr)
            basis[i] = m_BasisLUT[i];
        if (rgb != nullptr)
            rgb[i] = m_RGBLUT[i];
        if (invers != nullptr)
            invers[i] = m_RGBLUTInvers[i];
        // Sends i through the curve, the base and then the inverse curve, clamping each index to
        // the table, which gives the base table's effect expressed on the curve's input scale.
        if (kurve != nullptr)
            kurve[i] = kurveInvers[std::min<size_t>(m_BasisLUT[std::min<size_t>(m_Kurve[i], laenge - 1)], laenge - 1)];
    }
    return 0;
}

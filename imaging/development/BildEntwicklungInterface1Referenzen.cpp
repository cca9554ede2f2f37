// Reference images with their state snapshots, and the dark and white images prepared from them
// for the shading functions: kept across runs while the image geometry, the exposure (dark image)
// and the Bayer-to-RGB step stay the same.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "imaging/algorithms/BildAlgorithmenInterface.h"
#include "imaging/base/CBereich.h"
#include "imaging/development/BildEntwicklungInterface1.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"

using namespace gravimund::entwicklung;

namespace {

// A work plane that frees itself.
struct EigenesBild : CI2Matrix {
    ~EigenesBild() override { Clear(); }
};

bool HatDaten(const CI2Matrix* bild) { return bild != nullptr && bild->data != nullptr; }

// 22 lies inside the span but is excluded, so the test accepts exactly the functions for which
// HighFrameInterpolation returns an operation.
bool IstHighFrame(int function)
{
    return function == 20 || function == 21 || (function >= 23 && function <= 26);
}

// A null reference empties the view. HatDaten then finds no data and the Bereite methods produce
// no image, so passing null takes a reference away.
void Ansicht(CI2Matrix& view, const CI2Matrix* bild)
{
    if (bild != nullptr)
        view.Init(bild->rows, bild->cols, bild->data);
    else
        view.Init(0, 0, nullptr);
}

// Shifts beyond the sample width change nothing more, so the searches stop there.
constexpr int kMaxShift = 16;

}  // namespace

BildEntwicklungInterface1::BildStand BildEntwicklungInterface1::AktuellerStand() const
{
    BildStand stand;
    std::copy(m_Bloecke.m_BildInOut.begin(), m_Bloecke.m_BildInOut.end(), stand.ints.begin());
    std::copy(m_Bloecke.m_BildInOutD.begin(), m_Bloecke.m_BildInOutD.end(), stand.doubles.begin());
    return stand;
}

void BildEntwicklungInterface1::StandZurueck(const BildStand& stand)
{
    std::copy_n(stand.ints.begin(), m_Bloecke.m_BildInOut.size(), m_Bloecke.m_BildInOut.begin());
    std::copy_n(stand.doubles.begin(), m_Bloecke.m_BildInOutD.size(), m_Bloecke.m_BildInOutD.begin());
}

// The snapshot records block 6000 at this moment, so the block has to describe the reference
// before the call: exposure, level and position are later read from the snapshot. Clearing the
// flag forces a rebuild; -2 also differs from the -1 that BereiteSchwarzBildVor starts with.
int BildEntwicklungInterface1::SetSchwarzReferenz1(const CI2Matrix* reference)
{
    m_StandSchwarz1 = AktuellerStand();
    Ansicht(m_SchwarzReferenz1, reference);
    m_StandSchwarzBild = {};
    m_SchwarzBildFunktion = -2;
    m_bSchwarzBildGueltig = false;
    return 0;
}

int BildEntwicklungInterface1::SetSchwarzReferenz2(const CI2Matrix* reference)
{
    m_StandSchwarz2 = AktuellerStand();
    Ansicht(m_SchwarzReferenz2, reference);
    m_SchwarzBildFunktion = -2;
    m_bSchwarzBildGueltig = false;
    return 0;
}

int BildEntwicklungInterface1::SetWeissReferenz(const CI2Matrix* reference)
{
    m_StandWeissReferenz = AktuellerStand();
    Ansicht(m_WeissReferenz, reference);
    m_StandWeissBild = {};
    m_WeissBildFunktion = -2;
    m_bWeissBildGueltig = false;
    return 0;
}

namespace {

// Tells the getters whether an image was handed out, so a null out leaves the live block
// untouched.
int Ausgeben(const CI2Matrix& bild, CI2Matrix* out)
{
    if (out != nullptr)
        out->Init(bild.rows, bild.cols, bild.data);
    return out != nullptr;
}

}  // namespace

// Reading has a side effect, here and in the four getters below: the live block 6000 is
// overwritten with the snapshot stored for the image, so it describes what the caller has just
// received. State set there for the next development has to be set again.
int BildEntwicklungInterface1::GetSchwarzReferenz1(CI2Matrix* out)
{
    if (Ausgeben(m_SchwarzReferenz1, out))
        StandZurueck(m_StandSchwarz1);
    return 0;
}

int BildEntwicklungInterface1::GetSchwarzReferenz2(CI2Matrix* out)
{
    if (Ausgeben(m_SchwarzReferenz2, out))
        StandZurueck(m_StandSchwarz2);
    return 0;
}

int BildEntwicklungInterface1::GetSchwarzBild(CI2Matrix* out)
{
    if (Ausgeben(m_SchwarzBild, out))
        StandZurueck(m_StandSchwarzBild);
    return 0;
}

int BildEntwicklungInterface1::GetWeissReferenz(CI2Matrix* out)
{
    if (Ausgeben(m_WeissReferenz, out))
        StandZurueck(m_StandWeissReferenz);
    return 0;
}

int BildEntwicklungInterface1::GetWeissBild(CI2Matrix* out)
{
    if (Ausgeben(m_WeissBild, out))
        StandZurueck(m_StandWeissBild);
    return 0;
}

// Position counts as well as size: an image of equal size from another place on the sensor does
// not fit. Without a current image the answer is stale.
bool BildEntwicklungInterface1::GeometrieVeraltet(const CI2Matrix& bild, const BildStand& stand) const
{
    return m_pBayerAktuell == nullptr || bild.rows != m_pBayerAktuell->rows || bild.cols != m_pBayerAktuell->cols ||
           stand.ints[6] != m_Bloecke.m_BildInOut[6] || stand.ints[7] != m_Bloecke.m_BildInOut[7];
}

// The sensor position is (x, y) = (block 6000 int 6, int 7): column and row of the cut-out's
// first sample. Parts of the plane that the reference does not cover stay 0.
bool BildEntwicklungInterface1::Ausschnitt(const CI2Matrix& reference, CI2Matrix& out)
{
    const int spalte = m_Bloecke.m_BildInOut[6];
    const int zeile = m_Bloecke.m_BildInOut[7];
    if (m_pBayerAktuell == nullptr || !HatDaten(&reference) || spalte < 0 || zeile < 0 ||
        !PufferWie(out, m_pBayerAktuell->rows, m_pBayerAktuell->cols))
        return false;
    std::fill_n(out.data, static_cast<size_t>(out.rows) * static_cast<size_t>(out.cols), uint16_t{0});
    // CopyTeilbild takes row before column, the reverse of the block: int 6 = 100 and int 7 = 40
    // give {40, 100}.
    const int start[2] = {zeile, spalte};
    // A start beyond the reference is no failure: the plane stays all 0 and the result is true.
    if (zeile < reference.rows && spalte < reference.cols)
        m_pAlgorithmen->CopyTeilbild(start, &reference, &out, 0);
    return true;
}

int BildEntwicklungInterface1::EntferneSchwarzBildStand()
{
    m_StandSchwarzBild = {};
    return 0;
}

int BildEntwicklungInterface1::EntferneWeissBildStand()
{
    m_StandWeissBild = {};
    return 0;
}

// Exposure is reported apart from geometry because the dark image is mixed for one exposure; the
// white image has no such test.
int BildEntwicklungInterface1::SchwarzBildVeraltet(bool& geometrie, bool& belichtung)
{
    geometrie = GeometrieVeraltet(m_SchwarzBild, m_StandSchwarzBild);
    belichtung = m_StandSchwarzBild.ints[4] != m_Bloecke.m_BildInOut[4];
    return 0;
}

int BildEntwicklungInterface1::SchwarzReferenzVeraltet(bool& veraltet)
{
    veraltet = GeometrieVeraltet(m_SchwarzReferenz1, m_StandSchwarz1);
    return 0;
}

int BildEntwicklungInterface1::WeissBildVeraltet(bool& veraltet)
{
    veraltet = GeometrieVeraltet(m_WeissBild, m_StandWeissBild);
    return 0;
}

int BildEntwicklungInterface1::WeissReferenzVeraltet(bool& veraltet)
{
    veraltet = GeometrieVeraltet(m_WeissReferenz, m_StandWeissReferenz);
    return 0;
}

int BildEntwicklungInterface1::BereiteSchwarzBildVor()
{
    if (!HatDaten(&m_SchwarzReferenz1) || !HatDaten(&m_SchwarzReferenz2)) {
        m_bSchwarzBildGueltig = false;
        return 0;
    }
    int f = -1;
    GetSchrittFunktion(f, 0, m_Bloecke.m_BMRGBSchritt.data());
    bool geometrie = false;
    bool belichtung = false;
    SchwarzBildVeraltet(geometrie, belichtung);
    if (m_bSchwarzBildGueltig && !geometrie && !belichtung && f == m_SchwarzBildFunktion)
        return 0;
    // Cleared before any attempt. BerechneSchwarzBild sets it again at its end, so each way out
    // without an image leaves it false.
    m_bSchwarzBildGueltig = false;
    // Function 0 uses the references directly or as cut-outs, the HighFrame read-outs use them
    // with reduced rows. Any other function leaves the image invalid.
    if (f == 0) {
        bool veraltet = false;
        SchwarzReferenzVeraltet(veraltet);
        if (veraltet) {
            EigenesBild a;
            EigenesBild b;
            if (Ausschnitt(m_SchwarzReferenz1, a) && Ausschnitt(m_SchwarzReferenz2, b))
                BerechneSchwarzBild(&a, &b);
        } else {
            BerechneSchwarzBild(&m_SchwarzReferenz1, &m_SchwarzReferenz2);
        }
    } else if (IstHighFrame(f)) {
        EigenesBild a;
        EigenesBild b;
        if (ReduziereReferenz(f, &m_SchwarzReferenz1, &a) == 0 && ReduziereReferenz(f, &m_SchwarzReferenz2, &b) == 0)
            BerechneSchwarzBild(&a, &b);
    }
    // Function and snapshot are recorded just for a finished image; after a failure the flag stays
    // false and the next call tries again.
    if (m_bSchwarzBildGueltig) {
        m_SchwarzBildFunktion = f;
        m_StandSchwarzBild = AktuellerStand();
    }
    return 0;
}

// The dark image for the current exposure d between the references' exposures c and e. The
// weights are 256ths per million exposure units; when both come to 0 (references closer than
// 1000000 / 256 units) the exact differences weigh instead, so the mean never divides by 0.
int BildEntwicklungInterface1::BerechneSchwarzBild(const CI2Matrix* reference1, const CI2Matrix* reference2)
{
    if (!HatDaten(reference1) || !HatDaten(reference2))
        return 0;
    // The products below need 64 bits: an exposure difference of 8388608 times 256 is 2^31, one
    // more than a 32-bit int holds.
    const int64_t c = m_StandSchwarz1.ints[4];
    const int64_t g = m_StandSchwarz1.ints[2];
    const int64_t e = m_StandSchwarz2.ints[4];
    const int64_t d = m_Bloecke.m_BildInOut[4];
    const int64_t a = m_Bloecke.m_BildInOut[2];
    // There is no extrapolation below the first reference, so reference 1 must be the one with the
    // shorter exposure. A refused pair returns 0 as well; m_bSchwarzBildGueltig, not the result,
    // tells whether there is an image.
    if (d < c || reference1->rows != reference2->rows || reference1->cols != reference2->cols ||
        m_StandSchwarz2.ints[2] != g)
        return 0;
    if (!PufferWie(m_SchwarzBild, reference2->rows, reference2->cols))
        return 4;
    // Starting from reference 2 settles the case d >= e, where it is used alone; otherwise
    // reference 1 is mixed into this copy.
    m_pAlgorithmen->CopyBild(reference2, &m_SchwarzBild, 0);
    if (d < e) {
        // With c = 10000000, d = 15000000 and e = 30000000 the weights are 3840 and 1280, so
        // reference 1, nearer in exposure, counts three times as much.
        int64_t w1 = (e - d) * 256 / 1000000;
        int64_t w2 = (d - c) * 256 / 1000000;
        if (w1 + w2 == 0) {
            w1 = e - d;
            w2 = d - c;
        }
        if (w1 + w2 > 0)
            m_pAlgorithmen->BildMittelungGewichtet(static_cast<int>(w1), static_cast<int>(w2), reference1,
                                                   &m_SchwarzBild, 0);
    }
    if (a < g) {
        int n = 1;
        // Finds the shift that brings the reference's level g down to the current level a. For a =
        // 1023 and g = 4095 the loop tests 2048 < 4096, then 4096 < 4096, and ends at n = 2.
        // Unequal levels give at least one shift.
        while (n < kMaxShift && ((a + 1) << n) < g + 1)
            ++n;
        m_pAlgorithmen->BitShiftRechts(n, &m_SchwarzBild, 0);
    } else if (a > g) {
        int n = 1;
        while (n < kMaxShift && ((a + 1) >> n) > g + 1)
            ++n;
        // The search above is the mirror case: a = 4095 against g = 1023 also gives n = 2. The
        // limit a is passed along because a left shift can lift samples beyond the current level.
        m_pAlgorithmen->BitShiftLinksMitGrenze(n, static_cast<int>(a), &m_SchwarzBild, 0);
    }
    m_bSchwarzBildGueltig = true;
    return 0;
}

int BildEntwicklungInterface1::BereiteWeissBildVor()
{
    if (!HatDaten(&m_WeissReferenz)) {
        m_bWeissBildGueltig = false;
        return 0;
    }
    int f = -1;
    GetSchrittFunktion(f, 0, m_Bloecke.m_BMRGBSchritt.data());
    bool veraltet = false;
    WeissBildVeraltet(veraltet);
    if (m_bWeissBildGueltig && !veraltet && f == m_WeissBildFunktion)
        return 0;
    m_bWeissBildGueltig = false;
    if (f == 0) {
        bool referenzVeraltet = false;
        WeissReferenzVeraltet(referenzVeraltet);
        // When the reference does not fit, int 9 of m_BildKorrektur decides which samples the gain
        // is computed from: nonzero, the cut-out; zero, the whole reference, with the gain image
        // cut afterwards.
        if (!referenzVeraltet) {
            BerechneWeissBild(&m_WeissReferenz);
        } else if (m_Bloecke.m_BildKorrektur[9] != 0) {
            EigenesBild ausschnitt;
            if (Ausschnitt(m_WeissReferenz, ausschnitt))
                BerechneWeissBild(&ausschnitt);
        } else {
            BerechneWeissBild(&m_WeissReferenz);
            EigenesBild ausschnitt;
            if (m_bWeissBildGueltig) {
                m_bWeissBildGueltig = Ausschnitt(m_WeissBild, ausschnitt);
                // The swap trades the CI2Matrix parts: m_WeissBild takes over the cut-out's
                // buffer, and the full-size one is freed when ausschnitt goes out of scope.
                if (m_bWeissBildGueltig)
                    std::swap(static_cast<CI2Matrix&>(ausschnitt), m_WeissBild);
            }
        }
    } else if (IstHighFrame(f)) {
        EigenesBild reduziert;
        if (ReduziereReferenz(f, &m_WeissReferenz, &reduziert) == 0)
            BerechneWeissBild(&reduziert);
    }
    if (m_bWeissBildGueltig)
        m_WeissBildFunktion = f;
    // Taken even when no image came about; the false flag still makes the next call start over.
    m_StandWeissBild = AktuellerStand();
    return 0;
}

// The gain image needs whole Bayer cells; a reference of odd size gives none.
int BildEntwicklungInterface1::BerechneWeissBild(const CI2Matrix* reference)
{
    if (!HatDaten(reference) || reference->rows % 2 != 0 || reference->cols % 2 != 0)
        return 0;
    if (!PufferWie(m_WeissBild, reference->rows, reference->cols))
        return 4;
    // The levels come from the white reference's own snapshot, not from the live block, which may
    // have changed since SetWeissReferenz.
    m_pAlgorithmen->ShadingGainBerechnung(m_StandWeissReferenz.ints[2], m_StandWeissReferenz.ints[0], reference,
                                          &m_WeissBild, 0);
    m_bWeissBildGueltig = true;
    return 0;
}

int BildEntwicklungInterface1::ReduziereReferenz(int function, const CI2Matrix* in, CI2Matrix* out)
{
    if (!HatDaten(in) || out == nullptr || !IstHighFrame(function))
        return -1;
    int rows = 0;
    // IstHighFrame has already turned away other codes, so the bounds mean 20 and 21, then 23 and
    // 24, then 25 and 26.
    if (function <= 21) {
        // A quarter of the rows, rounded up and then made even: 1026 rows give 257 and so 258. The
        // half and the eighth are just rounded up.
        rows = (in->rows + 3) / 4;
        rows += rows % 2;
    } else if (function <= 24) {
        rows = (in->rows + 1) / 2;
    } else {
        rows = (in->rows + 7) / 8;
    }
    if (!PufferWie(*out, rows, in->cols))
        return 4;
    CBereich_Offset bereich;
    bereich.Init2(0, 0, in->cols - 1, in->rows - 1, m_Bloecke.m_BildKorrektur[3]);
    CI2Matrix* eingabe = const_cast<CI2Matrix*>(in);
    // The facade's result goes back unchanged; the callers use the reduced image for 0 alone.
    return function <= 21   ? m_pInterpolation->CreateHFBild005(-1, &bereich, eingabe, out)
           : function <= 24 ? m_pInterpolation->CreateHFBild002(-1, &bereich, eingabe, out)
                            : m_pInterpolation->CreateHFBild001(-1, &bereich, eingabe, out);
}

// The part tests, the cuttings of the images into part views and the joins of the parallel
// forms. Even parts write the real output, odd parts the same rows of the odd parts' buffers; the
// joins copy the odd parts' core rows back. A cutting answers 4 when a buffer it needs cannot be
// made; the form then runs sequentially.
#include <algorithm>
#include <cstring>

#include "imaging/base/CTimeTable.h"
#include "imaging/development/BildEntwicklungInterface1.h"
#include "imaging/development/FassadenAbgleich.h"
#include "imaging/development/TeilGeometrie.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"

using namespace gravimund::entwicklung;

namespace {

constexpr int kPufferFehlt = 4;
constexpr int kMaxGrau = 16383;

uint16_t* Zeile(uint16_t* plane, int row, int cols)
{
    return plane + static_cast<size_t>(row) * static_cast<size_t>(cols);
}

void Ansicht(CI2Matrix& view, uint16_t* plane, int cols, int erste, int ende)
{
    view.Init(ende - erste, cols, Zeile(plane, erste, cols));
}

// zeilen rows of the three planes from row vonZeile of one image to row nachZeile of another of
// the same columns.
void KopiereZeilen(const C3I2Matrizen& von, int vonZeile, C3I2Matrizen& nach, int nachZeile, int zeilen)
{
    if (zeilen <= 0)
        return;
    const size_t n = static_cast<size_t>(zeilen) * static_cast<size_t>(von.cols) * sizeof(uint16_t);
    std::memcpy(Zeile(nach.plane1, nachZeile, nach.cols), Zeile(von.plane1, vonZeile, von.cols), n);
    std::memcpy(Zeile(nach.plane2, nachZeile, nach.cols), Zeile(von.plane2, vonZeile, von.cols), n);
    std::memcpy(Zeile(nach.plane3, nachZeile, nach.cols), Zeile(von.plane3, vonZeile, von.cols), n);
}

// Rows [erste, ende) from one image into the same rows of another.
void KopiereZeilen(const C3I2Matrizen& von, C3I2Matrizen& nach, int erste, int ende)
{
    KopiereZeilen(von, erste, nach, erste, ende - erste);
}

bool Ungerade(int teil) { return teil % 2 != 0; }

// The rows of odd part i's core that the join copies (none for an even part).
TeilZeilen Rueckkopie(int i, int n, int c, int h)
{
    if (!Ungerade(i))
        return {};
    if (i < n - 1)
        return {i * c, std::min((i + 1) * c, h)};
    return {std::max(h - c, 0), h};
}

}  // namespace

int BildEntwicklungInterface1::TeilungMoeglichRGB(int border)
{
    return m_pRGBZiel != nullptr && TeilGeometrie(m_pRGBZiel->rows, m_nAktiveTeile, border).Moeglich();
}

int BildEntwicklungInterface1::TeilungMoeglichRGB2(int border) { return TeilungMoeglichRGB(border); }

int BildEntwicklungInterface1::TeilungMoeglichRGB8(int border)
{
    return m_pRGB8Ausgabe != nullptr && TeilGeometrie(m_pRGB8Ausgabe->rows, m_nAktiveTeile, border).Moeglich();
}

int BildEntwicklungInterface1::TeilungMoeglichBayer(int border)
{
    return m_pBayerAktuell != nullptr && TeilGeometrie(m_pBayerAktuell->rows, m_nAktiveTeile, border).Moeglich(true);
}

void BildEntwicklungInterface1::MerkeAusgabe(int teil, const void* puffer, int erste, int ende)
{
    if (teil == 0) {
        m_TeilAusgaben.clear();
        m_TeilVorab.fill({});
    }
    m_TeilAusgaben.push_back({puffer, erste, ende});
}

void BildEntwicklungInterface1::VorabBestimmen()
{
    const int n = m_nAktiveTeile;
    const int h = m_pRGBZiel->rows;
    const int c = TeilGeometrie(h, n, 0).c;
    for (int i = 1; i < n; i += 2) {
        TeilZeilen v = Rueckkopie(i, n, c, h);
        // The even neighbours' outputs, recorded by the cutting in part order.
        const TeilAusgabe& davor = m_TeilAusgaben[static_cast<size_t>(i - 1)];
        if (davor.puffer == m_pRGBZiel)
            v.erste = std::max(v.erste, davor.ende);
        if (i + 1 < n) {
            const TeilAusgabe& danach = m_TeilAusgaben[static_cast<size_t>(i + 1)];
            if (danach.puffer == m_pRGBZiel)
                v.ende = std::min(v.ende, danach.erste);
        }
        if (v.ende <= v.erste)
            continue;
        m_TeilVorab[static_cast<size_t>(i)] = v;
        m_TeilAusgaben.push_back({m_pRGBZiel, v.erste, v.ende});
    }
}

void BildEntwicklungInterface1::VorabKopieren(int teil)
{
    const TeilZeilen& v = m_TeilVorab[static_cast<size_t>(teil)];
    if (v.ende > v.erste)
        KopiereZeilen(m_ReserveRGB, *m_pRGBZiel, v.erste, v.ende);
}

void BildEntwicklungInterface1::Ebenenzeilen(C3I2Matrizen* rgb, int erste, int ende, CI2Matrix& r, CI2Matrix& g,
                                             CI2Matrix& b)
{
    Ansicht(r, rgb->plane1, rgb->cols, erste, ende);
    Ansicht(g, rgb->plane2, rgb->cols, erste, ende);
    Ansicht(b, rgb->plane3, rgb->cols, erste, ende);
}

int BildEntwicklungInterface1::TeileBayerNachRGB(int border)
{
    if (!PufferWie(m_ReserveRGB, m_pRGBZiel->rows, m_pRGBZiel->cols))
        return kPufferFehlt;
    const TeilGeometrie g(m_pBayerAktuell->rows, m_nAktiveTeile, border);
    const int cols = m_pBayerAktuell->cols;
    for (int i = 0; i < m_nAktiveTeile; ++i) {
        const TeilZeilen z = g.Teil(i);
        const size_t t = static_cast<size_t>(i);
        Ansicht(m_TeilBayer[t], m_pBayerAktuell->data, cols, z.erste, z.ende);
        C3I2Matrizen* ziel = Ungerade(i) ? &m_ReserveRGB : m_pRGBZiel;
        Ebenenzeilen(ziel, z.erste, z.ende, m_TeilRot[t], m_TeilGruen[t], m_TeilBlau[t]);
        m_TeilBereich[t].Init2(0, 0, cols - 1, z.ende - z.erste - 1, m_Bloecke.m_BildKorrektur[3]);
        MerkeAusgabe(i, ziel, z.erste, z.ende);
    }
    VorabBestimmen();
    return 0;
}

// A tile reaches its border r = max(rand, 2) and a margin of 2r + 2 rows beyond it into the
// mosaic, so the first or last 3r + 2 rows of its part (even, to keep the Bayer phase) give the
// same tile as the whole part. The facade answers the part's reach once it has its settings.
Bildraender BildEntwicklungInterface1::BildraenderVorbereiten(int algorithm, int rand)
{
    const int n = m_nAktiveTeile;
    Bildraender aussen{BildrandAbgebbar(m_TeilInterpolation[0].get(), true),
                       BildrandAbgebbar(m_TeilInterpolation[static_cast<size_t>(n - 1)].get(), false)};
    const int r = std::max(rand, 2);
    const int zeilen = GeradeAufwaerts(3 * r + 2);
    const int cols = m_pRGBZiel->cols;
    if ((!aussen.oben && !aussen.unten) || !PufferWie(m_RandRGB, 2 * zeilen, cols))
        return {};
    for (int k = 0; k < 2; ++k) {
        const size_t t = static_cast<size_t>(k == 0 ? 0 : n - 1);
        const CI2Matrix& bayer = m_TeilBayer[t];
        const int erste = k == 0 ? 0 : bayer.rows - zeilen;
        std::unique_ptr<ZaleqInterpolationsInterface>& facade = m_RandInterpolation[static_cast<size_t>(k)];
        const auto bereit = [&] {
            if (zeilen > bayer.rows || erste % 2 != 0)
                return false;
            if (facade == nullptr)
                facade.reset(CreateZaleqInterpolationsInterface(kMaxGrau));
            if (facade == nullptr)
                return false;
            EinstellungenUebernehmen(*m_TeilInterpolation[t], *facade);
            return facade->GetMaxRand(algorithm) == rand;
        };
        bool& waehlen = k == 0 ? aussen.oben : aussen.unten;
        waehlen = waehlen && bereit();
        if (!waehlen)
            continue;
        Bildrand& b = m_Bildrand[static_cast<size_t>(k)];
        b.bayer.Init(zeilen, bayer.cols, bayer.data + static_cast<size_t>(erste) * static_cast<size_t>(bayer.cols));
        b.bereich.Init2(0, 0, cols - 1, zeilen - 1, m_Bloecke.m_BildKorrektur[3]);
        Ebenenzeilen(&m_RandRGB, k * zeilen, (k + 1) * zeilen, b.rot, b.gruen, b.blau);
        b.zeilen = r;
        b.von = k == 0 ? 0 : 2 * zeilen - r;
        b.nach = k == 0 ? 0 : m_TeilAusgaben[t].ende - r;
        m_TeilAusgaben.push_back({&m_RandRGB, k * zeilen, (k + 1) * zeilen});
    }
    return aussen;
}

void BildEntwicklungInterface1::BildraenderZurueck(Bildraender aussen, const std::array<int, 2>& ergebnis)
{
    for (int k = 0; k < 2; ++k) {
        const Bildrand& b = m_Bildrand[static_cast<size_t>(k)];
        if ((k == 0 ? aussen.oben : aussen.unten) && ergebnis[static_cast<size_t>(k)] == 0)
            KopiereZeilen(m_RandRGB, b.von, *m_pRGBZiel, b.nach, b.zeilen);
    }
}

int BildEntwicklungInterface1::TeileAbtastungMit(int factor, int border)
{
    if (!PufferWie(m_ReserveRGB, m_pRGBZiel->rows, m_pRGBZiel->cols))
        return kPufferFehlt;
    const TeilGeometrie g = TeilGeometrie::MitFaktor(m_pRGBZiel->rows, m_nAktiveTeile, border, factor);
    for (int i = 0; i < m_nAktiveTeile; ++i) {
        const TeilZeilen z = g.Teil(i);
        const size_t t = static_cast<size_t>(i);
        const int bayerEnde = i == m_nAktiveTeile - 1 ? m_pBayerAktuell->rows : factor * z.ende;
        Ansicht(m_TeilBayer[t], m_pBayerAktuell->data, m_pBayerAktuell->cols, factor * z.erste, bayerEnde);
        C3I2Matrizen* ziel = Ungerade(i) ? &m_ReserveRGB : m_pRGBZiel;
        Ebenenzeilen(ziel, z.erste, z.ende, m_TeilRot[t], m_TeilGruen[t], m_TeilBlau[t]);
        m_TeilBereich[t].Init2(0, 0, m_pRGBZiel->cols - 1, z.ende - z.erste - 1, m_Bloecke.m_BildKorrektur[3]);
        MerkeAusgabe(i, ziel, z.erste, z.ende);
    }
    VorabBestimmen();
    return 0;
}

int BildEntwicklungInterface1::TeileAbtastung(int border) { return TeileAbtastungMit(2, border); }

int BildEntwicklungInterface1::TeileAbtastung2(int border) { return TeileAbtastungMit(4, border); }

// The half-size work images of the parts lie one after another in m_RGBPuffer, each as large as
// the largest part needs, so no two overlap; the cutting fails when they do not fit.
int BildEntwicklungInterface1::TeileFastMit(bool rgb8, int border)
{
    CI2Matrix* bayer = rgb8 ? m_pBayerEingang : m_pBayerAktuell;
    if (bayer == nullptr || m_pBayerEingang == nullptr || (rgb8 ? m_pRGB8Ausgabe == nullptr : m_pRGBAusgabe == nullptr))
        return kPufferFehlt;
    const int rows = rgb8 ? m_pRGB8Ausgabe->rows : m_pRGBAusgabe->rows;
    const int cols = rgb8 ? m_pRGB8Ausgabe->cols : m_pRGBAusgabe->cols;
    const bool reserve = rgb8 ? PufferWie(m_ReserveRGB8, rows, cols) : PufferWie(m_ReserveRGB, rows, cols);
    if (!reserve || !PufferWie(m_RGBPuffer, rows, cols) ||
        !PufferWie(m_BayerPuffer, m_pBayerEingang->rows, m_pBayerEingang->cols) ||
        !PufferWie(m_BayerPuffer2, m_pBayerEingang->rows, m_pBayerEingang->cols))
        return kPufferFehlt;
    const TeilGeometrie g(bayer->rows, m_nAktiveTeile, border);
    const int w = bayer->cols;
    const size_t stueck = static_cast<size_t>((g.c + 2 * g.b) / 2) * static_cast<size_t>(w / 2);
    if (stueck * static_cast<size_t>(m_nAktiveTeile) >
        static_cast<size_t>(m_RGBPuffer.rows) * static_cast<size_t>(m_RGBPuffer.cols))
        return kPufferFehlt;
    for (int i = 0; i < m_nAktiveTeile; ++i) {
        const TeilZeilen z = g.Teil(i);
        const size_t t = static_cast<size_t>(i);
        Ansicht(m_TeilBayer[t], bayer->data, w, z.erste, z.ende);
        Ansicht(m_TeilGruen[t], (Ungerade(i) ? m_BayerPuffer2 : m_BayerPuffer).data, w, z.erste, z.ende);
        const size_t start = stueck * t;
        m_TeilArbeitsRGB[t].Init((z.ende - z.erste) / 2, w / 2, m_RGBPuffer.plane1 + start, m_RGBPuffer.plane2 + start,
                                 m_RGBPuffer.plane3 + start);
        if (rgb8) {
            C3I1Matrix* ziel = Ungerade(i) ? &m_ReserveRGB8 : m_pRGB8Ausgabe;
            m_TeilRGB8[t].Init(z.ende - z.erste, ziel->cols,
                               ziel->data + static_cast<size_t>(z.erste) * static_cast<size_t>(ziel->cols) * 3);
            MerkeAusgabe(i, ziel, z.erste, z.ende);
        } else {
            C3I2Matrizen* ziel = Ungerade(i) ? &m_ReserveRGB : m_pRGBZiel;
            m_TeilRGB[t].Init(z.ende - z.erste, ziel->cols, Zeile(ziel->plane1, z.erste, ziel->cols),
                              Zeile(ziel->plane2, z.erste, ziel->cols), Zeile(ziel->plane3, z.erste, ziel->cols));
            MerkeAusgabe(i, ziel, z.erste, z.ende);
        }
    }
    return 0;
}

int BildEntwicklungInterface1::TeileFast(int border) { return TeileFastMit(false, border); }

int BildEntwicklungInterface1::TeileFast2(int border) { return TeileFastMit(true, border); }

int BildEntwicklungInterface1::TeileHighFrame(int function, int border)
{
    if (!PufferWie(m_ReserveRGB, m_pRGBZiel->rows, m_pRGBZiel->cols))
        return kPufferFehlt;
    int faktor = 1;
    GetAusgabeFaktor(function, faktor);
    const TeilGeometrie g(m_pBayerAktuell->rows, m_nAktiveTeile, border);
    const int cols = m_pBayerAktuell->cols;
    for (int i = 0; i < m_nAktiveTeile; ++i) {
        const TeilZeilen z = g.Teil(i);
        const size_t t = static_cast<size_t>(i);
        Ansicht(m_TeilBayer[t], m_pBayerAktuell->data, cols, z.erste, z.ende);
        const int erste = std::min(faktor * z.erste, m_pRGBZiel->rows);
        const int ende = i == m_nAktiveTeile - 1 ? m_pRGBZiel->rows : std::min(faktor * z.ende, m_pRGBZiel->rows);
        C3I2Matrizen* ziel = Ungerade(i) ? &m_ReserveRGB : m_pRGBZiel;
        Ebenenzeilen(ziel, erste, ende, m_TeilRot[t], m_TeilGruen[t], m_TeilBlau[t]);
        const int bayer[2] = {m_TeilBayer[t].rows, m_TeilBayer[t].cols};
        const int rgb[2] = {m_TeilRot[t].rows, m_TeilRot[t].cols};
        GetAusgabeBereichFuerFunktion(function, m_Bloecke.m_BildKorrektur[3], &m_TeilBereich[t], bayer, rgb);
        MerkeAusgabe(i, ziel, erste, ende);
    }
    return 0;
}

int BildEntwicklungInterface1::TeileRGBMitKopie(int border)
{
    if (!PufferWie(m_ReserveRGB, m_pRGBZiel->rows, m_pRGBZiel->cols) ||
        !PufferWie(m_KopieRGB, m_pRGBAktuell->rows, m_pRGBAktuell->cols))
        return kPufferFehlt;
    const TeilGeometrie g(m_pRGBAktuell->rows, m_nAktiveTeile, border);
    const int cols = m_pRGBAktuell->cols;
    for (int i = 0; i < m_nAktiveTeile; ++i) {
        const TeilZeilen z = g.Teil(i);
        const size_t t = static_cast<size_t>(i);
        C3I2Matrizen* quelle = m_pRGBAktuell;
        if (Ungerade(i)) {
            KopiereZeilen(*m_pRGBAktuell, m_KopieRGB, z.erste, z.ende);
            quelle = &m_KopieRGB;
        }
        Ebenenzeilen(quelle, z.erste, z.ende, m_TeilEinRot[t], m_TeilEinGruen[t], m_TeilEinBlau[t]);
        C3I2Matrizen* ziel = Ungerade(i) ? &m_ReserveRGB : m_pRGBZiel;
        Ebenenzeilen(ziel, z.erste, z.ende, m_TeilAusRot[t], m_TeilAusGruen[t], m_TeilAusBlau[t]);
        m_TeilBereich[t].Init2(0, 0, cols - 1, z.ende - z.erste - 1, m_Bloecke.m_BildKorrektur[3]);
        MerkeAusgabe(i, ziel, z.erste, z.ende);
    }
    VorabBestimmen();
    return 0;
}

int BildEntwicklungInterface1::TeileRGB(int border)
{
    const TeilGeometrie g(m_pRGBAktuell->rows, m_nAktiveTeile, border);
    for (int i = 0; i < m_nAktiveTeile; ++i) {
        const TeilZeilen z = g.Teil(i, true);
        const size_t t = static_cast<size_t>(i);
        Ebenenzeilen(m_pRGBAktuell, z.erste, z.ende, m_TeilEinRot[t], m_TeilEinGruen[t], m_TeilEinBlau[t]);
        m_TeilRGB[t].Init(z.ende - z.erste, m_pRGBAktuell->cols, m_TeilEinRot[t].data, m_TeilEinGruen[t].data,
                          m_TeilEinBlau[t].data);
        MerkeAusgabe(i, m_pRGBAktuell, z.erste, z.ende);
    }
    return 0;
}

void BildEntwicklungInterface1::KerneZurueck(int c)
{
    const int n = m_nAktiveTeile;
    const int h = m_pRGBZiel->rows;
    for (int i = 1; i < n; i += 2) {
        const TeilZeilen k = Rueckkopie(i, n, c, h);
        const TeilZeilen& v = m_TeilVorab[static_cast<size_t>(i)];
        if (v.ende <= v.erste) {
            KopiereZeilen(m_ReserveRGB, *m_pRGBZiel, k.erste, k.ende);
            continue;
        }
        KopiereZeilen(m_ReserveRGB, *m_pRGBZiel, k.erste, v.erste);
        KopiereZeilen(m_ReserveRGB, *m_pRGBZiel, v.ende, k.ende);
    }
}

int BildEntwicklungInterface1::CopyParallelisierungsBildRGB()
{
    m_pZeitTabelle->AddEintrag(2, "CopyParallelisierungsBildRGB Start");
    KerneZurueck(TeilGeometrie(m_pRGBZiel->rows, m_nAktiveTeile, 0).c);
    m_pZeitTabelle->AddEintrag(2, "CopyParallelisierungsBildRGB Ende");
    return 0;
}

int BildEntwicklungInterface1::CopyParallelisierungsBildRGBHF(int function)
{
    m_pZeitTabelle->AddEintrag(2, "CopyParallelisierungsBildRGBHF Start");
    int faktor = 1;
    GetAusgabeFaktor(function, faktor);
    KerneZurueck(faktor * TeilGeometrie(m_pBayerAktuell->rows, m_nAktiveTeile, 0).c);
    m_pZeitTabelle->AddEintrag(2, "CopyParallelisierungsBildRGBHF Ende");
    return 0;
}

int BildEntwicklungInterface1::CopyParallelisierungsBildRGBFast()
{
    m_pZeitTabelle->AddEintrag(2, "CopyParallelisierungsBildRGBFast Start");
    const int n = m_nAktiveTeile;
    const int h = m_pRGB8Ausgabe->rows;
    const size_t zeile = static_cast<size_t>(m_pRGB8Ausgabe->cols) * 3;
    const int c = TeilGeometrie(h, n, 0).c;
    const auto kopiere = [&](int erste, int ende) {
        if (ende > erste)
            std::memcpy(m_pRGB8Ausgabe->data + static_cast<size_t>(erste) * zeile,
                        m_ReserveRGB8.data + static_cast<size_t>(erste) * zeile,
                        static_cast<size_t>(ende - erste) * zeile);
    };
    for (int i = 1; i < n - 1; i += 2)
        kopiere(i * c, std::min((i + 1) * c, h));
    if (n % 2 == 0)
        kopiere(std::max(h - c, 0), h);
    m_pZeitTabelle->AddEintrag(2, "CopyParallelisierungsBildRGBFast End");
    return 0;
}

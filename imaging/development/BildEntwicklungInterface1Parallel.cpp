// The parallel forms of the development functions: the image is cut into horizontal parts, each
// part runs on its own facades (in one OpenMP region when the parallel mode is non-zero, else in
// order on the calling thread) and the parts are joined. An image too small for two parts runs
// the function's sequential form. The only multi-threaded code of the library.
#include <omp.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

#include "imaging/algorithms/BildAlgorithmenInterface.h"
#include "imaging/base/CTimeTable.h"
#include "imaging/colour/ZaleqFarbtransformationsInterface.h"
#include "imaging/development/BildEntwicklungInterface1.h"
#include "imaging/development/TeilRand.h"
#include "imaging/facade/ZaleqBorderTile.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"

namespace {

constexpr int kFastSatz = 21001;
constexpr int kFastVarianten = 21002;
constexpr int kAbtastRand = 4;
constexpr int kAbtastRand2 = 8;
constexpr int kFilterRand = 32;
// The result of a part whose operation threw.
constexpr int kTeilFehler = 4;
// A part's in-place steps run block of rows by block, a block of about this many bytes over its
// three planes: it stays in a core's cache from the first step to the last.
constexpr int kImOrtBlockBytes = 128 * 1024;

// The table of every 16-bit value that looks up as table[min(p, letzter)].
std::vector<uint16_t> Verbreitert(const std::vector<uint16_t>& table, size_t letzter)
{
    std::vector<uint16_t> voll(65536, table[letzter]);
    std::copy_n(table.begin(), letzter + 1, voll.begin());
    return voll;
}

// g++'s OpenMP run time is not built with ThreadSanitizer, so the tool cannot see that the
// region's start orders the parts after the caller's set-up and its closing barrier orders the
// join after the parts. These two calls state that order to the tool; elsewhere they are empty.
inline void Uebergabe([[maybe_unused]] void* marke)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_release(marke);
#endif
}

inline void Uebernahme([[maybe_unused]] void* marke)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(marke);
#endif
}

}  // namespace

bool BildEntwicklungInterface1::TeileFinden(int (BildEntwicklungInterface1::*test)(int), int border)
{
    for (m_nAktiveTeile = m_nTeile; m_nAktiveTeile >= 2; --m_nAktiveTeile)
        if ((this->*test)(border) != 0)
            return true;
    return false;
}

// Nothing leaves a part or a task: an exception of its operation counts as its failure.
void BildEntwicklungInterface1::TeileAusfuehren(const std::function<int(int)>& teil,
                                                std::array<int, kMaxTeile>& ergebnis, Zusatz* zusatz,
                                                const Anschluss* anschluss)
{
    const int n = m_nAktiveTeile;
    const int alle = n + (zusatz != nullptr ? zusatz->anzahl : 0);
    const auto gefangen = [](const std::function<int()>& lauf) {
        try {
            return lauf();
        } catch (int) {
            return kTeilFehler;
        } catch (const std::bad_alloc&) {
            return kTeilFehler;
        } catch (...) {
            return kTeilFehler;
        }
    };
    const auto einer = [&](int i) {
        if (i >= n) {
            const int k = i - n;
            zusatz->ergebnis[static_cast<size_t>(k)] = gefangen([&] { return zusatz->lauf(k); });
            return;
        }
        ergebnis[static_cast<size_t>(i)] = gefangen([&] {
            if (i == m_TeilFehlerTeil)
                throw m_TeilFehlerCode;
            return teil(i);
        });
        VorabKopieren(i);
        if (anschluss != nullptr && anschluss->frueh)
            anschluss->frueh(i);
    };
    ergebnis.fill(0);
    if (m_nParallelModus == 0) {
        for (int i = 0; i < alle; ++i)
            einer(i);
        if (anschluss != nullptr) {
            anschluss->fuge();
            for (int i = 0; i < n; ++i)
                anschluss->nachlauf(i);
        }
        return;
    }
    // A thread without a part (each of the team's threads gets an iteration), or done with its
    // shorter task, would spin at the region's closing barrier on cores the parts need; it
    // sleeps instead until the first part ends, then reaches the barrier while the other parts
    // finish, so the region's end does not wait for a sleeper to be woken. The static schedule
    // puts parts before tasks before the extra iterations, so nothing waits on its own thread,
    // in a smaller team too. With a join and further work in the region, though, the parts
    // sleep while the last one joins, and spinners on their cores held their wake-up back by
    // milliseconds: there every thread sleeps until the last iteration is done, and all reach
    // the barrier together.
    const int iterationen = std::max(alle, omp_get_max_threads());
    // The waiters' signal: the first part ended, or with a join in the region every iteration
    // done.
    std::atomic<int> erledigt{0};
    std::atomic<int> wecken{0};
    // With a join and further work, the last to end of the parts and tasks joins, and the parts
    // wait for it; only where no thread holds a second iteration that the join waits for.
    std::atomic<int> fertig{0};
    std::atomic<int> gefugt{0};
    Uebergabe(&ergebnis);
#pragma omp parallel for schedule(static)
    for (int i = 0; i < iterationen; ++i) {
        const bool imBereich = anschluss != nullptr && omp_get_num_threads() >= iterationen;
        if (i < alle) {
            Uebernahme(&ergebnis);
            einer(i);
            if (imBereich && fertig.fetch_add(1) + 1 == alle) {
                anschluss->fuge();
                gefugt.store(1);
                gefugt.notify_all();
            }
            if (imBereich && i < n) {
                gefugt.wait(0);
                anschluss->nachlauf(i);
            }
            Uebergabe(&ergebnis);
        }
        if (imBereich) {
            if (erledigt.fetch_add(1) + 1 < iterationen) {
                wecken.wait(0);
            } else {
                wecken.store(1);
                wecken.notify_all();
            }
        } else if (i >= n) {
            wecken.wait(0);
        } else if (wecken.exchange(1) == 0) {
            wecken.notify_all();
        }
    }
    Uebernahme(&ergebnis);
    if (anschluss != nullptr && gefugt.load() == 0) {
        anschluss->fuge();
        // A second region for the further work only: the odd parts copied their rows, and a
        // part's failure was its first run's.
        const auto vorab = std::exchange(m_TeilVorab, {});
        const int fehlerTeil = std::exchange(m_TeilFehlerTeil, -1);
        std::array<int, kMaxTeile> danach{};
        TeileAusfuehren(
            [&](int i) {
                anschluss->nachlauf(i);
                return 0;
            },
            danach);
        m_TeilFehlerTeil = fehlerTeil;
        m_TeilVorab = vorab;
    }
}

void BildEntwicklungInterface1::TeilZeit(CTimeTable* table)
{
    const std::lock_guard<std::mutex> sperre(m_TeilSperre);
    Zeit(table);
}

int BildEntwicklungInterface1::Fehlteile(const std::array<int, kMaxTeile>& ergebnis) const
{
    return 4 * static_cast<int>(std::count_if(ergebnis.begin(), ergebnis.begin() + m_nAktiveTeile,
                                              [](int r) { return r != 0; }));
}

int BildEntwicklungInterface1::InterpolationParallel(int algorithm)
{
    const int rand = m_pInterpolation->GetMaxRand(algorithm);
    if (m_pBayerAktuell == nullptr || !TeileFinden(&BildEntwicklungInterface1::TeilungMoeglichRGB, rand) ||
        TeileBayerNachRGB(rand) != 0)
        return BMRGBInterpolationI2(algorithm);
    auto lauf = std::make_unique<Vorlauf>();
    // The image's top and bottom tiles made parts 0 and N − 1 the slowest by far; with two threads
    // to spare in the team they run as tasks of their own.
    if (m_nParallelModus != 0 && algorithm >= 0 && omp_get_max_threads() >= m_nAktiveTeile + 2)
        lauf->aussen = BildraenderVorbereiten(algorithm, rand);
    const gravimund::entwicklung::Bildraender aussen = lauf->aussen;
    lauf->randModi =
        std::make_unique<gravimund::entwicklung::TeilRandModi>(m_TeilInterpolation, m_nAktiveTeile, aussen);
    lauf->raender.anzahl = aussen.oben || aussen.unten ? 2 : 0;
    lauf->raender.lauf = [this, aussen, algorithm](int k) {
        return (k == 0 ? aussen.oben : aussen.unten) ? BildrandAusfuehren(k, algorithm) : 0;
    };
    lauf->teil = [this, algorithm](int i) {
        const size_t t = static_cast<size_t>(i);
        ZaleqInterpolationsInterface* facade = m_TeilInterpolation[t].get();
        const int r = facade->Interpolate(algorithm, &m_TeilBereich[t], &m_TeilBayer[t], &m_TeilRot[t],
                                          &m_TeilGruen[t], &m_TeilBlau[t]);
        TeilZeit(facade->GetTimeTable2(algorithm));
        TeilZeit(facade->GetTimeTable3(algorithm));
        return r;
    };
    lauf->ziel = m_pRGBZiel;
    std::swap(m_pRGBAktuell, m_pRGBZiel);
    // While a walk collects, the parts wait for the in-place steps that follow, to run them in the
    // same region after the join; the cutting's records are kept for that run.
    if (m_bImOrtSammeln && m_nParallelModus != 0) {
        lauf->ausgaben = m_TeilAusgaben;
        lauf->vorab = m_TeilVorab;
        lauf->protokoll = m_nProtokoll;
        m_ImOrtLauf.teile = m_nAktiveTeile;
        m_ImOrtLauf.bild = m_pRGBAktuell;
        m_ImOrtLauf.vorlauf = std::move(lauf);
        return 0;
    }
    return VorlaufAusfuehren(*lauf, nullptr);
}

int BildEntwicklungInterface1::VorlaufAusfuehren(Vorlauf& lauf, const Anschluss* weiter)
{
    // The join writes into the run's output, which later steps see as their current image.
    C3I2Matrizen* const danach = std::exchange(m_pRGBZiel, lauf.ziel);
    Anschluss anschluss = weiter != nullptr ? *weiter : Anschluss{};
    anschluss.fuge = [&] {
        CopyParallelisierungsBildRGB();
        BildraenderZurueck(lauf.aussen, lauf.raender.ergebnis);
    };
    std::array<int, kMaxTeile> ergebnis{};
    TeileAusfuehren(lauf.teil, ergebnis, &lauf.raender, weiter != nullptr ? &anschluss : nullptr);
    if (weiter == nullptr)
        anschluss.fuge();
    m_pRGBZiel = danach;
    lauf.randModi.reset();
    // A failed edge tile is its part's failure.
    for (const auto& [k, teil] : {std::pair{0, 0}, std::pair{1, m_nAktiveTeile - 1}})
        if (lauf.raender.ergebnis[static_cast<size_t>(k)] != 0 && ergebnis[static_cast<size_t>(teil)] == 0)
            ergebnis[static_cast<size_t>(teil)] = kTeilFehler;
    return Fehlteile(ergebnis);
}

int BildEntwicklungInterface1::BildrandAusfuehren(int k, int algorithm)
{
    Bildrand& b = m_Bildrand[static_cast<size_t>(k)];
    ZaleqInterpolationsInterface* facade = m_RandInterpolation[static_cast<size_t>(k)].get();
    const int r = facade->InterpolateRandBereich(k == 0 ? gravimund::kSideTop : gravimund::kSideBottom, algorithm,
                                                 &b.bereich, &b.bayer, &b.rot, &b.gruen, &b.blau);
    const std::lock_guard<std::mutex> sperre(m_TeilSperre);
    m_pZeitTabelle->AddEintrag(k == 0 ? 4 : 5, k == 0 ? "Oberer Rand" : "Unterer Rand");
    return r;
}

int BildEntwicklungInterface1::FastParallel(bool rgb8, int algorithm)
{
    const int variante = kFastVarianten + algorithm;
    const int rand = m_pInterpolation->GetZellenGroesse(variante);
    const bool geteilt =
        rgb8 ? m_pBayerEingang != nullptr && TeileFinden(&BildEntwicklungInterface1::TeilungMoeglichRGB8, rand) &&
                   TeileFast2(rand) == 0
             : m_pBayerAktuell != nullptr && TeileFinden(&BildEntwicklungInterface1::TeilungMoeglichRGB, rand) &&
                   TeileFast(rand) == 0;
    if (!geteilt)
        return rgb8 ? BMRGBInterpolationFast2(algorithm) : BMRGBInterpolationFast(algorithm);
    std::array<void*, 4> zeiger{};
    m_pInterpolation->GetParameter(kFastSatz, m_FastInts.data(), m_FastDoubles.data());
    m_pInterpolation->GetZeigerParameter(kFastSatz, zeiger.data());
    GetFastWerte(m_FastInts.data(), m_FastDoubles.data(), zeiger.data());
    for (int i = 0; i < m_nAktiveTeile; ++i) {
        const size_t t = static_cast<size_t>(i);
        m_TeilZeiger[t] = {&m_TeilGruen[t], &m_TeilArbeitsRGB[t], zeiger[2], zeiger[3]};
    }
    std::array<int, kMaxTeile> ergebnis{};
    TeileAusfuehren(
        [&](int i) {
            const size_t t = static_cast<size_t>(i);
            ZaleqInterpolationsInterface* facade = m_TeilInterpolation[t].get();
            std::array<int, 3> ints = m_FastInts;
            std::array<double, 12> doubles = m_FastDoubles;
            facade->SetParameter(kFastSatz, ints.data(), doubles.data());
            facade->SetZeigerParameter(kFastSatz, m_TeilZeiger[t].data());
            const int r = rgb8 ? facade->BMBildEntwicklungRGB8(variante, &m_TeilBayer[t], &m_TeilRGB8[t])
                               : facade->BMBildEntwicklung(variante, &m_TeilBayer[t], &m_TeilRGB[t]);
            TeilZeit(facade->GetTimeTable2(variante));
            TeilZeit(facade->GetTimeTable3(variante));
            return r;
        },
        ergebnis);
    if (rgb8)
        CopyParallelisierungsBildRGBFast();
    else
        CopyParallelisierungsBildRGB();
    std::copy_n(m_Bloecke.m_BildKorrekturD.begin(), 3, m_Bloecke.m_BildInOutD.begin());
    TabellenStand(m_RGBLUT);
    if (rgb8)
        m_Bloecke.m_BildInOut[2] = 255;
    return Fehlteile(ergebnis);
}

int BildEntwicklungInterface1::InterpolationFastParallel(int algorithm) { return FastParallel(false, algorithm); }

int BildEntwicklungInterface1::InterpolationFast2Parallel(int algorithm) { return FastParallel(true, algorithm); }

int BildEntwicklungInterface1::HighFrameParallel(int function, int algorithm)
{
    const int rand = m_pInterpolation->GetMaxRand(algorithm);
    if (m_pRGBZiel == nullptr || !TeileFinden(&BildEntwicklungInterface1::TeilungMoeglichBayer, rand) ||
        TeileHighFrame(function, rand) != 0)
        return HighFrame(function, algorithm);
    const HFInterpolation op = HighFrameInterpolation(function);
    std::array<int, kMaxTeile> ergebnis{};
    TeileAusfuehren(
        [&](int i) {
            const size_t t = static_cast<size_t>(i);
            const CBereich_Offset& bereich = m_TeilBereich[t];
            if (2 * rand + 2 < bereich.lastCol - bereich.firstCol && 2 * rand + 2 < bereich.lastRow - bereich.firstRow) {
                ZaleqInterpolationsInterface* facade = m_TeilInterpolation[t].get();
                const int r = op != nullptr && (facade->*op)(algorithm, &m_TeilBereich[t], &m_TeilBayer[t],
                                                             &m_TeilRot[t], &m_TeilGruen[t], &m_TeilBlau[t]) == 0
                                  ? 0
                                  : 4;
                TeilZeit(facade->GetTimeTable2(algorithm));
                TeilZeit(facade->GetTimeTable3(algorithm));
                return r;
            }
            for (CI2Matrix* ebene : {&m_TeilRot[t], &m_TeilGruen[t], &m_TeilBlau[t]})
                m_TeilAlgorithmen[t]->CopyBild(&m_TeilBayer[t], ebene, 0);
            const std::lock_guard<std::mutex> sperre(m_TeilSperre);
            m_pZeitTabelle->AddEintrag(1, "Copy ProcessingBM_RGB_I2_Highframe ");
            return 3;
        },
        ergebnis);
    CopyParallelisierungsBildRGBHF(function);
    std::swap(m_pRGBAktuell, m_pRGBZiel);
    int summe = 0;
    for (int i = 0; i < m_nAktiveTeile; ++i)
        summe += ergebnis[static_cast<size_t>(i)];
    return summe;
}

int BildEntwicklungInterface1::AbtastungParallelMit(int factor, int algorithm)
{
    const int rand = factor == 2 ? kAbtastRand : kAbtastRand2;
    if (m_pBayerAktuell == nullptr || !TeileFinden(&BildEntwicklungInterface1::TeilungMoeglichRGB, rand) ||
        TeileAbtastungMit(factor, rand) != 0)
        return factor == 2 ? Abtastung(algorithm) : Abtastung2(algorithm);
    const Abtaster op =
        factor == 2 ? &ZaleqInterpolationsInterface::RGBAbtastung : &ZaleqInterpolationsInterface::RGBAbtastung2;
    std::array<int, kMaxTeile> ergebnis{};
    TeileAusfuehren(
        [&](int i) {
            const size_t t = static_cast<size_t>(i);
            ZaleqInterpolationsInterface* facade = m_TeilInterpolation[t].get();
            const int r = (facade->*op)(algorithm, m_Bloecke.m_BildKorrektur[3], &m_TeilBayer[t], &m_TeilRot[t],
                                        &m_TeilGruen[t], &m_TeilBlau[t]);
            TeilZeit(facade->GetTimeTable2(algorithm));
            TeilZeit(facade->GetTimeTable3(algorithm));
            return r;
        },
        ergebnis);
    CopyParallelisierungsBildRGB();
    std::swap(m_pRGBAktuell, m_pRGBZiel);
    return Fehlteile(ergebnis);
}

int BildEntwicklungInterface1::AbtastungParallel(int algorithm) { return AbtastungParallelMit(2, algorithm); }

int BildEntwicklungInterface1::Abtastung2Parallel(int algorithm) { return AbtastungParallelMit(4, algorithm); }

int BildEntwicklungInterface1::FilterParallel(Filter op, int (BildEntwicklungInterface1::*seq)(int), int algorithm)
{
    if (m_pRGBAktuell == nullptr || !TeileFinden(&BildEntwicklungInterface1::TeilungMoeglichRGB, kFilterRand) ||
        TeileRGBMitKopie(kFilterRand) != 0)
        return (this->*seq)(algorithm);
    std::array<int, kMaxTeile> ergebnis{};
    TeileAusfuehren(
        [&](int i) {
            const size_t t = static_cast<size_t>(i);
            ZaleqInterpolationsInterface* facade = m_TeilInterpolation[t].get();
            (facade->*op)(algorithm, &m_TeilBereich[t], &m_TeilEinRot[t], &m_TeilEinGruen[t], &m_TeilEinBlau[t],
                          &m_TeilAusRot[t], &m_TeilAusGruen[t], &m_TeilAusBlau[t]);
            TeilZeit(facade->GetTimeTable2(algorithm));
            TeilZeit(facade->GetTimeTable3(algorithm));
            return 0;
        },
        ergebnis);
    CopyParallelisierungsBildRGB();
    std::swap(m_pRGBAktuell, m_pRGBZiel);
    return 0;
}

int BildEntwicklungInterface1::RauschFilterParallel(int algorithm)
{
    return FilterParallel(&ZaleqInterpolationsInterface::RauschFilter, &BildEntwicklungInterface1::RGBRauschFilter,
                          algorithm);
}

int BildEntwicklungInterface1::SchaerfeFilterParallel(int algorithm)
{
    return FilterParallel(&ZaleqInterpolationsInterface::SchaerfeFilter,
                          &BildEntwicklungInterface1::RGBSchaerfeFilter, algorithm);
}

bool BildEntwicklungInterface1::ImOrtFunktion(int function)
{
    switch (function) {
    case 10:
    case 11:
    case 14:
    case 17:
    case 18:
    case 38:
    case 40:
    case 42:
    case 45: return true;
    default: return false;
    }
}

int BildEntwicklungInterface1::ImOrt(int (BildEntwicklungInterface1::*seq)(int), int algorithm, ImOrtSchritt teil,
                                     const std::function<void()>& nachher)
{
    const bool geteilt =
        m_pRGBAktuell != nullptr && TeileFinden(&BildEntwicklungInterface1::TeilungMoeglichRGB, 0);
    if (!geteilt || m_nAktiveTeile != m_ImOrtLauf.teile || m_pRGBAktuell != m_ImOrtLauf.bild)
        ImOrtAbschliessen();
    if (!geteilt)
        return (this->*seq)(algorithm);
    TeileRGB(0);
    m_ImOrtLauf.schritte.push_back(std::move(teil));
    m_ImOrtLauf.teile = m_nAktiveTeile;
    m_ImOrtLauf.bild = m_pRGBAktuell;
    if (!m_bImOrtSammeln)
        ImOrtAbschliessen();
    nachher();
    return 0;
}

// The blocks of each part: the rows its own thread runs as the part ends, and the two pieces
// around them left for after the join, each with the row where its next block starts. A part
// whose thread comes late (woken late after the join, or put aside by the system) leaves its
// blocks to the threads done with theirs.
struct BildEntwicklungInterface1::ImOrtBloecke {
    struct Stueck {
        int ende = 0;
        std::atomic<int> naechster{0};
    };
    int zeilen = 1;
    std::array<gravimund::entwicklung::TeilZeilen, kMaxTeile> frueh{};
    std::array<std::array<Stueck, 2>, kMaxTeile> rest{};

    // Rows z of part q (of rows) early, the rest after the join.
    void Frueh(int q, gravimund::entwicklung::TeilZeilen z, int rows)
    {
        const size_t t = static_cast<size_t>(q);
        frueh[t] = z;
        rest[t][0].ende = z.erste;
        rest[t][1].naechster = z.ende;
        rest[t][1].ende = rows;
    }
};

void BildEntwicklungInterface1::ImOrtAbschliessen()
{
    if (m_ImOrtLauf.schritte.empty() && m_ImOrtLauf.vorlauf == nullptr)
        return;
    // The part views are still those of the run's cutting: no other cutting came between.
    ImOrtLauf lauf = std::exchange(m_ImOrtLauf, {});
    const int aktiv = std::exchange(m_nAktiveTeile, lauf.teile);
    ImOrtBloecke bloecke;
    bloecke.zeilen = std::max(1, kImOrtBlockBytes / std::max(1, 6 * m_TeilRGB[0].cols));
    for (int q = 0; q < lauf.teile; ++q)
        bloecke.rest[static_cast<size_t>(q)][0].ende = m_TeilRGB[static_cast<size_t>(q)].rows;
    const std::function<void(int)> schritte = [this, &lauf, &bloecke](int i) {
        ImOrtTeil(lauf.schritte, i, bloecke);
    };
    if (lauf.vorlauf != nullptr) {
        Vorlauf& v = *lauf.vorlauf;
        // The demosaicing's records for its run; the in-place cutting's ones after it.
        std::swap(m_TeilAusgaben, v.ausgaben);
        std::swap(m_TeilVorab, v.vorab);
        // Each part runs its steps at once on its rows that nothing writes after it.
        for (int q = 0; q < lauf.teile && !lauf.schritte.empty(); ++q)
            bloecke.Frueh(q, FruehZeilen(v, q), m_TeilRGB[static_cast<size_t>(q)].rows);
        const Anschluss weiter{{}, schritte,
                               [this, &lauf, &bloecke](int i) { ImOrtFrueh(lauf.schritte, i, bloecke); }};
        const int fehler = VorlaufAusfuehren(v, lauf.schritte.empty() ? nullptr : &weiter);
        std::swap(m_TeilAusgaben, v.ausgaben);
        std::swap(m_TeilVorab, v.vorab);
        if (v.protokoll >= 0 && v.protokoll < kProtokollPlaetze)
            m_Protokoll[static_cast<size_t>(v.protokoll)][4] = fehler;
        m_nVorlaufFehler += fehler;
    } else {
        std::array<int, kMaxTeile> ergebnis{};
        TeileAusfuehren(
            [&](int i) {
                schritte(i);
                return 0;
            },
            ergebnis);
    }
    m_nAktiveTeile = aktiv;
}

void BildEntwicklungInterface1::ImOrtZeilen(const std::vector<ImOrtSchritt>& schritte, int teil, int q, int erste,
                                            int ende, std::vector<bool>& gescheitert)
{
    C3I2Matrizen ansicht = m_TeilRGB[static_cast<size_t>(q)];
    ImOrtBlock block;
    Ebenenzeilen(&ansicht, erste, ende, block.rot, block.gruen, block.blau);
    block.rgb.Init(ende - erste, ansicht.cols, block.rot.data, block.gruen.data, block.blau.data);
    for (size_t s = 0; s < schritte.size(); ++s) {
        if (gescheitert[s])
            continue;
        try {
            CTimeTable* tabelle = schritte[s](teil, block);
            // A facade serves several steps: its table is taken as the part's last rows leave
            // the step.
            if (ende == ansicht.rows)
                TeilZeit(tabelle);
        } catch (...) {
            // The step leaves this thread's later rows to the next steps, as its own region would.
            gescheitert[s] = true;
        }
    }
}

void BildEntwicklungInterface1::ImOrtFrueh(const std::vector<ImOrtSchritt>& schritte, int teil,
                                           const ImOrtBloecke& bloecke)
{
    const gravimund::entwicklung::TeilZeilen z = bloecke.frueh[static_cast<size_t>(teil)];
    std::vector<bool> gescheitert(schritte.size(), false);
    for (int erste = z.erste; erste < z.ende; erste += bloecke.zeilen)
        ImOrtZeilen(schritte, teil, teil, erste, std::min(z.ende, erste + bloecke.zeilen), gescheitert);
}

void BildEntwicklungInterface1::ImOrtTeil(const std::vector<ImOrtSchritt>& schritte, int teil, ImOrtBloecke& bloecke)
{
    const int n = m_nAktiveTeile;
    std::vector<bool> gescheitert(schritte.size(), false);
    for (int k = 0; k < (m_nParallelModus != 0 ? n : 1); ++k)
        for (ImOrtBloecke::Stueck& stueck : bloecke.rest[static_cast<size_t>((teil + k) % n)])
            for (int erste = stueck.naechster.fetch_add(bloecke.zeilen); erste < stueck.ende;
                 erste = stueck.naechster.fetch_add(bloecke.zeilen))
                ImOrtZeilen(schritte, teil, (teil + k) % n, erste, std::min(stueck.ende, erste + bloecke.zeilen),
                            gescheitert);
}

gravimund::entwicklung::TeilZeilen BildEntwicklungInterface1::FruehZeilen(const Vorlauf& lauf, int q) const
{
    using gravimund::entwicklung::TeilZeilen;
    const int n = m_nAktiveTeile;
    const gravimund::entwicklung::TeilGeometrie g(lauf.ziel->rows, n, 0);
    const TeilZeilen r = g.Teil(q, true);
    const auto teil = [&](int i) {
        const TeilAusgabe& a = m_TeilAusgaben[static_cast<size_t>(i)];
        return a.puffer == lauf.ziel ? TeilZeilen{a.erste, a.ende} : TeilZeilen{};
    };
    // An even part writes its rows of the output, an odd one copies the rows of its core that
    // no even part writes.
    const TeilZeilen eigen = q % 2 != 0 ? m_TeilVorab[static_cast<size_t>(q)] : teil(q);
    TeilZeilen z{std::max(r.erste, eigen.erste), std::min(r.ende, eigen.ende)};
    // Rows written by someone else leave z; where they lie inside it, z keeps the rows above.
    const auto ohne = [&z](TeilZeilen x) {
        if (x.ende <= z.erste || x.erste >= z.ende)
            return;
        if (x.erste <= z.erste)
            z.erste = std::min(z.ende, x.ende);
        else
            z.ende = x.erste;
    };
    for (int i = 0; i < n; ++i)
        if (i != q) {
            ohne(teil(i));
            // The join copies the odd parts' cores.
            if (i % 2 != 0)
                ohne(g.Kern(i));
        }
    for (int k = 0; k < 2; ++k)
        if (k == 0 ? lauf.aussen.oben : lauf.aussen.unten) {
            const Bildrand& b = m_Bildrand[static_cast<size_t>(k)];
            ohne({b.nach, b.nach + b.zeilen});
        }
    if (z.ende <= z.erste)
        return {0, 0};
    return {z.erste - r.erste, z.ende - r.erste};
}

int BildEntwicklungInterface1::RGBOffsetKorrektur2Parallel(int algorithm)
{
    const int offset = m_Bloecke.m_BildKorrektur[0];
    return ImOrt(
        &BildEntwicklungInterface1::RGBOffsetKorrektur2, algorithm,
        [this, offset, algorithm](int i, ImOrtBlock& block) {
            BildAlgorithmenInterface* facade = m_TeilAlgorithmen[static_cast<size_t>(i)].get();
            facade->GrauwertAdditionRGB(-offset, &block.rgb, algorithm);
            return facade->GetZeitTabelle();
        },
        [&] { m_Bloecke.m_BildInOut[0] -= offset; });
}

int BildEntwicklungInterface1::RGBOffsetKorrektur3Parallel(int algorithm)
{
    const int offset = m_Bloecke.m_BildKorrektur[0];
    const int max = m_Bloecke.m_BildKorrektur[2];
    return ImOrt(
        &BildEntwicklungInterface1::RGBOffsetKorrektur3, algorithm,
        [this, offset, max, algorithm](int i, ImOrtBlock& block) {
            BildAlgorithmenInterface* facade = m_TeilAlgorithmen[static_cast<size_t>(i)].get();
            facade->KontrastStreckungRGB(offset, max, &block.rgb, algorithm);
            return facade->GetZeitTabelle();
        },
        [&] { m_Bloecke.m_BildInOut[0] -= offset; });
}

int BildEntwicklungInterface1::FarbeParallel(int (BildEntwicklungInterface1::*seq)(int), int algorithm,
                                             FarbAufruf aufruf, const std::function<void()>& nachher)
{
    return ImOrt(
        seq, algorithm,
        [this, aufruf = std::move(aufruf)](int i, ImOrtBlock& block) {
            ZaleqFarbtransformationsInterface* facade = m_TeilFarbtransformation[static_cast<size_t>(i)].get();
            aufruf(*facade, &block.rot, &block.gruen, &block.blau);
            return facade->GetTimeTable();
        },
        nachher);
}

int BildEntwicklungInterface1::MatrixParallel(Transformation op, int (BildEntwicklungInterface1::*seq)(int),
                                              int algorithm)
{
    const int max = m_Bloecke.m_BildKorrektur[2];
    return FarbeParallel(
        seq, algorithm,
        [op, max, algorithm](ZaleqFarbtransformationsInterface& f, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b) {
            (f.*op)(r, g, b, max, algorithm);
        },
        [] {});
}

int BildEntwicklungInterface1::FarbtransformationParallel(int algorithm)
{
    return MatrixParallel(&ZaleqFarbtransformationsInterface::TransformationBild,
                          &BildEntwicklungInterface1::Farbtransformation, algorithm);
}

int BildEntwicklungInterface1::FarbtransformationRGParallel(int algorithm)
{
    return MatrixParallel(&ZaleqFarbtransformationsInterface::TransformationRG,
                          &BildEntwicklungInterface1::FarbtransformationRG, algorithm);
}

int BildEntwicklungInterface1::FarbtransformationMitWeissParallel(int algorithm)
{
    const auto& k = m_Bloecke.m_BildKorrektur;
    return FarbeParallel(
        &BildEntwicklungInterface1::FarbtransformationMitWeiss, algorithm,
        [max = k[2] - k[0], weiss = m_Bloecke.m_BildKorrekturD, algorithm](
            ZaleqFarbtransformationsInterface& f, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b) {
            f.TransformationMitWeiss(r, g, b, max, weiss.data(), algorithm);
        },
        [] {});
}

int BildEntwicklungInterface1::FTMitWeissUndOffsetParallel(int algorithm)
{
    const auto& k = m_Bloecke.m_BildKorrektur;
    return FarbeParallel(
        &BildEntwicklungInterface1::FTMitWeissUndOffset, algorithm,
        [max = k[2], offset = k[0], weiss = m_Bloecke.m_BildKorrekturD, algorithm](
            ZaleqFarbtransformationsInterface& f, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b) {
            f.TransformationMitWeissOffset(r, g, b, max, weiss.data(), offset, algorithm);
        },
        [] {});
}

int BildEntwicklungInterface1::FTMitWeissOffsetLUTParallel(int algorithm)
{
    BereiteRGBLUTVor();
    const auto& k = m_Bloecke.m_BildKorrektur;
    // The table as it is now: a later step of the run may compose it anew before the parts run.
    const auto tabelle = std::make_shared<const std::vector<uint16_t>>(m_RGBLUT);
    return FarbeParallel(
        &BildEntwicklungInterface1::FTMitWeissOffsetLUT, algorithm,
        [max = k[2], offset = k[0], weiss = m_Bloecke.m_BildKorrekturD, tabelle, algorithm](
            ZaleqFarbtransformationsInterface& f, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b) {
            f.TransformationMitWeissOffsetLut(r, g, b, max, weiss.data(), offset,
                                              reinterpret_cast<const short*>(tabelle->data()), algorithm);
        },
        [&] { TabellenStand(m_RGBLUT); });
}

int BildEntwicklungInterface1::TabelleParallel(const std::vector<uint16_t>& table,
                                               int (BildEntwicklungInterface1::*seq)(int), int algorithm)
{
    BereiteRGBLUTVor();
    // The table widened to every 16-bit value (entries above the largest index repeat it), which
    // needs no limit per sample and suits the parts' blocks of any size; the same look-ups.
    const size_t letzter = static_cast<size_t>(std::clamp(m_nLUTMax, 0, 65535));
    const bool breit = m_nLUTMax >= 0 && table.size() > letzter;
    const auto tabelle = breit ? std::make_shared<const std::vector<uint16_t>>(Verbreitert(table, letzter))
                               : std::make_shared<const std::vector<uint16_t>>(table);
    return ImOrt(
        seq, algorithm,
        [this, tabelle, lutMax = breit ? 65535 : m_nLUTMax, algorithm](int i, ImOrtBlock& block) {
            BildAlgorithmenInterface* facade = m_TeilAlgorithmen[static_cast<size_t>(i)].get();
            facade->LookUpTransformationRGB(lutMax, tabelle->data(), &block.rgb, algorithm);
            return facade->GetZeitTabelle();
        },
        [&] { TabellenStand(table); });
}

int BildEntwicklungInterface1::LUTTransformationParallel(int algorithm)
{
    return TabelleParallel(m_RGBLUT, &BildEntwicklungInterface1::LUTTransformation, algorithm);
}

int BildEntwicklungInterface1::LUTTransformationInversParallel(int algorithm)
{
    return TabelleParallel(m_RGBLUTInvers, &BildEntwicklungInterface1::LUTTransformationInvers, algorithm);
}

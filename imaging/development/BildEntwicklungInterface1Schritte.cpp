// The step executor with its execution log, the pipeline walks and loaders, and the pipeline
// block helpers.
#include <algorithm>
#include <array>
#include <exception>
#include <limits>
#include <utility>

#include "imaging/base/CTimeTable.h"
#include "imaging/development/BildEntwicklungInterface1.h"

using namespace gravimund::entwicklung;

namespace {

bool HatPlatz(int function) { return function >= 0 && function < kFunktionsPlaetze; }

int Schrittzahl(const int* block) { return block != nullptr ? std::clamp(block[0], 0, kLaufSchritte) : 0; }

const int* Schritt(const int* block, int i) { return block + 1 + kSchrittInts * i; }

// Elapsed milliseconds as a log field: truncated, limited to the int range.
int LogZeit(double ms)
{
    if (!(ms > 0.0))
        return 0;
    return ms >= static_cast<double>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                        : static_cast<int>(ms);
}

}  // namespace

int BildEntwicklungInterface1::FunktionAusfuehren(int function, int nr, int algorithm)
{
    // Once the log is full, steps still run but leave no record.
    std::array<int, 6> ungeloggt{};
    std::array<int, 6>& eintrag =
        m_nProtokoll < kProtokollPlaetze ? m_Protokoll[static_cast<size_t>(m_nProtokoll)] : ungeloggt;
    eintrag = {function, nr, algorithm, 1, 0, 0};
    int result = -1;
    if (!HatPlatz(function)) {
        ImOrtAbschliessen();
        eintrag[3] = 0;
    } else {
        const size_t f = static_cast<size_t>(function);
        const bool laden = nr != m_LetzteParameterNr[f] || m_ParameterNeuLaden[f] != 0;
        // Collected in-place steps run before anything that could change what they read.
        if (laden || m_nTeile < 2 || !ImOrtFunktion(function))
            ImOrtAbschliessen();
        if (laden)
            LadeFunktionsParameter(function, nr);
        else
            eintrag[3] = 0;
        const bool parallel = m_nTeile >= 2;
        switch (function) {
        case 0: result = parallel ? InterpolationParallel(algorithm) : BMRGBInterpolationI2(algorithm); break;
        case 1: result = BMSchwarzShading(algorithm); break;
        case 2: result = BMWeissShading(algorithm); break;
        case 3: result = BMSchwarzWeissShading(algorithm); break;
        case 4: result = BMBlemishKorrektur(algorithm); break;
        case 5: result = BMBlinkerKorrektur(algorithm); break;
        case 6: result = parallel ? RauschFilterParallel(algorithm) : RGBRauschFilter(algorithm); break;
        case 7: result = parallel ? SchaerfeFilterParallel(algorithm) : RGBSchaerfeFilter(algorithm); break;
        case 8: result = RGBOffsetKorrektur(algorithm); break;
        case 9:
        case 39:
        case 46:
        case 47:
        case 48: result = 0; break;
        case 10: result = parallel ? FarbtransformationParallel(algorithm) : Farbtransformation(algorithm); break;
        case 11: result = parallel ? FarbtransformationRGParallel(algorithm) : FarbtransformationRG(algorithm); break;
        case 12: result = FarbtransformationBG(algorithm); break;
        case 13: result = FarbtransformationRB(algorithm); break;
        case 14: result = parallel ? LUTTransformationParallel(algorithm) : LUTTransformation(algorithm); break;
        case 15: result = BMWeissKorrektur(algorithm); break;
        case 16: result = parallel ? AbtastungParallel(algorithm) : Abtastung(algorithm); break;
        case 17: result = parallel ? RGBOffsetKorrektur2Parallel(algorithm) : RGBOffsetKorrektur2(algorithm); break;
        case 18:
            result = parallel ? FarbtransformationMitWeissParallel(algorithm) : FarbtransformationMitWeiss(algorithm);
            break;
        case 19: result = Binning(algorithm); break;
        case 20:
        case 21:
        case 23:
        case 24:
        case 25:
        case 26: result = parallel ? HighFrameParallel(function, algorithm) : HighFrame(function, algorithm); break;
        case 22: result = BMDORVAProcessing(algorithm); break;
        case 27: result = parallel ? Abtastung2Parallel(algorithm) : Abtastung2(algorithm); break;
        case 28: result = BMShadingNachTyp(algorithm); break;
        case 29: result = BMWeissKorrekturTint(algorithm); break;
        case 30: result = BMWeissKorrekturRGB(algorithm); break;
        case 31: result = BMWeissKorrektur2(algorithm); break;
        case 32: result = ScanAssemble(algorithm); break;
        case 33: result = ScanComplete(algorithm); break;
        case 34: result = ScanBalance(algorithm); break;
        case 35: result = ScanOut(algorithm); break;
        case 36: result = parallel ? InterpolationFastParallel(algorithm) : BMRGBInterpolationFast(algorithm); break;
        case 37: result = parallel ? InterpolationFast2Parallel(algorithm) : BMRGBInterpolationFast2(algorithm); break;
        case 38: result = parallel ? FTMitWeissUndOffsetParallel(algorithm) : FTMitWeissUndOffset(algorithm); break;
        case 40: result = parallel ? FTMitWeissOffsetLUTParallel(algorithm) : FTMitWeissOffsetLUT(algorithm); break;
        case 42: result = parallel ? RGBOffsetKorrektur3Parallel(algorithm) : RGBOffsetKorrektur3(algorithm); break;
        case 43: result = BMLUTTransformation(algorithm); break;
        case 44: result = BMOffsetKorrektur(algorithm); break;
        case 45:
            result = parallel ? LUTTransformationInversParallel(algorithm) : LUTTransformationInvers(algorithm);
            break;
        default: result = -1; break;
        }
    }
    eintrag[4] = result;
    double ms = 0.0;
    m_pZeitTabelle->GetAktDifTime(ms);
    eintrag[5] = LogZeit(ms);
    if (m_nProtokoll < kProtokollPlaetze)
        ++m_nProtokoll;
    return result;
}

int BildEntwicklungInterface1::LadeFunktionsParameterWennNoetig(int function, int nr)
{
    if (!HatPlatz(function))
        return 0;
    const size_t f = static_cast<size_t>(function);
    if (nr != m_LetzteParameterNr[f] || m_ParameterNeuLaden[f] != 0)
        LadeFunktionsParameter(function, nr);
    return 0;
}

int BildEntwicklungInterface1::Schritte(const int* block, bool mitKarte, bool ausfuehren)
{
    int fkt[kLaufSchritte];
    int nr[kLaufSchritte];
    int alg[kLaufSchritte];
    int skip[kLaufSchritte];
    int n = 0;
    ZerlegePipeline(block, n, fkt, nr, alg, skip);
    // A run collects its consecutive in-place steps (ImOrt) and runs them at its end at the
    // latest; a step that throws drops what was collected, whose views may not outlive it.
    struct Sammeln {
        BildEntwicklungInterface1& object;
        bool vorher;
        int ausnahmen = std::uncaught_exceptions();
        ~Sammeln()
        {
            object.m_bImOrtSammeln = vorher;
            if (std::uncaught_exceptions() > ausnahmen)
                object.m_ImOrtLauf = {};
        }
    } const sammeln{*this, std::exchange(m_bImOrtSammeln, ausfuehren)};
    // Only this walk leaves its collection to the next one, not a walk that a step may start.
    const bool offen = std::exchange(m_bLaufOffen, false);
    int summe = 0;
    for (int i = 0; i < n; ++i) {
        if (skip[i] != 0)
            continue;
        int nummer = nr[i];
        if (mitKarte)
            GetZugeordneteParameterNummer(fkt[i], m_Bloecke.m_BildKorrektur[4], nummer);
        if (ausfuehren)
            summe += FunktionAusfuehren(fkt[i], nummer, alg[i]);
        else
            LadeFunktionsParameterWennNoetig(fkt[i], nummer);
    }
    if (!offen)
        ImOrtAbschliessen();
    summe += std::exchange(m_nVorlaufFehler, 0);
    if (ausfuehren)
        for (int i = kLaufSchritte; i < block[0]; ++i)
            if (Schritt(block, i)[3] == 0) {
                summe += -1;
                break;
            }
    return summe;
}

namespace {

const int* Einzelschritt(EntwicklungsBloecke& bloecke, int kind)
{
    return kind == 1 ? bloecke.m_BMRGBCI2Schritt.data()
           : kind == 2 ? bloecke.m_BMRGBCI1Schritt.data()
                       : bloecke.m_BMRGBSchritt.data();
}

}  // namespace

int BildEntwicklungInterface1::FuehreBMPipelineAus() { return Schritte(m_Bloecke.m_BMPipeline.data(), true, true); }

int BildEntwicklungInterface1::FuehreEinzelschrittAus(int kind)
{
    return Schritte(Einzelschritt(m_Bloecke, kind), false, true);
}

int BildEntwicklungInterface1::FuehreRGBPipelineAus() { return Schritte(m_Bloecke.m_RGBPipeline.data(), true, true); }

int BildEntwicklungInterface1::FuehreScanPipelineAus()
{
    return Schritte(m_Bloecke.m_ScanPipeline.data(), true, true);
}

int BildEntwicklungInterface1::LadeBMPipelineParameter()
{
    return Schritte(m_Bloecke.m_BMPipeline.data(), true, false);
}

int BildEntwicklungInterface1::LadeEinzelschrittParameter(int kind)
{
    return Schritte(Einzelschritt(m_Bloecke, kind), false, false);
}

int BildEntwicklungInterface1::LadeRGBPipelineParameter()
{
    return Schritte(m_Bloecke.m_RGBPipeline.data(), true, false);
}

int BildEntwicklungInterface1::ZerlegePipeline(const int* block, int& n, int* fkt, int* nr, int* alg, int* skip)
{
    n = Schrittzahl(block);
    for (int i = 0; i < n; ++i) {
        const int* schritt = Schritt(block, i);
        fkt[i] = schritt[0];
        nr[i] = schritt[1];
        alg[i] = schritt[2];
        skip[i] = schritt[3];
    }
    return 0;
}

int BildEntwicklungInterface1::BauePipeline(int* block, int n, const int* fkt, const int* nr, const int* alg,
                                            const int* skip)
{
    if (block == nullptr)
        return 0;
    n = std::clamp(n, 0, kLaufSchritte);
    block[0] = n;
    for (int i = 0; i < n; ++i) {
        int* schritt = block + 1 + kSchrittInts * i;
        schritt[0] = fkt[i];
        schritt[1] = nr[i];
        schritt[2] = alg[i];
        schritt[3] = skip[i];
    }
    return 0;
}

int BildEntwicklungInterface1::BrauchtZweitenPuffer(int& needs, int function)
{
    needs = function == 6 || function == 7 ? 1 : 0;
    return 0;
}

int BildEntwicklungInterface1::ZaehleZweitpufferSchritte(int& n, const int* block)
{
    n = 0;
    for (int i = 0; i < Schrittzahl(block); ++i) {
        int needs = 0;
        BrauchtZweitenPuffer(needs, Schritt(block, i)[0]);
        n += Schritt(block, i)[3] == 0 && needs != 0;
    }
    return 0;
}

int BildEntwicklungInterface1::ZaehleAktiveSchritte(int& n, const int* block)
{
    n = 0;
    for (int i = 0; i < Schrittzahl(block); ++i)
        n += Schritt(block, i)[3] == 0;
    return 0;
}

int BildEntwicklungInterface1::GetSchrittFunktion(int& function, int index, const int* block)
{
    function = block != nullptr && index >= 0 && index < block[0] ? Schritt(block, index)[0] : -1;
    return 0;
}

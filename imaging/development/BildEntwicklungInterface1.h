#pragma once
// The development object behind BildEntwicklungInterface: its parameter blocks, the facades it
// owns (per part: image algorithms, raw processing, colour transform; one piezo scan), the strength
// maps, the execution log, the working images of a run, the reference and shading images and the
// tone tables. Internal to the library; clients hold it as the interface. Operations still to be
// built answer 7.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "imaging/base/C3I1Matrix.h"
#include "imaging/base/C3I2Matrizen.h"
#include "imaging/base/CBereich.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/development/BildEntwicklungInterface.h"
#include "imaging/development/EntwicklungsBloecke.h"
#include "imaging/development/EntwicklungsFunktionen.h"
#include "imaging/development/ISOundEntwStaerkeToFktPrm.h"
#include "imaging/development/TeilGeometrie.h"
#include "imaging/development/TeilRand.h"

class BildAlgorithmenInterface;
class ZaleqFarbtransformationsInterface;
class ZaleqInterpolationsInterface;
class ZaleqPiezoScanKalibrierungsInterface;

namespace gravimund::entwicklung {
struct SatzZugang;
}

class BildEntwicklungInterface1 final : public BildEntwicklungInterface {
public:
    static constexpr int kMaxTeile = 32;
    static constexpr int kProtokollPlaetze = 40;
    static constexpr int kStaerkeKarten = 9;

    BildEntwicklungInterface1();
    ~BildEntwicklungInterface1() override;

    // Version and parameter blocks.
    int GetVersion(int& major, int& minor, int& build) override;
    int GetLastError() override;
    int SetParameter(int id, const int* ints, const double* doubles) override;
    int GetParameter(int id, int* ints, double* doubles) override;
    int GetParameterLen(int id, int& ints, int& doubles) override;
    int GetParameterName(int id, char* name) override;
    int ExportParameterSatz(int id, int nr, ProzessPrmListe* list) override;
    int ExportAlleParameterSaetze(ProzessPrmListe* list, int nr) override;
    int ImportParameterSatz(int id, int nr, ProzessPrmListe* list) override;
    int ImportAlleParameterSaetze(ProzessPrmListe* list, int nr) override;
    int ExportParameterSatzListe(int id, int nr) override;
    int ExportAlleParameterSaetzeListe(int nr) override;
    int ImportParameterSatzListe(int id, int nr) override;
    int ImportAlleParameterSaetzeListe(int nr) override;
    int GetParameterSatzNummern(int id, int max, int& n, int* nrs, ProzessPrmListe* list) override;
    int GetParameterSatzNummernListe(int id, int max, int& n, int* nrs) override;
    int EntferneParameterSatz(int id, int nr, ProzessPrmListe* list) override;
    int EntferneParameterSatzListe(int id, int nr) override;
    int SetProzessPrmListe(ProzessPrmListe* list) override;
    int GetProzessPrmListe(ProzessPrmListe*& list) override;

    // Processing functions.
    int ExportFunktionsParameter(int function, int nr) override;
    int LadeFunktionsParameter(int function, int nr) override;
    int EntferneFunktionsParameter(int function, int nr) override;
    int GetFunktionsParameterNummern(int function, int max, int& n, int* nrs) override;
    int GetAlgorithmusListe(int function, int unused, int& n, int* values) override;
    int GetAlgorithmusVorgaben(int function, int unused, int& n, int* values, int unused2) override;
    int GetFunktionsName(int function, char* name) override;
    int GetFunktionsNummer(int& function, const char* name) override;
    int GetFunktionsArt(int function, int& kind) override;
    int HatStaerkeZuordnung(int function, int& has) override;
    int GetAlgorithmusBeschreibung(int function, int algorithm, int line, int& n, char* text) override;
    int SetFunktionsParameterUngueltig(int function) override;
    int SetFunktionsParameter(int function, int nr, const int* ints, const double* doubles) override;
    int GetFunktionsParameter(int function, int nr, int* ints, double* doubles) override;
    int GetFunktionsParameterLen(int function, int& ints, int& doubles) override;

    // Strength maps.
    int ExportStaerkeZuordnung(int function, int nr) override;
    int ImportStaerkeZuordnung(int function, int nr) override;
    int EntferneStaerkeZuordnung(int function, int nr) override;
    int GetStaerkeZuordnungNummern(int function, int max, int& n, int* nrs) override;
    int GetStaerkeAnzahl(int function, int& n) override;
    int SetFunktionsStaerke(int function, int staerke, int skip) override;
    int GetFunktionsStaerke(int function, int& staerke) override;
    int GetFunktionsStaerkeUndSkip(int function, int& staerke, int& skip) override;
    int SetStaerkeZuordnung(int function, const int* ints, const double* doubles) override;
    int GetStaerkeZuordnung(int function, int* ints, double* doubles) override;
    int GetStaerkeZuordnungLen(int function, int& ints, int& doubles) override;
    int SetFunktionsParameterFuerISO(int function, int staerke, int iso, const int* ints,
                                     const double* doubles) override;
    int GetFunktionsParameterFuerISO(int function, int staerke, int iso, int* ints, double* doubles) override;
    int GetParameterNummerFuerISO(int function, int staerke, int iso, int& nr) override;

    // Parallel modes and the defect list.
    int GetParallelName(int mode, char* name) override;
    int GetParallelNummer(int& mode, const char* name) override;
    int PruefeParallelNummer(int mode, int& result) override;
    int SetBlemishListe(CBlemishPixel2* list) override;
    int GetBlemishListe(CBlemishPixel2*& list) override;

    // Reference images and tone curves.
    int SetSchwarzReferenz1(const CI2Matrix* reference) override;
    int SetSchwarzReferenz2(const CI2Matrix* reference) override;
    int SetWeissReferenz(const CI2Matrix* reference) override;
    int GetSchwarzReferenz1(CI2Matrix* out) override;
    int GetSchwarzReferenz2(CI2Matrix* out) override;
    int GetSchwarzBild(CI2Matrix* out) override;
    int GetWeissReferenz(CI2Matrix* out) override;
    int GetWeissBild(CI2Matrix* out) override;
    int GetTonwertKurven(int capacity, int& n, int* basis, int* rgb, int* invers, int* kurve) override;

    // Output sizes and runs.
    int GetAusgabeGroesse(const int in[2], int out[2], int o) override;
    int GetScanAusgabeGroesse(const int in[2], int out[2]) override;
    int ReduziereWieBMRGBSchritt(CI2Matrix* in, CI2Matrix* out) override;
    int EntwicklungRGB(C3I2Matrizen* rgb) override;
    int EntwicklungBM(CI2Matrix* bayer) override;
    int Entwicklung(CI2Matrix* bayer, C3I2Matrizen* rgb) override;
    int ProcessingFast(CI2Matrix* bayer, C3I1Matrix* rgb8) override;
    int ProcessingCI2(CI2Matrix* bayer, C3I2Matrizen* rgb) override;
    int EntwicklungScan(int n, CI2Matrix** bayer, C3I2Matrizen* rgb) override;
    int ResetDurchlauf() override;
    CTimeTable* GetZeitTabelle() override;

    // Parts and strengths. The part count (block 7000 int 1) is clamped to 1..32; a new count
    // creates or deletes the part facades and makes every function load its set again.
    virtual int SetzeTeilanzahl();
    // Imports and applies the maps that block 8000 names.
    virtual int SetzeFunktionsStaerken();
    // Every block, counter, map and attachment to its initial state.
    virtual int InitParameter();
    virtual int SetStaerkeUndSkip(int function, int staerke, int skip);
    virtual int GetZugeordneteParameterNummer(int function, int iso, int& nr);

    // Shading preparation.
    virtual int EntferneWeissBildStand();
    virtual int WeissBildVeraltet(bool& veraltet);
    virtual int WeissReferenzVeraltet(bool& veraltet);
    virtual int BerechneWeissBild(const CI2Matrix* reference);
    virtual int BereiteWeissBildVor();
    virtual int EntferneSchwarzBildStand();
    virtual int SchwarzBildVeraltet(bool& geometrie, bool& belichtung);
    virtual int SchwarzReferenzVeraltet(bool& veraltet);
    virtual int BerechneSchwarzBild(const CI2Matrix* reference1, const CI2Matrix* reference2);
    virtual int BereiteSchwarzBildVor();
    virtual int ReduziereReferenz(int function, const CI2Matrix* in, CI2Matrix* out);

    // Output sizes, checks, runs and the step executor.
    virtual int GetAusgabeGroesseFuerFunktion(int function, int nr, const int in[2], int out[2], int o);
    virtual int GetAusgabeBereichFuerFunktion(int function, int o, CBereich_Offset* region, const int bayer[2],
                                              const int rgb[2]);
    virtual int GetAusgabeBereich(int function, int o, CBereich_Offset* region);
    virtual int GetAusgabeFaktor(int function, int& factor);
    virtual int PruefeRGBGroesse(C3I2Matrizen* rgb);
    virtual int PruefeBMGroesse(CI2Matrix* bayer);
    virtual int PruefeBMundAusgabe(CI2Matrix* bayer, C3I1Matrix* out);
    virtual int PruefeGroesseFuerFunktion(int function, int nr, CI2Matrix* bayer, C3I2Matrizen* rgb);
    virtual int PruefeBMRGBGroesse(CI2Matrix* bayer, C3I2Matrizen* rgb);
    virtual int ReduziereFuerFunktion(int function, int nr, CI2Matrix* in, CI2Matrix* out);
    virtual int VorbereitenEntwicklung();
    virtual int FuehreBMPipelineAus();
    virtual int FuehreEinzelschrittAus(int kind);
    virtual int FuehreRGBPipelineAus();
    virtual int FuehreScanPipelineAus();
    virtual int LadeBMPipelineParameter();
    virtual int LadeEinzelschrittParameter(int kind);
    virtual int LadeRGBPipelineParameter();
    virtual int FunktionAusfuehren(int function, int nr, int algorithm);
    virtual int LadeFunktionsParameterWennNoetig(int function, int nr);

    // Bayer-domain functions and the Bayer tone table.
    virtual int BMOffsetKorrektur(int algorithm);
    virtual int BMSchwarzShading(int algorithm);
    virtual int BMWeissShading(int algorithm);
    virtual int BMSchwarzWeissShading(int algorithm);
    virtual int BMShadingNachTyp(int algorithm);
    virtual int BMWeissKorrektur(int algorithm);
    virtual int BMWeissKorrektur2(int algorithm);
    virtual int BMWeissKorrekturRGB(int algorithm);
    virtual int BMWeissKorrekturTint(int algorithm);
    virtual int BMDORVAProcessing(int algorithm);
    virtual int BMBlinkerKorrektur(int algorithm);
    virtual int BMBlemishKorrektur(int algorithm);
    virtual int BMLUTTransformation(int algorithm);
    virtual int InitBMLUT();
    virtual int BereiteBMLUTVor();
    virtual int BMRGBInterpolationI2(int algorithm);

    // Sampling, binning, HighFrame and the fast developments.
    virtual int Abtastung(int algorithm);
    virtual int Abtastung2(int algorithm);
    virtual int Binning(int algorithm);
    virtual int HighFrame(int function, int algorithm);
    virtual int BMRGBInterpolationFast(int algorithm);
    virtual int BMRGBInterpolationFast2(int algorithm);

    // Scan and RGB functions.
    virtual int ScanAssemble(int algorithm);
    virtual int ScanComplete(int algorithm);
    virtual int ScanBalance(int algorithm);
    virtual int ScanOut(int algorithm);
    virtual int RGBOffsetKorrektur(int algorithm);
    virtual int RGBOffsetKorrektur2(int algorithm);
    virtual int RGBOffsetKorrektur3(int algorithm);
    virtual int Farbtransformation(int algorithm);
    virtual int FarbtransformationRG(int algorithm);
    virtual int FarbtransformationBG(int algorithm);
    virtual int FarbtransformationRB(int algorithm);
    virtual int FarbtransformationMitWeiss(int algorithm);
    virtual int FTMitWeissUndOffset(int algorithm);
    virtual int FTMitWeissOffsetLUT(int algorithm);
    virtual int LUTTransformation(int algorithm);
    virtual int LUTTransformationInvers(int algorithm);
    virtual int InitRGBLUT();
    virtual int BereiteRGBLUTVor();
    virtual int RGBRauschFilter(int algorithm);
    virtual int RGBSchaerfeFilter(int algorithm);

    // Parallel forms over the parts.
    virtual int InterpolationParallel(int algorithm);
    virtual int InterpolationFastParallel(int algorithm);
    virtual int InterpolationFast2Parallel(int algorithm);
    virtual int HighFrameParallel(int function, int algorithm);
    virtual int AbtastungParallel(int algorithm);
    virtual int Abtastung2Parallel(int algorithm);
    virtual int RauschFilterParallel(int algorithm);
    virtual int SchaerfeFilterParallel(int algorithm);
    virtual int RGBOffsetKorrektur2Parallel(int algorithm);
    virtual int RGBOffsetKorrektur3Parallel(int algorithm);
    virtual int FarbtransformationParallel(int algorithm);
    virtual int FarbtransformationRGParallel(int algorithm);
    virtual int FarbtransformationMitWeissParallel(int algorithm);
    virtual int FTMitWeissUndOffsetParallel(int algorithm);
    virtual int FTMitWeissOffsetLUTParallel(int algorithm);
    virtual int LUTTransformationParallel(int algorithm);
    virtual int LUTTransformationInversParallel(int algorithm);

    // Part tests, cutting and joining; the RGB part test has a second slot of its own.
    virtual int TeilungMoeglichRGB(int border);
    virtual int TeilungMoeglichRGB8(int border);
    virtual int TeilungMoeglichBayer(int border);
    virtual int TeilungMoeglichRGB2(int border);
    virtual int TeileBayerNachRGB(int border);
    virtual int TeileAbtastung(int border);
    virtual int TeileAbtastung2(int border);
    virtual int TeileFast(int border);
    virtual int TeileFast2(int border);
    virtual int TeileHighFrame(int function, int border);
    virtual int TeileRGBMitKopie(int border);
    virtual int TeileRGB(int border);
    virtual int CopyParallelisierungsBildRGB();
    virtual int CopyParallelisierungsBildRGBHF(int function);
    virtual int CopyParallelisierungsBildRGBFast();

    // Pipeline blocks: split into (at most 10) steps and built again.
    virtual int ZerlegePipeline(const int* block, int& n, int* fkt, int* nr, int* alg, int* skip);
    virtual int BauePipeline(int* block, int n, const int* fkt, const int* nr, const int* alg, const int* skip);
    virtual int BrauchtZweitenPuffer(int& needs, int function);
    virtual int ZaehleZweitpufferSchritte(int& n, const int* block);
    virtual int ZaehleAktiveSchritte(int& n, const int* block);
    virtual int GetSchrittFunktion(int& function, int index, const int* block);

    // Fast development buffers and values.
    virtual int BereiteFastPufferVor();
    virtual int BereiteFastPufferVorCI1();
    virtual int GetFastWerte(int* ints, double* doubles, void** pointers);

    // Read by tests and by the functions.
    int Teile() const { return m_nTeile; }
    int Durchlauf() const { return m_nDurchlauf; }
    BildAlgorithmenInterface* TeilAlgorithmen(int teil) const;
    ZaleqInterpolationsInterface* TeilInterpolation(int teil) const;
    ZaleqFarbtransformationsInterface* TeilFarbtransformation(int teil) const;
    ZaleqPiezoScanKalibrierungsInterface* PiezoScan() const { return m_pPiezoScan.get(); }
    const ISOundEntwStaerkeToFktPrm* StaerkeKarte(int function) const;
    int LetzteParameterNr(int function) const;
    int ParameterNeuLaden(int function) const;
    const C3I2Matrizen* RGBAktuell() const { return m_pRGBAktuell; }
    const C3I2Matrizen* RGBZiel() const { return m_pRGBZiel; }
    const C3I2Matrizen* RGBPuffer() const { return &m_RGBPuffer; }
    const CI2Matrix* BayerAktuell() const { return m_pBayerAktuell; }
    const CI2Matrix* Ebene() const { return &m_Ebene; }
    // Working buffers of more pixels than this fail as if memory had run out (tests).
    void SetzePufferGrenze(long long pixels) { m_PufferGrenze = pixels; }
    // The parts of the last parallel form (tests): their count and, per part, the buffer and the
    // rows its output view covers.
    int AktiveTeile() const { return m_nAktiveTeile; }
    struct TeilAusgabe {
        const void* puffer;
        int erste;
        int ende;
    };
    std::vector<TeilAusgabe> TeilAusgaben() const { return m_TeilAusgaben; }
    // The per-part operation of part teil throws code (tests; −1 for none).
    void SetzeTeilFehler(int teil, int code)
    {
        m_TeilFehlerTeil = teil;
        m_TeilFehlerCode = code;
    }

private:
    // A copy of block 6000 kept with a reference or computed image (room for 20 values each).
    struct BildStand {
        std::array<int, 20> ints{};
        std::array<double, 20> doubles{};
    };
    // Three plane views of an RGB image, built for one facade call.
    struct Ebenen {
        explicit Ebenen(C3I2Matrizen* rgb);
        CI2Matrix rot, gruen, blau;
    };

    BildStand AktuellerStand() const;
    void StandZurueck(const BildStand& stand);
    // Appends a facade's timing table (none when null).
    void Zeit(CTimeTable* table);
    // True when the geometry of an image and its snapshot differs from the current Bayer image's.
    bool GeometrieVeraltet(const CI2Matrix& bild, const BildStand& stand) const;
    // Cuts reference out at the current image's sensor position into a plane of the current size.
    bool Ausschnitt(const CI2Matrix& reference, CI2Matrix& out);
    // The largest grey value of the current data as a valid table index, or 0.
    int TabellenMax() const;
    // Builds m_Kurve when block 4000's curve values changed (or the base was rebuilt); true
    // when it did.
    bool KurveVorbereiten(bool basisNeu);
    // table[i] composed of the base and the curve in block 4000's order.
    void Zusammensetzen(const std::vector<uint16_t>& basis, std::vector<uint16_t>& table) const;
    // Block 6000 after a tone table was applied.
    void TabellenStand(const std::vector<uint16_t>& table);
    // The shared frame of the shading functions: 2 (block 6000 int 5 = −1) without the prepared
    // image, else the call's 0 or 1 (2 without a largest grey value), int 5 = art.
    template <class Aufruf>
    int Schattieren(bool vorbereitet, int art, Aufruf aufruf);
    // The shared part of functions 15, 29 and 30: balance with w and report it.
    void WeissAbgleichMit(const double w[3], int algorithm);
    // The shared part of functions 36 and 37.
    int Fast(bool rgb8, int algorithm);
    // One step of the scan functions 33-35 with its entry; 1 when the facade failed.
    int ScanEintrag(int result, const char* entry);
    // The shapes of the facade operations that several functions share: sampling from the Bayer
    // image into the target, a colour transform of the current planes in place, a filter from
    // the current planes into the target.
    using Abtaster = int (ZaleqInterpolationsInterface::*)(int, int, CI2Matrix*, CI2Matrix*, CI2Matrix*,
                                                           CI2Matrix*);
    using Transformation = int (ZaleqFarbtransformationsInterface::*)(CI2Matrix*, CI2Matrix*, CI2Matrix*, int,
                                                                      int);
    using Filter = int (ZaleqInterpolationsInterface::*)(int, CBereich_Offset*, CI2Matrix*, CI2Matrix*, CI2Matrix*,
                                                         CI2Matrix*, CI2Matrix*, CI2Matrix*);
    int Abtasten(Abtaster op, int algorithm);
    int Farbe(Transformation op, int algorithm);
    int Filtern(Filter op, int algorithm);
    // A tone table on the current planes, with the image state it leaves.
    int Tabelle(const std::vector<uint16_t>& table, int algorithm);

    using HFInterpolation = int (ZaleqInterpolationsInterface::*)(int, CBereich_Offset*, CI2Matrix*, CI2Matrix*,
                                                                  CI2Matrix*, CI2Matrix*);
    // The facade's HighFrame interpolation of a function (null for another id).
    static HFInterpolation HighFrameInterpolation(int function);

    // The parallel frame: the largest part count from m_nTeile down to 2 whose test passes (false:
    // run the sequential form); the parts 0..N−1 in one parallel region (parallel mode non-zero)
    // or in order on this thread, each part's result in ergebnis (4 when its operation threw); the
    // timing appends of the parts under m_TeilSperre.
    bool TeileFinden(int (BildEntwicklungInterface1::*test)(int), int border);
    // Tasks beside the parts in the same region (the image's edge tiles): their count, the run of
    // task k and its result (4 when it threw).
    struct Zusatz {
        int anzahl = 0;
        std::function<int(int)> lauf;
        std::array<int, 2> ergebnis{};
    };
    // What runs after the parts and tasks: the join, once, then each part's further work (the
    // in-place steps that followed a demosaicing), in the same region when every thread of the
    // team holds one iteration, else after it; frueh, if set, is part i's work that its thread
    // runs as soon as the part has ended.
    struct Anschluss {
        std::function<void()> fuge;
        std::function<void(int)> nachlauf;
        std::function<void(int)> frueh;
    };
    void TeileAusfuehren(const std::function<int(int)>& teil, std::array<int, kMaxTeile>& ergebnis,
                         Zusatz* zusatz = nullptr, const Anschluss* anschluss = nullptr);
    void TeilZeit(CTimeTable* table);
    // 4 for every part that failed.
    int Fehlteile(const std::array<int, kMaxTeile>& ergebnis) const;
    // The in-place RGB forms: sequential form seq when no count passes, else teil per part and
    // nachher on this thread. While a pipeline walks, the parts of consecutive in-place steps are
    // collected and run in one region (every region costs the whole team's wake-up and barrier),
    // each part running the steps in their order; teil therefore holds its values, not references.
    // A step runs on rows of a part (block: their views as three planes and as one) with the
    // facade of part teil, returning the facade's time table, which is appended when the part's
    // last rows leave the step.
    struct ImOrtBlock {
        C3I2Matrizen rgb;
        CI2Matrix rot;
        CI2Matrix gruen;
        CI2Matrix blau;
    };
    using ImOrtSchritt = std::function<CTimeTable*(int teil, ImOrtBlock& block)>;
    int ImOrt(int (BildEntwicklungInterface1::*seq)(int), int algorithm, ImOrtSchritt teil,
              const std::function<void()>& nachher);
    // Runs the collected in-place steps, if any, with the demosaicing run they follow.
    void ImOrtAbschliessen();
    // The steps of a run on blocks of rows, each block through every step while it stays in the
    // core's cache: part teil takes its own blocks, then in parallel mode those left of the others.
    struct ImOrtBloecke;
    void ImOrtTeil(const std::vector<ImOrtSchritt>& schritte, int teil, ImOrtBloecke& bloecke);
    // Part teil's rows that are final when its demosaicing ends, run at once by its thread.
    void ImOrtFrueh(const std::vector<ImOrtSchritt>& schritte, int teil, const ImOrtBloecke& bloecke);
    // Rows [erste, ende) of part q through every step with the facades of part teil.
    void ImOrtZeilen(const std::vector<ImOrtSchritt>& schritte, int teil, int q, int erste, int ende,
                     std::vector<bool>& gescheitert);
    // A parallel demosaicing run, cut and ready: the parts' and the edge tasks' runs, the tasks'
    // border modes (kept until the run ends), its output and, while it waits for the in-place
    // steps that follow it, the cutting's records and its step's place in the log.
    struct Vorlauf {
        std::function<int(int)> teil;
        Zusatz raender;
        gravimund::entwicklung::Bildraender aussen;
        std::unique_ptr<gravimund::entwicklung::TeilRandModi> randModi;
        C3I2Matrizen* ziel = nullptr;
        std::vector<TeilAusgabe> ausgaben;
        std::array<gravimund::entwicklung::TeilZeilen, kMaxTeile> vorab{};
        int protokoll = -1;
    };
    // Runs it (weiter: each part's work as it ends and after the join); 4 for every part that
    // failed.
    int VorlaufAusfuehren(Vorlauf& lauf, const Anschluss* weiter);
    // The rows of the in-place part q (within it) that are final once the demosaicing run's part q
    // has ended: its own rows of the output that no other part, edge tile or join writes.
    gravimund::entwicklung::TeilZeilen FruehZeilen(const Vorlauf& lauf, int q) const;
    // The functions whose parallel form is an in-place one.
    static bool ImOrtFunktion(int function);
    int FastParallel(bool rgb8, int algorithm);
    int AbtastungParallelMit(int factor, int algorithm);
    int FilterParallel(Filter op, int (BildEntwicklungInterface1::*seq)(int), int algorithm);
    // The colour-transform forms: aufruf on each part's facade and input planes.
    using FarbAufruf = std::function<void(ZaleqFarbtransformationsInterface&, CI2Matrix*, CI2Matrix*, CI2Matrix*)>;
    int FarbeParallel(int (BildEntwicklungInterface1::*seq)(int), int algorithm, FarbAufruf aufruf,
                      const std::function<void()>& nachher);
    int TabelleParallel(const std::vector<uint16_t>& table, int (BildEntwicklungInterface1::*seq)(int),
                        int algorithm);
    // The 3 × 3 transforms of the current matrix (functions 10 and 11).
    int MatrixParallel(Transformation op, int (BildEntwicklungInterface1::*seq)(int), int algorithm);
    // The views of part i over rows z of an image (three planes, or one).
    void Ebenenzeilen(C3I2Matrizen* rgb, int rows0, int ende, CI2Matrix& r, CI2Matrix& g, CI2Matrix& b);
    // Records what part i writes (tests).
    void MerkeAusgabe(int teil, const void* puffer, int erste, int ende);
    // The sampling cuttings; factor 2 or 4.
    int TeileAbtastungMit(int factor, int border);
    // The fast cuttings, of the 16-bit or the 8-bit output.
    int TeileFastMit(bool rgb8, int border);
    // The joins of 16-bit planes: the odd parts' cores of c rows from m_ReserveRGB into m_pRGBZiel,
    // less the rows each odd part copied itself.
    void KerneZurueck(int c);
    // The rows of odd part i's core that no even part writes in m_pRGBZiel: the part copies them
    // itself when it ends, in its own thread, so the join on the calling thread keeps only the
    // rows beside the even parts' borders. Set after a cutting whose join is KerneZurueck.
    void VorabBestimmen();
    void VorabKopieren(int teil);
    // The image's top (task 0) and bottom (task 1) tiles of a parallel demosaicing run as tasks of
    // their own: after the cutting, the tasks that can run (facade made and given its part's
    // settings, buffer made); the tile of task k on its facade; and the tiles' rows into m_pRGBZiel
    // after the join, for the tasks that succeeded.
    gravimund::entwicklung::Bildraender BildraenderVorbereiten(int algorithm, int rand);
    int BildrandAusfuehren(int k, int algorithm);
    void BildraenderZurueck(gravimund::entwicklung::Bildraender aussen, const std::array<int, 2>& ergebnis);

    // The access to a function's set in the facade of one part; owner Keiner for no set.
    gravimund::entwicklung::SatzZugang Satz(int function, int teil);
    ISOundEntwStaerkeToFktPrm* Karte(int function, bool mitLaufzeitNutzern = false);
    // The names of the maps' sets from their facades.
    void KartenZuruecksetzen();
    void FunktionAlsGeladen(int function, int nr);
    // Runs (ausfuehren) or loads the active steps among a block's first ten; mitKarte applies the
    // strength maps. A run adds −1 once when active steps lie beyond the tenth.
    int Schritte(const int* block, bool mitKarte, bool ausfuehren);
    // The selected record of a block from the list, when its number differs from the one loaded last.
    void AuswahlLaden(int block);
    // Writes the general values into set 1999 of the main raw-processing facade, or of every part.
    void AllgemeineWerte(bool alleTeile);
    // Points the RGB side at the output and m_RGBPuffer by the parity of the RGB pipeline's
    // second-buffer steps; false when the buffer cannot be made.
    bool RGBStartPuffer(C3I2Matrizen* ausgabe);
    // Makes puffer rows × cols unless it is that already; false (puffer empty) when it cannot.
    template <class Bild>
    bool PufferWie(Bild& puffer, int rows, int cols);
    // After a passed check (0): the run counts, loads what it needs and starts its timing table;
    // otherwise the check's result.
    int Beginne(int pruefung);
    // A dimension-check record; returns the result.
    int PruefEintrag(int result);
    // The one active step of block 3000 (function and record number); false unless exactly one.
    bool EinzigerSchritt(int& function, int& nr);

    std::array<std::unique_ptr<BildAlgorithmenInterface>, kMaxTeile> m_TeilAlgorithmen;
    std::array<std::unique_ptr<ZaleqInterpolationsInterface>, kMaxTeile> m_TeilInterpolation;
    std::array<std::unique_ptr<ZaleqFarbtransformationsInterface>, kMaxTeile> m_TeilFarbtransformation;
    BildAlgorithmenInterface* m_pAlgorithmen = nullptr;
    ZaleqInterpolationsInterface* m_pInterpolation = nullptr;
    ZaleqFarbtransformationsInterface* m_pFarbtransformation = nullptr;
    std::unique_ptr<ZaleqPiezoScanKalibrierungsInterface> m_pPiezoScan;
    int m_nTeile = 1;
    int m_nParallelModus = 0;
    std::unique_ptr<CTimeTable> m_pZeitTabelle;

    gravimund::entwicklung::EntwicklungsBloecke m_Bloecke;

    std::array<int, gravimund::entwicklung::kFunktionsPlaetze> m_LetzteParameterNr{};
    std::array<int, gravimund::entwicklung::kFunktionsPlaetze> m_GeladeneBlockNr{};
    std::array<int, gravimund::entwicklung::kFunktionsPlaetze> m_ParameterNeuLaden{};
    std::array<std::array<int, 6>, kProtokollPlaetze> m_Protokoll{};
    int m_nProtokoll = 0;
    int m_nDurchlauf = 0;
    int m_nFilterDurchlauf = -2;
    std::array<ISOundEntwStaerkeToFktPrm, kStaerkeKarten> m_StaerkeZuordnung;

    ProzessPrmListe* m_pProzessPrmListe = nullptr;
    CBlemishPixel2* m_pBlemishListe = nullptr;
    bool m_bWeissRGBGeladen = false;
    bool m_bWeissTintGeladen = false;

    // Working images of a run.
    CI2Matrix* m_pBayerEingang = nullptr;
    CI2Matrix* m_pBayerAktuell = nullptr;
    CI2Matrix m_BayerPuffer;
    C3I2Matrizen* m_pRGBAktuell = nullptr;
    C3I2Matrizen* m_pRGBZiel = nullptr;
    C3I2Matrizen m_RGBPuffer;
    C3I2Matrizen* m_pRGBAusgabe = nullptr;
    C3I1Matrix* m_pRGB8Ausgabe = nullptr;
    CI2Matrix** m_ppBayerBilder = nullptr;
    int m_nBayerBilder = 0;
    CI2Matrix m_RPlane;
    CI2Matrix m_GPlane;
    CI2Matrix m_BPlane;
    CI2Matrix m_Ebene;
    long long m_PufferGrenze = -1;

    // Reference images are views of the caller's images; the computed images are owned.
    CI2Matrix m_SchwarzReferenz1;
    CI2Matrix m_SchwarzReferenz2;
    CI2Matrix m_WeissReferenz;
    BildStand m_StandSchwarz1;
    BildStand m_StandSchwarz2;
    BildStand m_StandWeissReferenz;
    BildStand m_StandSchwarzBild;
    BildStand m_StandWeissBild;
    CI2Matrix m_SchwarzBild;
    CI2Matrix m_WeissBild;
    bool m_bSchwarzBildGueltig = false;
    bool m_bWeissBildGueltig = false;
    int m_SchwarzBildFunktion = -1;
    int m_WeissBildFunktion = -1;

    // Tone tables of m_nLUTMax + 1 entries.
    std::vector<uint16_t> m_BasisLUT;
    std::vector<uint16_t> m_RGBLUT;
    std::vector<uint16_t> m_RGBLUTInvers;
    std::vector<uint16_t> m_BMBasisLUT;
    std::vector<uint16_t> m_BMLUT;
    std::vector<uint16_t> m_Kurve;
    int m_nLUTMax = 0;
    int m_nStreckOffset = -1;
    int m_nLetzteQuelle = -1;
    int m_nLetzteInvertierung = -1;
    int m_nLetzteReihenfolge = 0;
    double m_dLetzteGamma = 0.0;
    bool m_bBasisLUTNeu = false;
    bool m_bBMBasisLUTNeu = false;
    // Which build of m_Kurve each combined table holds (the curve is shared by both), −1 none;
    // for the Bayer table −2 when it is a plain copy of its base.
    int m_nKurvenStand = 0;
    int m_nRGBKurvenStand = -1;
    int m_nBMKurvenStand = -1;
    bool m_bBMGestreckt = false;

    // Parts of the parallel forms: views into the whole images and buffers (never owning), the
    // odd parts' buffers and the fast developments' per-part pointer records.
    int m_nAktiveTeile = 0;
    std::array<CBereich_Offset, kMaxTeile> m_TeilBereich{};
    std::array<CI2Matrix, kMaxTeile> m_TeilBayer{};
    std::array<CI2Matrix, kMaxTeile> m_TeilRot{};
    std::array<CI2Matrix, kMaxTeile> m_TeilGruen{};
    std::array<CI2Matrix, kMaxTeile> m_TeilBlau{};
    std::array<CI2Matrix, kMaxTeile> m_TeilEinRot{};
    std::array<CI2Matrix, kMaxTeile> m_TeilEinGruen{};
    std::array<CI2Matrix, kMaxTeile> m_TeilEinBlau{};
    std::array<CI2Matrix, kMaxTeile> m_TeilAusRot{};
    std::array<CI2Matrix, kMaxTeile> m_TeilAusGruen{};
    std::array<CI2Matrix, kMaxTeile> m_TeilAusBlau{};
    std::array<C3I2Matrizen, kMaxTeile> m_TeilRGB{};
    std::array<C3I2Matrizen, kMaxTeile> m_TeilArbeitsRGB{};
    std::array<C3I1Matrix, kMaxTeile> m_TeilRGB8{};
    std::array<std::array<void*, 4>, kMaxTeile> m_TeilZeiger{};
    std::array<int, 3> m_FastInts{};
    std::array<double, 12> m_FastDoubles{};
    C3I2Matrizen m_ReserveRGB;
    C3I2Matrizen m_KopieRGB;
    C3I1Matrix m_ReserveRGB8;
    CI2Matrix m_BayerPuffer2;
    std::mutex m_TeilSperre;
    std::vector<TeilAusgabe> m_TeilAusgaben;
    std::array<gravimund::entwicklung::TeilZeilen, kMaxTeile> m_TeilVorab{};
    // The collected in-place steps: each step's part run, over the parts cut from bild, and the
    // demosaicing run into bild that they follow, if it waits for them.
    struct ImOrtLauf {
        std::vector<ImOrtSchritt> schritte;
        int teile = 0;
        const C3I2Matrizen* bild = nullptr;
        std::unique_ptr<Vorlauf> vorlauf;
    };
    ImOrtLauf m_ImOrtLauf;
    bool m_bImOrtSammeln = false;
    // Set by a development before its demosaicing step's walk when an RGB pipeline follows: that
    // walk (it clears the flag when it starts) leaves what it collected to the pipeline's walk.
    bool m_bLaufOffen = false;
    // The part failures of demosaicing runs that waited, for the walk that ran them.
    int m_nVorlaufFehler = 0;
    // The edge tile tasks: facades, the views of their part's first or last rows (mosaic, region
    // and planes in m_RandRGB) and where their border rows go in the output.
    struct Bildrand {
        CI2Matrix bayer;
        CBereich_Offset bereich;
        CI2Matrix rot;
        CI2Matrix gruen;
        CI2Matrix blau;
        int von = 0;
        int nach = 0;
        int zeilen = 0;
    };
    std::array<std::unique_ptr<ZaleqInterpolationsInterface>, 2> m_RandInterpolation;
    std::array<Bildrand, 2> m_Bildrand{};
    C3I2Matrizen m_RandRGB;
    int m_TeilFehlerTeil = -1;
    int m_TeilFehlerCode = 0;
};

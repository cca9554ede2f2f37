/*
 * Builds the development object, resets its state and keeps its parallel parts in step with block
 * 7000. Part 0's facades exist from construction to destruction, and the main facade pointers and
 * the piezo facade refer to them, so changing the part count leaves them valid. Parts 1 to 31 come
 * and go in SetzeTeilanzahl, which marks every function's parameter set for reloading when the
 * count changes. InitParameter returns blocks, references, computed images and tone tables to
 * their start together, so that no validity flag outlives the data it describes.
 */
#include "imaging/development/BildEntwicklungInterface1.h"

#include <algorithm>
#include <cstring>

#include "imaging/algorithms/BildAlgorithmenInterface.h"
#include "imaging/base/CTimeTable.h"
#include "imaging/colour/ZaleqFarbtransformationsInterface.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"
#include "imaging/scan/ZaleqPiezoScanKalibrierungsInterface.h"

using namespace gravimund::entwicklung;

namespace {

// Equals 2^14 − 1, the largest grey value handed to the facades made here.
constexpr int kMaxGrau = 16383;

}  // namespace

BildEntwicklungInterface1::BildEntwicklungInterface1()
    : m_pZeitTabelle(std::make_unique<CTimeTable>())
{
    m_TeilAlgorithmen[0].reset(CreateBildAlgorithmenInterface(kMaxGrau));
    m_TeilInterpolation[0].reset(CreateZaleqInterpolationsInterface(kMaxGrau));
    m_TeilFarbtransformation[0].reset(CreateZaleqFarbtransformationsInterface(kMaxGrau));
    m_pAlgorithmen = m_TeilAlgorithmen[0].get();
    m_pInterpolation = m_TeilInterpolation[0].get();
    m_pFarbtransformation = m_TeilFarbtransformation[0].get();
    m_pPiezoScan.reset(CreateZaleqPiezoScanKalibrierungsInterface(m_pInterpolation));
    InitParameter();
}

// The piezo facade borrows the main raw-processing facade, so it goes first.
BildEntwicklungInterface1::~BildEntwicklungInterface1()
{
    m_pPiezoScan.reset();
    m_BayerPuffer.Clear();
    m_RGBPuffer.Clear();
    m_Ebene.Clear();
    m_SchwarzBild.Clear();
    m_WeissBild.Clear();
    m_ReserveRGB.Clear();
    m_KopieRGB.Clear();
    m_ReserveRGB8.Clear();
    m_BayerPuffer2.Clear();
    m_RandRGB.Clear();
}

int BildEntwicklungInterface1::GetVersion(int& major, int& minor, int& build)
{
    major = 1;
    minor = 0;
    build = 0;
    return 0;
}

int BildEntwicklungInterface1::GetLastError() { return 0; }

// Leaves the facades and m_nTeile alone; a reset block 7000 reaches them only through
// SetzeTeilanzahl. The list and defect pointers are dropped without deleting, since the object
// does not own them.
int BildEntwicklungInterface1::InitParameter()
{
    m_pProzessPrmListe = nullptr;
    m_pBlemishListe = nullptr;
    m_bWeissRGBGeladen = false;
    m_bWeissTintGeladen = false;
    m_Bloecke.Zuruecksetzen();
    // −1 stands for no record loaded, and the reload flags below make each function fetch its set
    // again.
    m_LetzteParameterNr.fill(-1);
    m_GeladeneBlockNr.fill(-1);
    m_ParameterNeuLaden.fill(1);
    m_nDurchlauf = 0;
    m_nProtokoll = 0;
    m_nFilterDurchlauf = -2;
    KartenZuruecksetzen();
    // The references are views, so emptying them leaves the caller's pixels alone; the two
    // computed images after them are owned and cleared.
    for (CI2Matrix* view : {&m_SchwarzReferenz1, &m_SchwarzReferenz2, &m_WeissReferenz})
        view->Init(0, 0, nullptr);
    m_SchwarzBild.Clear();
    m_WeissBild.Clear();
    for (BildStand* stand :
         {&m_StandSchwarz1, &m_StandSchwarz2, &m_StandWeissReferenz, &m_StandSchwarzBild, &m_StandWeissBild})
        *stand = {};
    m_bSchwarzBildGueltig = false;
    m_bWeissBildGueltig = false;
    m_SchwarzBildFunktion = -1;
    m_WeissBildFunktion = -1;
    // Swapping with an empty vector gives the memory back, whereas clear() would keep the
    // capacity.
    for (std::vector<uint16_t>* table : {&m_BasisLUT, &m_RGBLUT, &m_RGBLUTInvers, &m_BMBasisLUT, &m_BMLUT, &m_Kurve})
        std::vector<uint16_t>().swap(*table);
    m_nLetzteQuelle = -1;
    m_nLetzteInvertierung = -1;
    m_nLetzteReihenfolge = 0;
    m_dLetzteGamma = 0.0;
    m_nStreckOffset = -1;
    m_bBasisLUTNeu = false;
    m_bBMBasisLUTNeu = false;
    // −1 says that neither combined table holds a build of the curve, matching the tables emptied
    // above.
    m_nRGBKurvenStand = -1;
    m_nBMKurvenStand = -1;
    m_bBMGestreckt = false;
    return 0;
}

// Makes only the parts that are lacking: going from 3 to 5 creates parts 3 and 4, going from 5 to
// 2 deletes 2 to 4.
int BildEntwicklungInterface1::SetzeTeilanzahl()
{
    m_nParallelModus = m_Bloecke.m_Parallel[0];
    // A request of 0 becomes 1 and 40 becomes 32, so part 0 is never deleted below.
    int teile = std::clamp(m_Bloecke.m_Parallel[1], 1, kMaxTeile);
    for (int i = m_nTeile; i < teile; ++i) {
        const size_t teil = static_cast<size_t>(i);
        m_TeilAlgorithmen[teil].reset(CreateBildAlgorithmenInterface(kMaxGrau));
        m_TeilInterpolation[teil].reset(CreateZaleqInterpolationsInterface(kMaxGrau));
        m_TeilFarbtransformation[teil].reset(CreateZaleqFarbtransformationsInterface(kMaxGrau));
        if (!m_TeilAlgorithmen[teil] || !m_TeilInterpolation[teil] || !m_TeilFarbtransformation[teil]) {
            // Out of memory: the parts made so far are the ones in use.
            teile = i;
            break;
        }
    }
    // Also removes the facades of a part that was only partly made before memory ran out.
    for (int i = teile; i < kMaxTeile; ++i) {
        const size_t teil = static_cast<size_t>(i);
        m_TeilAlgorithmen[teil].reset();
        m_TeilInterpolation[teil].reset();
        m_TeilFarbtransformation[teil].reset();
    }
    if (teile < 2) {
        // Without parts the edge tile tasks never run.
        m_RandInterpolation[0].reset();
        m_RandInterpolation[1].reset();
        m_RandRGB.Clear();
    }
    // Written back so that block 7000 reports the count in use rather than the one requested.
    m_Bloecke.m_Parallel[1] = teile;
    if (teile != m_nTeile) {
        // New facades hold no parameter sets yet, so every function has to load again; an
        // unchanged count keeps what is loaded.
        m_ParameterNeuLaden.fill(1);
        m_nTeile = teile;
    }
    return 0;
}

// Restarts the run counting only; loaded sets, references and tables stay, unlike in
// InitParameter.
int BildEntwicklungInterface1::ResetDurchlauf()
{
    m_nDurchlauf = 0;
    m_nFilterDurchlauf = -2;
    return 0;
}

CTimeTable* BildEntwicklungInterface1::GetZeitTabelle() { return m_pZeitTabelle.get(); }

// The buffer needs 26 bytes, as both names have 25 characters plus the terminator.
int BildEntwicklungInterface1::GetParallelName(int mode, char* name)
{
    if (name != nullptr)
        std::strcpy(name, mode == 0 ? "IDBE_PARALLEL_FKT_OPEN_MP" : "IDBE_NO_PARALLEL_FUNKTION");
    return 0;
}

// Only the exact name gives 0; null or other text gives −1. Mode 5 therefore comes back from its
// name as −1.
int BildEntwicklungInterface1::GetParallelNummer(int& mode, const char* name)
{
    mode = name != nullptr && std::strcmp(name, "IDBE_PARALLEL_FKT_OPEN_MP") == 0 ? 0 : -1;
    return 0;
}

int BildEntwicklungInterface1::PruefeParallelNummer(int mode, int& result)
{
    result = mode == 0 ? 0 : -1;
    return 0;
}

// Keeps the pointer without taking ownership, so the list must outlive its use here; InitParameter
// forgets it.
int BildEntwicklungInterface1::SetBlemishListe(CBlemishPixel2* list)
{
    m_pBlemishListe = list;
    return 0;
}

int BildEntwicklungInterface1::GetBlemishListe(CBlemishPixel2*& list)
{
    list = m_pBlemishListe;
    return 0;
}

// Null for an index outside 0 to 31 and for a part not in use: with 4 parts, 4 to 31 give null. A
// returned pointer dies when SetzeTeilanzahl drops its part.
BildAlgorithmenInterface* BildEntwicklungInterface1::TeilAlgorithmen(int teil) const
{
    return teil >= 0 && teil < kMaxTeile ? m_TeilAlgorithmen[static_cast<size_t>(teil)].get() : nullptr;
}

ZaleqInterpolationsInterface* BildEntwicklungInterface1::TeilInterpolation(int teil) const
{
    return teil >= 0 && teil < kMaxTeile ? m_TeilInterpolation[static_cast<size_t>(teil)].get() : nullptr;
}

ZaleqFarbtransformationsInterface* BildEntwicklungInterface1::TeilFarbtransformation(int teil) const
{
    return teil >= 0 && teil < kMaxTeile ? m_TeilFarbtransformation[static_cast<size_t>(teil)].get() : nullptr;
}

// An id out of range gives −1, the same answer as a function that has loaded nothing since the
// reset.
int BildEntwicklungInterface1::LetzteParameterNr(int function) const
{
    return function >= 0 && function < kFunktionsPlaetze ? m_LetzteParameterNr[static_cast<size_t>(function)] : -1;
}

int BildEntwicklungInterface1::ParameterNeuLaden(int function) const
{
    return function >= 0 && function < kFunktionsPlaetze ? m_ParameterNeuLaden[static_cast<size_t>(function)] : 0;
}

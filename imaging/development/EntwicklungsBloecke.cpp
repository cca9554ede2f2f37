/*
 * Keeps the parameter blocks in fixed arrays inside the object and reaches them through one lookup
 * from id to location. Zugriff turns an id into a BlockZugriff, and Laenge, Setze and Lese all
 * work on that descriptor, so a new block needs a case there and a default in Zuruecksetzen. A
 * descriptor holds raw pointers into the object and, for a counted block, the length at the moment
 * of the call, so it has to be fetched again once the count changes.
 */
#include "imaging/development/EntwicklungsBloecke.h"

#include <algorithm>

namespace gravimund::entwicklung {
namespace {

template <size_t N>
BlockZugriff Gezaehlt(const char* name, std::array<int, N>& store)
{
    // The capacity comes from the array type: a store of 241 ints gives (241 - 1) / 4 = 60
    // entries. The current length comes from store[0]; a count of 2 gives 1 + 4 · 2 = 9 ints.
    const int entries = static_cast<int>((N - 1) / kSchrittInts);
    return {name, store.data(), 1 + kSchrittInts * store[0], nullptr, 0, entries};
}

template <size_t N, size_t M = 0>
BlockZugriff Fest(const char* name, std::array<int, N>& ints, std::array<double, M>* doubles = nullptr)
{
    // The trailing 0 for entries is what marks the block as fixed; Setze chooses its path by it.
    return {name, ints.data(), static_cast<int>(N), doubles != nullptr ? doubles->data() : nullptr,
            static_cast<int>(M), 0};
}

}  // namespace

void EntwicklungsBloecke::Zuruecksetzen()
{
    // A zero count makes a counted block one int long, the count itself.
    m_BMPipeline.fill(0);
    m_RGBPipeline.fill(0);
    m_BMRGBSchritt.fill(0);
    m_FktStaerke.fill(0);
    m_ScanPipeline.fill(0);
    m_BMRGBCI2Schritt.fill(0);
    m_BMRGBCI1Schritt.fill(0);
    m_BildKorrektur = {0, 1, 16383, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    m_BildKorrekturD = {1.0, 1.0, 1.0, 1.0, 5000.0, 0.0};
    m_PipelineAuswahl.fill(0);
    m_BildInOut.fill(0);
    m_BildInOutD.fill(0.0);
    m_Parallel = {0, 1, 0};
    m_ScanInOut.fill(0);
}

BlockZugriff EntwicklungsBloecke::Zugriff(int id)
{
    switch (id) {
    case kBMPipeline:
        return Gezaehlt("IDBE_BM_I2_PIPELINE_PRM", m_BMPipeline);
    case kRGBPipeline:
        return Gezaehlt("IDBE_RGB_I2_PIPELINE_PRM", m_RGBPipeline);
    case kBMRGBSchritt:
        return Gezaehlt("IDBE_BM_RGB_I2_PRM", m_BMRGBSchritt);
    case kBildKorrektur:
        return Fest("IDBE_BILD_KORREKTUR_PRM", m_BildKorrektur, &m_BildKorrekturD);
    case kPipelineAuswahl:
        return Fest("IDBE_PIPELINE_AUSWAHL_PRM", m_PipelineAuswahl);
    case kBildInOut:
        return Fest("IDBE_BILD_INOUT_PRM", m_BildInOut, &m_BildInOutD);
    case kParallel:
        return Fest("IDBE_PARALLEL_PRC_PRM", m_Parallel);
    case kFktStaerke:
        return Gezaehlt("IDBE_FKT_STAERKE_PRM", m_FktStaerke);
    case kScanPipeline:
        return Gezaehlt("IDBE_SCAN_I2_PIPELINE_PRM", m_ScanPipeline);
    case kScanInOut:
        return Fest("IDBE_SCAN_INOUT_PRM", m_ScanInOut);
    case kBMRGBCI2Schritt:
        return Gezaehlt("IDBE_BM_RGB_CI2_PRM", m_BMRGBCI2Schritt);
    case kBMRGBCI1Schritt:
        return Gezaehlt("IDBE_BM_RGB_CI1_PRM", m_BMRGBCI1Schritt);
    default:
        // Null ints are the signal for an unknown id that the three callers test; the name is
        // still usable.
        return {"IDBE_UNBEKANNT_PRM", nullptr, 0, nullptr, 0, 0};
    }
}

bool EntwicklungsBloecke::Laenge(int id, int& ints, int& doubles)
{
    const BlockZugriff block = Zugriff(id);
    if (block.ints == nullptr)
        return false;
    ints = block.intCount;
    doubles = block.doubleCount;
    return true;
}

bool EntwicklungsBloecke::Setze(int id, const int* ints, const double* doubles)
{
    const BlockZugriff block = Zugriff(id);
    if (block.ints == nullptr || ints == nullptr)
        return false;
    if (block.entries > 0) {
        // The length must come from the incoming count, since block.intCount still reflects the
        // old one. The range check comes before the copy, so a refused block leaves the store
        // untouched.
        const int n = ints[0];
        if (n < 0 || n > block.entries)
            return false;
        // Entries of an earlier, longer list stay in the store behind the new ones, but the count
        // hides them.
        std::copy_n(ints, 1 + kSchrittInts * n, block.ints);
        return true;
    }
    std::copy_n(ints, block.intCount, block.ints);
    // A fixed block without doubles has doubleCount 0, so its null pointer is not written through.
    if (doubles != nullptr)
        std::copy_n(doubles, block.doubleCount, block.doubles);
    return true;
}

bool EntwicklungsBloecke::Lese(int id, int* ints, double* doubles)
{
    const BlockZugriff block = Zugriff(id);
    if (block.ints == nullptr)
        return false;
    // Either target may be null and is then skipped. The caller's arrays need the room that Laenge
    // reports.
    if (ints != nullptr)
        std::copy_n(block.ints, block.intCount, ints);
    if (doubles != nullptr && block.doubles != nullptr)
        std::copy_n(block.doubles, block.doubleCount, doubles);
    return true;
}

int AuswahlIndex(int block)
{
    // The position in this list is the index into block 5000, so reordering it changes which
    // selection belongs to which block: 1000 gives 0, 7000 gives 3, 13000 gives 7, and 4000 gives
    // -1.
    constexpr int kReihenfolge[] = {kBMPipeline, kRGBPipeline,  kBMRGBSchritt,     kParallel,
                                    kFktStaerke, kScanPipeline, kBMRGBCI2Schritt, kBMRGBCI1Schritt};
    for (int i = 0; i < 8; ++i)
        if (kReihenfolge[i] == block)
            return i;
    return -1;
}

}  // namespace gravimund::entwicklung

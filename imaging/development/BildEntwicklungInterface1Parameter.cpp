// Block exchange of the development object, and blocks as records of a parameter list.
#include <algorithm>
#include <cstring>
#include <vector>

#include "imaging/base/ProzessPrm.h"
#include "imaging/base/ProzessPrmListe.h"
#include "imaging/development/BildEntwicklungInterface1.h"

using namespace gravimund::entwicklung;

namespace {

// First of the three ints that key a record: (3, block id, set number). Export, import, search and
// removal share this key, so another value here would no longer find records already in a list.
constexpr int kEigentuemer = 3;
// GetParameterLen of an unknown id: the largest pipeline store, and the most doubles of a block.
constexpr int kUnbekanntInts = 1 + kSchrittInts * kLangeSchritte;
constexpr int kUnbekanntDoubles = 6;

// Blocks that ExportAlleParameterSaetze and ImportAlleParameterSaetze handle, in this order.
constexpr int kAlleBloecke[] = {kBMPipeline,      kRGBPipeline,  kBMRGBSchritt, kBMRGBCI2Schritt, kBMRGBCI1Schritt,
                                kBildKorrektur,   kParallel,     kFktStaerke,   kPipelineAuswahl, kScanPipeline};

}  // namespace

// Returns 0 in either case, so a caller cannot tell a refused block from an accepted one.
// kProtokoll is turned away first: the log can be read through GetParameter but not set.
int BildEntwicklungInterface1::SetParameter(int id, const int* ints, const double* doubles)
{
    if (id == kProtokoll || !m_Bloecke.Setze(id, ints, doubles))
        return 0;
    // These two blocks have values derived from them, refreshed once the store has accepted the
    // new ones. Imports pass through this method too and so keep them in step.
    if (id == kParallel)
        SetzeTeilanzahl();
    else if (id == kFktStaerke)
        SetzeFunktionsStaerken();
    return 0;
}

int BildEntwicklungInterface1::GetParameter(int id, int* ints, double* doubles)
{
    if (id != kProtokoll) {
        m_Bloecke.Lese(id, ints, doubles);
        return 0;
    }
    if (ints == nullptr)
        return 0;
    // The log goes out as its count followed by six ints per entry, so entry 2 starts at int 1 + 6
    // * 2 = 13. The caller's array must hold the length that GetParameterLen reports; doubles is
    // not touched.
    ints[0] = m_nProtokoll;
    for (int i = 0; i < m_nProtokoll; ++i)
        std::copy_n(m_Protokoll[static_cast<size_t>(i)].begin(), 6, ints + 1 + 6 * i);
    return 0;
}

int BildEntwicklungInterface1::GetParameterLen(int id, int& ints, int& doubles)
{
    if (id == kProtokoll) {
        ints = 1 + 6 * m_nProtokoll;
        doubles = 0;
    } else if (!m_Bloecke.Laenge(id, ints, doubles)) {
        ints = kUnbekanntInts;
        doubles = kUnbekanntDoubles;
    }
    return 0;
}

int BildEntwicklungInterface1::GetParameterName(int id, char* name)
{
    if (name != nullptr)
        std::strcpy(name, m_Bloecke.Zugriff(id).name);
    return 0;
}

int BildEntwicklungInterface1::ExportParameterSatz(int id, int nr, ProzessPrmListe* list)
{
    const BlockZugriff block = m_Bloecke.Zugriff(id);
    if (list == nullptr || block.ints == nullptr)
        return 0;
    const int key[3] = {kEigentuemer, id, nr};
    ProzessPrm record;
    record.Init(3, key, block.intCount, block.ints, block.doubleCount, block.doubles, block.name);
    // The record with the same key goes first, so a repeated export replaces the set instead of
    // leaving two records under one key.
    list->DeletePrmByKey(3, key);
    list->AddPrm(record);
    return 0;
}

int BildEntwicklungInterface1::ExportAlleParameterSaetze(ProzessPrmListe* list, int nr)
{
    for (int id : kAlleBloecke)
        ExportParameterSatz(id, nr, list);
    return 0;
}

// A record may come from a file: it is read within its own lengths and the block's store, and a
// counted block whose count claims more entries than the record holds is refused.
int BildEntwicklungInterface1::ImportParameterSatz(int id, int nr, ProzessPrmListe* list)
{
    const BlockZugriff block = m_Bloecke.Zugriff(id);
    if (list == nullptr || block.ints == nullptr)
        return 0;
    const int key[3] = {kEigentuemer, id, nr};
    ProzessPrm record;
    if (list->FindPrmByKey(3, key, record) != 0)
        return 0;
    // A counted block is sized for its full store, as the record may hold more entries than the
    // block has now. The current values are copied in first, so what a shorter record does not
    // supply keeps its present value.
    const int kapazitaet = block.entries > 0 ? 1 + kSchrittInts * block.entries : block.intCount;
    std::vector<int> ints(block.ints, block.ints + block.intCount);
    ints.resize(static_cast<size_t>(kapazitaet), 0);
    std::vector<double> doubles(block.doubles, block.doubles + block.doubleCount);
    if (record.iPrmLen < 1 || record.iPrm == nullptr)
        return 0;
    std::copy_n(record.iPrm, std::min(record.iPrmLen, kapazitaet), ints.begin());
    if (record.dPrm != nullptr)
        std::copy_n(record.dPrm, std::min(record.dPrmLen, block.doubleCount), doubles.begin());
    // Int 0 is the entry count. A count of 2 needs 1 + 2 * kSchrittInts ints from the record
    // itself; without this test, leftover current values would pass as entries of the record.
    if (block.entries > 0 &&
        (ints[0] < 0 || ints[0] > block.entries || 1 + kSchrittInts * ints[0] > record.iPrmLen))
        return 0;
    SetParameter(id, ints.data(), doubles.data());
    return 0;
}

int BildEntwicklungInterface1::ImportAlleParameterSaetze(ProzessPrmListe* list, int nr)
{
    // A block without a record under this number keeps its values, since ImportParameterSatz then
    // returns before SetParameter.
    for (int id : kAlleBloecke)
        ImportParameterSatz(id, nr, list);
    return 0;
}

// The forms without a list argument work on the pointer kept by SetProzessPrmListe; while it is
// null, no record is read or written.
int BildEntwicklungInterface1::ExportParameterSatzListe(int id, int nr)
{
    return ExportParameterSatz(id, nr, m_pProzessPrmListe);
}

int BildEntwicklungInterface1::ExportAlleParameterSaetzeListe(int nr)
{
    return ExportAlleParameterSaetze(m_pProzessPrmListe, nr);
}

int BildEntwicklungInterface1::ImportParameterSatzListe(int id, int nr)
{
    return ImportParameterSatz(id, nr, m_pProzessPrmListe);
}

int BildEntwicklungInterface1::ImportAlleParameterSaetzeListe(int nr)
{
    return ImportAlleParameterSaetze(m_pProzessPrmListe, nr);
}

int BildEntwicklungInterface1::GetParameterSatzNummern(int id, int max, int& n, int* nrs, ProzessPrmListe* list)
{
    n = 0;
    if (list == nullptr || nrs == nullptr)
        return 0;
    ProzessPrm record;
    // The room in nrs is tested before the next record is fetched. With max = 2 and matching sets
    // 9, 4, 1 in list order, the result is 4, 9: the first two found, sorted afterwards, not the
    // two smallest.
    for (int i = 0; n < max && list->GetPrmAt(i, record) == 0; ++i)
        if (record.oPrmLen >= 3 && record.oPrm[0] == kEigentuemer && record.oPrm[1] == id)
            nrs[n++] = record.oPrm[2];
    std::sort(nrs, nrs + n);
    return 0;
}

int BildEntwicklungInterface1::GetParameterSatzNummernListe(int id, int max, int& n, int* nrs)
{
    return GetParameterSatzNummern(id, max, n, nrs, m_pProzessPrmListe);
}

int BildEntwicklungInterface1::EntferneParameterSatz(int id, int nr, ProzessPrmListe* list)
{
    const int key[3] = {kEigentuemer, id, nr};
    if (list != nullptr)
        list->DeletePrmByKey(3, key);
    return 0;
}

int BildEntwicklungInterface1::EntferneParameterSatzListe(int id, int nr)
{
    return EntferneParameterSatz(id, nr, m_pProzessPrmListe);
}

int BildEntwicklungInterface1::SetProzessPrmListe(ProzessPrmListe* list)
{
    // The initialisation has to precede the imports, which overwrite just the blocks that have a
    // record in the new list.
    InitParameter();
    m_pProzessPrmListe = list;
    // The selection block is read first because its ints are the set numbers for blocks below: if
    // int 0 is 5, the record with key (3, kBMPipeline, 5) is loaded. The indices do not follow the
    // order of the calls. The selection itself and kBildKorrektur use set 0.
    ImportParameterSatz(kPipelineAuswahl, 0, list);
    const auto& auswahl = m_Bloecke.m_PipelineAuswahl;
    ImportParameterSatz(kBMPipeline, auswahl[0], list);
    ImportParameterSatz(kRGBPipeline, auswahl[1], list);
    ImportParameterSatz(kBMRGBSchritt, auswahl[2], list);
    ImportParameterSatz(kBMRGBCI2Schritt, auswahl[6], list);
    ImportParameterSatz(kBMRGBCI1Schritt, auswahl[7], list);
    ImportParameterSatz(kParallel, auswahl[3], list);
    ImportParameterSatz(kFktStaerke, auswahl[4], list);
    ImportParameterSatz(kBildKorrektur, 0, list);
    ImportParameterSatz(kScanPipeline, auswahl[5], list);
    return 0;
}

int BildEntwicklungInterface1::GetProzessPrmListe(ProzessPrmListe*& list)
{
    list = m_pProzessPrmListe;
    return 0;
}

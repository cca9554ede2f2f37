/*
 * Holds a table of record numbers indexed by ISO row and strength column, and moves it between
 * memory, a flat int form and a parameter list. Writing to a list goes through GetParameter;
 * reading goes through SetParameterAusFeld, which checks the length before SetParameter replaces
 * the arrays. A lookup maps the ISO value to a row with GetISOInd and takes the column from the
 * current strength. The counts m_nISO and m_nStaerken describe the sizes of both arrays and must
 * change together with them.
 */
#include "imaging/development/ISOundEntwStaerkeToFktPrm.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "imaging/base/ProzessPrm.h"
#include "imaging/base/ProzessPrmListe.h"

namespace {

// Length of the int form, or −1 when it does not fit an int.
long long FormLaenge(long long nISO, long long nStaerken) { return (nStaerken + 1) * nISO + 2; }

// The form has two counts, the ISO values and the cells: 3 ISO values and 2 strengths need (2 + 1)
// · 3 + 2 = 11 ints. The product is computed in long long, so even the largest int counts cannot
// overflow it before the comparison.
bool ZaehlerGueltig(int nISO, int nStaerken)
{
    return nISO >= 0 && nStaerken >= 0 && FormLaenge(nISO, nStaerken) <= std::numeric_limits<int>::max();
}

void KopiereName(char* ziel, const char* quelle)
{
    // Zeroing the whole buffer and copying at most 255 characters keeps the name terminated; a
    // null name becomes empty.
    std::memset(ziel, 0, ISOundEntwStaerkeToFktPrm::kNameSize);
    if (quelle != nullptr)
        std::strncpy(ziel, quelle, ISOundEntwStaerkeToFktPrm::kNameSize - 1);
}

}  // namespace

ISOundEntwStaerkeToFktPrm::ISOundEntwStaerkeToFktPrm() : ISOundEntwStaerkeToFktPrm(4) {}

ISOundEntwStaerkeToFktPrm::ISOundEntwStaerkeToFktPrm(int schluessel) : m_nSchluessel(schluessel) {}

ISOundEntwStaerkeToFktPrm::ISOundEntwStaerkeToFktPrm(const ISOundEntwStaerkeToFktPrm& other) { *this = other; }

ISOundEntwStaerkeToFktPrm& ISOundEntwStaerkeToFktPrm::operator=(const ISOundEntwStaerkeToFktPrm& other)
{
    // Without this test, self-assignment would release the arrays below before they could be
    // copied.
    if (this == &other)
        return *this;
    std::memcpy(m_Name, other.m_Name, kNameSize);
    m_nSatz = other.m_nSatz;
    m_nISO = other.m_nISO;
    m_nStaerken = other.m_nStaerken;
    m_nStaerkeAkt = other.m_nStaerkeAkt;
    m_bSkip = other.m_bSkip;
    m_nSchluessel = other.m_nSchluessel;
    m_pISO.reset();
    m_pPrmNr.reset();
    if (other.m_pISO) {
        m_pISO = std::make_unique<int[]>(static_cast<size_t>(m_nISO));
        std::copy_n(other.m_pISO.get(), m_nISO, m_pISO.get());
    }
    if (other.m_pPrmNr) {
        const size_t n = static_cast<size_t>(m_nISO) * static_cast<size_t>(m_nStaerken);
        m_pPrmNr = std::make_unique<int[]>(n);
        std::copy_n(other.m_pPrmNr.get(), n, m_pPrmNr.get());
    }
    return *this;
}

ISOundEntwStaerkeToFktPrm::~ISOundEntwStaerkeToFktPrm() = default;

int ISOundEntwStaerkeToFktPrm::Laenge() const { return static_cast<int>(FormLaenge(m_nISO, m_nStaerken)); }

int ISOundEntwStaerkeToFktPrm::WriteParameterToProzessPrm(ProzessPrmListe* list, int nr)
{
    if (list == nullptr)
        return 0;
    const int key[3] = {m_nSchluessel, m_nSatz, nr};
    std::vector<int> ints(static_cast<size_t>(Laenge()));
    GetParameter(ints.data(), nullptr);
    ProzessPrm record;
    record.Init(3, key, static_cast<int>(ints.size()), ints.data(), 0, nullptr, m_Name);
    // Removed before adding, so that the new record does not stand beside an older one with the
    // same key.
    list->DeletePrmByKey(3, key);
    list->AddPrm(record);
    return 0;
}

int ISOundEntwStaerkeToFktPrm::ReadParameterFromProzessPrm(ProzessPrmListe* list, int nr)
{
    if (list == nullptr)
        return 0;
    const int key[3] = {m_nSchluessel, m_nSatz, nr};
    ProzessPrm record;
    // A missing or malformed record leaves the map as it was and still returns 0. The record's
    // name is not taken over.
    if (list->FindPrmByKey(3, key, record) == 0)
        SetParameterAusFeld(record.iPrm, record.iPrmLen);
    return 0;
}

int ISOundEntwStaerkeToFktPrm::DeleteParameterFromProzessPrm(ProzessPrmListe* list, int nr)
{
    if (list == nullptr)
        return 0;
    const int key[3] = {m_nSchluessel, m_nSatz, nr};
    list->DeletePrmByKey(3, key);
    return 0;
}

int ISOundEntwStaerkeToFktPrm::GetParameterNummernFromProzessPrm(int max, int& n, int* nrs, ProzessPrmListe* list)
{
    n = 0;
    if (list == nullptr || nrs == nullptr)
        return 0;
    ProzessPrm record;
    // The limit is tested before the fetch, so a max of 0 or below reads nothing. The walk ends at
    // the first index GetPrmAt refuses, and records with keys shorter than three ints are passed
    // over.
    for (int i = 0; n < max && list->GetPrmAt(i, record) == 0; ++i)
        if (record.oPrmLen > 2 && record.oPrm[0] == m_nSchluessel && record.oPrm[1] == m_nSatz)
            nrs[n++] = record.oPrm[2];
    return 0;
}

int ISOundEntwStaerkeToFktPrm::SetParameterAusFeld(const int* ints, int count)
{
    // The count is tested first because the two leading ints are read next. The length must match
    // exactly: counts 3 and 2 are accepted only with 11 ints.
    if (ints == nullptr || count < 2 || !ZaehlerGueltig(ints[0], ints[1]) ||
        FormLaenge(ints[0], ints[1]) != count)
        return 1;
    return SetParameter(ints, nullptr);
}

int ISOundEntwStaerkeToFktPrm::SetParameter(const int* ints, const double*)
{
    // No length is passed here, so the caller must supply as many ints as the two counts announce.
    if (ints == nullptr || !ZaehlerGueltig(ints[0], ints[1]))
        return 1;
    const int nISO = ints[0];
    const int nStaerken = ints[1];
    const size_t zellen = static_cast<size_t>(nISO) * static_cast<size_t>(nStaerken);
    m_pISO = std::make_unique<int[]>(static_cast<size_t>(nISO));
    m_pPrmNr = std::make_unique<int[]>(zellen);
    m_nISO = nISO;
    m_nStaerken = nStaerken;
    std::copy_n(ints + 2, nISO, m_pISO.get());
    std::copy_n(ints + 2 + nISO, zellen, m_pPrmNr.get());
    return 0;
}

int ISOundEntwStaerkeToFktPrm::GetParameter(int* ints, double*)
{
    if (ints == nullptr)
        return 0;
    // The buffer must hold the number of ints GetParameterLen reports; a cleared map writes just
    // the two zero counts.
    ints[0] = m_nISO;
    ints[1] = m_nStaerken;
    if (m_pISO)
        std::copy_n(m_pISO.get(), m_nISO, ints + 2);
    if (m_pPrmNr)
        std::copy_n(m_pPrmNr.get(), static_cast<size_t>(m_nISO) * static_cast<size_t>(m_nStaerken), ints + 2 + m_nISO);
    return 0;
}

int ISOundEntwStaerkeToFktPrm::GetParameterLen(int& ints, int& doubles)
{
    ints = Laenge();
    doubles = 0;
    return 0;
}

int ISOundEntwStaerkeToFktPrm::Init(int satz, const char* name, int nISO, const int* iso, int nStaerken, int fill)
{
    // Everything is checked before the first member changes. A null ISO array is accepted when
    // nISO is 0, as nothing is read from it.
    if (!ZaehlerGueltig(nISO, nStaerken) || (iso == nullptr && nISO > 0))
        return 1;
    KopiereName(m_Name, name);
    m_nSatz = satz;
    const size_t zellen = static_cast<size_t>(nISO) * static_cast<size_t>(nStaerken);
    m_pISO = std::make_unique<int[]>(static_cast<size_t>(nISO));
    m_pPrmNr = std::make_unique<int[]>(zellen);
    m_nISO = nISO;
    m_nStaerken = nStaerken;
    std::copy_n(iso, nISO, m_pISO.get());
    std::fill_n(m_pPrmNr.get(), zellen, fill);
    return 0;
}

// Drops the table only; name, set, key, current strength and skip flag stay.
int ISOundEntwStaerkeToFktPrm::Clear()
{
    m_pISO.reset();
    m_pPrmNr.reset();
    m_nISO = 0;
    m_nStaerken = 0;
    return 0;
}

int ISOundEntwStaerkeToFktPrm::SetPrmNr(int isoIndex, int staerke, int nr)
{
    if (isoIndex < 0 || isoIndex >= m_nISO || staerke < 0 || staerke >= m_nStaerken)
        return -1;
    // Cells lie row by row: with 3 strengths, ISO row 2 and strength 1 give 2 · 3 + 1 = 7.
    m_pPrmNr[static_cast<size_t>(isoIndex) * static_cast<size_t>(m_nStaerken) + static_cast<size_t>(staerke)] = nr;
    return 0;
}

int ISOundEntwStaerkeToFktPrm::GetPrmNr(int isoIndex, int staerke, int& nr) const
{
    if (isoIndex < 0 || isoIndex >= m_nISO || staerke < 0 || staerke >= m_nStaerken)
        return -1;
    nr = m_pPrmNr[static_cast<size_t>(isoIndex) * static_cast<size_t>(m_nStaerken) + static_cast<size_t>(staerke)];
    return 0;
}

int ISOundEntwStaerkeToFktPrm::SetStaerkeAktundSkip(int staerke, int skip)
{
    if (staerke >= 0 && staerke < m_nStaerken)
        m_nStaerkeAkt = staerke;
    // Stored even when the strength was out of range and ignored.
    m_bSkip = skip;
    return 0;
}

int ISOundEntwStaerkeToFktPrm::GetISOInd(int iso, int& index) const
{
    index = 0;
    if (m_nISO <= 0 || iso <= m_pISO[0])
        return 0;
    // The last row is preset for values above the whole table. With rows 100, 400 and 1600, iso
    // 400 gives 1, 401 gives 2 and 5000 also gives 2. The search stops at the first match, so it
    // depends on ascending values, which are not checked on input.
    index = m_nISO - 1;
    for (int i = 1; i < m_nISO; ++i)
        if (m_pISO[static_cast<size_t>(i)] >= iso) {
            index = i;
            break;
        }
    return 0;
}

int ISOundEntwStaerkeToFktPrm::GetPrmNrMitSkip(int iso, int& nr) const
{
    // The flag starts at 1, so a new map supplies no number until it is set to 0.
    if (m_bSkip != 0)
        return 0;
    int index = 0;
    GetISOInd(iso, index);
    // GetPrmNr checks the column again: if the table was replaced by one with fewer strengths, the
    // current strength may lie outside it, and nr then stays unchanged while 0 is returned.
    if (m_nISO > 0)
        GetPrmNr(index, m_nStaerkeAkt, nr);
    return 0;
}

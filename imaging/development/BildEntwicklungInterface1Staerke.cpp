// The development object's nine strength maps and block 8000, which selects and configures them.
#include <array>
#include <vector>

#include "imaging/development/BildEntwicklungInterface1.h"
#include "imaging/development/SatzZugang.h"

using namespace gravimund::entwicklung;

namespace {

// The function whose set each map addresses, in member order.
constexpr std::array<int, BildEntwicklungInterface1::kStaerkeKarten> kKartenFunktion = {6, 7, 14, 43, 10, 9, 11, 22, 5};
constexpr int kStartISO = 100;

// First key of a map's records by the owner of its set.
int Schluessel(Eigner eigner)
{
    switch (eigner) {
    case Eigner::Interpolation:
        return 4;
    case Eigner::Algorithmen:
        return 5;
    default:
        return 6;
    }
}

// The map index of a function; functions 18, 38 and 40 use the colour-transform map at run time.
int KartenIndex(int function, bool mitLaufzeitNutzern)
{
    switch (function) {
    case 39:
    case 45:
        return 2;
    case 18:
    case 38:
    case 40:
        return mitLaufzeitNutzern ? 4 : -1;
    default:
        for (size_t i = 0; i < kKartenFunktion.size(); ++i)
            if (kKartenFunktion[i] == function)
                return static_cast<int>(i);
        return -1;
    }
}

}  // namespace

ISOundEntwStaerkeToFktPrm* BildEntwicklungInterface1::Karte(int function, bool mitLaufzeitNutzern)
{
    const int index = KartenIndex(function, mitLaufzeitNutzern);
    return index >= 0 ? &m_StaerkeZuordnung[static_cast<size_t>(index)] : nullptr;
}

const ISOundEntwStaerkeToFktPrm* BildEntwicklungInterface1::StaerkeKarte(int function) const
{
    const int index = KartenIndex(function, true);
    return index >= 0 ? &m_StaerkeZuordnung[static_cast<size_t>(index)] : nullptr;
}

void BildEntwicklungInterface1::KartenZuruecksetzen()
{
    for (size_t i = 0; i < kKartenFunktion.size(); ++i) {
        const SatzZugang satz = Satz(kKartenFunktion[i], 0);
        char name[ISOundEntwStaerkeToFktPrm::kNameSize] = {};
        satz.Name(name);
        const int iso = kStartISO;
        m_StaerkeZuordnung[i].Init(satz.satz, name, 1, &iso, 1, 0);
        m_StaerkeZuordnung[i].m_nSchluessel = Schluessel(satz.eigner);
    }
}

int BildEntwicklungInterface1::ExportStaerkeZuordnung(int function, int nr)
{
    if (ISOundEntwStaerkeToFktPrm* karte = Karte(function))
        karte->WriteParameterToProzessPrm(m_pProzessPrmListe, nr);
    return 0;
}

int BildEntwicklungInterface1::ImportStaerkeZuordnung(int function, int nr)
{
    if (ISOundEntwStaerkeToFktPrm* karte = Karte(function))
        karte->ReadParameterFromProzessPrm(m_pProzessPrmListe, nr);
    return 0;
}

int BildEntwicklungInterface1::EntferneStaerkeZuordnung(int function, int nr)
{
    if (ISOundEntwStaerkeToFktPrm* karte = Karte(function))
        karte->DeleteParameterFromProzessPrm(m_pProzessPrmListe, nr);
    return 0;
}

int BildEntwicklungInterface1::GetStaerkeZuordnungNummern(int function, int max, int& n, int* nrs)
{
    n = 0;
    if (ISOundEntwStaerkeToFktPrm* karte = Karte(function))
        karte->GetParameterNummernFromProzessPrm(max, n, nrs, m_pProzessPrmListe);
    return 0;
}

int BildEntwicklungInterface1::GetStaerkeAnzahl(int function, int& n)
{
    const ISOundEntwStaerkeToFktPrm* karte = Karte(function);
    n = karte != nullptr ? karte->m_nStaerken : 0;
    return 0;
}

int BildEntwicklungInterface1::SetFunktionsStaerke(int function, int staerke, int skip)
{
    auto& block = m_Bloecke.m_FktStaerke;
    std::vector<int> eintraege(block.begin(), block.begin() + 1 + kSchrittInts * block[0]);
    bool gefunden = false;
    for (int i = 0; i < eintraege[0]; ++i) {
        int* eintrag = &eintraege[static_cast<size_t>(1 + kSchrittInts * i)];
        if (eintrag[0] != function)
            continue;
        gefunden = true;
        eintrag[2] = staerke;
        if (skip >= 0)
            eintrag[3] = skip;
    }
    if (!gefunden)
        return 1;
    SetParameter(kFktStaerke, eintraege.data(), nullptr);
    return 0;
}

int BildEntwicklungInterface1::GetFunktionsStaerke(int function, int& staerke)
{
    int skip = 0;
    return GetFunktionsStaerkeUndSkip(function, staerke, skip);
}

int BildEntwicklungInterface1::GetFunktionsStaerkeUndSkip(int function, int& staerke, int& skip)
{
    const auto& block = m_Bloecke.m_FktStaerke;
    int ergebnis = 1;
    for (int i = 0; i < block[0]; ++i) {
        const int* eintrag = &block[static_cast<size_t>(1 + kSchrittInts * i)];
        if (eintrag[0] == function) {
            staerke = eintrag[2];
            skip = eintrag[3];
            ergebnis = 0;
        }
    }
    return ergebnis;
}

int BildEntwicklungInterface1::SetStaerkeZuordnung(int function, const int* ints, const double* doubles)
{
    if (ISOundEntwStaerkeToFktPrm* karte = Karte(function))
        karte->SetParameter(ints, doubles);
    return 0;
}

int BildEntwicklungInterface1::GetStaerkeZuordnung(int function, int* ints, double* doubles)
{
    if (ISOundEntwStaerkeToFktPrm* karte = Karte(function))
        karte->GetParameter(ints, doubles);
    return 0;
}

int BildEntwicklungInterface1::GetStaerkeZuordnungLen(int function, int& ints, int& doubles)
{
    ints = 0;
    doubles = 0;
    if (ISOundEntwStaerkeToFktPrm* karte = Karte(function))
        karte->GetParameterLen(ints, doubles);
    return 0;
}

int BildEntwicklungInterface1::SetFunktionsParameterFuerISO(int function, int staerke, int iso, const int* ints,
                                                            const double* doubles)
{
    int nr = -1;
    GetParameterNummerFuerISO(function, staerke, iso, nr);
    if (nr >= 0)
        SetFunktionsParameter(function, nr, ints, doubles);
    return 0;
}

int BildEntwicklungInterface1::GetFunktionsParameterFuerISO(int function, int staerke, int iso, int* ints,
                                                            double* doubles)
{
    int nr = -1;
    GetParameterNummerFuerISO(function, staerke, iso, nr);
    if (nr >= 0)
        GetFunktionsParameter(function, nr, ints, doubles);
    return 0;
}

int BildEntwicklungInterface1::GetParameterNummerFuerISO(int function, int staerke, int iso, int& nr)
{
    nr = -1;
    const ISOundEntwStaerkeToFktPrm* karte = Karte(function);
    if (karte == nullptr)
        return 0;
    int index = 0;
    karte->GetISOInd(iso, index);
    if (staerke < 0)
        staerke += karte->m_nStaerken;
    int gefunden = -1;
    if (karte->GetPrmNr(index, staerke, gefunden) == 0)
        nr = gefunden;
    return 0;
}

int BildEntwicklungInterface1::SetzeFunktionsStaerken()
{
    const auto block = m_Bloecke.m_FktStaerke;
    for (int i = 0; i < block[0]; ++i) {
        const int* eintrag = &block[static_cast<size_t>(1 + kSchrittInts * i)];
        ImportStaerkeZuordnung(eintrag[0], eintrag[1]);
        SetStaerkeUndSkip(eintrag[0], eintrag[2], eintrag[3]);
    }
    return 0;
}

int BildEntwicklungInterface1::SetStaerkeUndSkip(int function, int staerke, int skip)
{
    ISOundEntwStaerkeToFktPrm* karte = Karte(function);
    if (karte == nullptr)
        return 0;
    if (staerke < 0)
        staerke += karte->m_nStaerken;
    karte->SetStaerkeAktundSkip(staerke, skip);
    return 0;
}

int BildEntwicklungInterface1::GetZugeordneteParameterNummer(int function, int iso, int& nr)
{
    if (const ISOundEntwStaerkeToFktPrm* karte = Karte(function, true))
        karte->GetPrmNrMitSkip(iso, nr);
    return 0;
}

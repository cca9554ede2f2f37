// The function table's lookups and the exchange of the functions' parameter sets with the facades
// of every part and the attached list.
#include <algorithm>
#include <cstring>

#include "imaging/development/BildEntwicklungInterface1.h"
#include "imaging/development/SatzZugang.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"

using namespace gravimund::entwicklung;

namespace {

constexpr int kLetzteMitListe = 45;
constexpr int kSchnellVarianten = 21002;

bool HatPlatz(int function) { return function >= 0 && function < kFunktionsPlaetze; }

}  // namespace

SatzZugang BildEntwicklungInterface1::Satz(int function, int teil)
{
    SatzZugang zugang;
    const Funktion* eintrag = FunktionsEintrag(function);
    if (eintrag == nullptr)
        return zugang;
    zugang.eigner = eintrag->eigner;
    zugang.satz = eintrag->satz;
    zugang.algorithmen = TeilAlgorithmen(teil);
    zugang.interpolation = TeilInterpolation(teil);
    zugang.farbe = TeilFarbtransformation(teil);
    if (teil == 0) {
        zugang.piezo = m_pPiezoScan.get();
        zugang.eigen = this;
    }
    return zugang;
}

void BildEntwicklungInterface1::FunktionAlsGeladen(int function, int nr)
{
    if (!HatPlatz(function))
        return;
    if (function == 9)
        for (int abhaengig = 10; abhaengig <= 13; ++abhaengig)
            m_LetzteParameterNr[static_cast<size_t>(abhaengig)] = -1;
    m_LetzteParameterNr[static_cast<size_t>(function)] = nr;
    m_ParameterNeuLaden[static_cast<size_t>(function)] = 0;
    if (function == 29)
        m_bWeissTintGeladen = true;
    else if (function == 30)
        m_bWeissRGBGeladen = true;
}

int BildEntwicklungInterface1::ExportFunktionsParameter(int function, int nr)
{
    Satz(function, 0).Export(nr, m_pProzessPrmListe);
    return 0;
}

int BildEntwicklungInterface1::LadeFunktionsParameter(int function, int nr)
{
    FunktionAlsGeladen(function, nr);
    for (int teil = 0; teil < m_nTeile; ++teil)
        Satz(function, teil).Import(nr, m_pProzessPrmListe);
    return 0;
}

int BildEntwicklungInterface1::EntferneFunktionsParameter(int function, int nr)
{
    Satz(function, 0).Entferne(nr, m_pProzessPrmListe);
    return 0;
}

int BildEntwicklungInterface1::GetFunktionsParameterNummern(int function, int max, int& n, int* nrs)
{
    Satz(function, 0).Nummern(max, n, nrs, m_pProzessPrmListe);
    return 0;
}

int BildEntwicklungInterface1::GetAlgorithmusListe(int function, int, int& n, int* values)
{
    n = 0;
    if (values == nullptr)
        return 0;
    values[n++] = -1;
    const Funktion* eintrag = function <= kLetzteMitListe ? FunktionsEintrag(function) : nullptr;
    if (eintrag != nullptr)
        for (int algorithmus : eintrag->algorithmen)
            values[n++] = algorithmus;
    return 0;
}

int BildEntwicklungInterface1::GetAlgorithmusVorgaben(int function, int, int& n, int* values, int)
{
    n = 0;
    const Funktion* eintrag = FunktionsEintrag(function);
    if (eintrag == nullptr || values == nullptr)
        return 0;
    for (int vorgabe : eintrag->vorgaben)
        values[n++] = vorgabe;
    return 0;
}

int BildEntwicklungInterface1::GetFunktionsName(int function, char* name)
{
    if (name == nullptr)
        return 0;
    const Funktion* eintrag = FunktionsEintrag(function);
    std::strcpy(name, eintrag != nullptr ? eintrag->name
                      : function == -1   ? "IDBE_PROCESSING_FUNCTION"
                                         : "IDBE_NO_FUNKTION");
    return 0;
}

int BildEntwicklungInterface1::GetFunktionsNummer(int& function, const char* name)
{
    function = FunktionsNummer(name);
    return 0;
}

int BildEntwicklungInterface1::GetFunktionsArt(int function, int& kind)
{
    const Funktion* eintrag = FunktionsEintrag(function);
    kind = eintrag != nullptr ? eintrag->art : -1;
    return 0;
}

int BildEntwicklungInterface1::HatStaerkeZuordnung(int function, int& has)
{
    constexpr int kMitKarte[] = {5, 6, 7, 9, 10, 11, 14, 22, 43};
    has = std::find(std::begin(kMitKarte), std::end(kMitKarte), function) != std::end(kMitKarte) ? 1 : -1;
    return 0;
}

int BildEntwicklungInterface1::GetAlgorithmusBeschreibung(int function, int algorithm, int line, int& n, char* text)
{
    n = 0;
    if (m_pInterpolation == nullptr)
        return 0;
    if (function == 0)
        m_pInterpolation->GetInterpolationBeschreibung(algorithm, line, &n, text);
    else if (function == 36 || function == 37)
        m_pInterpolation->GetBMBildEntwicklungBeschreibung(kSchnellVarianten + algorithm, line, &n, text);
    return 0;
}

int BildEntwicklungInterface1::SetFunktionsParameterUngueltig(int function)
{
    if (HatPlatz(function))
        m_LetzteParameterNr[static_cast<size_t>(function)] = -1;
    return 0;
}

int BildEntwicklungInterface1::SetFunktionsParameter(int function, int nr, const int* ints, const double* doubles)
{
    FunktionAlsGeladen(function, nr);
    for (int teil = 0; teil < m_nTeile; ++teil)
        Satz(function, teil).Setze(ints, doubles);
    Satz(function, 0).Export(nr, m_pProzessPrmListe);
    return 0;
}

int BildEntwicklungInterface1::GetFunktionsParameter(int function, int nr, int* ints, double* doubles)
{
    LadeFunktionsParameter(function, nr);
    Satz(function, 0).Lese(ints, doubles);
    return 0;
}

int BildEntwicklungInterface1::GetFunktionsParameterLen(int function, int& ints, int& doubles)
{
    Satz(function, 0).Laenge(ints, doubles);
    return 0;
}

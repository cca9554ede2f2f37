/*
 * Forwards each operation on a parameter set to the one facade that the owner field selects, and
 * evens out how the facades differ in constness, in pointer or reference outputs and in the list
 * type they take. Every operation asks Vorhanden before its switch, so the facade pointer used
 * there is not null and the Keiner case is not reached. The owner, the set number and the matching
 * pointer must be filled in first. The struct stores no parameter values and does not delete the
 * facades, which must therefore outlive its use.
 */
#include "imaging/development/SatzZugang.h"

#include "imaging/algorithms/BildAlgorithmenInterface.h"
#include "imaging/base/ProzessPrmListe2.h"
#include "imaging/colour/ZaleqFarbtransformationsInterface.h"
#include "imaging/development/BildEntwicklungInterface.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"
#include "imaging/scan/ZaleqPiezoScanKalibrierungsInterface.h"

namespace gravimund::entwicklung {
namespace {

// The raw-processing and colour facades take the list implementation; every list the library
// makes is one.
ProzessPrmListe2* Impl(ProzessPrmListe* list) { return dynamic_cast<ProzessPrmListe2*>(list); }

}  // namespace

// Looks only at the pointer that belongs to the owner: with owner PiezoScan and only farbe set,
// the result is false.
bool SatzZugang::Vorhanden() const
{
    switch (eigner) {
    case Eigner::Algorithmen:
        return algorithmen != nullptr;
    case Eigner::Interpolation:
        return interpolation != nullptr;
    case Eigner::Farbtransformation:
        return farbe != nullptr;
    case Eigner::PiezoScan:
        return piezo != nullptr;
    case Eigner::Eigen:
        return eigen != nullptr;
    case Eigner::Keiner:
        break;
    }
    return false;
}

// The arrays are handed on without a length or a null check, so they must suit the selected set;
// Laenge gives the counts.
void SatzZugang::Setze(const int* ints, const double* doubles) const
{
    if (!Vorhanden())
        return;
    switch (eigner) {
    case Eigner::Algorithmen:
        algorithmen->SetParameter(satz, ints, doubles);
        break;
    case Eigner::Interpolation:
        // The casts only fit the const arrays to a signature with non-const pointers, as for the
        // piezo scan below.
        interpolation->SetParameter(satz, const_cast<int*>(ints), const_cast<double*>(doubles));
        break;
    case Eigner::Farbtransformation:
        farbe->SetParameter(satz, ints, doubles);
        break;
    case Eigner::PiezoScan:
        piezo->SetParameter(satz, const_cast<int*>(ints), const_cast<double*>(doubles));
        break;
    case Eigner::Eigen:
        eigen->SetParameter(satz, ints, doubles);
        break;
    case Eigner::Keiner:
        break;
    }
}

// Without a facade the buffers stay untouched, so a caller who needs defined values must fill them
// beforehand.
void SatzZugang::Lese(int* ints, double* doubles) const
{
    if (!Vorhanden())
        return;
    switch (eigner) {
    case Eigner::Algorithmen:
        algorithmen->GetParameter(satz, ints, doubles);
        break;
    case Eigner::Interpolation:
        interpolation->GetParameter(satz, ints, doubles);
        break;
    case Eigner::Farbtransformation:
        farbe->GetParameter(satz, ints, doubles);
        break;
    case Eigner::PiezoScan:
        piezo->GetParameter(satz, ints, doubles);
        break;
    case Eigner::Eigen:
        eigen->GetParameter(satz, ints, doubles);
        break;
    case Eigner::Keiner:
        break;
    }
}

void SatzZugang::Laenge(int& ints, int& doubles) const
{
    // Zeroed before the check, so that a missing facade reads as a set without values.
    ints = 0;
    doubles = 0;
    if (!Vorhanden())
        return;
    switch (eigner) {
    case Eigner::Algorithmen:
        algorithmen->GetParameterLen(satz, &ints, &doubles);
        break;
    case Eigner::Interpolation:
        interpolation->GetParameterLen(satz, &ints, &doubles);
        break;
    case Eigner::Farbtransformation:
        farbe->GetParameterLen(satz, ints, doubles);
        break;
    case Eigner::PiezoScan:
        piezo->GetParameterLen(satz, &ints, &doubles);
        break;
    case Eigner::Eigen:
        eigen->GetParameterLen(satz, ints, doubles);
        break;
    case Eigner::Keiner:
        break;
    }
}

// No buffer size is passed on, so the caller must provide enough room for whatever name the facade
// writes.
void SatzZugang::Name(char* name) const
{
    if (name == nullptr)
        return;
    // Comes before the facade check, so that a missing facade leaves an empty string and not the
    // old contents of the buffer.
    name[0] = '\0';
    if (!Vorhanden())
        return;
    switch (eigner) {
    case Eigner::Algorithmen:
        algorithmen->GetParameterName(satz, name);
        break;
    case Eigner::Interpolation:
        interpolation->GetParameterName(satz, name);
        break;
    case Eigner::Farbtransformation:
        farbe->GetParameterName(satz, name);
        break;
    case Eigner::PiezoScan:
        piezo->GetParameterName(satz, name);
        break;
    case Eigner::Eigen:
        eigen->GetParameterName(satz, name);
        break;
    case Eigner::Keiner:
        break;
    }
}

// satz selects the set within the facade, while nr is passed through unchanged as the number used
// with the list.
void SatzZugang::Export(int nr, ProzessPrmListe* list) const
{
    if (!Vorhanden() || list == nullptr)
        return;
    switch (eigner) {
    case Eigner::Algorithmen:
        algorithmen->ExportParameterSatz(satz, nr, list);
        break;
    case Eigner::Interpolation:
        // The interpolation and colour facades need the implementation class. If the cast gives
        // null, the export is skipped without a message; the other three owners take the list as
        // it is.
        if (ProzessPrmListe2* impl = Impl(list))
            interpolation->ExportParameterSatz(satz, nr, impl);
        break;
    case Eigner::Farbtransformation:
        if (ProzessPrmListe2* impl = Impl(list))
            farbe->ExportParameterSatz(satz, nr, impl);
        break;
    case Eigner::PiezoScan:
        piezo->ExportParameterSatz(satz, nr, list);
        break;
    case Eigner::Eigen:
        eigen->ExportParameterSatz(satz, nr, list);
        break;
    case Eigner::Keiner:
        break;
    }
}

// Nothing is returned, so the caller cannot tell a skipped import from one that was carried out.
void SatzZugang::Import(int nr, ProzessPrmListe* list) const
{
    if (!Vorhanden() || list == nullptr)
        return;
    switch (eigner) {
    case Eigner::Algorithmen:
        algorithmen->ImportParameterSatz(satz, nr, list);
        break;
    case Eigner::Interpolation:
        if (ProzessPrmListe2* impl = Impl(list))
            interpolation->ImportParameterSatz(satz, nr, impl);
        break;
    case Eigner::Farbtransformation:
        if (ProzessPrmListe2* impl = Impl(list))
            farbe->ImportParameterSatz(satz, nr, impl);
        break;
    case Eigner::PiezoScan:
        piezo->ImportParameterSatz(satz, nr, list);
        break;
    case Eigner::Eigen:
        eigen->ImportParameterSatz(satz, nr, list);
        break;
    case Eigner::Keiner:
        break;
    }
}

// Follows the same route as Import, including the list cast for the interpolation and colour
// facades.
void SatzZugang::Entferne(int nr, ProzessPrmListe* list) const
{
    if (!Vorhanden() || list == nullptr)
        return;
    switch (eigner) {
    case Eigner::Algorithmen:
        algorithmen->EntferneParameterSatz(satz, nr, list);
        break;
    case Eigner::Interpolation:
        if (ProzessPrmListe2* impl = Impl(list))
            interpolation->EntferneParameterSatz(satz, nr, impl);
        break;
    case Eigner::Farbtransformation:
        if (ProzessPrmListe2* impl = Impl(list))
            farbe->EntferneParameterSatz(satz, nr, impl);
        break;
    case Eigner::PiezoScan:
        piezo->EntferneParameterSatz(satz, nr, list);
        break;
    case Eigner::Eigen:
        eigen->EntferneParameterSatz(satz, nr, list);
        break;
    case Eigner::Keiner:
        break;
    }
}

void SatzZugang::Nummern(int max, int& n, int* nrs, ProzessPrmListe* list) const
{
    // Set before the first return, so n is 0 for a missing facade, list or array and also after a
    // failed list cast. A null nrs therefore cannot be used to ask for the count alone.
    n = 0;
    if (!Vorhanden() || list == nullptr || nrs == nullptr)
        return;
    switch (eigner) {
    case Eigner::Algorithmen:
        algorithmen->GetParameterSatzNummern(satz, max, &n, nrs, list);
        break;
    case Eigner::Interpolation:
        if (ProzessPrmListe2* impl = Impl(list))
            interpolation->GetParameterSatzNummern(satz, max, &n, nrs, impl);
        break;
    case Eigner::Farbtransformation:
        // This facade offers the numbers under another method name than the others do, but fills
        // the same n and nrs.
        if (ProzessPrmListe2* impl = Impl(list))
            farbe->GetParameterSatzSchluessel(satz, max, n, nrs, impl);
        break;
    case Eigner::PiezoScan:
        piezo->GetParameterSatzNummern(satz, max, &n, nrs, list);
        break;
    case Eigner::Eigen:
        eigen->GetParameterSatzNummern(satz, max, n, nrs, list);
        break;
    case Eigner::Keiner:
        break;
    }
}

}  // namespace gravimund::entwicklung

#pragma once
// Uniform access to one parameter set of the facade that owns it (image algorithms, raw
// processing, colour transform, piezo scan, or the development object's own block 4000), so that
// the development object can load, store and list any function's set the same way. Operations do
// nothing for owner Keiner or a missing facade; list operations do nothing without a list.
#include "imaging/development/EntwicklungsFunktionen.h"

class BildAlgorithmenInterface;
class BildEntwicklungInterface;
class ProzessPrmListe;
class ZaleqFarbtransformationsInterface;
class ZaleqInterpolationsInterface;
class ZaleqPiezoScanKalibrierungsInterface;

namespace gravimund::entwicklung {

struct SatzZugang {
    Eigner eigner = Eigner::Keiner;
    int satz = 0;
    BildAlgorithmenInterface* algorithmen = nullptr;
    ZaleqInterpolationsInterface* interpolation = nullptr;
    ZaleqFarbtransformationsInterface* farbe = nullptr;
    ZaleqPiezoScanKalibrierungsInterface* piezo = nullptr;
    BildEntwicklungInterface* eigen = nullptr;

    bool Vorhanden() const;
    void Setze(const int* ints, const double* doubles) const;
    void Lese(int* ints, double* doubles) const;
    void Laenge(int& ints, int& doubles) const;
    void Name(char* name) const;
    void Export(int nr, ProzessPrmListe* list) const;
    void Import(int nr, ProzessPrmListe* list) const;
    void Entferne(int nr, ProzessPrmListe* list) const;
    void Nummern(int max, int& n, int* nrs, ProzessPrmListe* list) const;
};

}  // namespace gravimund::entwicklung

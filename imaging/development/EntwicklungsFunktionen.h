#pragma once
// The table of the development object's 49 processing functions: name, kind, the parameter set
// and its owner, the strength map, algorithm numbers and presets.
#include <span>

namespace gravimund::entwicklung {

constexpr int kFunktionen = 49;
// The per-function arrays of the object have room for these ids.
constexpr int kFunktionsPlaetze = 80;
// Id of the dimension-check log records; not executable.
constexpr int kPruefFunktion = 41;

// Answers of GetFunktionsArt.
enum Art : int {
    kBayer = 0,
    kBayerNachRGB = 1,
    kRGB = 2,
    kScanZusammensetzen = 3,
    kScanAbschluss = 4,
    kScanNachRGB = 5,
    kSchnell16 = 6,
    kSchnell8 = 7,
    kPruefung = 8,
};

// Which object holds a function's parameter set.
enum class Eigner { Keiner, Algorithmen, Interpolation, Farbtransformation, PiezoScan, Eigen };

struct Funktion {
    const char* name;
    int art;
    Eigner eigner;
    int satz;
    std::span<const int> algorithmen;  // after the leading −1 of GetAlgorithmusListe
    std::span<const int> vorgaben;
};

// The entry of id 0..48, or null.
const Funktion* FunktionsEintrag(int id);
// The id whose name equals text, in the fixed search order; 41 is never found; −1 when none.
int FunktionsNummer(const char* text);

}  // namespace gravimund::entwicklung

/*
 * Checks a Bayer mosaic and its 8-bit output, turns the parameters into the integer inputs of
 * BEntwicklungsPass and lets that pass compute the image. The variants share one Entwicklung and
 * one GetBeschreibung; a number handed up the constructor chain into m_Variante selects the
 * algorithm, the matrix and the descriptive text. The parameters and the tone table must be set
 * before Entwicklung, which reads them anew on every call.
 */
#include "imaging/development/BMBildEntwicklungB.h"

#include <cstdint>
#include <cstdio>

#include "imaging/base/C3I1Matrix.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/base/PlaneAccess.h"
#include "imaging/development/BEntwicklungsPass.h"

using gravimund::development::Beschreibung;
using gravimund::development::kBeschreibungsZeile;

namespace {

using Zeile = char[kBeschreibungsZeile];

// count includes the class line in slot 0, which the table leaves empty and Describe fills in. It
// may not exceed the 11 slots.
struct Text {
    int count;
    Zeile lines[11];
};

// Describe appends the variant digit and the closing bracket, so variant 3 ends in "B003]".
constexpr const char* kKopf = "Basisklasse der BildEntwicklung [BMBildEntwicklungB00";

// Lines after the class line, per variant 0 … 9.
const Text kBeschreibungen[10] = {
    {2, {"", "Algorithmenbeschreibung nicht vorhanden beschrieben"}},
    {5,
     {"", "Bayerblock-Farbsetzung", "Farbtransformation (mit Weissabgleich)  + LUT",
      "RGB-Interpolation der Zwischenfarben (3 Pixel )", "Randspiegelung ( max. Rand = 3 )"}},
    {6,
     {"", "Bayerblock-Farbsetzung", "Weisgrenzentest fuer die Farbkanaele", "Farbtransformation (mit Weissabgleich)+ LUT",
      "RGB-Interpolation der Zwischenfarben (3 Pixel )", "Randspiegelung ( max. Rand = 3 )"}},
    {5,
     {"", "einfachste Bayerinterpolation fuer alle Pixel", "Weisgrenzentest fuer die Farbkanaele",
      "Farbtransformation (mit Weissabgleich)+ LUT", "Randspiegelung ( max. Rand = 3 )"}},
    {6,
     {"", "Bayerinterpolation fuer alle Pixel", "Gruen wird immer gemittelt", "Weisgrenzentest fuer die Farbkanaele",
      "Farbtransformation (mit Weissabgleich)+ LUT", "Randspiegelung ( max. Rand = 3 )"}},
    {8,
     {"", "Bayerinterpolation fuer alle Pixel", "Gruen wird immer gemittelt",
      "Gruen-Gruen-Differenzen werden berechnet (in der Zeile)", "Weissabgleich",
      "Gruen-Gruen-Differenzen werden fuer Kantenentsaettigung verwendet", "Farbtransformation + LUT",
      "Randspiegelung ( max. Rand = 4 )"}},
    {8,
     {"", "Bayerinterpolation fuer alle Pixel", "Gruen wird immer gemittelt",
      "Gruen-Gruen-Differenzen werden berechnet (in der Umgebung)", "Weissabgleich",
      "Gruen-Gruen-Differenzen werden fuer Kantenentsaettigung verwendet", "Farbtransformation + LUT",
      "Randspiegelung ( max. Rand = 4 )"}},
    {9,
     {"", "Bayerinterpolation fuer alle Pixel", "Gruen wird immer gemittelt",
      "Gruen-Gruen-Differenzen werden berechnet (in der Umgebung)",
      "Mittelung der Absolutwerte der Gruen-Gruen-Differenzen", "Weissabgleich",
      "Gruen-Gruen-Differenzen werden fuer Kantenentsaettigung verwendet", "Farbtransformation + LUT",
      "Randspiegelung ( max. Rand = 4 )"}},
    {11,
     {"", "Bayerinterpolation fuer alle Pixel", "Gruen wird immer gemittelt",
      "Gruen-Gruen-Differenzen werden berechnet (in der Umgebung)",
      "Mittelung der Absolutwerte der Gruen-Gruen-Differenzen", "Weissabgleich",
      "Farbe-Gruen-Differenzen werden berechnet", "Gruen-Gruen-Differenzen werden fuer Kantenentsaettigung verwendet",
      "wirkt auf Farbe-Gruen", "Farbtransformation + LUT", "Randspiegelung ( max. Rand = 4 )"}},
    {11,
     {"", "Bayerinterpolation fuer alle Pixel", "Gruen wird erweitert gemittelt",
      "Gruen-Gruen-Differenzen werden berechnet (in der Umgebung)",
      "Mittelung der Absolutwerte der Gruen-Gruen-Differenzen", "Weissabgleich",
      "Farbe-Gruen-Differenzen werden berechnet", "Gruen-Gruen-Differenzen werden fuer Kantenentsaettigung verwendet",
      "wirkt auf Farbe-Gruen", "Farbtransformation + LUT", "Randspiegelung ( max. Rand = 6 )"}},
};

// The class name of variant n and its lines.
int Describe(int variant, int capacity, int* length, char* text)
{
    // Works on a copy because the class line is written into slot 0 while the table stays
    // constant.
    Text t = kBeschreibungen[variant];
    std::snprintf(t.lines[0], kBeschreibungsZeile, "%s%d]", kKopf, variant);
    return Beschreibung(capacity, length, text, t.lines, t.count);
}

}  // namespace

int BMBildEntwicklungB000::GetBeschreibung(int capacity, int* length, char* text)
{
    return Describe(0, capacity, length, text);
}

BMBildEntwicklungB001::BMBildEntwicklungB001() : BMBildEntwicklungB001(1) {}

// The one place where the number is stored. It must lie in 0 … 9 to index kBeschreibungen and in 1
// … 9 for the pass.
BMBildEntwicklungB001::BMBildEntwicklungB001(int variant) : m_Variante(variant) {}

int BMBildEntwicklungB001::GetBeschreibung(int capacity, int* length, char* text)
{
    return Describe(m_Variante, capacity, length, text);
}

int BMBildEntwicklungB001::Entwicklung(CI2Matrix* mosaic, C3I1Matrix* output)
{
    m_ZeitTabelle.Reset();
    m_ZeitTabelle.AddEintrag(0, "Start");
    const gravimund::development::EntwicklungsParameter& p = m_Parameter;
    // HasSamples comes first so that a null mosaic is never dereferenced by the size tests. The
    // sizes must match because the pass learns only the mosaic's size and writes rows × cols × 3
    // bytes by it. A negative max would leave a table of max + 1 entries without a valid index.
    if (!gravimund::HasSamples(mosaic) || output == nullptr || output->data == nullptr ||
        output->rows != mosaic->rows || output->cols != mosaic->cols || mosaic->cols % 2 != 0 || m_pLut == nullptr ||
        p.max < 0)
        return 1;

    gravimund::development::BPassEingabe in;
    in.mosaic = mosaic->data;
    in.rows = mosaic->rows;
    in.cols = mosaic->cols;
    // The mask keeps the offset within the four positions of a 2 × 2 cell.
    in.offset = p.offset & 3;
    in.black = p.black;
    in.max = p.max;
    in.shift = p.Shift8();
    in.lut = m_pLut;
    // Variants 1 to 4 carry the white balance inside the matrix. From 5 on the pass balances
    // separately with the Q10 gains, so the matrix must come without them.
    const double* matrix = m_Variante <= 4 ? p.combined : p.colour;
    // Q10 means 1.0 becomes 1024; a coefficient of 0.3 gives 307.2 and is cut to 307.
    for (int i = 0; i < 9; ++i)
        in.matrix[i] = gravimund::development::Truncated(matrix[i] * 1024);
    // Levels and gains are filled in for every variant; the pass picks what its variant needs.
    in.levels = p.ClipLevels();
    p.GainsQ10(in.gains);
    // Only the pass knows the margins of each variant, so a mosaic that is too small is detected
    // here and not in the checks above.
    if (gravimund::development::BEntwicklungsPass(m_Variante, in, output->data) != 0)
        return 1;

    char name[32];
    // One digit makes 21 characters and the terminator, which fits the 32 bytes.
    std::snprintf(name, sizeof name, "BMBildEntwicklungB00%d", m_Variante);
    m_ZeitTabelle.AddEintrag(1, name);
    return 0;
}

BMBildEntwicklungB002::BMBildEntwicklungB002() : BMBildEntwicklungB001(2) {}
BMBildEntwicklungB002::BMBildEntwicklungB002(int variant) : BMBildEntwicklungB001(variant) {}
BMBildEntwicklungB003::BMBildEntwicklungB003() : BMBildEntwicklungB002(3) {}
BMBildEntwicklungB003::BMBildEntwicklungB003(int variant) : BMBildEntwicklungB002(variant) {}
BMBildEntwicklungB004::BMBildEntwicklungB004() : BMBildEntwicklungB003(4) {}
BMBildEntwicklungB004::BMBildEntwicklungB004(int variant) : BMBildEntwicklungB003(variant) {}
// B005 to B009 derive side by side from B004 and hand their number through its protected
// constructor. Nothing is overridden on the way, so a new variant needs a number, a text entry and
// a case in the pass.
BMBildEntwicklungB005::BMBildEntwicklungB005() : BMBildEntwicklungB004(5) {}
BMBildEntwicklungB006::BMBildEntwicklungB006() : BMBildEntwicklungB004(6) {}
BMBildEntwicklungB007::BMBildEntwicklungB007() : BMBildEntwicklungB004(7) {}
BMBildEntwicklungB008::BMBildEntwicklungB008() : BMBildEntwicklungB004(8) {}
BMBildEntwicklungB009::BMBildEntwicklungB009() : BMBildEntwicklungB004(9) {}

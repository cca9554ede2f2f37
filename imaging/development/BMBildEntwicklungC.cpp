/*
 * Develops a Bayer mosaic at full resolution by way of colour differences against an interpolated
 * green plane. Run balances a copy, builds green in GG, takes the differences into D, averages
 * them into RminusGG, BminusGG and the green deviation G_GM, and has the output stage recombine
 * these planes through the matrix and tone table. The variants share Run and the work planes in
 * m_Ebenen and differ in the Kette they pass. The output stage reads what the last run left in the
 * planes, so it depends on a preceding run.
 */
#include "imaging/development/BMBildEntwicklungC.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "imaging/algorithms/SchachbrettFilter000.h"
#include "imaging/algorithms/SchachbrettFilter002.h"
#include "imaging/algorithms/SchachbrettFilter003.h"
#include "imaging/algorithms/SchachbrettFilter004.h"
#include "imaging/base/BayerFarbhilfen.h"
#include "imaging/base/C3I1Matrix.h"
#include "imaging/base/PlaneAccess.h"

using gravimund::development::Beschreibung;
using gravimund::development::kBeschreibungsZeile;

namespace {

constexpr char kBasis[2][kBeschreibungsZeile] = {
    "Basisklasse der BildEntwicklung [BMBildEntwicklungC000]",
    "Algorithmenbeschreibung nicht vorhanden beschrieben",
};

// C001's lines after its class line; C002 to C007 each change some of their predecessor's.
constexpr char kC001[8][kBeschreibungsZeile] = {
    "BM               : memcpy",
    "BM               : Weissabgleich",
    "Gruen            : SchachbrettFilter000 = G+dG (=GG )",
    "BM   - GG        : SchachbrettDifferenz00 ",
    "Farbe   - Gruen  : SchachbrettFilter002 = F - GG ",
    "BMGruen - Gruen  : SchachbrettFilter002 = G - GG (normaler Mittelwert) ",
    "Farbe     1      : Farbdifferenz  + Gruen (- G_GM)",
    "Farbe     2      : Transformation + LUT ",
};

// One replaced description line. Changes accumulate: a variant takes its own and those of all
// lower numbers.
struct Aenderung {
    int variant;
    int line;  // 1-based, the class line being 1
    const char* text;
};

constexpr Aenderung kAenderungen[] = {
    {2, 7, "BMGruen - Gruen  : SchachbrettFilter00 = G - GG (normaler Mittelwert) "},
    {3, 4, "Gruen            : SchachbrettFilter003 = G+dG (=GG )"},
    {4, 6, "Farbe   - Gruen  : SchachbrettFilter004 = F - GG "},
    {4, 7, "BMGruen - Gruen  : SchachbrettFilter00 (Betrag dG) = G_GM "},
    {5, 6, "Farbe   - Gruen  : SchachbrettFilter02 + SchachbrettFilter00 = F - GG "},
    {6, 4, "Gruen            : SchachbrettFilter00 = G (einfache Mittelung)"},
    {7, 8, "Farbe     1      : Farbdifferenz  + Gruen (- G_GM, wenn groesser als Rausch-swl"},
};

// C008's text is complete in itself and takes none of the changes above.
constexpr char kC008[10][kBeschreibungsZeile] = {
    "BM               : memcpy",
    "BM               : Weissabgleich",
    "Gruen            : SchachbrettFilter003 = G+dG (=GG )",
    "BM   - GG        : SchachbrettDifferenz00 ",
    "BM   - GG        : SchachbrettFilter00 ",
    "BM   - GG        : SchachbrettDifferenz01 ",
    "BM   - GG        : SchachbrettPikfilter00 ",
    "Farbe   - Gruen  : SchachbrettFilter004 = F - GG ",
    "Farbe     1      : Farbdifferenz  + Gruen (- G_GM)",
    "Farbe     2      : Transformation + LUT ",
};

// The Q10 YCbCr rows.
constexpr int kY[3] = {306, 601, 116};
// Each chroma row sums to 1, so a grey pixel gives a sum of at most 255, which the shift turns
// into 0 and ChromaByte into the neutral 128.
constexpr int kCr[3] = {512, -429, -82};
constexpr int kCb[3] = {-173, -338, 512};

// Shifts a Q10 chroma sum to a byte centred on 128. The bounds are ±128 · 1024: a sum of -131072
// gives 0 and 131071 gives 127 + 128 = 255, so the cast never wraps.
uint8_t ChromaByte(int sum)
{
    if (sum < -131072)
        return 0;
    if (sum < 131072)
        return static_cast<uint8_t>((sum >> 10) + 128);
    return 255;
}

}  // namespace

int BMBildEntwicklungC000::GetBeschreibung(int capacity, int* length, char* text)
{
    return Beschreibung(capacity, length, text, kBasis, 2);
}

BMBildEntwicklungC001::BMBildEntwicklungC001() : BMBildEntwicklungC001(1) {}

// The number only selects the description; the processing chain is set in each class's
// Entwicklung, so the two must be changed together. The block copies fill consecutive rows of
// m_Zeilen from row 1, behind the class line.
BMBildEntwicklungC001::BMBildEntwicklungC001(int variant)
{
    std::snprintf(m_Zeilen[0], kBeschreibungsZeile, "Basisklasse der Farbinterpolation [BMBildEntwicklungC00%d]",
                  variant);
    if (variant == 8) {
        std::memcpy(m_Zeilen[1], kC008, sizeof kC008);
        m_Zeilenzahl = 11;
        return;
    }
    std::memcpy(m_Zeilen[1], kC001, sizeof kC001);
    m_Zeilenzahl = 9;
    for (const Aenderung& a : kAenderungen)
        if (a.variant <= variant)
            std::snprintf(m_Zeilen[a.line - 1], kBeschreibungsZeile, "%s", a.text);
}

// The work planes stay allocated after a run and are released here or at the start of the next
// allocation.
BMBildEntwicklungC001::~BMBildEntwicklungC001()
{
    for (CI2Matrix& plane : m_Ebenen)
        plane.Clear();
}

int BMBildEntwicklungC001::GetBeschreibung(int capacity, int* length, char* text)
{
    return Beschreibung(capacity, length, text, m_Zeilen, m_Zeilenzahl);
}

// Gives every work plane the mosaic's size and returns how many could not be created. A failure
// does not stop the loop, but Run gives up on any count other than 0.
int BMBildEntwicklungC001::ErzeugeArbeitsebenen(int rows, int cols)
{
    int failed = 0;
    for (CI2Matrix& plane : m_Ebenen) {
        plane.Clear();
        if (plane.Create(rows, cols) != 0) {
            ++failed;
            continue;
        }
        // Some steps leave sites of their output alone; no later step reads an undefined sample.
        std::memset(plane.data, 0, static_cast<size_t>(gravimund::SampleCount(rows, cols)) * sizeof(uint16_t));
    }
    return failed;
}

// The common output stage: recombines green and the two differences for each pixel and passes the
// finished bytes to write along with the pixel index. It returns 1 before the first write if the
// output does not match the GG plane or the table is missing.
template <class Write>
int BMBildEntwicklungC001::Ausgabe(C3I1Matrix* output, int threshold, Write write)
{
    const CI2Matrix& gg = m_Ebenen[GG];
    if (output == nullptr || output->data == nullptr || m_pLut == nullptr || m_Parameter.max < 0 ||
        !gravimund::HasSamples(&gg) || output->rows != gg.rows || output->cols != gg.cols)
        return 1;
    const int max = m_Parameter.max, k = m_Parameter.Shift8();
    int q[9];
    for (int i = 0; i < 9; ++i)
        q[i] = gravimund::development::Truncated(m_Parameter.colour[i] * 1024);
    const uint16_t *red = m_Ebenen[RminusGG].data, *blue = m_Ebenen[BminusGG].data, *deviation = m_Ebenen[G_GM].data;
    // Differences are stored with max as their zero. A deviation above the threshold pulls one
    // towards that zero, but not past it. With max 4095, a stored 4195 (+100) and a deviation of
    // 30 give 4165 (+70); a deviation of 150 gives 4095, and the colour equals green.
    const auto pulled = [&](int m, int o) {
        if (o <= threshold)
            return m;
        return m > max ? std::max(m - o, max) : std::min(m + o, max);
    };
    const int64_t count = gravimund::SampleCount(gg.rows, gg.cols);
    for (int64_t i = 0; i < count; ++i) {
        const int o = deviation[i], g = gg.data[i];
        // Subtracting max removes the zero point of the stored differences. Green goes in as
        // interpolated.
        const int64_t v[3] = {g + pulled(red[i], o) - max, g, g + pulled(blue[i], o) - max};
        uint8_t bytes[3];
        for (int c = 0; c < 3; ++c) {
            const int64_t sum = q[3 * c] * v[0] + q[3 * c + 1] * v[1] + q[3 * c + 2] * v[2];
            // Both limits are needed because the value indexes the table: negative sums go to
            // entry 0, large ones to entry max. The table must therefore have max + 1 entries.
            const int64_t value = sum < 0 ? 0 : std::min<int64_t>(sum >> 10, max);
            bytes[c] = static_cast<uint8_t>(m_pLut[value] >> k);
        }
        write(i, bytes);
    }
    return 0;
}

// The format the output already carries decides the layout: 11 selects two bytes per pixel with
// alternating chroma, anything else RGB. A null output takes the RGB path and is rejected there.
int BMBildEntwicklungC001::RGBEntwicklung(C3I1Matrix* output)
{
    if (output != nullptr && output->format == 11)
        return RGBEntwicklungYUV(output);
    return RGBEntwicklungRGB(output);
}

// The format is set only after success, so a rejected output keeps its marking.
int BMBildEntwicklungC001::RGBEntwicklungMitSchwelle(C3I1Matrix* output, int threshold)
{
    const int r = Ausgabe(output, threshold, [&](int64_t i, const uint8_t* bytes) {
        std::memcpy(output->data + 3 * i, bytes, 3);
    });
    if (r == 0)
        output->format = 0;
    return r;
}

int BMBildEntwicklungC001::RGBEntwicklungRGB(C3I1Matrix* output)
{
    // A deviation of 0 pulls nothing, so threshold 0 is the plain stage.
    return RGBEntwicklungMitSchwelle(output, 0);
}

// Writes a chroma byte and then luma for each pixel, so pixel 0 fills bytes 0 and 1 with Cr and Y,
// pixel 1 bytes 2 and 3 with Cb and Y. The chroma comes from the pixel's own colour, without
// averaging over the pair. Parity is that of the running index, so every row starts with Cr only
// if the column count is even.
int BMBildEntwicklungC001::RGBEntwicklungYUV(C3I1Matrix* output)
{
    const int r = Ausgabe(output, 0, [&](int64_t i, const uint8_t* b) {
        const int* chroma = i % 2 == 0 ? kCr : kCb;
        const int y = (kY[0] * b[0] + kY[1] * b[1] + kY[2] * b[2]) >> 10;
        output->data[2 * i] = ChromaByte(chroma[0] * b[0] + chroma[1] * b[1] + chroma[2] * b[2]);
        output->data[2 * i + 1] = static_cast<uint8_t>(std::clamp(y, 0, 255));
    });
    if (r == 0)
        output->format = 11;
    return r;
}

// Runs the whole chain. Returns 1 for unusable input and 2 when a work plane cannot be created, in
// both cases before the output is touched; otherwise 0.
int BMBildEntwicklungC001::Run(CI2Matrix* mosaic, C3I1Matrix* output, Kette chain)
{
    int step = 0;
    const auto log = [&](const char* name) { m_ZeitTabelle.AddEintrag(step++, name); };
    m_ZeitTabelle.Reset();
    log("Start");
    if (!gravimund::HasSamples(mosaic) || output == nullptr || output->data == nullptr ||
        output->rows != mosaic->rows || output->cols != mosaic->cols || m_pLut == nullptr || m_Parameter.max < 0)
        return 1;
    if (ErzeugeArbeitsebenen(mosaic->rows, mosaic->cols) != 0)
        return 2;
    log("Create");

    const gravimund::development::EntwicklungsParameter& p = m_Parameter;
    // Red and blue lie diagonally opposite in the 2 × 2 cell, so their positions add up to 3: red
    // at 1 means blue at 2.
    const int phase = p.GreenPhase(), red = p.offset, blue = 3 - p.offset;
    CI2Matrix* copy = &m_Ebenen[Kopie];
    CI2Matrix* gg = &m_Ebenen[GG];
    CI2Matrix* d = &m_Ebenen[D];
    CI2Matrix* rgg = &m_Ebenen[RminusGG];
    CI2Matrix* ggm = &m_Ebenen[G_GM];
    CI2Matrix* bgg = &m_Ebenen[BminusGG];
    // The balance below changes samples in place, so it works on the copy and the caller's mosaic
    // stays as it was.
    std::memcpy(copy->data, mosaic->data,
                static_cast<size_t>(gravimund::SampleCount(mosaic->rows, mosaic->cols)) * sizeof(uint16_t));
    log("Copy");
    BayerWeissAbgleich(copy, p.max, p.whites, p.offset, p.black);
    log("WeissAbgleich01");

    switch (chain.green) {
    case Gruen::Filter000: {
        SchachbrettFilter000 filter;
        filter.SetFilterKoeffizienten(0);
        filter.Filterung(phase, copy, gg);
        break;
    }
    case Gruen::Filter003: {
        SchachbrettFilter003 filter;
        filter.SetFilterKoeffizienten(0);
        filter.Filterung(phase, copy, gg);
        break;
    }
    case Gruen::Ebene:
        BayerGruenEbene(copy, gg, phase);
        break;
    }
    log("Gruenfilterung");

    // C008 keeps its raw differences in the red plane and shrinks them into D.
    CI2Matrix* differences = chain.differences == Differenzen::Invers ? rgg : d;
    BayerFarbDifferenz(copy, gg, differences, phase, p.max);
    log("BM-Gruen-Differenzen");
    SchachbrettFilter002 filter002;
    filter002.SetFilterKoeffizienten(1);
    SchachbrettFilter004 filter004;
    // Reads D and overwrites the red and blue planes, so D must be complete before the call. The
    // filter is taken by reference to the base type, which lets SchachbrettFilter004 pass through
    // without being sliced.
    const auto averagedColours = [&](SchachbrettFilter002& filter) {
        filter.Filterung(red, d, rgg);
        filter.Filterung(blue, d, bgg);
        log("RB-Gruen-Mittelungen");
    };
    switch (chain.differences) {
    case Differenzen::Filter002:
        averagedColours(filter002);
        filter002.Filterung(phase, d, ggm);
        log("G-Gruen-Mittelungen");
        break;
    case Differenzen::Filter002GruenEbene:
    case Differenzen::Filter004GruenEbene:
        averagedColours(chain.differences == Differenzen::Filter002GruenEbene ? filter002 : filter004);
        BayerGruenEbene(d, ggm, phase);
        log("G-Gruen-Mittelungen");
        break;
    case Differenzen::Gitter: {
        // The deviation has to be taken before the red step below alters D.
        BayerGruenEbene(d, ggm, phase);
        log("G-Gruen-Mittelungen");
        // The checkerboard phase of a colour's completed lattice.
        const int bluePhase = blue > 1 ? p.offset : blue;
        // For offsets 0, 1, 2 and 3 both expressions yield 0, 1, 1 and 0, because red and blue
        // sites lie on the same checkerboard.
        const int redPhase = p.offset < 2 ? p.offset : blue;
        // Filling the gaps changes its plane, and each colour needs the untouched differences.
        // Blue therefore works on a second set in copy, whose balanced samples are no longer
        // needed, and red then uses up D itself.
        std::memcpy(copy->data, d->data,
                    static_cast<size_t>(gravimund::SampleCount(d->rows, d->cols)) * sizeof(uint16_t));
        BayerGruenLueckenFuellen(copy, blue);
        BayerGruenEbene(copy, bgg, bluePhase);
        log("B-Gruen-Mittelungen");
        BayerGruenLueckenFuellen(d, red);
        BayerGruenEbene(d, rgg, redPhase);
        log("R-Gruen-Mittelungen");
        break;
    }
    case Differenzen::Invers:
        // The red plane holds the raw differences at this point. Both the deviation and D must be
        // derived from it before averagedColours overwrites it with the red result.
        BayerGruenEbene(rgg, ggm, phase);
        log("G-Gruen-Mittelungen");
        BayerFarbDifferenzInvers(rgg, ggm, d, phase, p.max);
        log("BM-Gruen-Differenzen1");
        // 1 - phase addresses the checkerboard opposite to green, that is the red and blue sites.
        // With max 4095 the limit passed is 1023.
        BayerPikFilter(d, 1 - phase, p.max / 4);
        log("BM-Gruen-SchachbrettPikfilter00");
        averagedColours(filter004);
        break;
    }

    // The threshold is a fraction of max by a power of two: 4095 shifted by 5 gives 127, so a
    // deviation of 127 changes nothing while 128 pulls by its full amount. The result needs no
    // check, as the conditions of the output stage were met at the start of Run.
    if (chain.threshold)
        RGBEntwicklungMitSchwelle(output, p.max >> m_Rauschschwelle);
    else
        RGBEntwicklung(output);
    log("RGBEntwicklung");
    return 0;
}

int BMBildEntwicklungC001::Entwicklung(CI2Matrix* mosaic, C3I1Matrix* output)
{
    return Run(mosaic, output, {Gruen::Filter000, Differenzen::Filter002, false});
}

// From here on each variant supplies its description number and its own chain.
BMBildEntwicklungC002::BMBildEntwicklungC002() : BMBildEntwicklungC001(2) {}
int BMBildEntwicklungC002::Entwicklung(CI2Matrix* mosaic, C3I1Matrix* output)
{
    return Run(mosaic, output, {Gruen::Filter000, Differenzen::Filter002GruenEbene, false});
}

BMBildEntwicklungC003::BMBildEntwicklungC003() : BMBildEntwicklungC001(3) {}
int BMBildEntwicklungC003::Entwicklung(CI2Matrix* mosaic, C3I1Matrix* output)
{
    return Run(mosaic, output, {Gruen::Filter003, Differenzen::Filter002GruenEbene, false});
}

BMBildEntwicklungC004::BMBildEntwicklungC004() : BMBildEntwicklungC001(4) {}
int BMBildEntwicklungC004::Entwicklung(CI2Matrix* mosaic, C3I1Matrix* output)
{
    return Run(mosaic, output, {Gruen::Filter003, Differenzen::Filter004GruenEbene, false});
}

BMBildEntwicklungC005::BMBildEntwicklungC005() : BMBildEntwicklungC001(5) {}
int BMBildEntwicklungC005::Entwicklung(CI2Matrix* mosaic, C3I1Matrix* output)
{
    return Run(mosaic, output, {Gruen::Filter003, Differenzen::Gitter, false});
}

// Differs from C005 only in taking green by plain averaging instead of SchachbrettFilter003.
BMBildEntwicklungC006::BMBildEntwicklungC006() : BMBildEntwicklungC001(6) {}
int BMBildEntwicklungC006::Entwicklung(CI2Matrix* mosaic, C3I1Matrix* output)
{
    return Run(mosaic, output, {Gruen::Ebene, Differenzen::Gitter, false});
}

// C006's chain with the noise threshold switched on, so small green deviations leave the colours
// alone.
BMBildEntwicklungC007::BMBildEntwicklungC007() : BMBildEntwicklungC001(7) {}
int BMBildEntwicklungC007::Entwicklung(CI2Matrix* mosaic, C3I1Matrix* output)
{
    return Run(mosaic, output, {Gruen::Ebene, Differenzen::Gitter, true});
}

// The one variant that shrinks the differences and filters their peaks before averaging the
// colours.
BMBildEntwicklungC008::BMBildEntwicklungC008() : BMBildEntwicklungC001(8) {}
int BMBildEntwicklungC008::Entwicklung(CI2Matrix* mosaic, C3I1Matrix* output)
{
    return Run(mosaic, output, {Gruen::Filter003, Differenzen::Invers, false});
}

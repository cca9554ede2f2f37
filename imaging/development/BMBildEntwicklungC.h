#pragma once
// Developments of a 16-bit Bayer mosaic into 8-bit output of the same size through six full-size
// work planes: a white-balanced copy of the mosaic, a green plane GG, the mosaic-minus-green
// differences D (offset by max at the colour sites, absolute at the green sites), the
// interpolated red and blue differences and the interpolated green deviation G_GM. The output
// stage pulls each colour difference towards "no colour" by G_GM, applies the colour matrix in
// Q10 and the tone table, and writes interleaved RGB or YCbCr 4:2:2 (chroma byte, then Y; the
// chroma alternates Cr, Cb over the pixels in memory order), chosen by the output's format word.
// The variants differ in how GG and the interpolated differences are formed.
//
// Entwicklung returns 1 without writing when the output's size differs from the mosaic's or the
// tone table is missing, 2 (with only "Start" logged) when a work plane cannot be made, else 0.
#include <array>
#include <cstdint>

#include "gravimund_export.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/development/EntwicklungsVariante.h"

class C3I1Matrix;

class GRAVIMUND_API BMBildEntwicklungC000 : public gravimund::development::EntwicklungsVariante<C3I1Matrix> {
public:
    int GetBeschreibung(int capacity, int* length, char* text) override;
};

class GRAVIMUND_API BMBildEntwicklungC001 : public gravimund::development::MitTonTabelle<BMBildEntwicklungC000> {
public:
    BMBildEntwicklungC001();
    ~BMBildEntwicklungC001() override;

    int Entwicklung(CI2Matrix* mosaic, C3I1Matrix* output) override;
    int GetBeschreibung(int capacity, int* length, char* text) override;

    // (Re)creates the six work planes at that size; returns how many could not be made.
    virtual int ErzeugeArbeitsebenen(int rows, int cols);
    // The output stage by the output's format word: 11 YCbCr 4:2:2, anything else RGB. The output
    // stages return 1 without writing when the output differs in size from the work planes or the
    // tone table is missing, else 0.
    virtual int RGBEntwicklung(C3I1Matrix* output);
    // RGB, pulling the differences only where G_GM exceeds the threshold.
    virtual int RGBEntwicklungMitSchwelle(C3I1Matrix* output, int threshold);
    // Sets the format word to 0.
    virtual int RGBEntwicklungRGB(C3I1Matrix* output);
    // Sets the format word to 11.
    virtual int RGBEntwicklungYUV(C3I1Matrix* output);

    enum Ebene { Kopie, GG, D, RminusGG, G_GM, BminusGG };
    // A work plane: what a run left there, or what the output stages read when called alone.
    CI2Matrix& Arbeitsebene(Ebene plane) { return m_Ebenen[plane]; }

protected:
    // Where GG comes from, and how the interpolated differences are formed.
    enum class Gruen { Filter000, Filter003, Ebene };
    enum class Differenzen { Filter002, Filter002GruenEbene, Filter004GruenEbene, Gitter, Invers };
    struct Kette {
        Gruen green;
        Differenzen differences;
        bool threshold;  // the output stage with the noise threshold
    };

    explicit BMBildEntwicklungC001(int variant);
    int Run(CI2Matrix* mosaic, C3I1Matrix* output, Kette chain);

    std::array<CI2Matrix, 6> m_Ebenen;
    int m_Rauschschwelle = 16;  // right shift of max that gives the noise threshold

private:
    // Every output stage: steps 1 to 3 of the desaturation and the Q10 matrix, per pixel in memory
    // order, handing the three bytes to write(pixel index, r, g, b).
    template <class Write>
    int Ausgabe(C3I1Matrix* output, int threshold, Write write);

    char m_Zeilen[11][gravimund::development::kBeschreibungsZeile] = {};
    int m_Zeilenzahl = 0;
};

// G_GM from the green plane of D.
class GRAVIMUND_API BMBildEntwicklungC002 : public BMBildEntwicklungC001 {
public:
    BMBildEntwicklungC002();
    int Entwicklung(CI2Matrix* mosaic, C3I1Matrix* output) override;
};

// As C002 with the grouped green filter.
class GRAVIMUND_API BMBildEntwicklungC003 : public BMBildEntwicklungC001 {
public:
    BMBildEntwicklungC003();
    int Entwicklung(CI2Matrix* mosaic, C3I1Matrix* output) override;
};

// As C003 with the fixed-sum averaging of the colour differences.
class GRAVIMUND_API BMBildEntwicklungC004 : public BMBildEntwicklungC001 {
public:
    BMBildEntwicklungC004();
    int Entwicklung(CI2Matrix* mosaic, C3I1Matrix* output) override;
};

// The colour differences completed into checkerboards and smoothed as green planes.
class GRAVIMUND_API BMBildEntwicklungC005 : public BMBildEntwicklungC001 {
public:
    BMBildEntwicklungC005();
    int Entwicklung(CI2Matrix* mosaic, C3I1Matrix* output) override;
};

// As C005 with GG the plain green plane of the balanced mosaic.
class GRAVIMUND_API BMBildEntwicklungC006 : public BMBildEntwicklungC001 {
public:
    BMBildEntwicklungC006();
    int Entwicklung(CI2Matrix* mosaic, C3I1Matrix* output) override;
};

// As C006, pulling the differences only above the noise threshold max >> 16.
class GRAVIMUND_API BMBildEntwicklungC007 : public BMBildEntwicklungC001 {
public:
    BMBildEntwicklungC007();
    int Entwicklung(CI2Matrix* mosaic, C3I1Matrix* output) override;
};

// Differences shrunk by their green deviation and cleared of isolated peaks before averaging.
class GRAVIMUND_API BMBildEntwicklungC008 : public BMBildEntwicklungC001 {
public:
    BMBildEntwicklungC008();
    int Entwicklung(CI2Matrix* mosaic, C3I1Matrix* output) override;
};

#pragma once
// Developments of a 16-bit Bayer mosaic straight into interleaved 8-bit RGB of the same size, in
// one pass that estimates the colours, balances them, applies the colour matrix in Q10, the tone
// table and the shift to 8 bits. B001 and B002 develop one colour per 2 × 2 cell and interpolate
// between the cells; B003 and B004 interpolate every pixel bilinearly; B005 to B009 also pull the
// chroma towards green where the green samples disagree (edges). Pixels outside a variant's
// computed range are mirrored copies of the computed ones.
//
// Entwicklung returns 1 without writing for an output of another size, an odd column count, a
// mosaic too small for the variant's margins, or a missing tone table; the step table then holds
// only "Start". Otherwise 0, with "Start" and the class name logged.
#include <cstdint>

#include "gravimund_export.h"
#include "imaging/development/EntwicklungsVariante.h"

class C3I1Matrix;
class CI2Matrix;

class GRAVIMUND_API BMBildEntwicklungB000 : public gravimund::development::EntwicklungsVariante<C3I1Matrix> {
public:
    int GetBeschreibung(int capacity, int* length, char* text) override;
};

class GRAVIMUND_API BMBildEntwicklungB001 : public gravimund::development::MitTonTabelle<BMBildEntwicklungB000> {
public:
    BMBildEntwicklungB001();

    int Entwicklung(CI2Matrix* mosaic, C3I1Matrix* output) override;
    int GetBeschreibung(int capacity, int* length, char* text) override;

protected:
    explicit BMBildEntwicklungB001(int variant);

private:
    int m_Variante;
};

// Cell colours clipped at the white levels before the matrix.
class GRAVIMUND_API BMBildEntwicklungB002 : public BMBildEntwicklungB001 {
public:
    BMBildEntwicklungB002();

protected:
    explicit BMBildEntwicklungB002(int variant);
};

class GRAVIMUND_API BMBildEntwicklungB003 : public BMBildEntwicklungB002 {
public:
    BMBildEntwicklungB003();

protected:
    explicit BMBildEntwicklungB003(int variant);
};

class GRAVIMUND_API BMBildEntwicklungB004 : public BMBildEntwicklungB003 {
public:
    BMBildEntwicklungB004();

protected:
    explicit BMBildEntwicklungB004(int variant);
};

class GRAVIMUND_API BMBildEntwicklungB005 : public BMBildEntwicklungB004 {
public:
    BMBildEntwicklungB005();
};

class GRAVIMUND_API BMBildEntwicklungB006 : public BMBildEntwicklungB004 {
public:
    BMBildEntwicklungB006();
};

class GRAVIMUND_API BMBildEntwicklungB007 : public BMBildEntwicklungB004 {
public:
    BMBildEntwicklungB007();
};

class GRAVIMUND_API BMBildEntwicklungB008 : public BMBildEntwicklungB004 {
public:
    BMBildEntwicklungB008();
};

class GRAVIMUND_API BMBildEntwicklungB009 : public BMBildEntwicklungB004 {
public:
    BMBildEntwicklungB009();
};

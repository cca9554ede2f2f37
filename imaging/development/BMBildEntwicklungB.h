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
#include "imaging/base/CTimeTable.h"
#include "imaging/development/EntwicklungsParameter.h"

class C3I1Matrix;
class CI2Matrix;

class GRAVIMUND_API BMBildEntwicklungB000 {
public:
    BMBildEntwicklungB000();
    BMBildEntwicklungB000(const BMBildEntwicklungB000&) = delete;
    BMBildEntwicklungB000& operator=(const BMBildEntwicklungB000&) = delete;
    virtual ~BMBildEntwicklungB000();

    virtual int Entwicklung(CI2Matrix* mosaic, C3I1Matrix* output) = 0;
    // Only the tone table (the record's third slot) is taken and given back.
    virtual int SetDaten(intptr_t* record) = 0;
    virtual int SetParameterDaten(int* ints, double* doubles) = 0;
    virtual int GetDaten(intptr_t* record) = 0;
    virtual int GetParameterDaten(int* ints, double* doubles) = 0;
    virtual int GetParameterLen(int* ints, int* doubles) = 0;
    virtual CTimeTable* GetZeitTabelle();
    virtual int GetBeschreibung(int capacity, int* length, char* text);

protected:
    CTimeTable m_ZeitTabelle;
};

class GRAVIMUND_API BMBildEntwicklungB001 : public BMBildEntwicklungB000 {
public:
    BMBildEntwicklungB001();

    int Entwicklung(CI2Matrix* mosaic, C3I1Matrix* output) override;
    int SetDaten(intptr_t* record) override;
    int SetParameterDaten(int* ints, double* doubles) override;
    int GetDaten(intptr_t* record) override;
    int GetParameterDaten(int* ints, double* doubles) override;
    int GetParameterLen(int* ints, int* doubles) override;
    int GetBeschreibung(int capacity, int* length, char* text) override;

protected:
    explicit BMBildEntwicklungB001(int variant);

    gravimund::development::EntwicklungsParameter m_Parameter;
    const uint16_t* m_pLut = nullptr;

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

#pragma once
// The half-resolution developments of a 16-bit Bayer mosaic: one RGB value per 2 × 2 cell into
// the half-size planes, the colour matrix (with the white-balance gains, or clip levels) and an
// optional tone table applied there by the integer kernels, then a bilinear 2× enlargement into
// three 16-bit planes or one interleaved 8-bit image. Every step is logged in the step table;
// the steps' own results are not examined, so a buffer of the wrong size leaves that step's
// output as it was and the run still returns 0. The variants differ only in their chain of steps.
#include <cstdint>

#include "gravimund_export.h"
#include "imaging/development/EntwicklungsVariante.h"

class C3I1Matrix;
class C3I2Matrizen;
class CI2Matrix;

class GRAVIMUND_API BMBildEntwicklungA000 : public gravimund::development::EntwicklungsVariante<C3I2Matrizen> {
public:
    int GetBeschreibung(int capacity, int* length, char* text) override;
};

class GRAVIMUND_API BMBildEntwicklungA001 : public gravimund::development::MitParametern<BMBildEntwicklungA000> {
public:
    BMBildEntwicklungA001();

    // Into three 16-bit planes of twice the half-size planes' size. 0 (A007: 2 when its copy
    // of the mosaic cannot be made).
    int Entwicklung(CI2Matrix* mosaic, C3I2Matrizen* output) override;
    int SetDaten(intptr_t* record) override;
    int GetDaten(intptr_t* record) override;
    // Into interleaved 8-bit RGB, every value shifted right until max + 1 fits 256.
    virtual int EntwicklungRGB8(CI2Matrix* mosaic, C3I1Matrix* output);

protected:
    // How a variant's chain differs from A001's.
    enum class Halb { Plain, Corrected, Shrunk };
    enum class Transform { IntThenLut, IntLut, ClippedLut };
    struct Kette {
        bool whiteOnMosaic = false;  // balance a private copy of the mosaic, use the colour matrix as set
        bool greenPlane = true;
        Halb half = Halb::Corrected;
        Transform transform = Transform::IntThenLut;
        bool diagonalPairs = false;  // 16-bit doubling with the sample and its lower-right neighbour
    };

    explicit BMBildEntwicklungA001(Kette chain);

    CI2Matrix* m_pGruen = nullptr;
    C3I2Matrizen* m_pHalb = nullptr;
    const uint16_t* m_pLut = nullptr;
    intptr_t m_Reserve = 0;

private:
    int Run(CI2Matrix* mosaic, C3I2Matrizen* output16, C3I1Matrix* output8);

    Kette m_Kette;
};

class GRAVIMUND_API BMBildEntwicklungA002 : public BMBildEntwicklungA001 {
public:
    BMBildEntwicklungA002();
};

class GRAVIMUND_API BMBildEntwicklungA003 : public BMBildEntwicklungA001 {
public:
    BMBildEntwicklungA003();
};

// Clip levels trunc(w_c · max / wmax) in the transform, and the diagonal-pair doubling.
class GRAVIMUND_API BMBildEntwicklungA004 : public BMBildEntwicklungA001 {
public:
    BMBildEntwicklungA004();

protected:
    explicit BMBildEntwicklungA004(Kette chain);
};

class GRAVIMUND_API BMBildEntwicklungA005 : public BMBildEntwicklungA001 {
public:
    BMBildEntwicklungA005();
};

class GRAVIMUND_API BMBildEntwicklungA006 : public BMBildEntwicklungA004 {
public:
    BMBildEntwicklungA006();
};

class GRAVIMUND_API BMBildEntwicklungA007 : public BMBildEntwicklungA004 {
public:
    BMBildEntwicklungA007();
};

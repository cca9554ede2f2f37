#pragma once
// Removes the geometric distortion of a camera lens (radial and tangential model, one camera
// matrix for the distorted and the corrected image) from three 16-bit planes. InitKorrektur
// builds, once per parameter change, a map that tells for each output pixel the source column
// and row in the input, with fractions in 1/512 pixel; the corrections read it.
#include "gravimund_export.h"
#include "imaging/base/CI2Matrix.h"

class C3I2Matrizen;

class GRAVIMUND_API CKameraVerzeichnungskorrektur000 {
public:
    CKameraVerzeichnungskorrektur000() = default;
    CKameraVerzeichnungskorrektur000(const CKameraVerzeichnungskorrektur000&) = delete;
    CKameraVerzeichnungskorrektur000& operator=(const CKameraVerzeichnungskorrektur000&) = delete;
    virtual ~CKameraVerzeichnungskorrektur000();

    // camera: fx, s, cx, 0, fy, cy, 0, 0, 1 row by row. model 1 takes five coefficients (k1, k2,
    // k3, p1, p2), any other model four (k1, k2, p1, p2). Clears the map. 0; -1 for a missing array.
    int SetParameter(const double cameraMatrix[9], int modelNumber, const double* values, int columns, int rows);
    // Builds the maps for the stored size. 0; when a map cannot be allocated the map stays
    // unusable and the corrections refuse to run.
    int InitKorrektur();
    // Nearest pixel: each output pixel takes the input pixel at the truncated source position.
    // -1, nothing written, unless input and output have the map's size and the map is built.
    int Korrektur(const C3I2Matrizen* input, C3I2Matrizen* output);
    // Each output pixel is the mean of a column and a row interpolation between the source pixel
    // and its neighbour on the side of the fraction. The same check as Korrektur.
    int KorrekturMatrizen(const C3I2Matrizen* input, C3I2Matrizen* output);

    double camera[9] = {};
    int model = 0;
    double coefficients[10] = {};
    int width = 0;
    int height = 0;
    bool mapReady = false;
    CI2Matrix xMap;
    CI2Matrix yMap;
    CI2Matrix xFraction;
    CI2Matrix yFraction;

private:
    bool Usable(const C3I2Matrizen* input, const C3I2Matrizen* output) const;
    void FreeMaps();
};

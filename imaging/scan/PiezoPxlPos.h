#pragma once
// A piezo drive position paired with the pixel position that the exposure taken there reached
// (relative to the scan's first exposure). Arrays of it carry a scan's positions, row by row.
#include "gravimund_export.h"

class GRAVIMUND_API PiezoPxlPos {
public:
    PiezoPxlPos() = default;
    PiezoPxlPos(double piezoX, double piezoY, double pixelX, double pixelY);

    // Sets the four fields in their order. Returns 0.
    int Init(double piezoX, double piezoY, double pixelX, double pixelY);
    // Every field becomes a's minus b's. Returns 0.
    int InitDifferenz(const PiezoPxlPos* a, const PiezoPxlPos* b);
    // Subtracts like InitDifferenz, not adds: the calibration models were built on that result.
    int InitSumme(const PiezoPxlPos* a, const PiezoPxlPos* b);
    // Scales the piezo position so that a measured shift (mx, my) would become this record's
    // pixel position, for a drive proportional to the shift. Returns 0.
    int UpdatePiezoPos(double mx, double my);

    double piezoX = 0.0;
    double piezoY = 0.0;
    double pixelX = 0.0;
    double pixelY = 0.0;
};

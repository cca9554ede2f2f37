#pragma once
// The correction models of a piezo scan: from the pixel positions that the exposures really
// reached (measured) they compute piezo positions that move each exposure to its target pixel
// position, written into the target records. 000 corrects each exposure by the pixel and piezo
// steps towards two grid neighbours; the variants 001-003 override PiezoPosUpdate only.
// Nothing in the system copies these objects.
#include "gravimund_export.h"

class PiezoPxlPos;

class GRAVIMUND_API PixelPosKalibrierung000 {
public:
    PixelPosKalibrierung000(double xMin = 0.0, double xMax = 255.0, double yMin = 0.0, double yMax = 255.0);
    PixelPosKalibrierung000(const PixelPosKalibrierung000&) = default;
    PixelPosKalibrierung000& operator=(const PixelPosKalibrierung000&) = default;
    virtual ~PixelPosKalibrierung000();

    // Computes the target piezo positions of an nx × ny grid (row by row). 0, or 1 when the
    // layout is refused (then target is left as it was).
    virtual int PiezoPosUpdate(int nx, int ny, PiezoPxlPos* measured, PiezoPxlPos* target);
    // Three-point correction of one exposure: its remaining pixel error, expressed in the pixel
    // steps towards the two neighbours, moves the piezo by the same combination of their piezo
    // steps, scaled by the damping. No correction where those steps are parallel. Returns 0.
    virtual int UpdatePiezoPos(int index, int neighbour1, int neighbour2);
    // Every target piezo position becomes a whole number within its limits; a NaN takes the
    // lower limit. Returns 0.
    virtual int GrenzPruefung();

    int nx = 0;
    int ny = 0;
    PiezoPxlPos* measured = nullptr;
    PiezoPxlPos* target = nullptr;
    double xMin;
    double xMax;
    double yMin;
    double yMax;
    int damping = 100;

protected:
    // Stores the grid; false for a grid without exposures or missing arrays.
    bool Borrow(int nx, int ny, PiezoPxlPos* measured, PiezoPxlPos* target);
    // True when the first row's targets span more in y than in x (002 and 003 need rows
    // along x).
    bool FirstRowAlongY() const;
};

// a / b; a zero step b clears ok, so that the exposure it serves keeps its measured position.
double StepQuotient(double a, double b, bool& ok);

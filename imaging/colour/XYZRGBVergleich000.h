#pragma once
// Colour comparison charts in three 16-bit planes: one cell per chart patch in the chart's grid
// (patch k in column k / rows, row k mod rows), each with two bands. The upper band shows the
// first colour (the reference) with a square of the second, the lower band the second colour
// (the corrected camera value) with a square of the first. Values are truncated and limited to
// 0 … 16383 unless said otherwise. A vector shorter than the grid gives its first element for
// the missing patches. Where an error vector is given it gets one Lab difference (reference
// minus corrected) per cell.
//
// The charts answer 1, or −1 and paint nothing without planes or without a positive row and
// column count (the layout divides by both).
#include "gravimund_export.h"

class CBereich;
class CI2Matrix;
class CIE_LabVektor;
class CIE_XYZ;
class DMatrix;
class FarbTripelVektor;
class RGBErweiterung001;
class RGBErweiterungVektor;
class RGBrgbErweiterung000;
class ZaleqFarbtransformationsInterface1;

class GRAVIMUND_API RGBIntTripel {
public:
    RGBIntTripel() = default;
    RGBIntTripel(int r, int g, int b);
    RGBIntTripel(const RGBIntTripel&) = default;
    RGBIntTripel& operator=(const RGBIntTripel&) = default;
    virtual ~RGBIntTripel();

    // Returns 1.
    int Set(int r, int g, int b);

    int R = 0;
    int G = 0;
    int B = 0;
};

// Fills the inclusive rectangle of r, cut to the plane, with value. Returns 1.
GRAVIMUND_API int SetRectInI2MatrixAufWert(CBereich* r, CI2Matrix* plane, int value);

class GRAVIMUND_API XYZRGBVergleich000 {
public:
    XYZRGBVergleich000();
    XYZRGBVergleich000(int rows, int columns);
    XYZRGBVergleich000(const XYZRGBVergleich000&) = default;
    XYZRGBVergleich000& operator=(const XYZRGBVergleich000&) = default;
    virtual ~XYZRGBVergleich000();

    // Binds the planes (not owned); the image size is r's. Returns 1.
    int Init(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b);
    // Paints one cell. Returns 1.
    int FarbfeldMalen(int row, int column, RGBIntTripel* first, RGBIntTripel* second);

    // v[k] in both bands.
    int FarbvergleichsTafel(FarbTripelVektor* v);
    // P T[k] against (P M) E[k].
    int FarbvergleichsTafel(FarbTripelVektor* T, RGBErweiterungVektor* E, DMatrix* M, DMatrix* P);
    // The same, with Lab(T[k]) − Lab(M E[k]) relative to w.
    int FarbvergleichsTafel(FarbTripelVektor* T, RGBErweiterungVektor* E, DMatrix* M, DMatrix* P, CIE_XYZ* w,
                            CIE_LabVektor* e);
    // P T[k] against P · (M through the rule on S[k]); Lab(T[k]) − Lab(M S[k]) relative to w.
    int FarbvergleichsTafel(FarbTripelVektor* T, FarbTripelVektor* S, RGBErweiterung001* rule, DMatrix* M, DMatrix* P,
                            CIE_XYZ* w, CIE_LabVektor* e);
    // (P A) T[k] against P · M S[k]; Lab(A T[k]) − Lab(M S[k]) relative to M S[i].
    int FarbvergleichsTafel(FarbTripelVektor* T, FarbTripelVektor* S, RGBErweiterung001* rule, DMatrix* M, DMatrix* P,
                            DMatrix* A, int i, CIE_LabVektor* e);
    // As the previous, relative to A T[i].
    int FarbvergleichsTafelXYZ(FarbTripelVektor* T, FarbTripelVektor* S, RGBErweiterung001* rule, DMatrix* M,
                               DMatrix* P, DMatrix* A, int i, CIE_LabVektor* e);
    // (P D) T[k] with D = diag(u / T[i]), u = P⁻¹ S[i], against S[k] itself (limited to
    // 0 … 65535 only); Lab(D T[k]) − Lab(P⁻¹ S[k]) relative to u.
    int FarbvergleichsTafelB(FarbTripelVektor* T, FarbTripelVektor* S, DMatrix* P, int i, CIE_LabVektor* e);
    // P T[k] against P times the XYZ of the chromaticity rule's ComputeXYZ (ComputeXYZ1).
    int FarbvergleichsTafel(FarbTripelVektor* T, FarbTripelVektor* S, RGBrgbErweiterung000* rule, DMatrix* M,
                            DMatrix* P);
    int FarbvergleichsTafel1(FarbTripelVektor* T, FarbTripelVektor* S, RGBrgbErweiterung000* rule, DMatrix* M,
                             DMatrix* P);
    // t4(t3(T[k])) against t2(S[k]); Lab(t3(T[k])) − Lab(t1(S[k])) relative to t1(S[i]).
    int FarbvergleichsTafel(FarbTripelVektor* T, FarbTripelVektor* S, ZaleqFarbtransformationsInterface1* t1,
                            ZaleqFarbtransformationsInterface1* t2, ZaleqFarbtransformationsInterface1* t3,
                            ZaleqFarbtransformationsInterface1* t4, int i, CIE_LabVektor* e);

    CI2Matrix* planeR = nullptr;
    CI2Matrix* planeG = nullptr;
    CI2Matrix* planeB = nullptr;
    RGBIntTripel background;
    int rows = 12;
    int columns = 20;
    int width = 1000;
    int height = 600;
    int cellWidth = 50;
    int cellHeight = 50;
    int marginX = 4;
    int marginY = 4;
    int layout = 3;
    int bands = 2;
    int reserved = 1;

private:
    bool Ready() const;
    void UpdateCells();
};

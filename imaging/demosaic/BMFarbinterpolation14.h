#pragma once
// The curvature demosaicing on the region-mapped root, with the caller's two work planes as
// its curvature planes: every pass covers the whole working area except the peak correction,
// which leaves out two samples on every side; the greens are copied as measured, and the
// stored error of an estimate is the signed d − 2·e·a.
#include "imaging/demosaic/BMFarbinterpolation.h"

class GRAVIMUND_API BMFarbinterpolation14 : public BMFarbinterpolation {
public:
    static constexpr int kPeakThreshold = 2000;
    // What a finished run answers.
    static constexpr int kDone = 1;

    // The base geometry, then the strides and the peak threshold 2000.
    int ParameterInitUndCheck(int mt, int ml, int pt, int pl) override;
    // The planes of the region (region-sized or, with the flag byte, in image coordinates);
    // work plane a holds the vertical, b the horizontal curvature and both must be of the
    // output planes' size; the geometry used goes to mapping when it is given. kDone, or
    // kRefused with nothing written.
    virtual int Interpolate(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green,
                            CI2Matrix* blue, CI2Matrix* a, CI2Matrix* b, CBereichsAbbildung* mapping);
    // Walk of passes 1 to 3 (and 5): the output planes, both estimate planes and both curvature
    // planes.
    virtual int InitPointerBereich1();
    virtual int UpdatePointerUndWerteZeilenanfang1();
    virtual int UpdatePointerBayerzelle1();
    virtual int UpdatePointerZeilenende1();
    // Walk of the peak correction, two samples inside the working area.
    virtual int InitPointerBereich2();
    virtual int UpdatePointerUndWerteZeilenanfang2();
    virtual int UpdatePointerBayerzelle2();
    virtual int UpdatePointerZeilenende2();
    // Walk of the colour pass.
    virtual int InitPointerBereich4();
    virtual int UpdatePointerUndWerteZeilenanfang4();
    virtual int UpdatePointerBayerzelle4();
    virtual int UpdatePointerZeilenende4();
    // The per-cell steps of the curvature demosaicing; each returns 1.
    virtual int EinsZuEinsFarbuebernahme();
    virtual int BayermaskenFarbuebernahme1();
    virtual int BayermaskenFarbuebernahme4();
    virtual int GruenAufBlauInterpolation();
    virtual int GruenAufRotInterpolation();
    virtual int GruenAufHellgruenKruemmung();
    virtual int GruenAufDunkelgruenKruemmung();
    virtual int GruenKrmMinAufBayermaske();
    virtual int EckenMittelungAufBayermaske();
    virtual int RotAufHellgruenInterpolation();
    virtual int RotAufDunkelgruenInterpolation();
    virtual int RotAufBlauInterpolation();
    virtual int BlauAufHellgruenInterpolation();
    virtual int BlauAufDunkelgruenInterpolation();
    virtual int BlauAufRotInterpolation();
    virtual int KruemmungsInterpolation(uint16_t* p, int s);
    virtual int Kruemmung_1d(uint16_t* p, int s);
    virtual int Differenz_1d(uint16_t* p, int s, int n);
    virtual int FarbKorrelation3(uint16_t* g, uint16_t* m, int sg, int sm);
    virtual int Kruemmung1_1d(uint16_t* p, int s);
    virtual int Kruemmung2_1d(uint16_t* p, int s, int w);
    virtual int PikKorrektur(uint16_t* m, uint16_t* g);

    // Row-wise estimate (red output), column-wise estimate (blue output), horizontal curvature
    // (work plane b), vertical curvature (work plane a).
    CI2Matrix* workPlane[4] = {};
    CellPointers workCell[4];
    int lastResult = 0;
    int lastError = 0;
    int peakThreshold = kPeakThreshold;
    int mosaicColsMinus1 = 0;
    int mosaicColsPlus1 = 0;
    int targetColsMinus1 = 0;
    int targetColsPlus1 = 0;
};

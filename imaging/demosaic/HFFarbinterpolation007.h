#pragma once
// Row-doubling HighFrame interpolation with the period fixed at 12: cells of six mosaic columns,
// the green site three columns right of the red one, the directional-mean green. Output sizes
// come from the red plane.
#include "gravimund_export.h"
#include "imaging/demosaic/HFFarbinterpolation000.h"

class GRAVIMUND_API HFFarbinterpolation007 : public HFFarbinterpolation000 {
public:
    HFFarbinterpolation007();

    // Runs the three passes over the stored geometry; the caller mirrors the borders. Returns 1.
    virtual int Interpolate(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green,
                            CI2Matrix* blue);
    virtual int InitPointerBereich_Gruen1();
    virtual int UpdatePointerUndWerteZeilenanfang_Gruen1();
    virtual int UpdateWerteBayerzelle_Gruen1();
    virtual int UpdatePointerBayerzelle_Gruen1();
    virtual int UpdatePointerZeilenende_Gruen1();
    virtual int InitPointerBereich_RotBlau();
    virtual int UpdatePointerUndWerteZeilenanfang_RotBlau();
    virtual int UpdateWerteBayerzelle_RotBlau();
    virtual int UpdatePointerBayerzelle_RotBlau();
    virtual int UpdatePointerZeilenende_RotBlau();
    virtual int InitPointerBereich_Gruen2();
    virtual int UpdatePointerUndWerteZeilenanfang_Gruen2();
    virtual int UpdateWertePixelzelle_Gruen2();
    virtual int UpdatePointerPixelzelle_Gruen2();
    virtual int UpdatePointerZeilenende_Gruen2();
    virtual int BayermaskenFarbuebernahme_Gruen1();
    virtual int GruenAufBlauInterpolation();
    virtual int GruenAufRotInterpolation();
    virtual int GruenMittenInterpolation();
    virtual int RotMitGruenInterpolation();
    virtual int BlauMitGruenInterpolation();
    int GetMaxRand() override;

    // Mosaic columns per cell and the green site's column offset.
    int cellStep = 6;
    int g = 3;
};

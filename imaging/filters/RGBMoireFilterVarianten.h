#pragma once
// The variants of the RGB moire correction. 003 takes the range curvature (0 while the centre
// lies between its neighbours) and re-estimates each colour site's neighbours only once; 005
// adds a mark-weighted green correction at the colour sites that rescales red and blue with it.
// 006 marks without pulling colours, corrects green at green and at colour sites so that each
// pixel keeps its colour shares, has no red-blue pass and counts its progress after every cell
// row; 007 is 006 with the relative (per mille) curvature and its limits at ints 4 .. 7.
#include "gravimund_export.h"
#include "imaging/filters/RGBMoireFilter002.h"

class GRAVIMUND_API RGBMoireFilter003 : public RGBMoireFilter002 {
public:
    explicit RGBMoireFilter003(int maxGrey);
    ~RGBMoireFilter003() override;

    int GruenKruemmung(const uint16_t* centre, int k) override;
    // Also skips a centre already done.
    int PixelKorrektur1(ptrdiff_t in, ptrdiff_t out) override;
    // Does not mark the re-estimated pixel done.
    int FarbKorrelation2(uint16_t* green, uint16_t* colour1, uint16_t* colour2, uint16_t* mark, int direction1,
                         int direction2) override;
};

class GRAVIMUND_API RGBMoireFilter005 : public RGBMoireFilter003 {
public:
    explicit RGBMoireFilter005(int maxGrey);
    ~RGBMoireFilter005() override;

    // Classification, green at green sites, green at colour sites, red and blue.
    int Korrektur(CBereich_Offset* region, CI2Matrix* redIn, CI2Matrix* greenIn, CI2Matrix* blueIn,
                  CI2Matrix* redOut, CI2Matrix* greenOut, CI2Matrix* blueOut) override;
    // b at all eight neighbours, 4 × b at the site, red and blue pulled towards green.
    int PixelKorrektur0(ptrdiff_t in, ptrdiff_t out) override;
    // The green mean of 002 that keeps the mark.
    int PixelKorrektur2(uint16_t* greenOutput, const uint16_t* greenInput, uint16_t* mark) override;
    // Marks the diagonal neighbours as 002 does; the done mark of 005 is added, not set.
    int FarbKorrelation2(uint16_t* green, uint16_t* colour1, uint16_t* colour2, uint16_t* mark, int direction1,
                         int direction2) override;
    // Green at a marked colour site from its neighbours (unit 2048); red and blue scaled by the
    // new green over the old, held to the maximum grey value. Returns 1.
    virtual int PixelKorrektur4(ptrdiff_t in, ptrdiff_t out);
};

class GRAVIMUND_API RGBMoireFilter006 : public RGBMoireFilter002 {
public:
    explicit RGBMoireFilter006(int maxGrey);
    ~RGBMoireFilter006() override;

    // Classification (marks only), green at green sites, green at colour sites; progress after
    // every cell row, the abort code 3 raised when the callback asks to stop.
    int Korrektur(CBereich_Offset* region, CI2Matrix* redIn, CI2Matrix* greenIn, CI2Matrix* blueIn,
                  CI2Matrix* redOut, CI2Matrix* greenOut, CI2Matrix* blueOut) override;
    int GruenKruemmung(const uint16_t* centre, int k) override;
    // The classification's marks without the pull towards green: PixelKlassifizierung0.
    int PixelKorrektur0(ptrdiff_t in, ptrdiff_t out) override;
    // b at the eight neighbours and 4 × b at the site; colours unchanged. Returns 1.
    virtual int PixelKlassifizierung0(ptrdiff_t in, ptrdiff_t out);
    // The green mean of 002 at a marked green site (mark kept), then red and blue rescaled so
    // that the pixel keeps its colour shares. Returns 1.
    virtual int PixelKorrektur2(uint16_t* greenOutput, const uint16_t* greenInput, uint16_t* redOutput,
                                uint16_t* blueOutput, uint16_t* mark);
    // Green at a marked colour site from its neighbours (unit 2048), red and blue keeping their
    // shares of the sum. Returns 1.
    virtual int PixelKorrektur4(ptrdiff_t in, ptrdiff_t out);

    using RGBMoireFilter002::PixelKorrektur2;
};

class GRAVIMUND_API RGBMoireFilter007 : public RGBMoireFilter006 {
public:
    explicit RGBMoireFilter007(int maxGrey);
    ~RGBMoireFilter007() override;

    // The range curvature relative to the centre, per mille, within −1000 .. 1000.
    int GruenKruemmung(const uint16_t* centre, int k) override;
    // The four limits at ints 4 .. 7.
    int SetParameter(int* ints, double* doubles) override;
    int GetParameter(int* ints, double* doubles) override;
};

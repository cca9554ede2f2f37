#pragma once
// 035's green followed by a chromaticity model in integer arithmetic: colour tones K C / (C + G)
// at the red and blue sites, interpolated to the greens and averaged along the smoother
// directions, turned into chromaticities of R + G + B scaled to K at every site and back into
// colours by the measured (or blended) green. Nine passes of border 4 with progress; the border
// is not mirrored, so a caller tiles with the reported width.
#include "imaging/demosaic/BMFarbinterpolation035.h"

class GRAVIMUND_API BMFarbinterpolation036 : public BMFarbinterpolation035 {
public:
    BMFarbinterpolation036();

    int Interpolate(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green,
                    CI2Matrix* blue) override;
    // The curvature line's plain walk over the mosaic and the output planes.
    int InitPointerBereich4() override;
    int UpdatePointerUndWerteZeilenanfang4() override;
    int UpdatePointerBayerzelle4() override;
    int UpdatePointerZeilenende4() override;

    // The tone and colour steps; each returns 1. "sum" is colourSum, values are clamped to
    // [minimum, maximum] where a colour is written.
    // *out = *p K / (*p + *q), a zero denominator taken as 1.
    int FarbtonBerechnung1(uint16_t* out, const uint16_t* p, const uint16_t* q);
    // v[s] = (v[0] + v[2 s]) >> 1.
    int FarbtonBerechnung2(uint16_t* v, int s);
    // Mean of v[-s], v[0], v[s] and the spread |v[0] - v[-s]| + |v[s] - v[0]| (at least 1).
    int FarbtonRichtungswerte1(const uint16_t* v, int s, int& mean, int& spread);
    // Mean of v[-s] and v[s] and the spread |v[s] - v[-s]| (at least 1).
    int FarbtonRichtungswerte2(const uint16_t* v, int s, int& mean, int& spread);
    // The mean of the four directions weighted by the others' spreads, from the direction values.
    int FarbtonRichtungsMittelung1(uint16_t* out);
    // The direction values along the row, the column, the diagonal and the anti-diagonal of the
    // same-colour neighbours two steps away.
    int FarbtonRichtungsMittelung2(const uint16_t* v);
    // The horizontal and vertical mean, each weighted by the other's spread.
    int FarbtonRichtungsMittelung3(uint16_t* out);
    // The direction values of the direct horizontal and vertical neighbours.
    int FarbtonRichtungsMittelung4(const uint16_t* v);
    // Chromaticities of green, red and blue at a green site from its green and the averaged tones.
    int FarbtonBerechnung3(uint16_t* green, uint16_t* red, uint16_t* blue, const uint16_t* toneRed,
                           const uint16_t* toneBlue);
    // sum = K p / (K - q - r), a denominator of 0 or below taken as 1.
    int FarbSummenberechnung1(int p, int q, int r);
    // sum = p K / q, q = 0 taken as 1.
    int FarbSummenberechnung2(int p, int q);
    // *p = *p sum / K.
    int Farbwertberechnung1(uint16_t* p);
    // *out = (K - p - q) sum / K.
    int Farbwertberechnung2(uint16_t* out, int p, int q);
    // The final colours of the cell's four sites.
    int RotPixelFarben();
    int BlauPixelFarben();
    int HellgruenPixelFarben();
    int DunkelgruenPixelFarben();

    // Tone scale: a constant of the object, whatever the maximum grey value.
    int toneScale = 16383;
    int directionMean[4] = {};
    int directionSpread[4] = {};
    int colourSum = 0;

private:
    // The colours at a red (blue) site from the green saved in its own plane and the
    // chromaticities: own is the site's colour plane, other the remaining colour's.
    void ColourSiteColours(uint16_t* CellPointers::*site, int own, int other);
    // The colours at a green site from its measured green.
    void GreenSiteColours(uint16_t* green, uint16_t* red, uint16_t* blue, int measured);
    void Log(int step, const char* name);
    int Clamped(int64_t value) const;
};

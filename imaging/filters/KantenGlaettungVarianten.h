#pragma once
// The edge-smoothing variants: the colour difference shrunk towards grey in the ratio of its
// size to green's detail (001), after the mix of KantenGlaettung000 (002), with green's fast
// gradient as the detail (003); the smoothed colour plane plus green's detail, without colour
// differences (004); the raw and smoothed colour difference mixed by the fast gradients of
// colour and green (005). The fast gradient leaves the first and last row of its target as it
// was.
#include "imaging/filters/KantenGlaettung000.h"

class GRAVIMUND_API KantenGlaettung001 : public KantenGlaettung000 {
public:
    ~KantenGlaettung001() override;
    // M + f·e / (gD + f) with e = X − M, f = |e|; X when gD + f is 0.
    int Glaettung0(CI2Matrix* x, CI2Matrix* g, CI2Matrix* xs, CI2Matrix* gs) override;
};

class GRAVIMUND_API KantenGlaettung002 : public KantenGlaettung000 {
public:
    ~KantenGlaettung002() override;
    // The KantenGlaettung000 mix Y, then shrunk as in KantenGlaettung001.
    int Glaettung0(CI2Matrix* x, CI2Matrix* g, CI2Matrix* xs, CI2Matrix* gs) override;
};

class GRAVIMUND_API KantenGlaettung003 : public KantenGlaettung000 {
public:
    ~KantenGlaettung003() override;
    int Glaettung(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed, CI2Matrix* outGreen,
                  CI2Matrix* outBlue) override;
    int GetMaxSendCount(CBereich_Offset* region, CI2Matrix* plane) override;
    // M + f·e / (D + f) into out, with D the green gradient; X when D + f is 0. Returns 0.
    virtual int GradientenGlaettung(CI2Matrix* x, CI2Matrix* gradient, CI2Matrix* out);
};

class GRAVIMUND_API KantenGlaettung004 : public KantenGlaettung000 {
public:
    ~KantenGlaettung004() override;
    int Glaettung(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed, CI2Matrix* outGreen,
                  CI2Matrix* outBlue) override;
    // Xs + G − Gs limited to 0 .. M.
    int Glaettung0(CI2Matrix* x, CI2Matrix* g, CI2Matrix* xs, CI2Matrix* gs) override;
    int GetMaxSendCount(CBereich_Offset* region, CI2Matrix* plane) override;
};

class GRAVIMUND_API KantenGlaettung005 : public KantenGlaettung000 {
public:
    ~KantenGlaettung005() override;
    int Glaettung(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed, CI2Matrix* outGreen,
                  CI2Matrix* outBlue) override;
    int GetMaxSendCount(CBereich_Offset* region, CI2Matrix* plane) override;
    // (DX·X + DG·Xs) / (DX + DG) into xs; X when both are 0. Returns 0.
    virtual int GradientenGlaettung(CI2Matrix* x, CI2Matrix* xs, CI2Matrix* colourGradient, CI2Matrix* greenGradient);
};

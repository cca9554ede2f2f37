#pragma once
// Expansion rules: each turns an RGB triple into a fixed list of terms (products, squares,
// ratios to the sum) that a colour-correction model combines linearly. A rule object also
// holds the terms of the last triple given to InitVektor.
#include "gravimund_export.h"
#include "imaging/colour/FarbTripel.h"
#include "imaging/colour/RGBErweiterung000.h"

class DVektor;

class GRAVIMUND_API RGBErweiterung001 : public RGBErweiterung000 {
public:
    // No terms: each rule sets its own count.
    RGBErweiterung001();

    // The rule's termCount terms of (r, g, b) into out. Returns 1.
    virtual int UpdateVektor(double r, double g, double b, double* out) = 0;
    // The same for integer samples. Returns 1.
    virtual int UpdateVektor(int r, int g, int b, double* out);
    // The same into a vector's elements: 1, or −1 (nothing written) when it holds fewer than
    // termCount elements.
    virtual int UpdateVektor(int r, int g, int b, DVektor* out);
    // The terms of the triple into this object's own terms. Returns 1.
    virtual int InitVektor(const Sensor_RGB* rgb);
};

// Each rule overrides the double form of UpdateVektor only and sets its term count.
#define GRAVIMUND_RGB_EXPANSION_RULE(Name)                                        \
    class GRAVIMUND_API Name : public RGBErweiterung001 {                         \
    public:                                                                       \
        Name();                                                                   \
        using RGBErweiterung001::UpdateVektor;                                    \
        int UpdateVektor(double r, double g, double b, double* out) override;     \
    };

// s = r + g + b below, 1 where exactly 0. A guarded denominator is 1 where exactly 0.
// r, g, b
GRAVIMUND_RGB_EXPANSION_RULE(RGBErweiterung002)
// r, g, b, rg/s, rb/s, gb/s
GRAVIMUND_RGB_EXPANSION_RULE(RGBErweiterung003)
// the six of 003, r²/(g+b), g²/(r+b), b²/(r+g) (guarded)
GRAVIMUND_RGB_EXPANSION_RULE(RGBErweiterung004)
// the nine of 004, rgb/s², r²g/(bs), r²b/(gs), rg²/(bs), g²b/(rs), rb²/(gs), gb²/(rs) (guarded)
GRAVIMUND_RGB_EXPANSION_RULE(RGBErweiterung005)
// r, g, b, r², g², b², rg, rb, gb, r³, g³, b³, r²g, rg², rb², r²b, g²b, gb², rgb, 1
GRAVIMUND_RGB_EXPANSION_RULE(RGBErweiterung006)
// r, g, b, r², g², b²
GRAVIMUND_RGB_EXPANSION_RULE(RGBErweiterung007)
// r, g, b, r², g², b², rg, rb, gb, rgb, 1
GRAVIMUND_RGB_EXPANSION_RULE(RGBErweiterung008)
// r, g, b, r/s, g/s, b/s
GRAVIMUND_RGB_EXPANSION_RULE(RGBErweiterung009)
// the six of 009, (r/s)², (g/s)², (b/s)²
GRAVIMUND_RGB_EXPANSION_RULE(RGBErweiterung010)
// the nine of 010, (r/s)³, (g/s)³, (b/s)³
GRAVIMUND_RGB_EXPANSION_RULE(RGBErweiterung011)
// r, g, b, r²/s, g²/s, b²/s, r³/s², g³/s², b³/s²
GRAVIMUND_RGB_EXPANSION_RULE(RGBErweiterung012)
// the nine of 012, r⁴/s³, g⁴/s³, b⁴/s³
GRAVIMUND_RGB_EXPANSION_RULE(RGBErweiterung013)
// r, g, b, r²/s, g²/s, b²/s
GRAVIMUND_RGB_EXPANSION_RULE(RGBErweiterung014)
// r, g, b, then r'²/s', g'²/s', b'²/s' of the triple divided by 256
GRAVIMUND_RGB_EXPANSION_RULE(RGBErweiterung015)

#undef GRAVIMUND_RGB_EXPANSION_RULE

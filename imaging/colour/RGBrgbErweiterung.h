#pragma once
// Two-part expansions for the chromaticity models: the RGB part holds r, g, b (the luminance
// terms), the rgb part the chromaticity terms of the derived rule. ComputeXYZ and ComputeXYZ1
// turn a triple into XYZ through a fitted coefficient matrix of 3 rows, one per component
// x, Y (or I), y.
#include "gravimund_export.h"
#include "imaging/colour/FarbTripel.h"
#include "imaging/colour/RGBErweiterung000.h"

class DMatrix;
class DVektor;

class GRAVIMUND_API RGBrgbErweiterung000 {
public:
    // Three terms in each part, all 0.
    RGBrgbErweiterung000();
    RGBrgbErweiterung000(const RGBrgbErweiterung000&) = default;
    RGBrgbErweiterung000& operator=(const RGBrgbErweiterung000&) = default;
    virtual ~RGBrgbErweiterung000();

    // r, g, b into out. Returns 1.
    virtual int UpdateVektor_RGB(double r, double g, double b, double* out);
    virtual int UpdateVektor_RGB(int r, int g, int b, double* out);
    // 1, or −1 (nothing written) when the vector holds fewer than countRGB elements.
    virtual int UpdateVektor_RGB(int r, int g, int b, DVektor* out);
    // The RGB terms of the triple into this object's RGB part. Returns 1.
    virtual int InitVektor_RGB(const Sensor_RGB* rgb);
    // The rule's chromaticity terms into out. Returns 1.
    virtual int UpdateVektor_rgb(double r, double g, double b, double* out) = 0;
    virtual int UpdateVektor_rgb(int r, int g, int b, double* out);
    // 1, or −1 (nothing written) when the vector holds fewer than countrgb elements.
    virtual int UpdateVektor_rgb(int r, int g, int b, DVektor* out);
    virtual int InitVektor_rgb(const Sensor_RGB* rgb);
    // X, Y, Z from the model in (x, Y, y): x and y from row 0 and 2 over the rgb terms, Y from
    // row 1 over the RGB terms, rows read countrgb apart. 1, or −1 (outputs untouched) when M
    // holds fewer than 3 · countrgb elements.
    virtual int ComputeXYZ(double r, double g, double b, const DMatrix* M, double& X, double& Y, double& Z);
    // The same for the model in (x, I, y) with I = X + Y + Z.
    virtual int ComputeXYZ1(double r, double g, double b, const DMatrix* M, double& X, double& Y, double& Z);

    int countRGB = 3;
    double termsRGB[RGBErweiterung000::kMaxTerms] = {};
    int countrgb = 3;
    double termsrgb[RGBErweiterung000::kMaxTerms] = {};

private:
    // Both parts for (r, g, b), then x, the middle component and y with x, y ≥ 0 and x + y ≤ 1.
    bool Chromaticity(double r, double g, double b, const DMatrix& M, double& x, double& middle, double& y);
};

// t = r + g + b below, 1 where it is below 1.
// r/t, g/t, b/t
class GRAVIMUND_API RGBrgbErweiterung001 : public RGBrgbErweiterung000 {
public:
    RGBrgbErweiterung001();
    using RGBrgbErweiterung000::UpdateVektor_rgb;
    int UpdateVektor_rgb(double r, double g, double b, double* out) override;
};

// the three shares and their squares
class GRAVIMUND_API RGBrgbErweiterung002 : public RGBrgbErweiterung000 {
public:
    RGBrgbErweiterung002();
    using RGBrgbErweiterung000::UpdateVektor_rgb;
    int UpdateVektor_rgb(double r, double g, double b, double* out) override;
};

// the three shares, their squares and their cubes
class GRAVIMUND_API RGBrgbErweiterung003 : public RGBrgbErweiterung000 {
public:
    RGBrgbErweiterung003();
    using RGBrgbErweiterung000::UpdateVektor_rgb;
    int UpdateVektor_rgb(double r, double g, double b, double* out) override;
};

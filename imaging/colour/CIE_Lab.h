#pragma once
// A CIE Lab triple (L, a, b) with its conversions from and to XYZ relative to a white point.
// The cube roots are virtual so that a derived class can replace them.
#include "gravimund_export.h"
#include "imaging/colour/FarbTripel.h"

class GRAVIMUND_API CIE_Lab : public FarbTripel {
public:
    using FarbTripel::FarbTripel;
    ~CIE_Lab() override;

    // L, a, b of (X, Y, Z) relative to white; negative components count as 0. Returns 1.
    virtual int XYZInit(double X, double Y, double Z, const CIE_XYZ* white);
    // X, Y, Z of the stored L, a, b, through the plain cube (no linear segment). Returns 0.
    virtual int ConvertToXYZ(double& X, double& Y, double& Z, const CIE_XYZ* white) const;
    // exp(ln x / 3), for x > 0.
    virtual double Wurzel3(double x) const;
    // The CIE companding: Wurzel3 above 0.008856, the linear segment below.
    virtual double Wurzel3a(double x) const;
    // The Euclidean distance in Lab.
    virtual double Abstand(const CIE_Lab* other) const;
};

GRAVIMUND_API double CIELab_Abstand(const CIE_Lab* p, const CIE_Lab* q);

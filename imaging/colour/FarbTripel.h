#pragma once
// The colour triples: three doubles whose meaning the typed classes name. The typed classes add
// no fields, so a vector of any of them stores the same three values per slot.
#include "gravimund_export.h"

class GRAVIMUND_API FarbTripel {
public:
    FarbTripel() = default;
    FarbTripel(double first, double second, double third);
    FarbTripel(const FarbTripel&) = default;
    FarbTripel& operator=(const FarbTripel&) = default;
    virtual ~FarbTripel();

    // Both answer true for any pair: they exist for container requirements only, so nothing may
    // sort or compare triples with them.
    bool operator==(const FarbTripel& other) const;
    bool operator<(const FarbTripel& other) const;

    double first = 0;
    double second = 0;
    double third = 0;
};

// (X, Y, Z).
class GRAVIMUND_API CIE_XYZ : public FarbTripel {
public:
    using FarbTripel::FarbTripel;
    ~CIE_XYZ() override;
};

// (x, Y, y): the luminance sits between the two chromaticities. Made from X, Y, Z; a sum
// X + Y + Z that is not positive gives x = y = 0.
class GRAVIMUND_API CIE_xYy : public FarbTripel {
public:
    CIE_xYy() = default;
    CIE_xYy(double X, double Y, double Z);
    ~CIE_xYy() override;
};

// (x, I, y) with I = X + Y + Z. Made from X, Y, Z like CIE_xYy.
class GRAVIMUND_API CIE_xIy : public FarbTripel {
public:
    CIE_xIy() = default;
    CIE_xIy(double X, double Y, double Z);
    ~CIE_xIy() override;
};

// (R, G, B) sensor grey values.
class GRAVIMUND_API Sensor_RGB : public FarbTripel {
public:
    using FarbTripel::FarbTripel;
    ~Sensor_RGB() override;
};

#pragma once
// The expansion terms of one RGB triple: up to 50 doubles, of which the first termCount are in
// use. The unused tail is kept at zero.
#include "gravimund_export.h"

class GRAVIMUND_API RGBErweiterung000 {
public:
    static constexpr int kMaxTerms = 50;

    // Three terms, all 0.
    RGBErweiterung000();
    RGBErweiterung000(const RGBErweiterung000&) = default;
    RGBErweiterung000& operator=(const RGBErweiterung000&) = default;
    virtual ~RGBErweiterung000();

    // Both answer true for any pair: they exist for container requirements only.
    bool operator==(const RGBErweiterung000& other) const;
    bool operator<(const RGBErweiterung000& other) const;

    // The first n values of terms (n limited to 0 … kMaxTerms), the rest zeroed.
    void SetTerms(int n, const double* terms);

    int termCount = 3;
    double terms[kMaxTerms] = {};
};

#pragma once

// The image window's zoom: n source pixels show as n x Nom / Denom window pixels, x factor in
// stretch mode.
struct ZoomRatio {
    int Nom = 1;
    int Denom = 1;
    float factor = 1.0f;

    // Keeps the record n:1 or 1:d (2..10), 1:1, or 1:1 with a factor of 0.1 ... 10.
    void Normalize();
    // The ratio nearest to the scale x (factor 1.0).
    void SetFromFactor(float x);
    bool operator==(const ZoomRatio&) const = default;
};

#pragma once
// A parameter range as the steps hold it: a centre and a width, stored in the facade as its two
// bounds lo = centre − width / 2 and hi = centre + width / 2 (integer division toward zero, so an
// odd width comes back one smaller).
struct CCAP_Range {
    int centre = 0;
    int width = 0;

    static CCAP_Range FromBounds(int lo, int hi) { return {(lo + hi) / 2, hi - lo}; }
    int Lo() const { return centre - width / 2; }
    int Hi() const { return centre + width / 2; }
};

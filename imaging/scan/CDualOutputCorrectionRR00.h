#pragma once
// Seam hiding for 16-bit Bayer frames of multi-output sensors. Near a seam, pixels that fit the
// local mean of their colour site are exchanged for samples of the same site taken on the other
// side, densely next to the seam and sparsely further out, so the two sides blend.
// RR00 treats two vertical seams (8 columns left of one third and right of two thirds of the
// width; bit 0 of the seams) and the horizontal seam in the middle (bit 1); RR01 only the
// horizontal one, with the simpler pass rule of NahtUeberblendung2. The frame is corrected in
// place; no progress is reported.
// The band width B = min(W, rows) is further limited to 591 (the sample lists hold 36 entries);
// a band that does not lie inside the frame is skipped, and so is a blend whose strip width K is
// below 2 or above B.
#include "gravimund_export.h"

class CI2Matrix;

class GRAVIMUND_API CDualOutputCorrectionRR00 {
public:
    static constexpr int kMaxBandWidth = 591;

    CDualOutputCorrectionRR00() = default;
    virtual ~CDualOutputCorrectionRR00();

    // Returns 0; a missing frame is left alone.
    virtual int Korrektur(CI2Matrix* frame);
    // W = ints[0], K = ints[1], seams = ints[2], f = doubles[0]. Returns 1.
    virtual int SetParameter(int* ints, double* doubles);
    // The same four values. Returns 1.
    virtual int GetParameter(int* ints, double* doubles);

    // Blends the seam between columns B / 2 − 1 and B / 2 of the n rows of B pixels in plane,
    // row pair by row pair (an odd last row stays). Returns 0.
    static int NahtUeberblendung(int bandWidth, int rows, CI2Matrix* plane, int stripWidth, double factor);
    // The same, but every pass after the first stops at its second fitting pixel wherever it is.
    static int NahtUeberblendung2(int bandWidth, int rows, CI2Matrix* plane, int stripWidth, double factor);

protected:
    using Blend = int (*)(int, int, CI2Matrix*, int, double);
    // The horizontal seam: the middle band of rows, transposed, blended by `blend` and put back.
    void HorizontaleNaht(CI2Matrix& frame, Blend blend) const;
    int BandBreite(const CI2Matrix& frame) const;

private:
    void VertikaleNaht(CI2Matrix& frame, int firstColumn, int bandWidth) const;

    int bandWidth_ = 576;
    int stripWidth_ = 40;
    double factor_ = 2.6;
    int seams_ = 3;
};

class GRAVIMUND_API CDualOutputCorrectionRR01 : public CDualOutputCorrectionRR00 {
public:
    // Only the horizontal seam, whatever the seams bits say. Returns 0.
    int Korrektur(CI2Matrix* frame) override;
};

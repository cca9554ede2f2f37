#pragma once
// Discrete wavelet transforms of 16-bit images shown as samples: the coefficients of each row or
// of the whole image, made non-negative by a chosen treatment and scaled 0 … maximum → 0 … 16383,
// and forward-and-back round trips scaled by ⌊max⌋ / max. The wavelet is Daubechies-4 (DWT01,
// type 0) or Haar (DWT02, type 1); the 2-D transform runs over the rows, then the columns, its
// inverse over the rows first.
//
// Every operation returns 0. An operation refuses its input, writing nothing, when an image is
// missing, the sizes differ or a length is below 4 or above 8192; the 2-D and the inverse
// operations also refuse lengths that are not powers of two, and the 2-D ones non-square
// images. The forward row forms extend other lengths as DWT00 does.
#include <memory>

#include "gravimund_export.h"

class CI2Matrix;
class DWT00;

class GRAVIMUND_API BildDWT01 {
public:
    BildDWT01();
    BildDWT01(const BildDWT01&) = delete;
    BildDWT01& operator=(const BildDWT01&) = delete;
    virtual ~BildDWT01();

    // Each row after subtracting its mean; scaled per row, or over the image (Gesamt).
    int ZeilenWavelet(const CI2Matrix* input, CI2Matrix* output);
    int ZeilenWaveletGesamt(const CI2Matrix* input, CI2Matrix* output);
    // Each row forward and back, scaled per row.
    int ZeilenWaveletRuecktransformation(const CI2Matrix* input, CI2Matrix* output);
    // The 2-D transform after subtracting the image mean.
    int BildWavelet(const CI2Matrix* input, CI2Matrix* output);
    int BildWaveletRuecktransformation(const CI2Matrix* input, CI2Matrix* output);

    // 1 selects Haar; 0 and any other value Daubechies-4, stored as 0. A new transform object is
    // made only when the type changes. 0.
    int SetWaveletTyp(int type);
    // SetWaveletTyp(iPrm[0]); treatment iPrm[1] when it is 1 (negatives to 0) or 2 (negatives to
    // their magnitude, positives to 0), else 0 (absolute value). dPrm is not read. 0.
    int SetParameter(const int* iPrm, const double* dPrm);

    int GetWaveletTyp() const { return m_Typ; }
    int GetBehandlung() const { return m_Behandlung; }

private:
    using Behandlung = void (*)(int n, double* values);

    int m_Typ = 0;
    int m_Behandlung = 0;
    std::unique_ptr<DWT00> m_pDWT;
    Behandlung m_pBehandlung;
};

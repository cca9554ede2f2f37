#pragma once
// Fourier spectra of 16-bit images and int vectors, shown as samples: amplitude and phase of
// each row, of a vector or of the whole image (optionally with frequency 0 moved to the
// centre), forward-and-back round trips, the convolution with a kernel image and a Wiener-type
// deconvolution. The arithmetic is in doubles with FFT01's transform (positive exponent,
// unnormalised; the inverse conjugates, transforms, conjugates and divides by N); every result
// is scaled into 16-bit samples (ints for vectors) at the end.
//
// Every operation returns 0. An operation refuses its input, writing nothing, when an image or
// vector is missing, sizes differ, a length is below 2 or above 16384, or, for the 2-D and the
// inverse operations, a length is not a power of two (the forward row and vector forms extend
// other lengths as FFT01 does). The convolution and the deconvolution also refuse a kernel
// whose samples sum to 0.
#include <cstdint>

#include "gravimund_export.h"
#include "imaging/base/FFT01.h"

class CI2Matrix;
class IVektor;

class GRAVIMUND_API BildFFT01 {
public:
    BildFFT01();
    BildFFT01(const BildFFT01&) = delete;
    BildFFT01& operator=(const BildFFT01&) = delete;
    virtual ~BildFFT01();

    // Each row after subtracting its mean: amplitude or phase, scaled 0 … maximum → 0 … 16383
    // per row, or over the whole image (Gesamt).
    int ZeilenAmplitude(const CI2Matrix* input, CI2Matrix* output);
    int ZeilenAmplitudeGesamt(const CI2Matrix* input, CI2Matrix* output);
    int ZeilenPhase(const CI2Matrix* input, CI2Matrix* output);
    int ZeilenPhaseGesamt(const CI2Matrix* input, CI2Matrix* output);
    // Each row forward and back; the amplitude scaled per row by ⌊max⌋ / max.
    int ZeilenRuecktransformation(const CI2Matrix* input, CI2Matrix* output);

    // The vector after subtracting its mean, scaled 0 … maximum → 0 … 16383; Zentriert swaps
    // the halves. The two forms of amplitude and of phase give the same result.
    int VektorAmplitude(const IVektor* input, IVektor* output);
    int VektorAmplitude2(const IVektor* input, IVektor* output);
    int VektorAmplitudeZentriert(const IVektor* input, IVektor* output);
    int VektorPhase(const IVektor* input, IVektor* output);
    int VektorPhase2(const IVektor* input, IVektor* output);
    int VektorPhaseZentriert(const IVektor* input, IVektor* output);
    // Forward and back; the amplitude scaled 0 … maximum → 0 … 16383.
    int VektorRuecktransformation(const IVektor* input, IVektor* output);

    // The 2-D transform after subtracting the image mean, scaled 0 … maximum → 0 … 16383 over
    // the image; Zentriert swaps the quadrants, moving frequency (0, 0) to (w/2, h/2).
    int BildAmplitude(const CI2Matrix* input, CI2Matrix* output);
    int BildAmplitudeZentriert(const CI2Matrix* input, CI2Matrix* output);
    int BildPhase(const CI2Matrix* input, CI2Matrix* output);
    int BildPhaseZentriert(const CI2Matrix* input, CI2Matrix* output);
    // 2-D forward and back; the amplitude scaled by ⌊max⌋ / max.
    int BildRuecktransformation(const CI2Matrix* input, CI2Matrix* output);
    // The image convolved with the kernel image (normalised by its sum, centred at (w/2, h/2));
    // the amplitude scaled by ⌊max⌋ / max.
    int BildFaltung(const CI2Matrix* input, const CI2Matrix* kernel, CI2Matrix* output);
    // The Wiener-type deconvolution by the kernel image with the smoothing flag, the noise factor
    // and the output kind (0 amplitude, 1 phase, otherwise the real part) of SetParameter.
    int BildEntfaltung(const CI2Matrix* input, const CI2Matrix* kernel, CI2Matrix* output);

    // Smoothing flag = iPrm[0] ≠ 0, output kind = iPrm[1], dPrm[0] is kept (no operation reads
    // it), noise factor = dPrm[1].
    int SetParameter(const int* iPrm, const double* dPrm);

private:
    FFT01 m_FFT;
    uint8_t m_Glaettung = 1;
    double m_Parameter0 = 1.0 / 16383.0;
    double m_Rauschfaktor = 255.0;
    int m_Ausgabeart = 0;
};

// The frequency-domain and wavelet operations: each hands its images to the object's FFT or
// wavelet worker, made on first use, and returns 0.
#include "imaging/algorithms/BildAlgorithmenInterface1.h"

#include "imaging/algorithms/BildDWT01.h"
#include "imaging/algorithms/BildFFT01.h"
#include "imaging/base/BildArithmetik.h"

namespace {

// The centred amplitude spectrum is 14-bit: squaring it and shifting by 14 keeps it so.
constexpr int kLeistungShift = 14;

}  // namespace

// All Fourier operations share this one worker, so the settings that BildEntfaltung hands over
// stay in it for later calls.
BildFFT01& BildAlgorithmenInterface1::FFT()
{
    if (!m_pFFT)
        m_pFFT = std::make_unique<BildFFT01>();
    return *m_pFFT;
}

// The result is the worker's own, which is 0 even when it refuses the vectors and leaves output
// unwritten.
int BildAlgorithmenInterface1::VektorAmplitude(IVektor* input, IVektor* output, int)
{
    return FFT().VektorAmplitude(input, output);
}

int BildAlgorithmenInterface1::BildAmplitude(CI2Matrix* input, CI2Matrix* output, int)
{
    return FFT().BildAmplitude(input, output);
}

int BildAlgorithmenInterface1::VektorAmplitudeZentriert(IVektor* input, IVektor* output, int)
{
    return FFT().VektorAmplitudeZentriert(input, output);
}

int BildAlgorithmenInterface1::BildAmplitudeZentriert(CI2Matrix* input, CI2Matrix* output, int)
{
    return FFT().BildAmplitudeZentriert(input, output);
}

int BildAlgorithmenInterface1::VektorPhase(IVektor* input, IVektor* output, int)
{
    return FFT().VektorPhase(input, output);
}

int BildAlgorithmenInterface1::BildPhase(CI2Matrix* input, CI2Matrix* output, int)
{
    return FFT().BildPhase(input, output);
}

int BildAlgorithmenInterface1::VektorPhaseZentriert(IVektor* input, IVektor* output, int)
{
    return FFT().VektorPhaseZentriert(input, output);
}

int BildAlgorithmenInterface1::BildAmplitudeOderPhaseZentriert(CI2Matrix* input, CI2Matrix* output, int amplitude)
{
    return amplitude != 0 ? FFT().BildAmplitude(input, output) : FFT().BildPhaseZentriert(input, output);
}

int BildAlgorithmenInterface1::VektorRuecktransformation(IVektor* input, IVektor* output, int)
{
    return FFT().VektorRuecktransformation(input, output);
}

// The input is an ordinary image, not a spectrum: the worker transforms it forward and back again.
int BildAlgorithmenInterface1::BildRuecktransformation(CI2Matrix* input, CI2Matrix* output, int)
{
    return FFT().BildRuecktransformation(input, output);
}

// The kernel must have the same dimensions as the image, and both sides must be powers of two;
// otherwise the worker writes nothing.
int BildAlgorithmenInterface1::BildFaltung(CI2Matrix* input, CI2Matrix* kernel, CI2Matrix* output, int)
{
    return FFT().BildFaltung(input, kernel, output);
}

int BildAlgorithmenInterface1::BildEntfaltung(CI2Matrix* input, CI2Matrix* kernel, CI2Matrix* output, int)
{
    BildFFT01& fft = FFT();
    // The block goes over on every call while its flag is set; this operation never clears it.
    Parameterblock* block = Block(1300);
    // SetParameter copies the values into the worker, so edits to the block take effect only while
    // the flag is set. With the flag clear, the settings of the last transfer still apply.
    if (block->changed)
        fft.SetParameter(block->ints, block->doubles);
    return fft.BildEntfaltung(input, kernel, output);
}

int BildAlgorithmenInterface1::BildLeistungZentriert(CI2Matrix* input, CI2Matrix* output, int)
{
    // The amplitude has to be in output first, because the next step multiplies output by itself.
    // With the shift of 14, an amplitude of 8192 becomes 67108864 >> 14 = 4096, and the peak 16383
    // becomes 16382.
    FFT().BildAmplitudeZentriert(input, output);
    ::BildProduktShift(kLeistungShift, output, output);
    return 0;
}

int BildAlgorithmenInterface1::ZeilenAmplitude(CI2Matrix* input, CI2Matrix* output, int)
{
    return FFT().ZeilenAmplitude(input, output);
}

// One scale serves the whole image, so rows stay comparable; ZeilenAmplitude stretches each row by
// itself.
int BildAlgorithmenInterface1::ZeilenAmplitudeGesamt(CI2Matrix* input, CI2Matrix* output, int)
{
    return FFT().ZeilenAmplitudeGesamt(input, output);
}

int BildAlgorithmenInterface1::ZeilenPhase(CI2Matrix* input, CI2Matrix* output, int)
{
    return FFT().ZeilenPhase(input, output);
}

int BildAlgorithmenInterface1::ZeilenPhaseGesamt(CI2Matrix* input, CI2Matrix* output, int)
{
    return FFT().ZeilenPhaseGesamt(input, output);
}

int BildAlgorithmenInterface1::ZeilenRuecktransformation(CI2Matrix* input, CI2Matrix* output, int)
{
    return FFT().ZeilenRuecktransformation(input, output);
}

// Gives the same result as VektorAmplitude, because the worker forwards one to the other.
int BildAlgorithmenInterface1::VektorAmplitude2(IVektor* input, IVektor* output, int)
{
    return FFT().VektorAmplitude2(input, output);
}

int BildAlgorithmenInterface1::VektorPhase2(IVektor* input, IVektor* output, int)
{
    return FFT().VektorPhase2(input, output);
}

// Every wavelet operation calls this before it touches m_pDWT, since it both guarantees the worker
// and brings its settings up to date. The argument plays no part and is handed back unchanged.
int BildAlgorithmenInterface1::CreateDWT(int a)
{
    // A worker made while the block's flag is clear runs with its constructor's settings:
    // Daubechies-4 and absolute values.
    if (!m_pDWT)
        m_pDWT = std::make_unique<BildDWT01>();
    Parameterblock* block = Block(1000);
    if (block->changed) {
        m_pDWT->SetParameter(block->ints, block->doubles);
        // Clearing the flag limits the transfer to once per change, unlike block 1300 in
        // BildEntfaltung.
        block->changed = false;
    }
    return a;
}

int BildAlgorithmenInterface1::BildWavelet(CI2Matrix* input, CI2Matrix* output, int a)
{
    CreateDWT(a);
    return m_pDWT->BildWavelet(input, output);
}

// Like the Fourier round trip, this takes an ordinary image and runs it forward and back; the
// chosen treatment of coefficients is not applied.
int BildAlgorithmenInterface1::BildWaveletRuecktransformation(CI2Matrix* input, CI2Matrix* output, int a)
{
    CreateDWT(a);
    return m_pDWT->BildWaveletRuecktransformation(input, output);
}

int BildAlgorithmenInterface1::ZeilenWavelet(CI2Matrix* input, CI2Matrix* output, int a)
{
    CreateDWT(a);
    return m_pDWT->ZeilenWavelet(input, output);
}

int BildAlgorithmenInterface1::ZeilenWaveletGesamt(CI2Matrix* input, CI2Matrix* output, int a)
{
    CreateDWT(a);
    return m_pDWT->ZeilenWaveletGesamt(input, output);
}

int BildAlgorithmenInterface1::ZeilenWaveletRuecktransformation(CI2Matrix* input, CI2Matrix* output, int a)
{
    CreateDWT(a);
    return m_pDWT->ZeilenWaveletRuecktransformation(input, output);
}

#pragma once
// The discrete Fourier transform of real or complex doubles by recursive radix-2 decimation in
// time: out[k] = Σ x[m]·e^(+2πi·k·m/P) with the positive exponent and no factor 1/P. A length n
// that is not a power of two is extended to the next power of two P by mirroring its tail with
// the last value repeated (x[n + j] = x[n − 1 − j]). The tables and the input and result arrays
// are built once for sizes up to 2^a, so a transform allocates nothing; one object serves one
// transform at a time.
#include <vector>

class FFT01 {
public:
    // a is kept within 1 … 15.
    explicit FFT01(int a);
    FFT01(const FFT01&) = delete;
    FFT01& operator=(const FFT01&) = delete;
    virtual ~FFT01();

    // n real values into n real and n imaginary coefficients (the first n of the extended
    // transform). 0; 1 when n < 2 or the extension exceeds 2^a (nothing written).
    int Transformiere(int n, const double* in, double* outRe, double* outIm);
    // n complex values; the P coefficients of the extended transform are resampled to n per part
    // (Umabtastung). 0 or 1 as Transformiere.
    int TransformiereKomplex(int n, const double* inRe, const double* inIm, double* outRe, double* outIm);
    // The transform of 2^L values by the recursive even/odd split (the input must not lie in the
    // output). 0; 1 when L is outside 1 … a.
    int TransformiereRekursiv(int L, const double* re, const double* im, double* outRe, double* outIm);
    // The p coefficients of an extended transform as n values: for n = p a copy; otherwise value
    // j is taken at the frequency j·p/n, linearly between the two neighbouring coefficients.
    void Umabtastung(int p, int n, const double* coefficients, double* out) const;

private:
    // The smallest power of two not below n as its exponent, or −1 when it exceeds 2^a.
    int Exponent(int n) const;
    void Extend(int n, int P, const double* in, double* to) const;

    int a_;
    std::vector<double> sin_;
    std::vector<double> cos_;
    std::vector<double> inRe_;  // the extended input
    std::vector<double> inIm_;
    std::vector<double> outRe_;  // the extended transform
    std::vector<double> outIm_;
};

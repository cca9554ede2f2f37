#pragma once
// One-dimensional multi-level discrete wavelet transforms of doubles with periodic boundaries,
// down to two approximation coefficients, in pyramid order (a(2), d(2), d(4), … d(n/2)):
// DWT00 is the frame, DWT01 the Daubechies D4 step, DWT02 the Haar step. A length that is not a
// power of two is extended by mirroring its tail with the last value repeated and only the first
// n values of the result are kept. Buffers are built once by the constructor for lengths up to
// 2^L (powers of two) and 2^(L − 1) (other lengths); one object serves one transform at a time.
#include <vector>

class DWT00 {
public:
    // L is kept within 2 … 24.
    explicit DWT00(int L);
    DWT00(const DWT00&) = delete;
    DWT00& operator=(const DWT00&) = delete;
    virtual ~DWT00();

    // Forward and inverse transforms of n ≥ 4 values. 0; 1 when n is below 4 or beyond what the
    // buffers hold (nothing written).
    virtual int Transformiere(int n, const double* in, double* out);
    virtual int Ruecktransformiere(int n, const double* in, double* out);
    // The forms for 2^k values (in must differ from out). 0; 1 when k is outside 2 … L (the
    // inverse does nothing for k ≤ 1).
    virtual int TransformiereStufen(int k, const double* in, double* out);
    // m values into m/2 approximation and m/2 detail values. 0.
    virtual int Analyseschritt(int m, const double* in, double* approximation, double* detail) = 0;
    virtual int RuecktransformiereStufen(int k, const double* in, double* out);
    // m/2 approximation and m/2 detail values back into m values; out may be approximation. 0.
    virtual int Syntheseschritt(int m, const double* approximation, const double* detail, double* out) = 0;
    // out = a0, d0, a1, d1, … for count pairs. 0.
    virtual int Verschraenke(int count, const double* approximation, const double* detail, double* out);

protected:
    // The work block: buffer 0 its first 2^(L − 1) values, buffer 1 the second; an interleaved
    // level of up to 2^L values uses the whole block.
    double* Buffer(int i) { return work_.data() + (i == 0 ? 0 : half_); }
    double* Interleaved() { return work_.data(); }

private:
    // The exponent of the power of two above n for an extended transform, or −1 when n < 4 or
    // the extension does not fit a buffer.
    int ExtendedExponent(int n) const;
    void Extend(int n, int P, const double* in, double* to) const;

    int L_;
    std::size_t half_;
    std::vector<double> work_;
    std::vector<double> result_;  // the full result of an extended transform
};

// Daubechies D4: h0 = (1 + √3)/(4√2), h1 = (3 + √3)/(4√2), h2 = (3 − √3)/(4√2), h3 = (1 − √3)/(4√2).
class DWT01 : public DWT00 {
public:
    explicit DWT01(int L);

    int Analyseschritt(int m, const double* in, double* approximation, double* detail) override;
    int Syntheseschritt(int m, const double* approximation, const double* detail, double* out) override;

private:
    double low_[4];
    double high_[4];
    double even_[4];
    double odd_[4];
};

// Haar with c = 0.707106781186547.
class DWT02 : public DWT00 {
public:
    explicit DWT02(int L);

    int Analyseschritt(int m, const double* in, double* approximation, double* detail) override;
    int Syntheseschritt(int m, const double* approximation, const double* detail, double* out) override;
};

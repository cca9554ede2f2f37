#pragma once
// The noise filter step on three planes or one, with the filter code as a public member. Its
// vector operations work on set 6001 (at least 40 integers and 6 doubles); because they replace
// the base's, the general set 1999 reaches them with too few values and is refused, so the step
// never reads the general values and writes set 1999 back unchanged. The Bayer-mask form of
// filter 6006 is followed by a flickering-pixel correction of its output while FlickerCorrection
// is set.
#include "gravimund_export.h"
#include "imaging/facade/CCAP_Interface.h"
#include "imaging/facade/CCAP_StepViews.h"

class GRAVIMUND_API CCAP_NoiseFilter : public CCAP_Interface {
public:
    explicit CCAP_NoiseFilter(ZaleqInterpolationsInterface* facade = nullptr);
    CCAP_NoiseFilter(const CCAP_NoiseFilter&) = default;
    CCAP_NoiseFilter& operator=(const CCAP_NoiseFilter&) = default;
    ~CCAP_NoiseFilter() override;

    int UpdateParameterFromInterface() override;
    int UpdateParameterToInterface() override;
    // −1 for fewer than 40 integers, −2 for fewer than 6 doubles.
    int UpdateParameterFromVektoren(int intCount, int doubleCount, int* ints, double* doubles) override;
    int UpdateParameterToVektoren(int intCount, int doubleCount, int* ints, double* doubles) override;
    int GetParameterLenFromInterface(int& ints, int& doubles) override;
    // Appends the facade's timing table of the filter code.
    int GetTimeTable(CTimeTable* table) override;
    // With the three colour factors: integers 17, 16 and 18 scaled by the largest factor over the
    // first, second and third (unscaled when a factor is 0 or below).
    virtual int UpdateParameterToInterface(double* factors);
    virtual int UpdateParameterToVektoren(int intCount, int doubleCount, int* ints, double* doubles, double* factors);

    int ParameterConversion(int w, int h, unsigned short* in, CBereich_Offset* region, unsigned short* out);
    int ParameterConversion(int w, int h, unsigned short* r, unsigned short* g, unsigned short* b,
                            CBereich_Offset* region, unsigned short* outR, unsigned short* outG, unsigned short* outB);

    // Factors may be null (no scaling).
    int NoiseFilter(int w, int h, unsigned short* r, unsigned short* g, unsigned short* b, CBereich_Offset* region,
                    unsigned short* outR, unsigned short* outG, unsigned short* outB, double* factors);
    // The caller's region itself goes to the facade.
    int NoiseFilter(int w, int h, unsigned short* in, CBereich_Offset* region, unsigned short* out, double* factors);
    // The flickering-pixel correction's result is not reported.
    int NoiseFilterBayerMask(int w, int h, unsigned short* in, CBereich_Offset* region, unsigned short* out,
                             double* factors);

    int FilterCode = 6003;

private:
    void WriteParameters(double* factors);

    gravimund::CCAP_RegionViews views_;

public:
    int NoisePrm0To18[19] = {5, 0, 1, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 128, 128, 128};
    int NoisePrm21To26[6] = {8, 1, 2, 1, 0, 0};
    int NoisePrm31To34[4] = {1, 1, 1, 1};
    double NoiseDoubles[6] = {0.02, 0.05, 350.0, 0.22, 12.0, 2.0};
    int FlickerCorrection = 1;
};

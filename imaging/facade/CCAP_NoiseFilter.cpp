/*
 * Runs the facade's noise filter on three planes, one plane or a Bayer mosaic, with set 6001
 * mirrored in the public members. Each run form writes the parameters, sets the views and then
 * calls the facade with FilterCode. Optional factors, one for each of three integers, scale those
 * integers on their way to the facade without changing the members. The Bayer form can add a
 * flicker correction on the filtered output.
 */
#include "imaging/facade/CCAP_NoiseFilter.h"

#include <algorithm>
#include <climits>

#include "imaging/base/CTimeTable.h"
#include "imaging/facade/CCAP_Blemishes.h"
#include "imaging/facade/CCAP_ParameterSet.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"

namespace {

constexpr int kNoiseSet = 6001;
// These two sizes are each one above the minimum that CheckVectors demands, so the transfers of
// set 6001 made in this class are not refused.
constexpr int kVectorInts = 41;
constexpr int kVectorDoubles = 7;

// The limits cover the highest indices the copies touch, integer 34 and double 5. The check
// matters because the base class also passes the arrays of set 1999 to the overridden methods, and
// a short array must be refused before 19 integers are copied.
int CheckVectors(int intCount, int doubleCount)
{
    if (intCount < 40)
        return -1;
    if (doubleCount < 6)
        return -2;
    return 0;
}

// value × largest / factor in double, truncated toward zero; kept inside int so that extreme
// factors cannot make the conversion undefined.
int Scaled(int value, double largest, double factor)
{
    const double scaled = static_cast<double>(value) * largest / factor;
    // Both int limits are exact in double, so the clamped value still fits after the conversion.
    return static_cast<int>(std::clamp(scaled, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

}  // namespace

CCAP_NoiseFilter::CCAP_NoiseFilter(ZaleqInterpolationsInterface* facade) : CCAP_Interface(facade) {}

CCAP_NoiseFilter::~CCAP_NoiseFilter() = default;

int CCAP_NoiseFilter::UpdateParameterFromVektoren(int intCount, int doubleCount, int* ints, double* doubles)
{
    if (const int refused = CheckVectors(intCount, doubleCount); refused != 0)
        return refused;
    // Integers 19, 20, 27 to 30 and those from 35 on have no member and are skipped. When writing,
    // they stay in the array as they were read from the facade.
    std::copy_n(ints, 19, NoisePrm0To18);
    std::copy_n(ints + 21, 6, NoisePrm21To26);
    std::copy_n(ints + 31, 4, NoisePrm31To34);
    std::copy_n(doubles, 6, NoiseDoubles);
    return 0;
}

int CCAP_NoiseFilter::UpdateParameterToVektoren(int intCount, int doubleCount, int* ints, double* doubles)
{
    if (const int refused = CheckVectors(intCount, doubleCount); refused != 0)
        return refused;
    std::copy_n(NoisePrm0To18, 19, ints);
    std::copy_n(NoisePrm21To26, 6, ints + 21);
    std::copy_n(NoisePrm31To34, 4, ints + 31);
    std::copy_n(NoiseDoubles, 6, doubles);
    return 0;
}

// Factors must point to at least three doubles. Each of the three integers is multiplied by the
// largest factor and divided by its own, so the one with the largest factor keeps its value and
// the others grow in size.
int CCAP_NoiseFilter::UpdateParameterToVektoren(int intCount, int doubleCount, int* ints, double* doubles,
                                                double* factors)
{
    if (factors == nullptr)
        return UpdateParameterToVektoren(intCount, doubleCount, ints, doubles);
    const double largest = std::max({factors[0], factors[1], factors[2]});
    const double smallest = std::min({factors[0], factors[1], factors[2]});
    // One factor at or below zero turns the scaling off for all three: {2.0, 0.0, 1.0} writes the
    // plain values. Past this point every division is by a positive number.
    if (smallest <= 0.0)
        return UpdateParameterToVektoren(intCount, doubleCount, ints, doubles);
    // The plain copy has to come first, because it would overwrite the scaled integers.
    if (const int refused = UpdateParameterToVektoren(intCount, doubleCount, ints, doubles); refused != 0)
        return refused;
    // The factors do not follow the integer order: factor 0 belongs to integer 17, factor 1 to 16
    // and factor 2 to 18. With all three members at 100 and factors {2.0, 1.0, 1.5}, integer 17
    // stays 100, integer 16 becomes 200 and integer 18 becomes 133. The values start from the
    // unscaled members, so repeated runs do not compound the scaling.
    ints[17] = Scaled(NoisePrm0To18[17], largest, factors[0]);
    ints[16] = Scaled(NoisePrm0To18[16], largest, factors[1]);
    ints[18] = Scaled(NoisePrm0To18[18], largest, factors[2]);
    return 0;
}

int CCAP_NoiseFilter::UpdateParameterFromInterface()
{
    CCAP_Interface::UpdateParameterFromInterface();
    if (facade_ == nullptr)
        return -1;
    gravimund::CCAP_ParameterSet noise(*facade_, kNoiseSet, kVectorInts, kVectorDoubles);
    UpdateParameterFromVektoren(kVectorInts, kVectorDoubles, noise.ints.data(), noise.doubles.data());
    return 0;
}

int CCAP_NoiseFilter::UpdateParameterToInterface() { return UpdateParameterToInterface(nullptr); }

int CCAP_NoiseFilter::UpdateParameterToInterface(double* factors)
{
    if (facade_ == nullptr)
        return -1;
    // The set is loaded before the members are laid over it, so that Write does not lose the
    // integers and the double that have no member.
    gravimund::CCAP_ParameterSet noise(*facade_, kNoiseSet, kVectorInts, kVectorDoubles);
    if (factors != nullptr)
        UpdateParameterToVektoren(kVectorInts, kVectorDoubles, noise.ints.data(), noise.doubles.data(), factors);
    else
        UpdateParameterToVektoren(kVectorInts, kVectorDoubles, noise.ints.data(), noise.doubles.data());
    noise.Write();
    return CCAP_Interface::UpdateParameterToInterface();
}

int CCAP_NoiseFilter::GetParameterLenFromInterface(int& ints, int& doubles)
{
    if (facade_ == nullptr)
        return -1;
    // Reports the lengths of the noise set, where the base class reports those of set 1999.
    facade_->GetParameterLen(kNoiseSet, &ints, &doubles);
    return 0;
}

int CCAP_NoiseFilter::GetTimeTable(CTimeTable* table)
{
    if (facade_ == nullptr)
        return -1;
    const CTimeTable* filterTimes = facade_->GetTimeTable3(FilterCode);
    // A missing table or missing times is not an error: nothing is added and the result is still
    // 0.
    if (table != nullptr && filterTimes != nullptr)
        table->AddTimeTable(*filterTimes);
    return 0;
}

int CCAP_NoiseFilter::ParameterConversion(int w, int h, unsigned short* in, CBereich_Offset* region,
                                          unsigned short* out)
{
    views_.Set(w, h, in, region, out);
    return 0;
}

int CCAP_NoiseFilter::ParameterConversion(int w, int h, unsigned short* r, unsigned short* g, unsigned short* b,
                                          CBereich_Offset* region, unsigned short* outR, unsigned short* outG,
                                          unsigned short* outB)
{
    views_.Set(w, h, r, g, b, region, outR, outG, outB);
    return 0;
}

void CCAP_NoiseFilter::WriteParameters(double* factors)
{
    if (factors != nullptr)
        UpdateParameterToInterface(factors);
    else
        UpdateParameterToInterface();
}

int CCAP_NoiseFilter::NoiseFilter(int w, int h, unsigned short* r, unsigned short* g, unsigned short* b,
                                  CBereich_Offset* region, unsigned short* outR, unsigned short* outG,
                                  unsigned short* outB, double* factors)
{
    WriteParameters(factors);
    ParameterConversion(w, h, r, g, b, region, outR, outG, outB);
    return facade_->RauschFilter(FilterCode, &views_.region, &views_.inputs[0], &views_.inputs[1], &views_.inputs[2],
                                 &views_.outputs[0], &views_.outputs[1], &views_.outputs[2]);
}

int CCAP_NoiseFilter::NoiseFilter(int w, int h, unsigned short* in, CBereich_Offset* region, unsigned short* out,
                                  double* factors)
{
    WriteParameters(factors);
    ParameterConversion(w, h, in, region, out);
    return facade_->RauschFilter2(FilterCode, region, &views_.inputs[0], &views_.outputs[0]);
}

int CCAP_NoiseFilter::NoiseFilterBayerMask(int w, int h, unsigned short* in, CBereich_Offset* region,
                                           unsigned short* out, double* factors)
{
    WriteParameters(factors);
    ParameterConversion(w, h, in, region, out);
    const int result = facade_->RauschFilterBayermask(FilterCode, &views_.region, &views_.inputs[0], &views_.outputs[0]);
    // The correction runs only after a successful filter call, and only for code 6006 with
    // FlickerCorrection switched on.
    if (result == 0 && FlickerCorrection != 0 && FilterCode == 6006) {
        // Handing over this step's facade makes the correction work with the same one that ran the
        // filter.
        CCAP_Blemishes flickering(facade_);
        flickering.BlinkerSearchAndCorrect(views_.outputs[0].cols, views_.outputs[0].rows, out);
    }
    // The caller gets the filter's own result; the outcome of the correction is not reported.
    return result;
}

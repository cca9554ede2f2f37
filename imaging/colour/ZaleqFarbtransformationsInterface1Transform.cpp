// The colour-transform facade's image and triple transforms.
#include <algorithm>
#include <cstdint>

#include "imaging/base/CI2Matrix.h"
#include "imaging/base/MatrixMaths.h"
#include "imaging/colour/FarbTripel.h"
#include "imaging/colour/PlaneTriple.h"
#include "imaging/colour/RobertsonTemperatur.h"
#include "imaging/colour/ZaleqFarbtransformationsInterface1.h"
#include "imaging/development/FarbTransformationPasses.h"
#include "imaging/development/FarbTransformation_3x3.h"

namespace {

constexpr int kPcs = 2000;
constexpr int kRG = 3000;
constexpr int kBG = 4000;
constexpr int kRB = 5000;

bool IsThreeByThree(const DMatrix& m)
{
    return m.rows == 3 && m.cols == 3 && m.data != nullptr;
}

// The pixel count of planes that fit together, else 0.
long Pixels(const CI2Matrix* p1, const CI2Matrix* p2, const CI2Matrix* p3)
{
    if (p1 == nullptr || p2 == nullptr || p3 == nullptr) {
        return 0;
    }
    return std::max(gravimund::colour::PlaneTripleSize(p1, p2, p3), 0L);
}

// Truncated, then clamped to 0 … max.
std::uint16_t Clamped(double v, int max)
{
    const std::int32_t t = gravimund::colourkernel::TruncSaturated(v);
    return static_cast<std::uint16_t>(std::clamp(t, 0, std::max(max, 0)));
}

using Kernel = int (*)(int, const double*, int, int, unsigned short*, unsigned short*, unsigned short*);

struct NamedKernel {
    Kernel kernel;
    const char* name;
};

// Type 0 Int, 1 Einfach, 2 Double, 3 Float.
NamedKernel KernelOfType(int type)
{
    switch (type) {
    case 1: return {FarbTransformationEinfach_3x3, "FarbTransformationEinfach_3x3"};
    case 2: return {FarbTransformationDouble_3x3, "FarbTransformationDouble_3x3"};
    case 3: return {FarbTransformationFloat_3x3, "FarbTransformationFloat_3x3"};
    default: return {FarbTransformationInt_3x3, "FarbTransformationInt_3x3"};
    }
}

}  // namespace

void ZaleqFarbtransformationsInterface1::Log(const char* name)
{
    timeTable_->Reset();
    timeTable_->AddEintrag(0, "Start");
    timeTable_->AddEintrag(1, name);
}

bool ZaleqFarbtransformationsInterface1::Apply(const Set& set, int matrix, double r, double g, double b, double& x,
                                               double& y, double& z) const
{
    if (!set.expansion) {
        return false;
    }
    const DMatrix& c = set.active[matrix];
    const int columns = std::min(c.cols, set.expansion->termCount);
    // Only the terms read below are cleared: clearing all of them cost more than the sums, per
    // pixel of the generic image path.
    double terms[RGBErweiterung000::kMaxTerms];
    std::fill_n(terms, std::max(columns, 0), 0.0);
    set.expansion->UpdateVektor(r, g, b, terms);
    double out[3] = {};
    for (int row = 0; row < std::min(c.rows, 3); ++row) {
        double sum = 0;
        for (int k = 0; k < columns; ++k) {
            sum += c.data[row * c.cols + k] * terms[k];
        }
        out[row] = sum;
    }
    x = out[0];
    y = out[1];
    z = out[2];
    return true;
}

int ZaleqFarbtransformationsInterface1::TransformationTripel00(double r, double g, double b, double& x, double& y,
                                                               double& z)
{
    Apply(ById(kPcs), 0, r, g, b, x, y, z);
    return 0;
}

int ZaleqFarbtransformationsInterface1::TransformationTripel00RG(double r, double g, double b, double& x, double& y,
                                                                 double& z)
{
    Apply(ById(kRG), r > g ? 1 : 0, r, g, b, x, y, z);
    return 0;
}

int ZaleqFarbtransformationsInterface1::TransformationTripel00BG(double r, double g, double b, double& x, double& y,
                                                                 double& z)
{
    Apply(ById(kBG), g < b ? 1 : 0, r, g, b, x, y, z);
    return 0;
}

int ZaleqFarbtransformationsInterface1::TransformationTripel00RB(double r, double g, double b, double& x, double& y,
                                                                 double& z)
{
    Apply(ById(kRB), r > b ? 1 : 0, r, g, b, x, y, z);
    return 0;
}

int ZaleqFarbtransformationsInterface1::TransformationTripel(double r, double g, double b, double& x, double& y,
                                                             double& z, int)
{
    return TransformationTripel00(r, g, b, x, y, z);
}

int ZaleqFarbtransformationsInterface1::TransformationTripelRG(double r, double g, double b, double& x, double& y,
                                                               double& z, int)
{
    return TransformationTripel00RG(r, g, b, x, y, z);
}

int ZaleqFarbtransformationsInterface1::TransformationTripelBG(double r, double g, double b, double& x, double& y,
                                                               double& z, int)
{
    return TransformationTripel00BG(r, g, b, x, y, z);
}

int ZaleqFarbtransformationsInterface1::TransformationTripelRB(double r, double g, double b, double& x, double& y,
                                                               double& z, int)
{
    return TransformationTripel00RB(r, g, b, x, y, z);
}

template <class Triple>
void ZaleqFarbtransformationsInterface1::Generic(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, int max,
                                                 const Set& set, Triple triple)
{
    const long n = Pixels(p1, p2, p3);
    if (!set.expansion) {
        return;
    }
    for (long i = 0; i < n; ++i) {
        double x = 0, y = 0, z = 0;
        (this->*triple)(p1->data[i], p2->data[i], p3->data[i], x, y, z, 0);
        p1->data[i] = Clamped(x, max);
        p2->data[i] = Clamped(y, max);
        p3->data[i] = Clamped(z, max);
    }
}

int ZaleqFarbtransformationsInterface1::Transformation00(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, int max)
{
    Generic(p1, p2, p3, max, ById(kPcs), &ZaleqFarbtransformationsInterface::TransformationTripel);
    return 0;
}

int ZaleqFarbtransformationsInterface1::Transformation00RG(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, int max)
{
    Generic(p1, p2, p3, max, ById(kRG), &ZaleqFarbtransformationsInterface::TransformationTripelRG);
    return 0;
}

int ZaleqFarbtransformationsInterface1::Transformation00BG(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, int max)
{
    Generic(p1, p2, p3, max, ById(kBG), &ZaleqFarbtransformationsInterface::TransformationTripelBG);
    return 0;
}

int ZaleqFarbtransformationsInterface1::Transformation00RB(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, int max)
{
    Generic(p1, p2, p3, max, ById(kRB), &ZaleqFarbtransformationsInterface::TransformationTripelRB);
    return 0;
}

int ZaleqFarbtransformationsInterface1::TransformationBild(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, int max,
                                                           int type)
{
    const Set& pcs = ById(kPcs);
    if (pcs.model <= 2 && type >= 0 && type <= 3 && IsThreeByThree(pcs.active[0])) {
        const NamedKernel k = KernelOfType(type);
        Log(k.name);
        if (Pixels(p1, p2, p3) > 0) {
            k.kernel(max, pcs.active[0].data, p1->cols, p1->rows, p1->data, p2->data, p3->data);
        }
        return 0;
    }
    Log("Transformation00");
    return Transformation00(p1, p2, p3, max);
}

int ZaleqFarbtransformationsInterface1::InverseTransformation(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, int max,
                                                              int type)
{
    const Set& pcs = ById(kPcs);
    if (pcs.model > 2 || !IsThreeByThree(pcs.active[0])) {
        return 0;
    }
    DMatrix inverse(3, 3);
    MInvers(pcs.active[0], inverse, 0.0001, 1000);
    const NamedKernel k = KernelOfType(type >= 1 && type <= 3 ? type : 0);
    Log(k.name);
    if (Pixels(p1, p2, p3) > 0) {
        k.kernel(max, inverse.data, p1->cols, p1->rows, p1->data, p2->data, p3->data);
    }
    return 0;
}

bool ZaleqFarbtransformationsInterface1::WhiteGained(int max, const double* white, double* a, int* clips)
{
    const Set& pcs = ById(kPcs);
    if (white == nullptr || pcs.model > 2 || !IsThreeByThree(pcs.active[0])) {
        return false;
    }
    double w = std::max({white[0], white[1], white[2]});
    if (w < 0) {
        w = 1;
    }
    for (int c = 0; c < 3; ++c) {
        const double gain = white[c] > 0 ? w / white[c] : 1.0;
        for (int row = 0; row < 3; ++row) {
            a[row * 3 + c] = pcs.active[0].data[row * 3 + c] * gain;
        }
        clips[c] = gravimund::colourkernel::TruncSaturated(max * white[c] / w);
    }
    return true;
}

int ZaleqFarbtransformationsInterface1::TransformationMitWeiss(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, int max,
                                                               const double* white, int type)
{
    double a[9];
    int clips[3];
    if (!WhiteGained(max, white, a, clips)) {
        return 0;
    }
    const bool fits = Pixels(p1, p2, p3) > 0;
    if (type >= 0 && type <= 3) {
        const NamedKernel k = KernelOfType(type);
        Log(k.name);
        if (fits) {
            k.kernel(max, a, p1->cols, p1->rows, p1->data, p2->data, p3->data);
        }
        return 0;
    }
    Log("FarbTransformationInt_3x3mG");
    if (fits) {
        FarbTransformationInt_3x3mG({clips[0], clips[1], clips[2]}, a, p1->cols, p1->rows, p1->data, p2->data,
                                    p3->data);
    }
    return 0;
}

int ZaleqFarbtransformationsInterface1::TransformationMitWeissOffset(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3,
                                                                     int max, const double* white, int offset,
                                                                     int mode)
{
    double a[9];
    int clips[3];
    if (!WhiteGained(max, white, a, clips)) {
        return 0;
    }
    const bool fits = Pixels(p1, p2, p3) > 0;
    if (mode == 0) {
        Log("FarbTransformationInt_3x3mO");
        if (fits) {
            FarbTransformationInt_3x3mO(offset, max, a, p1->cols, p1->rows, p1->data, p2->data, p3->data);
        }
        return 0;
    }
    Log("FarbTransformationInt_3x3mOmG");
    if (fits) {
        FarbTransformationInt_3x3mOmG(offset, {clips[0], clips[1], clips[2]}, a, p1->cols, p1->rows, p1->data,
                                      p2->data, p3->data);
    }
    return 0;
}

int ZaleqFarbtransformationsInterface1::TransformationMitWeissOffsetLut(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3,
                                                                        int max, const double* white, int offset,
                                                                        const short* lut, int mode)
{
    double a[9];
    int clips[3];
    if (lut == nullptr || !WhiteGained(max, white, a, clips)) {
        return 0;
    }
    // The table's 16-bit patterns, read as the unsigned samples they stand for.
    const auto* table = reinterpret_cast<const unsigned short*>(lut);
    const bool fits = Pixels(p1, p2, p3) > 0;
    if (mode == 0) {
        Log("FarbTransformationInt_3x3mO");
        if (fits) {
            FarbTransformationInt_3x3mOLut(offset, max, a, p1->cols, p1->rows, p1->data, p2->data, p3->data, table);
        }
        return 0;
    }
    Log("FarbTransformationInt_3x3mOmG");
    if (fits) {
        FarbTransformationInt_3x3mOmGLut(offset, {clips[0], clips[1], clips[2]}, a, p1->cols, p1->rows, p1->data,
                                         p2->data, p3->data, table);
    }
    return 0;
}

int ZaleqFarbtransformationsInterface1::PairTransform(int setId, PairKernel kernel, const char* kernelName,
                                                      GenericPath generic, const char* genericName, CI2Matrix* p1,
                                                      CI2Matrix* p2, CI2Matrix* p3, int max)
{
    const Set& set = ById(setId);
    if (set.model <= 2 && IsThreeByThree(set.active[0]) && IsThreeByThree(set.active[1])) {
        Log(kernelName);
        if (Pixels(p1, p2, p3) > 0) {
            kernel(max, set.active[0].data, set.active[1].data, p1->cols, p1->rows, p1->data, p2->data, p3->data);
        }
        return 0;
    }
    Log(genericName);
    return (this->*generic)(p1, p2, p3, max);
}

int ZaleqFarbtransformationsInterface1::TransformationRG(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, int max, int)
{
    return PairTransform(kRG, FarbTransformationIntRG_3x3, "FarbTransformationIntRG_3x3",
                         &ZaleqFarbtransformationsInterface1::Transformation00RG, "Transformation00RG", p1, p2, p3,
                         max);
}

int ZaleqFarbtransformationsInterface1::TransformationBG(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, int max, int)
{
    return PairTransform(kBG, FarbTransformationIntBG_3x3, "FarbTransformationIntBG_3x3",
                         &ZaleqFarbtransformationsInterface1::Transformation00BG, "Transformation00BG", p1, p2, p3,
                         max);
}

int ZaleqFarbtransformationsInterface1::TransformationRB(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, int max, int)
{
    return PairTransform(kRB, FarbTransformationIntRB_3x3, "FarbTransformationIntRB_3x3",
                         &ZaleqFarbtransformationsInterface1::Transformation00RB, "Transformation00RB", p1, p2, p3,
                         max);
}

int ZaleqFarbtransformationsInterface1::Farbtemperatur00(double r, double g, double b, double& temperature,
                                                         double& tint)
{
    CIE_XYZ xyz;
    if (Apply(ById(6000), 0, r, g, b, xyz.first, xyz.second, xyz.third)) {
        PlanckStrahlungsTemperaturRobertson(temperature, tint, &xyz);
    }
    return 0;
}

int ZaleqFarbtransformationsInterface1::PlanckTripel00(double& r, double& g, double& b, double temperature,
                                                       double tint)
{
    const Set& set = ById(7000);
    if (!set.expansion) {
        return 0;
    }
    CIE_XYZ xyz;
    PlanckStrahlungsXYZTripelRobertson(temperature, tint, &xyz);
    double out[3] = {};
    Apply(set, 0, xyz.first, xyz.second, xyz.third, out[0], out[1], out[2]);
    const double largest = std::max({out[0], out[1], out[2]});
    if (largest > 0) {
        for (double& v : out) {
            v /= largest;
        }
    }
    r = out[0];
    g = out[1];
    b = out[2];
    return 0;
}

int ZaleqFarbtransformationsInterface1::GetFarbtemperatur(double r, double g, double b, double& temperature,
                                                          double& tint, int)
{
    return Farbtemperatur00(r, g, b, temperature, tint);
}

int ZaleqFarbtransformationsInterface1::GetPlanckTripel(double& r, double& g, double& b, double temperature,
                                                        double tint, int)
{
    return PlanckTripel00(r, g, b, temperature, tint);
}

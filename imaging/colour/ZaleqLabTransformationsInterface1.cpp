/*
 * Converts camera RGB to Lab, per pixel or on whole planes in place, either through integer tables
 * or in double arithmetic. Settings are merely stored by their setters; setting or reading the
 * white runs InitTML, which normalises the matrix, builds a table set in building_ and publishes
 * it as the immutable current_. The transforms then go RGB to XYZ, through the cube-root curve, to
 * L, a and b. A matrix must have been given before the white, and the L factor before the ab
 * factor, because the integer a and b factors are computed only in SetFaktor_ab.
 */
#include "imaging/colour/ZaleqLabTransformationsInterface1.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "imaging/base/CI2Matrix.h"
#include "imaging/colour/LabChromaKernel.h"
#include "imaging/colour/PlaneTriple.h"
#include "imaging/development/FarbTransformationPasses.h"

namespace {

using gravimund::colourkernel::TruncSaturated;

// The XYZ bits fix the table length: at 20 bits the lightness and companding tables hold 4 << 20 =
// 4194304 entries each.
constexpr int kLargestXyzBits = 20;
constexpr int kLargestTableBits = 24;
constexpr long kLargestInverseEntries = 1L << 24;
// What the double path multiplies by before there are tables.
constexpr double kNoMatrix[9] = {};
// Below it both curves are linear.
constexpr double kLinearEnd = 0.008856;

// The curves at t from the cube root of t (read only above the linear part).
double Lightness(double factorL, double t, double root)
{
    // At t = 1 the root is 1 and the result is factorL · (116 − 16) = 100 · factorL, the L of the
    // white.
    return t > kLinearEnd ? factorL * (116 * root - 16) : factorL * 903.3 * t;
}

double Companded(double t, double root)
{
    // The two branches meet at the limit: 7.787 · 0.008856 + 0.137931 is about 0.2069, which is
    // also the cube root of 0.008856.
    return t > kLinearEnd ? root : 7.787 * t + 0.13793103448275862;
}

// Entry i of the lightness tables stands for i · 2^shift / 2^fractionBits; scaling by a power of
// two is exact, so the factor gives what ldexp(i, shift) gives.
double TableArgument(double scale, double divisor, std::size_t i)
{
    return static_cast<double>(i) * scale / divisor;
}

std::int64_t ShiftedSum(const std::int32_t* c, int r, int g, int b, int shift)
{
    // The products are widened to 64 bits before they are added, so a large coefficient times a
    // large sample cannot overflow. A negative sum is rounded down by the shift, not towards 0.
    return (static_cast<std::int64_t>(c[0]) * r + static_cast<std::int64_t>(c[1]) * g +
            static_cast<std::int64_t>(c[2]) * b) >>
           shift;
}

// The XYZ resolution the integer chroma steps shift by; 0 before there are tables.
int XyzBits(const gravimund::colour::LabTables* tables)
{
    return tables != nullptr ? tables->inputs.xyzBits : 0;
}

// Truncated and clamped to 0 … top.
std::uint16_t PlaneValue(double v, int top)
{
    // Written as v > 0.0 so that NaN, which fails the comparison, becomes 0 instead of reaching
    // the integer cast.
    double c = v > 0.0 ? v : 0.0;
    c = c < top ? c : top;
    return static_cast<std::uint16_t>(static_cast<int>(c));
}

}  // namespace

ZaleqLabTransformationsInterface1::ZaleqLabTransformationsInterface1()
{
    // A virtual call in a constructor reaches this class's own version, not an override further
    // down. The default 16383 gives 14, because 2^14 = 16384 is the first power of two not below
    // it.
    bits_ = GetMax2erPotenz(greyMax_);
}

ZaleqLabTransformationsInterface1::~ZaleqLabTransformationsInterface1() = default;

int ZaleqLabTransformationsInterface1::GetVersion(int& major, int& minor, int& build)
{
    major = 1;
    minor = 0;
    build = 1;
    return 0;
}

int ZaleqLabTransformationsInterface1::GetLastError()
{
    return 0;
}

int ZaleqLabTransformationsInterface1::Init(DMatrix* rgbToXyz)
{
    // Three rows as well as three columns: the normalisation reads all nine entries.
    if (rgbToXyz == nullptr || rgbToXyz->cols != 3 || rgbToXyz->rows != 3 || rgbToXyz->data == nullptr) {
        return 1;
    }
    matrix_ = *rgbToXyz;
    hasMatrix_ = true;
    return 0;
}

int ZaleqLabTransformationsInterface1::SetWeiss(double r, double g, double b)
{
    white_[0] = r;
    white_[1] = g;
    white_[2] = b;
    // InitTML returns 0 even when it refuses the white, so the result does not tell whether the
    // tables changed. A refused white stays in white_ and is what GetWeiss reports, while the
    // transforms go on with the earlier tables.
    return InitTML();
}

int ZaleqLabTransformationsInterface1::GetWeiss(double& r, double& g, double& b)
{
    r = white_[0];
    g = white_[1];
    b = white_[2];
    // Reading the white has an effect: settings changed since the last build go into the tables
    // here. The old table set is replaced, not altered, so a pointer obtained earlier from
    // GetTables keeps its contents.
    return InitTML();
}

int ZaleqLabTransformationsInterface1::SetFaktor_L(double factor)
{
    factorL_ = factor;
    product_ = factorL_ * factorAb_;
    // The offset acts on the next plane transform at once, whereas the lightness table keeps the
    // old factor until InitTML runs.
    offset_ = 50 * factorL_;
    return 0;
}

int ZaleqLabTransformationsInterface1::GetFaktor_L(double& factor)
{
    factor = factorL_;
    return 0;
}

int ZaleqLabTransformationsInterface1::SetFaktor_ab(double factor)
{
    factorAb_ = factor;
    product_ = factorL_ * factorAb_;
    // Truncated to integers for the table path: factors 2 and 1.5 give 500 · 3 = 1500 for a and
    // 200 · 3 = 600 for b. They are applied per pixel and are not part of the tables, so no
    // rebuild is needed after this call.
    aFactor_ = TruncSaturated(500 * factorL_ * factorAb_);
    bFactor_ = TruncSaturated(200 * factorL_ * factorAb_);
    return 0;
}

int ZaleqLabTransformationsInterface1::GetFaktor_ab(double& factor)
{
    factor = factorAb_;
    return 0;
}

int ZaleqLabTransformationsInterface1::SetGwMax(int max)
{
    // The saturation test compares with the new limit at once; the scaling of the white follows at
    // the next InitTML.
    greyMax_ = max;
    return 0;
}

int ZaleqLabTransformationsInterface1::GetGwMax(int& max)
{
    max = greyMax_;
    return 0;
}

int ZaleqLabTransformationsInterface1::SetTMAufloesung(int bits)
{
    // Stored unchecked; InitTML tests the range and keeps the previous tables if the value does
    // not fit.
    tableBits_ = bits;
    return 0;
}

int ZaleqLabTransformationsInterface1::GetTMAufloesung(int& bits)
{
    bits = tableBits_;
    return 0;
}

int ZaleqLabTransformationsInterface1::SetXYZAufloesung(int bits)
{
    xyzBits_ = bits;
    return 0;
}

int ZaleqLabTransformationsInterface1::GetXYZAufloesung(int& bits)
{
    bits = xyzBits_;
    return 0;
}

int ZaleqLabTransformationsInterface1::GetMax2erPotenz(int v)
{
    int r = 1;
    // The 64-bit 1 lets the loop end for the largest int, at r = 31. 16384 gives 14 and 16385
    // gives 15; 0 and negative values give 1.
    while ((std::int64_t{1} << r) < v) {
        ++r;
    }
    return r;
}

int ZaleqLabTransformationsInterface1::InitTML()
{
    const double c = std::max({white_[0], white_[1], white_[2]});
    const long inverseEntries = 8L * TruncSaturated(100 * factorL_);
    // The form !(c > 0) also refuses a maximum that is NaN. The shift is checked because a
    // negative one is undefined in C++: 14 sample bits, 16 XYZ bits and 1 table bit would give −1.
    if (!hasMatrix_ || !(c > 0) || xyzBits_ < 1 || xyzBits_ > kLargestXyzBits || tableBits_ < 0 ||
        tableBits_ > kLargestTableBits || bits_ - xyzBits_ + tableBits_ < 0 || inverseEntries > kLargestInverseEntries) {
        return 0;
    }
    double scaled[3];
    for (int k = 0; k < 3; ++k) {
        // The largest component lands on greyMax_ and the ratios stay: a white of (2000, 4000,
        // 3000) with 16383 becomes (8191.5, 16383, 12287.25).
        scaled[k] = white_[k] * greyMax_ / c;
    }
    // Filled as a local, so that a return from the row loop below leaves the members and the
    // tables in use untouched.
    gravimund::colour::LabTables next;
    // The dynamic type belongs to the inputs because a derived class may override the build steps;
    // its tables are then not interchangeable with those of this class.
    next.inputs.maker = typeid(*this);
    next.inputs.sampleBits = bits_;
    next.inputs.factorL = factorL_;
    next.inputs.xyzBits = xyzBits_;
    next.inputs.tableBits = tableBits_;
    for (int row = 0; row < 3; ++row) {
        const double* m = matrix_.data + row * 3;
        // This is what the row makes of the scaled white. Dividing the row by it makes the white
        // come out as 1, which is impossible for 0 and meaningless for infinity or NaN.
        const double dot = m[0] * scaled[0] + m[1] * scaled[1] + m[2] * scaled[2];
        if (dot == 0 || !std::isfinite(dot)) {
            return 0;
        }
        for (int k = 0; k < 3; ++k) {
            next.inputs.normalised[row * 3 + k] = m[k] / dot;
        }
    }
    // The ab factor is not among the inputs compared, as no table depends on it. On a match the
    // set is shared, not copied.
    if (offered_ && offered_->inputs == next.inputs) {
        current_ = offered_;
        return 0;
    }
    building_ = std::move(next);
    // The order matters: the constants supply the shift and scales that the table steps read, and
    // the lightness cells are derived from all three finished tables.
    InitIntegerKonstanten();
    InitLutYtoL();
    InitLutXYZtoXYZ();
    InitLutLInverFaktor();
    building_.lightnessCells =
        gravimund::colour::LightnessCells(building_.yToL, building_.companding, building_.inverseL);
    // Only the two curve tables need the roots, so the published set carries none.
    building_.roots = {};
    current_ = std::make_shared<const gravimund::colour::LabTables>(std::move(building_));
    building_ = gravimund::colour::LabTables();
    return 0;
}

std::shared_ptr<const gravimund::colour::LabTables> ZaleqLabTransformationsInterface1::GetTables() const
{
    return current_;
}

void ZaleqLabTransformationsInterface1::OfferTables(std::shared_ptr<const gravimund::colour::LabTables> tables)
{
    // Has no effect until the next InitTML. Null withdraws an earlier offer; an accepted offer
    // stays held for later rebuilds.
    offered_ = std::move(tables);
}

int ZaleqLabTransformationsInterface1::InitIntegerKonstanten()
{
    gravimund::colour::LabTables& t = building_;
    const double largest = *std::max_element(std::begin(t.inputs.normalised), std::end(t.inputs.normalised));
    // Picks the fraction bits so that the largest coefficient has at least about tableBits bits.
    // With 10 table bits and a largest entry of 0.0001, 1024 / 0.0001 = 10240000 needs 24 bits,
    // and the coefficient becomes trunc(0.0001 · 2^24) = 1677.
    t.fractionBits = GetMax2erPotenz(TruncSaturated(std::ldexp(1.0, t.inputs.tableBits) / largest + 0.5));
    for (int k = 0; k < 9; ++k) {
        t.coefficients[k] = TruncSaturated(std::ldexp(t.inputs.normalised[k], t.fractionBits));
    }
    // Brings a full-scale sum down to about 2^xyzBits. With 14 sample, 14 XYZ and 10 table bits
    // the shift is 10; a sample of 16383 times a coefficient of 1024 then gives index 16383.
    t.shift = t.inputs.sampleBits - t.inputs.xyzBits + t.inputs.tableBits;
    // Scale and divisor undo the shift and the fraction bits. With a shift of 10 and 24 fraction
    // bits, index 16384 stands for 16384 · 2^10 / 2^24 = 1.
    t.argumentScale = std::ldexp(1.0, t.shift);
    t.argumentDivisor = std::ldexp(1.0, t.fractionBits);
    return 0;
}

const std::vector<double>& ZaleqLabTransformationsInterface1::CubeRoots()
{
    gravimund::colour::LabTables& t = building_;
    const std::size_t size = std::size_t{4} << t.inputs.xyzBits;
    // The first table step fills the roots and the second reuses them. Size alone decides, which
    // holds because InitTML starts each build with an empty set.
    if (t.roots.size() != size) {
        t.roots.assign(size, 0.0);
        for (std::size_t i = 0; i < size; ++i) {
            const double x = TableArgument(t.argumentScale, t.argumentDivisor, i);
            // Arguments in the linear part keep 0, which the curves do not read; this also keeps
            // index 0 away from the logarithm.
            if (x > kLinearEnd) {
                t.roots[i] = Wurzel3(x);
            }
        }
    }
    return t.roots;
}

int ZaleqLabTransformationsInterface1::InitLutYtoL()
{
    const std::vector<double>& roots = CubeRoots();
    gravimund::colour::LabTables& t = building_;
    t.yToL.resize(roots.size());
    for (std::size_t d = 0; d < roots.size(); ++d) {
        const double argument = TableArgument(t.argumentScale, t.argumentDivisor, d);
        t.yToL[d] = TruncSaturated(Lightness(factorL_, argument, roots[d]));
    }
    return 0;
}

int ZaleqLabTransformationsInterface1::InitLutXYZtoXYZ()
{
    const std::vector<double>& roots = CubeRoots();
    gravimund::colour::LabTables& t = building_;
    t.companding.resize(roots.size());
    const double scale = std::ldexp(1.0, t.inputs.xyzBits);
    for (std::size_t i = 0; i < roots.size(); ++i) {
        // Values are fixed point with xyzBits fraction bits: with 14 bits, entry 0 is
        // trunc(0.137931 · 16384) = 2259 and an argument of 1 gives 16384.
        t.companding[i] =
            TruncSaturated(Companded(TableArgument(t.argumentScale, t.argumentDivisor, i), roots[i]) * scale);
    }
    const auto [low, high] = std::minmax_element(t.companding.begin(), t.companding.end());
    t.compandingLow = *low;
    t.compandingHigh = *high;
    return 0;
}

int ZaleqLabTransformationsInterface1::InitLutLInverFaktor()
{
    gravimund::colour::LabTables& t = building_;
    const std::int64_t a = TruncSaturated(100 * factorL_);
    t.inverseL.clear();
    // A factor that truncates to 0 or less leaves the table empty. Entry 0 stays 0, since the loop
    // starts at 1 and so avoids dividing by 0.
    t.inverseL.resize(a > 0 ? static_cast<std::size_t>(8 * a) : 0);
    for (std::size_t i = 1; i < t.inverseL.size(); ++i) {
        const auto index = static_cast<std::int64_t>(i);
        // The rounded quotient a · 2^tableBits / i: with a = 100, 10 table bits and i = 50 it is
        // (102400 + 25) / 50 = 2048, that is 2.0 in fixed point. The limit below is needed for
        // small i: a = 200 with 24 bits gives 3355443200 at i = 1, beyond 32 bits.
        const std::int64_t value = ((a << t.inputs.tableBits) + index / 2) / index;
        t.inverseL[i] = static_cast<std::int32_t>(std::min<std::int64_t>(value, INT32_MAX));
    }
    return 0;
}

double ZaleqLabTransformationsInterface1::Wurzel3(double x)
{
    // Meant for positive x, as the logarithm of a negative number is NaN; the callers here ask
    // only above kLinearEnd.
    return std::exp(std::log(x) / 3);
}

int ZaleqLabTransformationsInterface1::Transformation_xyz(int r, int g, int b, int& x, int& y, int& z)
{
    if (!current_) {
        return 0;
    }
    const std::int32_t* c = current_->coefficients;
    x = static_cast<int>(ShiftedSum(c, r, g, b, current_->shift));
    y = static_cast<int>(ShiftedSum(c + 3, r, g, b, current_->shift));
    z = static_cast<int>(ShiftedSum(c + 6, r, g, b, current_->shift));
    return 0;
}

int ZaleqLabTransformationsInterface1::Transformation_xyz(double r, double g, double b, double& x, double& y,
                                                          double& z)
{
    // Without tables this overload writes zeros, whereas the integer one leaves its outputs alone.
    const double* n = current_ ? current_->inputs.normalised : kNoMatrix;
    x = n[0] * r + n[1] * g + n[2] * b;
    y = n[3] * r + n[4] * g + n[5] * b;
    z = n[6] * r + n[7] * g + n[8] * b;
    return 0;
}

int ZaleqLabTransformationsInterface1::Transformation2_xyz(double t, double& f)
{
    // The root is taken only where the curve uses it, so zero and negative t never reach the
    // logarithm.
    f = Companded(t, t > kLinearEnd ? Wurzel3(t) : 0.0);
    return 0;
}

int ZaleqLabTransformationsInterface1::Transformation2_L(double t, double& L)
{
    L = Lightness(factorL_, t, t > kLinearEnd ? Wurzel3(t) : 0.0);
    return 0;
}

int ZaleqLabTransformationsInterface1::Transformation_a(int fx, int fy, int& a)
{
    // The shift removes the fraction bits of the companding table. With 14 bits and a factor of
    // 500, a difference of 1638 gives 819000 >> 14 = 49, while −1638 gives −50 because the shift
    // rounds down.
    a = static_cast<int>((static_cast<std::int64_t>(fx - fy) * aFactor_) >> XyzBits(current_.get()));
    return 0;
}

int ZaleqLabTransformationsInterface1::Transformation_a(double fx, double fy, double& a)
{
    a = 500 * (fx - fy) * factorL_ * factorAb_;
    return 0;
}

int ZaleqLabTransformationsInterface1::Transformation_b(int fy, int fz, int& b)
{
    b = static_cast<int>((static_cast<std::int64_t>(fy - fz) * bFactor_) >> XyzBits(current_.get()));
    return 0;
}

int ZaleqLabTransformationsInterface1::Transformation_b(double fy, double fz, double& b)
{
    b = 200 * (fy - fz) * factorL_ * factorAb_;
    return 0;
}

bool ZaleqLabTransformationsInterface1::IntegerLab(int r, int g, int b, int& L, int& a, int& bOut)
{
    if (!current_) {
        return false;
    }
    int xyz[3];
    Transformation_xyz(r, g, b, xyz[0], xyz[1], xyz[2]);
    const int top = static_cast<int>(current_->companding.size()) - 1;
    for (int& v : xyz) {
        // Transformation_xyz sets no limits, and negative coefficients or very bright samples can
        // leave the table, so each index is held to 0 … top before the lookups.
        v = std::clamp(v, 0, top);
    }
    L = current_->yToL[static_cast<std::size_t>(xyz[1])];
    const int fx = current_->companding[static_cast<std::size_t>(xyz[0])];
    const int fy = current_->companding[static_cast<std::size_t>(xyz[1])];
    const int fz = current_->companding[static_cast<std::size_t>(xyz[2])];
    Transformation_a(fx, fy, a);
    Transformation_b(fy, fz, bOut);
    return true;
}

int ZaleqLabTransformationsInterface1::Transformation(int r, int g, int b, int& L, int& a, int& bOut)
{
    IntegerLab(r, g, b, L, a, bOut);
    return 0;
}

int ZaleqLabTransformationsInterface1::Transformation(double r, double g, double b, double& L, double& a,
                                                      double& bOut)
{
    // Needed although the matrix step copes without tables: its zeros would otherwise be turned
    // into a colour and overwrite the caller's outputs.
    if (!current_) {
        return 0;
    }
    double xyz[3];
    Transformation_xyz(r, g, b, xyz[0], xyz[1], xyz[2]);
    double f[3];
    for (int k = 0; k < 3; ++k) {
        Transformation2_xyz(xyz[k], f[k]);
    }
    Transformation2_L(xyz[1], L);
    Transformation_a(f[0], f[1], a);
    Transformation_b(f[1], f[2], bOut);
    return 0;
}

bool ZaleqLabTransformationsInterface1::Saturated(int r, int g, int b) const
{
    return r >= greyMax_ || g >= greyMax_ || b >= greyMax_;
}

// Shared loop of both plane transforms; path computes one pixel, and the planes are overwritten in
// place.
template <class Path>
int ZaleqLabTransformationsInterface1::Planes(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, Path path)
{
    if (!current_ || p1 == nullptr || p2 == nullptr || p3 == nullptr) {
        return 0;
    }
    const long n = gravimund::colour::PlaneTripleSize(p1, p2, p3);
    const int top = TruncSaturated(400 * factorL_);
    const double saturatedL = TruncSaturated(200 * factorL_);
    int saturated = 0;
    for (long i = 0; i < n; ++i) {
        // All three samples are read before any is written, since the results go back into the
        // same planes.
        const int r = p1->data[i];
        const int g = p2->data[i];
        const int b = p3->data[i];
        double L = 0, a = 0, bOut = 0;
        path(r, g, b, L, a, bOut);
        if (Saturated(r, g, b)) {
            // Only L is replaced; a and b stay as computed. With factor 1 the mark is 200, twice
            // the L of the white.
            L = saturatedL;
            ++saturated;
        }
        // The offset makes room for negative values: with factor 1, a = −12.5 is stored as 37, and
        // anything below −50 becomes 0.
        p1->data[i] = PlaneValue(a + offset_, top);
        p2->data[i] = PlaneValue(L, top);
        p3->data[i] = PlaneValue(bOut + offset_, top);
    }
    return saturated;
}

int ZaleqLabTransformationsInterface1::Transformation(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3)
{
    return Planes(p1, p2, p3, [this](int r, int g, int b, double& L, double& a, double& bOut) {
        int lab[3] = {};
        IntegerLab(r, g, b, lab[0], lab[1], lab[2]);
        L = lab[0];
        a = lab[1];
        bOut = lab[2];
    });
}

int ZaleqLabTransformationsInterface1::Transformationd(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3)
{
    Planes(p1, p2, p3, [this](int r, int g, int b, double& L, double& a, double& bOut) {
        Transformation(static_cast<double>(r), static_cast<double>(g), static_cast<double>(b), L, a, bOut);
    });
    return 0;
}

int ZaleqLabTransformationsInterface1::Berechne_abHistogrammL2(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3,
                                                               CI2Matrix* plane)
{
    return Berechne_abHistogrammL2(gravimund::simd::BestForm(), p1, p2, p3, plane);
}

int ZaleqLabTransformationsInterface1::Berechne_abHistogrammL2(gravimund::simd::Form form, CI2Matrix* p1,
                                                               CI2Matrix* p2, CI2Matrix* p3, CI2Matrix* plane)
{
    if (plane == nullptr || plane->data == nullptr || plane->rows <= 0 || plane->cols <= 0) {
        return 0;
    }
    // Cleared before the tables are checked, so a call that cannot compute leaves an empty plane
    // and not the previous contents.
    std::fill_n(plane->data, static_cast<long>(plane->rows) * plane->cols, std::uint16_t{0});
    if (!current_ || p1 == nullptr || p2 == nullptr || p3 == nullptr) {
        return 0;
    }
    // The job only borrows pointers into the planes and current_, so both must stay as they are
    // until the kernel returns.
    gravimund::colour::ChromaPlaneJob job;
    job.pixels = gravimund::colour::PlaneTripleSize(p1, p2, p3);
    job.red = p1->data;
    job.green = p2->data;
    job.blue = p3->data;
    job.greyMax = greyMax_;
    job.coefficients = current_->coefficients;
    job.shift = current_->shift;
    job.tableTop = static_cast<int>(current_->companding.size()) - 1;
    job.yToL = current_->yToL.data();
    job.companding = current_->companding.data();
    job.compandingLow = current_->compandingLow;
    job.compandingHigh = current_->compandingHigh;
    job.xyzBits = current_->inputs.xyzBits;
    job.aFactor = aFactor_;
    job.bFactor = bFactor_;
    job.inverse = current_->inverseL.data();
    job.inverseSize = static_cast<long>(current_->inverseL.size());
    job.tableBits = current_->inputs.tableBits;
    // The cell of a neutral colour. With factor 1 and 10 table bits, L = 50 and a = 10 give column
    // ((2048 · 10) >> 10) + 50 = 70.
    job.offset = TruncSaturated(50 * factorL_);
    job.plane = plane->data;
    job.rows = plane->rows;
    job.cols = plane->cols;
    job.lightnessCells = current_->lightnessCells.empty() ? nullptr : current_->lightnessCells.data();
    return gravimund::colour::ChooseChromaPlane(form, job)(job);
}

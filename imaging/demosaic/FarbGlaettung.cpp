/*
 * Turns red and blue into their shares of r + g + b, smooths the shares on a checkerboard of
 * pixels and forms the colours back from the shares and green. Run fixes the order of the steps;
 * the derived classes hand it their peak smoothing and re-estimation as callables. Between the
 * steps the red and blue output planes carry the shares, while the work plane holds marks until
 * the copy of green replaces them. Peak smoothing changes the pixels whose row and column have
 * equal parity and parks values on the others, which the re-estimation then overwrites from the
 * equal-parity pixels.
 */
#include "imaging/demosaic/FarbGlaettung.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "imaging/base/BildCopy.h"

namespace {

// Chromaticity 32768 and above on a parked place records that the dp diagonal was chosen.
constexpr int kPlusDiagonal = 32768;

// Every pixel of rows 4 … rows − 5 whose column parity equals its row's (the smoothed sites) or
// differs from it (the re-estimated sites), up to column cols − 5: f(index, row).
template <class F>
void ForSites(int rows, int cols, bool smoothed, F&& f)
{
    // The margin of four keeps the reads three places away in Estimate, and the parking place one
    // column right of a site, inside the plane. A 9 × 9 plane leaves (4, 4) as its only smoothed
    // site and no re-estimated one.
    for (int r = 4; r <= rows - 5; ++r) {
        const bool even = r % 2 == 0;
        // Row 4 starts at column 4 for the smoothed sites and at 5 for the re-estimated ones; row
        // 5 the other way round.
        for (int c = (even == smoothed) ? 4 : 5; c < cols - 4; c += 2)
            f(static_cast<std::ptrdiff_t>(r) * cols + c, r);
    }
}

// The two estimates and their weighting, in the arithmetic of T (float or 64-bit integers).
struct FloatRules {
    using T = float;
    static T Divide(T a, T b) { return a / b; }
    static T Half(T a) { return a / 2; }
    static T Quarter(T a) { return a / 4; }
    static bool Nothing(T weight) { return weight == 0; }
    static T Abs(T a) { return std::fabs(a); }
};

// Each division drops its fraction at once, so the later terms build on whole numbers: 301 / 3
// continues as 100 here and as about 100.33 in FloatRules. The 64 bits hold the sum of two
// products of a 16-bit green difference and a chromaticity, which can exceed 31 bits.
struct IntRules {
    using T = int64_t;
    static T Divide(T a, T b) { return a / b; }
    static T Half(T a) { return a >> 1; }
    static T Quarter(T a) { return a >> 2; }
    static bool Nothing(T weight) { return weight < 1; }
    static T Abs(T a) { return a < 0 ? -a : a; }
};

// The chromaticity at c re-estimated from its neighbours one and three places away (rows: row
// samples apart), with the green differences as weights.
template <class Rules>
int Estimate(const uint16_t* c, const uint16_t* g, std::ptrdiff_t row)
{
    using T = typename Rules::T;
    const T g0 = g[0];
    const T tu = Rules::Abs(g0 - T(g[-row])), td = Rules::Abs(g0 - T(g[row]));
    const T tl = Rules::Abs(g0 - T(g[-1])), tr = Rules::Abs(g0 - T(g[1]));
    const T cu = c[-row], cd = c[row], cl = c[-1], cr = c[1];
    const T cu3 = c[-3 * row], cd3 = c[3 * row], cl3 = c[-3], cr3 = c[3];
    // The weights are crossed: each neighbour is multiplied by the green difference of the
    // opposite one, so the neighbour closer in green counts more. With tu = 1, td = 3, cu = 100
    // and cd = 200 the result is (200 + 300) / 4 = 125, near the upper value. Equal greens on both
    // sides would divide by zero, hence the plain mean.
    const T cv = Rules::Nothing(tu + td) ? Rules::Half(cu + cd) : Rules::Divide(tu * cd + td * cu, tu + td);
    const T ch = Rules::Nothing(tl + tr) ? Rules::Half(cr + cl) : Rules::Divide(tl * cr + tr * cl, tl + tr);
    // Unrest along the column: how far the estimate lies from the plain mean, the step between the
    // two neighbours, and a quarter of the change further out to the places three away. The final
    // mix crosses these too: av = 10, ah = 30, cv = 100 and ch = 300 give (3000 + 3000) / 40 =
    // 150, nearer the calmer vertical estimate.
    const T av = Rules::Abs(cd + cu - 2 * cv) + Rules::Abs(cu - cd) + Rules::Quarter(Rules::Abs(cu3 - cu) + Rules::Abs(cd - cd3));
    const T ah = Rules::Abs(cr + cl - 2 * ch) + Rules::Abs(cr - cl) + Rules::Quarter(Rules::Abs(cr3 - cr) + Rules::Abs(cl - cl3));
    // The integer fallback halves by division, the estimates' fallbacks by a shift.
    const T v = Rules::Nothing(av + ah) ? (cv + ch) / 2 : Rules::Divide(ch * av + cv * ah, av + ah);
    // The cast cuts the fraction of the float result, so both rule sets round down.
    return static_cast<int>(v);
}

}  // namespace

FarbGlaettung000::FarbGlaettung000() : timeTable_(std::make_unique<CTimeTable>()) {}

FarbGlaettung000::~FarbGlaettung000() = default;

int FarbGlaettung000::Glaettung(CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue, CI2Matrix* redOut,
                                CI2Matrix* work, CI2Matrix* blueOut)
{
    CI2Matrix* const planes[6] = {red, green, blue, redOut, work, blueOut};
    return Run(planes, [] {}, [this] { FarbtonInterpolation(); });
}

// The check is virtual and must come before any other step, since it sets the geometry they all
// use. For a class that smooths peaks, green and work have to be separate planes: the marks fill
// work while green is still being read.
int FarbGlaettung000::Run(CI2Matrix* const planes[6], const std::function<void()>& between,
                          const std::function<void()>& interpolation)
{
    red_ = planes[0];
    green_ = planes[1];
    blue_ = planes[2];
    redOut_ = planes[3];
    work_ = planes[4];
    blueOut_ = planes[5];
    try {
        if (monitor_ != nullptr)
            monitor_->SetSendCountIntervall(100);
        timeTable_->Reset();
        stepNumber_ = 0;
        UpdateZeitTabelle("Start Glaettung");
        if (ParameterInitUndCheck() != 0)
            return 1;
        FarbtonBerechnung();
        Step("FarbtonBerechnung ");
        between();
        // This has to follow the peak smoothing, because it overwrites the marks, and precede the
        // last two steps, because both take green from the work plane.
        SchnelleBildCopy(green_, work_);
        Step("SchnelleBildCopy ");
        interpolation();
        Step("FarbtonInterpolation ");
        FarbBerechnung();
        Step("FarbBerechnung ");
    } catch (int code) {
        // Ends the run at the step that threw, so the outputs may still hold chromaticities or
        // parked values. Exceptions of other types pass through to the caller.
        return code;
    }
    return 0;
}

void FarbGlaettung000::Count()
{
    if (monitor_ != nullptr)
        monitor_->UpdatePixelCounter(100);
}

void FarbGlaettung000::Step(const char* name)
{
    UpdateZeitTabelle(name);
    Count();
}

// Red stands first in the list, so a null red is refused before its size is compared with the
// others. A refusal leaves the geometry of the previous run unchanged.
int FarbGlaettung000::ParameterInitUndCheck()
{
    const CI2Matrix* planes[6] = {red_, green_, blue_, redOut_, work_, blueOut_};
    for (const CI2Matrix* plane : planes)
        if (plane == nullptr || plane->data == nullptr || plane->rows != red_->rows || plane->cols != red_->cols)
            return 1;
    if (red_->rows < 9 || red_->cols < 9)
        return 1;
    rows_ = red_->rows;
    cols_ = red_->cols;
    rows2_ = 2 * rows_;
    cols2_ = 2 * cols_;
    cols3_ = 3 * cols_;
    cols4_ = 4 * cols_;
    return 0;
}

int FarbGlaettung000::FarbtonBerechnung()
{
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(rows_) * cols_;
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        const int64_t r = red_->data[i], b = blue_->data[i];
        const int64_t s = r + green_->data[i] + b;
        // A share is at most K = 32767, which leaves 32768 free as the diagonal flag of a parked
        // value. Red 100, green 200 and blue 100 give 100 · 32767 / 400 = 8191 for both colours; a
        // black pixel gets 0 instead of a division by zero.
        redOut_->data[i] = static_cast<uint16_t>(s == 0 ? 0 : r * K / s);
        blueOut_->data[i] = static_cast<uint16_t>(s == 0 ? 0 : b * K / s);
    }
    return 1;
}

// The method is called through a member pointer, so an override in a derived class takes effect.
// Working in place is sound because Estimate reads chromaticities one and three places away along
// a row or column: those pixels have the other parity and are not written in this pass.
void FarbGlaettung000::OverOtherParity(int (FarbGlaettung000::*site)(uint16_t*, uint16_t*, uint16_t*))
{
    ForSites(rows_, cols_, false, [&](std::ptrdiff_t x, int) {
        (this->*site)(redOut_->data + x, blueOut_->data + x, work_->data + x);
    });
}

int FarbGlaettung000::FarbtonInterpolation()
{
    OverOtherParity(&FarbGlaettung000::FarbtonInterpolationFloat);
    return 1;
}

int FarbGlaettung000::FarbtonInterpolationFloat(uint16_t* redChroma, uint16_t* blueChroma, uint16_t* green)
{
    *redChroma = static_cast<uint16_t>(Estimate<FloatRules>(redChroma, green, cols_));
    *blueChroma = static_cast<uint16_t>(Estimate<FloatRules>(blueChroma, green, cols_));
    return 1;
}

int FarbGlaettung000::FarbtonInterpolationInt(uint16_t* redChroma, uint16_t* blueChroma, uint16_t* green)
{
    *redChroma = static_cast<uint16_t>(Estimate<IntRules>(redChroma, green, cols_));
    *blueChroma = static_cast<uint16_t>(Estimate<IntRules>(blueChroma, green, cols_));
    return 1;
}

// The products r·S and b·S reach beyond 31 bits for bright greens: they are formed in 64 bits.
int FarbGlaettung000::FarbBerechnung()
{
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(rows_) * cols_;
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        int64_t r = redOut_->data[i], b = blueOut_->data[i];
        const int64_t g = work_->data[i];
        const int64_t t = r + b;
        int64_t gc = 1;
        // What red and blue leave of K is green's share, and green divided by it gives back the
        // sum of the three colours. Shares of 8191 each leave 16385, so green 200 gives a sum of
        // 399 and red 99, one below the original 100 through rounding down. Re-estimated shares
        // can add up to K or more; they are then scaled down to a total of at most K, and gc stays
        // 1 to keep the division defined.
        if (t < K) {
            gc = K - t;
        } else {
            r = r * K / t;
            b = b * K / t;
        }
        // The cap 2 · K + g limits the sum where green's share is very small and the quotient
        // would grow huge. Green 0 gives the sum 0, and with it red and blue 0.
        const int64_t s = std::min(g * K / gc, 2 * K + g);
        const auto form = [&](int64_t chroma) {
            // The product can exceed 16 bits, so it is clamped before the cast. The member highest
            // has to lie in 0 … 65535: below 0 the clamp has no valid range, above 65535 the cast
            // would wrap.
            return static_cast<uint16_t>(s <= 0 ? 0 : std::clamp<int64_t>(chroma * s / K, 0, highest));
        };
        redOut_->data[i] = form(r);
        blueOut_->data[i] = form(b);
    }
    return 1;
}

// One message for each call of Step in Run; a step added there has to be counted here and in the
// override of 001.
int FarbGlaettung000::GetMaxSendCount(CBereich_Offset*, CI2Matrix*)
{
    return 4;
}

int FarbGlaettung000::UpdateZeitTabelle(const char* name)
{
    char text[CTimeTable::kNameLength];
    // A text longer than the table's name length is cut off by snprintf, not written past the
    // buffer.
    std::snprintf(text, sizeof text, "%s : %d %d %d %d ", name, rows_, cols_, 0, 0);
    timeTable_->AddEintrag(stepNumber_++, text);
    return 1;
}

// The monitor is kept as a plain pointer and not owned: it must outlive the runs that use it. Null
// switches the counting off.
int FarbGlaettung000::SetAblaufUeberwachung(AblaufUeberwachung* monitor)
{
    monitor_ = monitor;
    return 1;
}

int FarbGlaettung000::SetParameter(int*, double*)
{
    return 1;
}

int FarbGlaettung000::GetParameter(int*, double*)
{
    return 1;
}

int FarbGlaettung001::Glaettung(CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue, CI2Matrix* redOut,
                                CI2Matrix* work, CI2Matrix* blueOut)
{
    CI2Matrix* const planes[6] = {red, green, blue, redOut, work, blueOut};
    return Run(planes, [this] { PeakSmoothing(); }, [this] { FarbtonInterpolation(); });
}

int FarbGlaettung001::ParameterInitUndCheck()
{
    if (const int refused = FarbGlaettung000::ParameterInitUndCheck(); refused != 0)
        return refused;
    // Offsets to the pixel below left and below right; negated they reach above right and above
    // left. They depend on cols_, so the base check has to run first.
    diagonalMinus_ = cols_ - 1;
    diagonalPlus_ = cols_ + 1;
    return 0;
}

// The sites next to the last four columns park in column cols − 4, which the re-estimation
// does not reach: that column's chromaticities are put back once the iterations are done, so
// that no parked value is taken for a colour.
void FarbGlaettung001::PeakSmoothing()
{
    // Only zero or non-zero matters in a mark. Every mark starts non-zero so that the first
    // marking pass writes every parking place, which until then still holds an ordinary
    // chromaticity that the iteration would take for a parked value.
    std::fill_n(work_->data, static_cast<std::ptrdiff_t>(rows_) * cols_, uint16_t{257});
    const int column = cols_ - 4;
    std::vector<uint16_t> kept;
    for (const CI2Matrix* plane : {redOut_, blueOut_})
        for (int r = 0; r < rows_; ++r)
            kept.push_back(plane->data[static_cast<std::ptrdiff_t>(r) * cols_ + column]);
    for (int i = 0; i < iterations_; ++i) {
        GlaettungsMarkierung();
        Step("GlaettungsMarkierung ");
        GlaettungsIteration();
        Step("GlaettungsIteration ");
    }
    auto next = kept.begin();
    for (CI2Matrix* plane : {redOut_, blueOut_})
        for (int r = 0; r < rows_; ++r)
            plane->data[static_cast<std::ptrdiff_t>(r) * cols_ + column] = *next++;
}

// This pass reads the chromaticities of the sites and writes only parking places and marks, so
// every peak is judged on the same state whatever the order of the sites. The sites themselves
// change in GlaettungsIteration.
int FarbGlaettung001::GlaettungsMarkierung()
{
    ForSites(rows_, cols_, true, [&](std::ptrdiff_t x, int row) {
        // Subtracting the row's parity puts the red mark in an even column and the blue mark in
        // the odd column after it. A site with a cleared mark is skipped; its parking place
        // already holds 0 from the pass that cleared it.
        uint16_t* mark = work_->data + x - (row % 2);
        if (*mark != 0)
            redOut_->data[x + 1] = static_cast<uint16_t>(FarbtonGlaettungM(redOut_->data + x, green_->data + x, mark));
        if (mark[1] != 0)
            blueOut_->data[x + 1] =
                static_cast<uint16_t>(FarbtonGlaettungM(blueOut_->data + x, green_->data + x, mark + 1));
    });
    return 1;
}

int FarbGlaettung001::GlaettungsIteration()
{
    ForSites(rows_, cols_, true, [&](std::ptrdiff_t x, int row) {
        uint16_t* mark = work_->data + x - (row % 2);
        if (redOut_->data[x + 1] != 0)
            FarbtonGlaettung1M(redOut_->data + x + 1, redOut_->data + x, mark);
        if (blueOut_->data[x + 1] != 0)
            FarbtonGlaettung1M(blueOut_->data + x + 1, blueOut_->data + x, mark + 1);
    });
    return 1;
}

// a and b measure the peak along the two diagonals, and only a diagonal above the threshold is
// smoothed.
int FarbGlaettung001::FarbtonGlaettungM(uint16_t* chroma, uint16_t* green, uint16_t* mark)
{
    const int64_t a = PikDetektion(chroma, diagonalMinus_);
    const int64_t b = PikDetektion(chroma, diagonalPlus_);
    if (a <= threshold_ && b <= threshold_) {
        *mark = 0;
        return 0;
    }
    if (a <= threshold_)
        return FarbtonGlaettung(chroma, green, diagonalPlus_) + kPlusDiagonal;
    if (b <= threshold_)
        return FarbtonGlaettung(chroma, green, diagonalMinus_);
    // Both means are mixed by peak height, so the diagonal with the stronger peak weighs more.
    // With a = 200, b = 600, a plus mean of 1000 and a minus mean of 2000 the value is 1000000 /
    // 800 = 1250, parked as 34018 because b is larger.
    const int64_t v = (b * FarbtonGlaettung(chroma, green, diagonalPlus_) +
                       a * FarbtonGlaettung(chroma, green, diagonalMinus_)) /
                      (a + b);
    return static_cast<int>(v) + (a < b ? kPlusDiagonal : 0);
}

int FarbGlaettung001::FarbtonGlaettung1M(uint16_t* parked, uint16_t* chroma, uint16_t* mark)
{
    mark[-diagonalMinus_] = mark[diagonalMinus_] = 1;
    mark[-diagonalPlus_] = mark[diagonalPlus_] = 1;
    const int p = *parked;
    // Recovers direction and value: 33268 means the plus diagonal and 500, while 500 alone means
    // the minus diagonal.
    const int o = p <= kPlusDiagonal ? diagonalMinus_ : diagonalPlus_;
    const int v = p <= kPlusDiagonal ? p : p - kPlusDiagonal;
    // Looks at the parking places of the two sites along the chosen diagonal. With both 0 the
    // smoothed value is taken whole; otherwise a quarter of the old value stays, so 1000 with a
    // smoothed 600 becomes (1000 + 1800) / 4 = 700.
    if (parked[-o] == 0 && parked[o] == 0)
        *chroma = static_cast<uint16_t>(v);
    else
        *chroma = static_cast<uint16_t>((*chroma + 3 * v) >> 2);
    return 1;
}

// A value between its neighbours scores 0, so a steady slope is no peak. Between 500 and 700, both
// 900 and 300 score 200.
int FarbGlaettung001::PikDetektion(uint16_t* value, int offset)
{
    const int lo = std::min(value[-offset], value[offset]);
    const int hi = std::max(value[-offset], value[offset]);
    if (*value > hi)
        return *value - hi;
    return *value < lo ? lo - *value : 0;
}

// The weighted sum reaches beyond 31 bits for 16-bit greens: it is formed in 64 bits.
int FarbGlaettung001::FarbtonGlaettung(uint16_t* chroma, uint16_t* green, int offset)
{
    // Crossed weights as in Estimate: with green differences of 10 towards +offset and 30 towards
    // -offset, the +offset neighbour gets three quarters.
    const int64_t wu = std::abs(green[0] - green[offset]);
    const int64_t wd = std::abs(green[0] - green[-offset]);
    if (wu + wd == 0)
        return (chroma[offset] + chroma[-offset]) >> 1;
    return static_cast<int>((chroma[-offset] * wu + chroma[offset] * wd) / (wu + wd));
}

int FarbGlaettung001::GetMaxSendCount(CBereich_Offset*, CI2Matrix*)
{
    return 2 * iterations_ + 4;
}

int FarbGlaettung001::SetParameter(int* ints, double*)
{
    if (ints != nullptr) {
        iterations_ = std::clamp(ints[4], 0, 10);
        // A threshold of at least 0 also keeps a + b in FarbtonGlaettungM above zero where it
        // divides. The array needs at least seven entries.
        threshold_ = std::max(ints[6], 0);
    }
    return 1;
}

int FarbGlaettung001::GetParameter(int* ints, double*)
{
    if (ints != nullptr) {
        ints[4] = iterations_;
        ints[6] = threshold_;
    }
    return 1;
}

int FarbGlaettung002::Glaettung(CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue, CI2Matrix* redOut,
                                CI2Matrix* work, CI2Matrix* blueOut)
{
    CI2Matrix* const planes[6] = {red, green, blue, redOut, work, blueOut};
    return Run(planes, [this] { PeakSmoothing(); },
               [this] {
                   // Decided when the step runs, from the output limit and not from the data; the
                   // default of 16383 takes the integer path.
                   if (highest < 16384)
                       FarbtonInterpolation1();
                   else
                       FarbtonInterpolation();
               });
}

int FarbGlaettung002::FarbtonInterpolation1()
{
    OverOtherParity(&FarbGlaettung000::FarbtonInterpolationInt);
    return 1;
}

/*
 * Smooths each row by a mean whose weights shrink where the structure measure grows, mixes the
 * result with the input and turns it, using the two-pass scheme of the base class. The shared
 * Stage does this work, and a StageForm tells it how to measure structure and what to repeat. The
 * run methods reach it through the virtual FilterAT and FilterBT, so the later classes change a
 * stage by overriding these two and inherit the runs. The table-based classes borrow lookup tables
 * from an attached set, which must be in place before a run starts.
 */
#include "imaging/filters/RauschfilterLM003.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "imaging/algorithms/ZeilenFilter005.h"
#include "imaging/base/BildArithmetik.h"
#include "imaging/base/WurzelLuts000.h"
#include "imaging/filters/NoiseRuns.h"

using namespace gravimund::filters;

RauschfilterLM003::~RauschfilterLM003() = default;

int RauschfilterLM003::Filterung(CI2Matrix* in, CI2Matrix* out)
{
    return NoiseRunOnePlane(*this, in, out, [this](CI2Matrix* orig, CI2Matrix* result) {
        // Roles in FilterAT: work1 is the structure target, work5 the weights, work6 their row
        // sums and own the first smoothing.
        for (WorkPlane* plane : {&work1, &own, &work5, &work6})
            plane->Make(orig->rows, orig->cols);
        for (int pass = 0; pass < 2; ++pass) {
            if (pass > 0)
                SpiegelungHin1();
            FilterAT(orig, result, &work1, &work5, &work6, &own, thresholdGreen, lowPass[0], lowPass[1], lowPass[2],
                     lowPass[3]);
        }
    });
}

int RauschfilterLM003::Filterung(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, CI2Matrix* rOut, CI2Matrix* gOut,
                                 CI2Matrix* bOut)
{
    return NoiseRunThreePlanes(
        *this, r, g, b, rOut, gOut, bOut,
        [this](int rows, int cols) {
            for (WorkPlane* plane : {&own, &work5, &work6})
                plane->Make(rows, cols);
        },
        [this](CI2Matrix* orig, CI2Matrix* out, CI2Matrix* d, int t, const int* lp) {
            FilterAT(orig, out, d, &work5, &work6, &own, t, lp[0], lp[1], lp[2], lp[3]);
        },
        [this](CI2Matrix* orig, CI2Matrix* out, CI2Matrix* d, int ta, int tb, const int* lp) {
            FilterBT(orig, out, d, &work5, &work6, &own, ta, tb, lp[0], lp[1], lp[2], lp[3]);
        },
        2, [this] { SpiegelungHin3(); });
}

int RauschfilterLM003::FilterungBayermask(CI2Matrix* in, CI2Matrix* out)
{
    return NoiseRunBayer(
        *this, in, out,
        [this](int rows, int cols) {
            for (WorkPlane* plane : {&work1, &work2, &work3, &own, &work5, &work6})
                plane->Make(rows, cols);
        },
        [this](int t) {
            // The list names the auxiliary planes whose counts are swapped between the two passes
            // and reset afterwards. A plane used by the stage but left out would keep the wrong
            // shape in the second pass; work2 and work3 are handled by SeparableSite itself.
            SeparableSite(
                [this, t](CI2Matrix* orig, CI2Matrix* result) {
                    FilterAT(orig, result, &work1, &work5, &work6, &own, t, lowPass[0], lowPass[1], lowPass[2],
                             lowPass[3]);
                },
                {&work1, &own, &work5, &work6});
        });
}

int RauschfilterLM003::ParameterExit()
{
    RauschfilterLM002::ParameterExit();
    work5.Clear();
    work6.Clear();
    return 0;
}

int RauschfilterLM003::GetMaxSendCount(CBereich_Offset*, CI2Matrix*) { return 65; }

// A plain stage reports ten steps, the mix included; two passes and one SpiegelungHin1 make 21.
int RauschfilterLM003::GetMaxSendCount0(CBereich_Offset*, CI2Matrix*) { return 21; }

int RauschfilterLM003::SpiegelungHin3()
{
    KopieMitDimension(outRed, inRed);
    KopieMitDimension(outGreen, inGreen);
    KopieMitDimension(outBlue, inBlue);
    // Overridden because the weights and row sums must follow the turned shape as well; the base
    // version swaps own alone.
    SwapWorkPlanes({&own, &work5, &work6});
    UpdateUeberwachung("SpiegelungHin", 0, 0);
    return 0;
}

int RauschfilterLM003::SpiegelungHin1()
{
    KopieMitDimension(outRed, inRed);
    SwapWorkPlanes({&work1, &own, &work5, &work6});
    UpdateUeberwachung("SpiegelungHin", 0, 0);
    return 0;
}

int RauschfilterLM003::NormierteMittelung(int size, CI2Matrix* src, CI2Matrix* dst, CI2Matrix* weights,
                                          CI2Matrix* normaliser)
{
    // A size below 1 ignores weights and normaliser. Otherwise the normaliser must have been
    // summed from the same weights with the same size, or the quotient is no mean. The row filter
    // takes normaliser and weights in the opposite order to this method.
    if (size < 1)
        SchnelleBildCopy(src, dst);
    else
        ZeilenFilter005().Filterung(size, src, dst, normaliser, weights);
    return 0;
}

// Data path: orig is smoothed into l and again into out, the structure measure replaces out and is
// smoothed into d, d yields the weights w and their row sums n, and the weighted mean of l goes to
// out. After the mix with orig the result stands in w, whichever branch ran, and is turned into
// out. The planes must be distinct, and orig is overwritten when the outer loop repeats.
void RauschfilterLM003::Stage(bool colour, const StageForm& form, CI2Matrix* orig, CI2Matrix* out, CI2Matrix* d,
                              CI2Matrix* w, CI2Matrix* n, CI2Matrix* l, int thresholdA, int thresholdB,
                              const int* lp)
{
    // The weights derive from this stage's own map d, so the colour stage takes thresholdB here
    // and the green stage its single threshold.
    const int complement = colour ? thresholdB : thresholdA;
    const auto mix = [&](CI2Matrix* smooth) {
        StageMix(*this, colour, orig, smooth, d, thresholdA, thresholdB, "WichtungsFilterAT", "WichtungsFilterBT");
    };
    const auto copy = [&](CI2Matrix* src, CI2Matrix* dst) {
        SchnelleBildCopy(src, dst);
        UpdateUeberwachung("SchnelleBildCopy", thresholdA, 0);
    };
    const auto weightedMean = [&] {
        NormierteMittelung(lp[3], l, out, w, n);
        UpdateUeberwachung("FilterNormierung", lp[3], lp[3]);
    };
    // At least one round runs even for a count of 0 or less, since the turn at the end needs a
    // result in w.
    const int outer = std::max(form.outer, 1);
    for (int iteration = 0; iteration < outer; ++iteration) {
        // From the second round on, the mixed result of the previous round becomes the input, so
        // structure and weights are measured afresh on smoother data.
        if (iteration > 0)
            copy(w, orig);
        ZeilenTPFilter(lp[0], lp[1], orig, l);
        UpdateUeberwachung(colour ? "TP3" : "TP1", lp[0], lp[1]);
        ZeilenTPFilter(lp[2], lp[3], l, out);
        UpdateUeberwachung(colour ? "TP4" : "TP2", lp[2], lp[3]);
        // Either measure writes its result into out and leaves l intact, because l is still the
        // source of the weighted mean.
        if (form.weighted) {
            form.weighted(l, out);
            UpdateUeberwachung("WichtungsBerechnung", 0, 0);
        } else {
            BildDifferenzAbsolut(l, out);
            UpdateUeberwachung("BildDifferenzAbsolut", 0, 0);
        }
        ZeilenTPFilter(lp[2], lp[3], out, d);
        UpdateUeberwachung(colour ? "TP4W" : "TP2W", lp[2], lp[3]);
        SchnelleBildCopy(d, w);
        // With a complement of 128, structure values of 0, 28 and 128 give weights of 128, 100 and
        // 0. The copy in w is changed instead of d, which the mix still needs.
        GrauwertKomplement(complement, w);
        UpdateUeberwachung("Komplement", complement, complement);
        // Type 2 sums without dividing, over the same size as the weighted mean. Weights 128, 100
        // and 0 sum to 228, so samples 50, 60 and 400 average to (6400 + 6000) / 228, about 54:
        // the sample across the edge has no influence.
        ZeilenTPFilter(2, lp[3], w, n);
        UpdateUeberwachung("FilterNormierung", 2, lp[3]);
        // Inner rounds keep d, w and n and feed the mixed result back as the mean's source through
        // l. The mix therefore works in out, and w may be overwritten only after the last round.
        if (form.inner > 0) {
            for (int k = 0; k < form.inner; ++k) {
                if (k > 0)
                    copy(out, l);
                weightedMean();
                mix(out);
            }
            copy(out, w);
        } else {
            // Without inner rounds the weights are finished after this mean, so w can take the
            // result and be mixed directly; one inner round would give the same values.
            weightedMean();
            copy(out, w);
            mix(w);
        }
    }
    SpiegelKopie(w, out);
    UpdateUeberwachung("BildSpiegelung", thresholdA, 0);
}

int RauschfilterLM003::FilterAT(CI2Matrix* orig, CI2Matrix* out, CI2Matrix* d, CI2Matrix* w, CI2Matrix* n,
                                CI2Matrix* l, int threshold, int typeTP1, int sizeTP1, int typeTP2, int sizeTP2)
{
    const int lp[4] = {typeTP1, sizeTP1, typeTP2, sizeTP2};
    // The null function selects the plain absolute difference; one outer round and no inner ones.
    Stage(false, {nullptr, 1, 0}, orig, out, d, w, n, l, threshold, 0, lp);
    return 0;
}

int RauschfilterLM003::FilterBT(CI2Matrix* orig, CI2Matrix* out, CI2Matrix* d, CI2Matrix* w, CI2Matrix* n,
                                CI2Matrix* l, int thresholdA, int thresholdB, int typeTP3, int sizeTP3, int typeTP4,
                                int sizeTP4)
{
    const int lp[4] = {typeTP3, sizeTP3, typeTP4, sizeTP4};
    Stage(true, {nullptr, 1, 0}, orig, out, d, w, n, l, thresholdA, thresholdB, lp);
    return 0;
}

RauschfilterLM003A::~RauschfilterLM003A() = default;

int RauschfilterLM003A::GetMaxSendCount(CBereich_Offset*, CI2Matrix*)
{
    // An outer round of the colour stage costs ten steps, counting the copy between rounds and the
    // final turn, and two colours in two passes make 40. The remaining 25 do not depend on the
    // count: 3 iterations give 145. The lower bound of 1 matches the one in Stage.
    return 40 * std::max(colourIterations, 1) + 25;
}

int RauschfilterLM003A::SetParameter(int* ints, double* doubles)
{
    RauschfilterLM003::SetParameter(ints, doubles);
    // A null array leaves the count as it was; otherwise the array must reach at least index 19.
    if (ints != nullptr)
        colourIterations = ints[19];
    return 1;
}

int RauschfilterLM003A::GetParameter(int* ints, double* doubles)
{
    RauschfilterLM003::GetParameter(ints, doubles);
    if (ints != nullptr)
        ints[19] = colourIterations;
    return 1;
}

int RauschfilterLM003A::FilterBT(CI2Matrix* orig, CI2Matrix* out, CI2Matrix* d, CI2Matrix* w, CI2Matrix* n,
                                 CI2Matrix* l, int thresholdA, int thresholdB, int typeTP3, int sizeTP3, int typeTP4,
                                 int sizeTP4)
{
    const int lp[4] = {typeTP3, sizeTP3, typeTP4, sizeTP4};
    // The whole stage repeats, structure measurement included.
    Stage(true, {nullptr, colourIterations, 0}, orig, out, d, w, n, l, thresholdA, thresholdB, lp);
    return 0;
}

RauschfilterLM003B::~RauschfilterLM003B() = default;

int RauschfilterLM003B::SetParameter(int* ints, double* doubles)
{
    RauschfilterLM003A::SetParameter(ints, doubles);
    if (ints != nullptr) {
        level = ints[35];
        tableShift = ints[36];
        inverseShift = ints[37];
    }
    // Called even for a null array, so the tables are brought in line with the current settings in
    // either case.
    UpdateWurzelLuts();
    return 1;
}

int RauschfilterLM003B::GetParameter(int* ints, double* doubles)
{
    RauschfilterLM003A::GetParameter(ints, doubles);
    if (ints != nullptr) {
        ints[35] = level;
        ints[36] = tableShift;
        ints[37] = inverseShift;
    }
    return 1;
}

int RauschfilterLM003B::ParameterInitUndCheck()
{
    RauschfilterLM003A::ParameterInitUndCheck();
    // The stage would leave its difference unweighted without a table, so the run is stopped here,
    // before any stage.
    if (inverseTable == nullptr)
        throw 7;
    return 0;
}

RauschfilterLM003::StageForm RauschfilterLM003B::Weighted(bool colour, int outer, int inner)
{
    // The lambdas call virtual methods, so a derived class can replace the weighting without
    // touching the stage. They capture this and must not outlive the filter.
    if (colour)
        return {[this](CI2Matrix* l, CI2Matrix* out) { WichtungsBerechnungB(l, out); }, outer, inner};
    return {[this](CI2Matrix* l, CI2Matrix* out) { WichtungsBerechnungA(l, out); }, outer, inner};
}

int RauschfilterLM003B::FilterAT(CI2Matrix* orig, CI2Matrix* out, CI2Matrix* d, CI2Matrix* w, CI2Matrix* n,
                                 CI2Matrix* l, int threshold, int typeTP1, int sizeTP1, int typeTP2, int sizeTP2)
{
    const int lp[4] = {typeTP1, sizeTP1, typeTP2, sizeTP2};
    Stage(false, Weighted(false, 1, 0), orig, out, d, w, n, l, threshold, 0, lp);
    return 0;
}

int RauschfilterLM003B::FilterBT(CI2Matrix* orig, CI2Matrix* out, CI2Matrix* d, CI2Matrix* w, CI2Matrix* n,
                                 CI2Matrix* l, int thresholdA, int thresholdB, int typeTP3, int sizeTP3, int typeTP4,
                                 int sizeTP4)
{
    const int lp[4] = {typeTP3, sizeTP3, typeTP4, sizeTP4};
    Stage(true, Weighted(true, colourIterations, 0), orig, out, d, w, n, l, thresholdA, thresholdB, lp);
    return 0;
}

namespace {

// out = (|l − out| · table[at(out)]) >> shift, the index kept inside the table.
template <class At>
void TableWeighted(CI2Matrix* l, CI2Matrix* out, const uint16_t* table, int last, int shift, At at)
{
    // A missing table or planes of different size leave out unchanged.
    if (table == nullptr || !SameSize(l, out))
        return;
    // Shifting a 64-bit value by a negative count or by 64 and more is undefined, hence the range
    // 0 to 63.
    const int s = std::clamp(shift, 0, 63);
    const size_t count = static_cast<size_t>(l->rows) * static_cast<size_t>(l->cols);
    for (size_t i = 0; i < count; ++i) {
        const int o = out->data[i];
        const int index = std::clamp(at(o), 0, std::max(last, 0));
        // out supplies the table index and receives the result, so its old value is read into o
        // first. For l = 1000, o = 900, a table value of 32 and a shift of 6 the result is 100 *
        // 32 >> 6 = 50. The product is formed in 64 bits because two 16-bit factors can exceed an
        // int; the cast keeps the low 16 bits.
        out->data[i] = static_cast<uint16_t>((static_cast<int64_t>(std::abs(l->data[i] - o)) * table[index]) >> s);
    }
}

}  // namespace

int RauschfilterLM003B::WichtungsBerechnungA(CI2Matrix* l, CI2Matrix* out)
{
    const int m = maxGrey;
    // The second smoothing itself is the brightness that picks the weight, capped at maxGrey.
    TableWeighted(l, out, inverseTable, roots != nullptr ? roots->count : 0, inverseShift,
                  [m](int o) { return std::min(o, m); });
    return 0;
}

int RauschfilterLM003B::WichtungsBerechnungB(CI2Matrix* l, CI2Matrix* out)
{
    const int m = maxGrey;
    // Here the index is the distance from maxGrey, so values on both sides are treated alike: with
    // maxGrey 16383, both 16283 and 16483 use entry 100. Distances above maxGrey share the last
    // entry.
    TableWeighted(l, out, inverseTable, roots != nullptr ? roots->count : 0, inverseShift, [m](int o) {
        return static_cast<int>(std::min<int64_t>(std::llabs(static_cast<int64_t>(o) - m), m));
    });
    return 0;
}

int RauschfilterLM003B::SetWurzelLuts(WurzelLuts000* luts)
{
    // The set is kept as a plain pointer and not released by this class, so it must stay alive
    // while the filter uses its tables.
    roots = luts;
    UpdateWurzelLuts();
    return 0;
}

int RauschfilterLM003B::UpdateWurzelLuts()
{
    if (roots == nullptr)
        return 1;
    // The pointers are fetched after the update, since they have to belong to the tables for the
    // current settings. maxGrey enters as it stands at this call.
    roots->Aktualisiere(level, tableShift, inverseShift, maxGrey);
    rootTable = roots->rootTable;
    inverseTable = roots->weightTable;
    return 0;
}

RauschfilterLM003C::~RauschfilterLM003C() = default;

namespace {

int Scaled(int threshold, double largest, double factor)
{
    // Adding 0.5 before the truncation rounds positive values to the nearest integer. The
    // comparisons below keep the conversion inside the int range, where it is defined; the negated
    // form also sends a NaN to INT_MIN.
    const double v = largest * threshold / factor + 0.5;
    if (!(v > INT_MIN))
        return INT_MIN;
    return v < INT_MAX ? static_cast<int>(v) : INT_MAX;
}

}  // namespace

int RauschfilterLM003C::SetParameterZQIA(int* ints, double* doubles)
{
    // Thresholds are scaled in place, so they should be freshly set by SetParameter beforehand: a
    // second call with the same factors scales the already scaled values again.
    RauschfilterLM003B::SetParameterZQIA(ints, doubles);
    if (doubles == nullptr)
        return 0;
    factorRed = doubles[0];
    factorGreen = doubles[1];
    factorBlue = doubles[2];
    const double largest = std::max({factorRed, factorGreen, factorBlue});
    // With no positive factor the thresholds stay as they are, though the factors are stored.
    if (!(largest > 0.0))
        return 0;
    // Factors 2.0, 1.0 and 1.5 turn three thresholds of 128 into 128, 256 and 171: the largest
    // factor keeps its threshold and smaller ones raise theirs. A factor of 0 or less is skipped,
    // which also avoids a division by zero.
    for (auto [threshold, factor] : {std::pair{&thresholdRed, factorRed}, std::pair{&thresholdGreen, factorGreen},
                                     std::pair{&thresholdBlue, factorBlue}}) {
        if (factor > 0.0)
            *threshold = Scaled(*threshold, largest, factor);
    }
    return 0;
}

int RauschfilterLM003C::GetParameterZQIA(int* ints, double* doubles)
{
    RauschfilterLM003B::GetParameterZQIA(ints, doubles);
    if (doubles != nullptr) {
        doubles[0] = factorRed;
        doubles[1] = factorGreen;
        doubles[2] = factorBlue;
    }
    return 0;
}

RauschfilterLM003D::~RauschfilterLM003D() = default;

int RauschfilterLM003D::SetParameter(int* ints, double* doubles)
{
    RauschfilterLM003C::SetParameter(ints, doubles);
    if (ints != nullptr)
        greenIterations = ints[20];
    UpdateWurzelLuts();
    return 1;
}

int RauschfilterLM003D::GetParameter(int* ints, double* doubles)
{
    RauschfilterLM003C::GetParameter(ints, doubles);
    if (ints != nullptr)
        ints[20] = greenIterations;
    return 1;
}

int RauschfilterLM003D::FilterAT(CI2Matrix* orig, CI2Matrix* out, CI2Matrix* d, CI2Matrix* w, CI2Matrix* n,
                                 CI2Matrix* l, int threshold, int typeTP1, int sizeTP1, int typeTP2, int sizeTP2)
{
    const int lp[4] = {typeTP1, sizeTP1, typeTP2, sizeTP2};
    // The bound of 1 keeps the inner count positive, so this class uses the inner branch of Stage
    // even for a setting of 0.
    Stage(false, Weighted(false, 1, std::max(greenIterations, 1)), orig, out, d, w, n, l, threshold, 0, lp);
    return 0;
}

int RauschfilterLM003D::FilterBT(CI2Matrix* orig, CI2Matrix* out, CI2Matrix* d, CI2Matrix* w, CI2Matrix* n,
                                 CI2Matrix* l, int thresholdA, int thresholdB, int typeTP3, int sizeTP3, int typeTP4,
                                 int sizeTP4)
{
    const int lp[4] = {typeTP3, sizeTP3, typeTP4, sizeTP4};
    // colourIterations drives the inner loop here instead of the outer one: the structure is
    // measured once per pass, and the mean and the mix repeat with fixed weights.
    Stage(true, Weighted(true, 1, std::max(colourIterations, 1)), orig, out, d, w, n, l, thresholdA, thresholdB, lp);
    return 0;
}

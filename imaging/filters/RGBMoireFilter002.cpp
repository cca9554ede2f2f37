/*
 * Removes moire in three passes over a work area that shrinks each time. The first classifies the
 * red and blue sites, adds weights and direction bits to a mark plane laid out like the outputs,
 * and pulls red and blue towards green. The second replaces marked green samples by a mean
 * weighted with the neighbours' marks. The third estimates red and blue around marked sites anew
 * from their relation to green, and a done mark keeps a pixel from being estimated twice. The
 * order matters, because each later pass reads marks and output samples that the earlier ones
 * left.
 */
#include "imaging/filters/RGBMoireFilter002.h"

#include <algorithm>

#include "imaging/base/CI2Matrix.h"
#include "imaging/base/CTimeTable.h"

using gravimund::filters::StepText;

RGBMoireFilter002::RGBMoireFilter002(int maxGrey) : maxGrey(maxGrey)
{
    passCount = 3;
    // Each later pass lies two pixels further in, so the neighbours it reads were themselves
    // covered by the pass before.
    shrink[0] = 2;
    shrink[1] = 2;
    shrink[2] = 2;
}

RGBMoireFilter002::~RGBMoireFilter002() = default;

int RGBMoireFilter002::ParameterInitUndCheck()
{
    if (const int code = RGBMoireFilter001::ParameterInitUndCheck(); code != 0)
        return code;
    // The step from a cell's red site to its blue site, one row down and one column right.
    inCols1 = inCols + 1;
    outCols1 = outCols + 1;
    try {
        // The mark plane has the size of the outputs, so one output position addresses both. A
        // thrown integer becomes the return code here, like a failed check.
        mark.Make(outRows, outCols);
    } catch (int code) {
        return code;
    }
    return 0;
}

int RGBMoireFilter002::ParameterExit()
{
    // Reached after a full run and after a failed start; the next parameter check makes the plane
    // again.
    mark.Clear();
    return 1;
}

void RGBMoireFilter002::LogStep(const char* text)
{
    if (progressEntries)
        timeTable->AddEintrag(step, StepText("%s : %d %d %d %d", text, walkRows, walkCols, sendCounter1, sendCounter3).text);
    else
        timeTable->AddEintrag(step, StepText("%s : %d %d %d %d ", text, outRows, outCols, 0, 0).text);
    ++step;
}

int RGBMoireFilter002::Start(CBereich_Offset* r, CI2Matrix* rIn, CI2Matrix* gIn, CI2Matrix* bIn, CI2Matrix* rOut,
                             CI2Matrix* gOut, CI2Matrix* bOut)
{
    timeTable->Reset();
    step = 0;
    LogStep("Start Antimoire");
    // Calls the cell walker's version directly: the marking run of RGBMoireFilter001 would set red
    // and blue output to 0.
    if (const int code = RGBMoireFilter000::Korrektur(r, rIn, gIn, bIn, rOut, gOut, bOut); code != 0) {
        ParameterExit();
        return code;
    }
    // The passes change only some samples, so the copies supply the border and all unmarked
    // pixels. PullTowardsGreen also reads red and blue back from the outputs.
    CopyMatrix(greenIn, greenOut);
    CopyMatrix(redIn, redOut);
    CopyMatrix(blueIn, blueOut);
    LogStep("erstellen der Bildcopy");
    return 0;
}

void RGBMoireFilter002::ClassificationPass(bool counted)
{
    // Classification reads only the green input, while the marks go to their own plane, so no
    // site's class depends on sites visited before it.
    Walk([this] {
        GruenAufRotKlassifizierung();
        GruenAufBlauKlassifizierung();
    }, counted);
    LogStep("Klassifikation");
}

void RGBMoireFilter002::GreenMeanPass()
{
    GreenSites([this](ptrdiff_t in, ptrdiff_t out) {
        PixelKorrektur2(greenOut->data + out, greenIn->data + in, mark.data + out);
    });
}

void RGBMoireFilter002::ColourRatioPass()
{
    Walk([this] {
        GruenAufRotKorrektur1();
        GruenAufBlauKorrektur1();
    });
    LogStep("Rot-Blau Korrektur");
}

int RGBMoireFilter002::Korrektur(CBereich_Offset* r, CI2Matrix* rIn, CI2Matrix* gIn, CI2Matrix* bIn,
                                 CI2Matrix* rOut, CI2Matrix* gOut, CI2Matrix* bOut)
{
    if (const int code = Start(r, rIn, gIn, bIn, rOut, gOut, bOut); code != 0)
        return code;
    ClassificationPass();
    // Only the index starts over: the next pass takes border and interval from entry 0 again,
    // while the work area stays where the first pass left it.
    nextPass = 0;
    GreenMeanPass();
    LogStep("Gruenkorrektur");
    ColourRatioPass();
    ParameterExit();
    return 0;
}

int RGBMoireFilter002::GruenAufBlauKlassifizierung()
{
    PixelKlassifizierung(greenIn->data + cellIn + inCols1);
    return PixelKorrektur0(cellIn + inCols1, cellOut + outCols1);
}

int RGBMoireFilter002::GruenAufRotKlassifizierung()
{
    PixelKlassifizierung(greenIn->data + cellIn);
    return PixelKorrektur0(cellIn, cellOut);
}

int RGBMoireFilter002::GruenAufBlauKorrektur1() { return PixelKorrektur1(cellIn + inCols1, cellOut + outCols1); }

int RGBMoireFilter002::GruenAufRotKorrektur1() { return PixelKorrektur1(cellIn, cellOut); }

void RGBMoireFilter002::PullTowardsGreen(ptrdiff_t in, ptrdiff_t out, int b)
{
    const int green = greenIn->data[in];
    for (CI2Matrix* plane : {redOut, blueOut}) {
        uint16_t& value = plane->data[out];
        // A weighted mean: green counts b parts, the present output value kUnit − b parts.
        value = static_cast<uint16_t>((b * green + value * (kUnit - b)) >> kUnitShift);
    }
}

int RGBMoireFilter002::PixelKorrektur0(ptrdiff_t in, ptrdiff_t out)
{
    const int b = moireWeight;
    uint16_t* m = mark.data + out;
    const ptrdiff_t c = outCols;
    if (b > 0) {
        // The four direct neighbours are green sites and get one bit each, telling on which side
        // the moire site lies. A green site between two such sites in its row gets 2 from the left
        // one and 1 from the right one, together 3. Each bit is added at most once, so the sum
        // stays within 15.
        m[-1] = static_cast<uint16_t>(m[-1] + 1);
        m[1] = static_cast<uint16_t>(m[1] + 2);
        m[-c] = static_cast<uint16_t>(m[-c] + 4);
        m[c] = static_cast<uint16_t>(m[c] + 8);
        // The diagonal neighbours are colour sites and collect weights instead of bits; these
        // later weight the green mean.
        for (const ptrdiff_t d : {-c - 1, -c + 1, c - 1, c + 1})
            m[d] = static_cast<uint16_t>(m[d] + b);
        PullTowardsGreen(in, out, b);
    }
    m[0] = static_cast<uint16_t>(m[0] + 4 * b);
    return 1;
}

int RGBMoireFilter002::PixelKorrektur1(ptrdiff_t, ptrdiff_t out)
{
    // A site whose mark is 0 when the walk reaches it leaves its surroundings alone.
    if (mark.data[out] == 0)
        return 1;
    const ptrdiff_t c = outCols;
    const auto at = [&](ptrdiff_t d) { return out + d; };
    // The diagonal neighbours have colour sites on both of their diagonals, so both directions are
    // averaged. The green sites below have them in one direction only: vertically for those above
    // and beneath, horizontally for those left and right.
    for (const ptrdiff_t d : {-c - 1, -c + 1, c - 1, c + 1}) {
        const ptrdiff_t p = at(d);
        FarbKorrelation2(greenOut->data + p, redOut->data + p, blueOut->data + p, mark.data + p, outCols + 1,
                         outCols - 1);
    }
    for (const ptrdiff_t d : {-c, c}) {
        const ptrdiff_t p = at(d);
        FarbKorrelation1(greenOut->data + p, redOut->data + p, blueOut->data + p, mark.data + p, outCols);
    }
    for (const ptrdiff_t d : {ptrdiff_t{-1}, ptrdiff_t{1}}) {
        const ptrdiff_t p = at(d);
        FarbKorrelation1(greenOut->data + p, redOut->data + p, blueOut->data + p, mark.data + p, 1);
    }
    return 1;
}

int RGBMoireFilter002::NeighbourMean(const uint16_t* greenInput, const uint16_t* m, int inStride, int outStride)
{
    int64_t weights = 0;
    int64_t sum = 0;
    // Input and mark plane can differ in row length, hence two offsets per neighbour. The sums are
    // 64 bits wide because a single product of two 16-bit values can exceed an int.
    for (const auto& [in, out] : {std::pair{-inStride, -outStride}, std::pair{inStride, outStride},
                                 std::pair{-1, -1}, std::pair{1, 1}}) {
        weights += m[out];
        sum += int64_t{m[out]} * greenInput[in];
    }
    return static_cast<int>((greenInput[0] * (kMeanUnit - weights) + sum) >> kMeanShift);
}

int RGBMoireFilter002::PixelKorrektur2(uint16_t* greenOutput, const uint16_t* greenInput, uint16_t* m)
{
    if (m[0] == 0)
        return 1;
    *greenOutput = static_cast<uint16_t>(NeighbourMean(greenInput, m, inCols, outCols));
    // Other green sites read marks at colour sites only, so clearing this one does not affect
    // them; the colour pass then finds 0 here.
    m[0] = 0;
    return 1;
}

uint16_t RGBMoireFilter002::ToGrey(int64_t value) const
{
    return static_cast<uint16_t>(std::clamp<int64_t>(value, 0, Top()));
}

// The lower limit keeps the range from kMinOut to the top from being empty, the upper one keeps
// results within 16 bits.
int RGBMoireFilter002::Top() const { return std::clamp(maxGrey, kMinOut, 65535); }

int RGBMoireFilter002::RangeCurvature(const uint16_t* centre, int k)
{
    const int p = centre[-k];
    const int q = centre[k];
    const int g = centre[0];
    // How far the centre lies outside the span of its two neighbours, with the sign of
    // GruenKruemmung. For neighbours 100 and 120, a centre of 90 gives 10, 130 gives −10 and 110
    // gives 0, so a steady slope never counts as curvature.
    if (g < std::min(p, q))
        return std::min(p, q) - g;
    if (g > std::max(p, q))
        return std::max(p, q) - g;
    return 0;
}

void RGBMoireFilter002::MarkAround(ptrdiff_t out, int b)
{
    uint16_t* m = mark.data + out;
    const ptrdiff_t c = outCols;
    // Unlike PixelKorrektur0, this gives the direct neighbours the weight too, not direction bits.
    for (const ptrdiff_t d : {-c - 1, -c, -c + 1, ptrdiff_t{-1}, ptrdiff_t{1}, c - 1, c, c + 1})
        m[d] = static_cast<uint16_t>(m[d] + b);
    m[0] = static_cast<uint16_t>(m[0] + 4 * b);
}

int RGBMoireFilter002::ColourSiteGreen(ptrdiff_t out, int g) const
{
    int64_t weights = 0;
    int64_t sum = 0;
    // Reads the green output, so corrected green samples enter the mean; g takes the share the
    // marks leave over.
    for (const ptrdiff_t d : {ptrdiff_t{-outCols}, ptrdiff_t{outCols}, ptrdiff_t{-1}, ptrdiff_t{1}}) {
        weights += mark.data[out + d];
        sum += int64_t{mark.data[out + d]} * greenOut->data[out + d];
    }
    return static_cast<int>((sum + g * (kColourUnit - weights)) >> kColourShift);
}

int RGBMoireFilter002::FarbKorrelation3(const uint16_t* green, const uint16_t* colour, int before, int after)
{
    const float g0 = green[0];
    const int nMinus = green[-before];
    const int nPlus = green[after];
    const float cMinus = colour[-before];
    const float cPlus = colour[after];
    float estimate;
    if (nMinus == nPlus) {
        const float mean = (cMinus + cPlus) / 2.0f;
        const float n = static_cast<float>(nMinus);
        estimate = nMinus > 0 ? n + (mean - n) * g0 / n : mean;
    } else {
        // The two greens differ here, so at least one is above 0 and count is 1 or 2. With g0 =
        // 100, greens 80 and 40 and colours 120 and 50, the relative differences are 0.5 and 0.25,
        // and the estimate is 100 + 100 × 0.75 / 2 = 137.5, cut to 137.
        float sum = 0.0f;
        int count = 0;
        if (nMinus > 0) {
            sum += (cMinus - static_cast<float>(nMinus)) / static_cast<float>(nMinus);
            ++count;
        }
        if (nPlus > 0) {
            sum += (cPlus - static_cast<float>(nPlus)) / static_cast<float>(nPlus);
            ++count;
        }
        estimate = g0 + g0 * sum / static_cast<float>(count);
    }
    const float top = static_cast<float>(Top());
    // Written as a negation so that a NaN would also end here and not reach the integer
    // conversion.
    if (!(estimate >= static_cast<float>(kMinOut)))
        return kMinOut;
    if (estimate >= top)
        return static_cast<int>(top);
    return static_cast<int>(estimate);
}

void RGBMoireFilter002::Estimate(uint16_t* green, uint16_t* colour1, uint16_t* colour2, int direction)
{
    const int first = FarbKorrelation3(green, colour1, direction, direction);
    const int second = FarbKorrelation3(green, colour2, direction, direction);
    *colour1 = static_cast<uint16_t>(first);
    *colour2 = static_cast<uint16_t>(second);
}

void RGBMoireFilter002::Estimate(uint16_t* green, uint16_t* colour1, uint16_t* colour2, int direction1,
                                 int direction2)
{
    // Each direction is limited before averaging, and the shift rounds down: 101 and 104 give 102.
    const int first = (FarbKorrelation3(green, colour1, direction1, direction1) +
                       FarbKorrelation3(green, colour1, direction2, direction2)) >>
                      1;
    const int second = (FarbKorrelation3(green, colour2, direction1, direction1) +
                        FarbKorrelation3(green, colour2, direction2, direction2)) >>
                       1;
    *colour1 = static_cast<uint16_t>(first);
    *colour2 = static_cast<uint16_t>(second);
}

void RGBMoireFilter002::MarkDone(uint16_t* m) const
{
    *m = static_cast<uint16_t>(addsDoneMark ? *m + kDone : kDone);
}

int RGBMoireFilter002::FarbKorrelation1(uint16_t* green, uint16_t* colour1, uint16_t* colour2, uint16_t* m,
                                        int direction)
{
    // The first estimate stands, even when several marked sites share this neighbour.
    if (*m >= kDone)
        return 1;
    Estimate(green, colour1, colour2, direction);
    MarkDone(m);
    return 1;
}

int RGBMoireFilter002::FarbKorrelation2(uint16_t* green, uint16_t* colour1, uint16_t* colour2, uint16_t* m,
                                        int direction1, int direction2)
{
    if (*m >= kDone)
        return 1;
    Estimate(green, colour1, colour2, direction1, direction2);
    MarkDone(m);
    return 1;
}

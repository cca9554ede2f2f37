/*
 * Sharpening variants that differ in what they hand to the shared Run and SharpenPixels. 001 to
 * 003 give Run a step to perform before sharpening and a flag that selects the mask; 004 and 005
 * keep 003's run and replace the pixel step with one that damps small differences through lookup
 * tables. Parameters pass down the class chain: each SetParameter and GetParameter calls its
 * parent first and then handles its own indices, so one int array serves the whole chain and must
 * reach the highest index of the class used, 14 entries for 005. Table pointers are refreshed when
 * parameters or table objects are set, before a run reads them.
 */
#include "imaging/filters/SchaerfeFilterVarianten.h"

#include "imaging/base/BildCopy.h"
#include "imaging/base/DaempfungsLut000.h"
#include "imaging/base/WurzelLuts000.h"

using gravimund::filters::Mean;
using gravimund::filters::StepText;

namespace {

// Shifting a 64-bit value by a negative count or by 64 and more is undefined, and the counts come
// unchecked from the parameters. A count of -3 becomes 0, one of 70 becomes 63.
int ClampedShift(int shift)
{
    return shift < 0 ? 0 : (shift > 63 ? 63 : shift);
}

}  // namespace

SchaerfeFilter001::~SchaerfeFilter001() = default;

int SchaerfeFilter001::Schaerfung(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, CI2Matrix* rOut, CI2Matrix* gOut,
                                  CI2Matrix* bOut)
{
    return Run(r, g, b, rOut, gOut, bOut, [] {}, true);
}

SchaerfeFilter002::~SchaerfeFilter002() = default;

bool SchaerfeFilter002::SmoothGreen()
{
    // An unknown type leaves output green unwritten. The false result keeps the caller from
    // copying that plane over the input.
    if (greenType != 0 && greenType != 1)
        return false;
    Mean(greenType == 1, greenSize, inGreen, outGreen);
    return true;
}

int SchaerfeFilter002::Schaerfung(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, CI2Matrix* rOut, CI2Matrix* gOut,
                                  CI2Matrix* bOut)
{
    const auto preSmoothing = [this] {
        // The smoothed plane is copied back, so the mask is built from smoothed green and the
        // caller's input plane is changed by the run.
        if (greenSize > 0 && SmoothGreen())
            SchnelleBildCopy(outGreen, inGreen);
        // Both entries are logged even when nothing was smoothed, which is why GetMaxSendCount can
        // answer a constant.
        UpdateZeitTabelleUndUeberwachung(StepText("KastenMittelung FilterLen = %d ", filterLength).text);
        UpdateZeitTabelleUndUeberwachung("SchnelleBildCopy Gruen");
    };
    return Run(r, g, b, rOut, gOut, bOut, preSmoothing, meanType != 0);
}

int SchaerfeFilter002::GetMaxSendCount(CBereich_Offset*, CI2Matrix*) { return 6; }

int SchaerfeFilter002::SetParameter(int* ints, double* doubles)
{
    SchaerfeFilter000::SetParameter(ints, doubles);
    if (ints != nullptr) {
        greenSize = ints[5];
        greenType = ints[8];
    }
    return 1;
}

int SchaerfeFilter002::GetParameter(int* ints, double* doubles)
{
    SchaerfeFilter000::GetParameter(ints, doubles);
    if (ints != nullptr) {
        ints[5] = greenSize;
        ints[8] = greenType;
    }
    return 1;
}

SchaerfeFilter003::~SchaerfeFilter003() = default;

int SchaerfeFilter003::Schaerfung(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, CI2Matrix* rOut, CI2Matrix* gOut,
                                  CI2Matrix* bOut)
{
    const auto preSmoothing = [this] {
        const StepText length("KastenMittelung FilterLen = %d ", filterLength);
        bool copyGreen = false;
        if (greenSize > 0) {
            copyGreen = SmoothGreen();
            UpdateZeitTabelleUndUeberwachung(length.text);
        }
        // Red and blue need a known type as well as a size above 0. An unknown type skips the
        // smoothing and the copy but still logs, so the step count depends on the sizes alone.
        const bool copyColour = colourSize > 0 && (colourType == 0 || colourType == 1);
        if (colourSize > 0) {
            for (auto [in, out] : {std::pair{inRed, outRed}, std::pair{inBlue, outBlue}}) {
                if (copyColour)
                    Mean(colourType == 1, colourSize, in, out);
                UpdateZeitTabelleUndUeberwachung(length.text);
            }
        }
        // The copies wait until all smoothing is done, and each is made only if its output plane
        // was really written; otherwise old output content would replace the input.
        if (copyColour) {
            SchnelleBildCopy(outRed, inRed);
            SchnelleBildCopy(outBlue, inBlue);
        }
        if (copyGreen)
            SchnelleBildCopy(outGreen, inGreen);
        if (greenSize > 0 || colourSize > 0)
            UpdateZeitTabelleUndUeberwachung("SchnelleBildCopy ");
    };
    return Run(r, g, b, rOut, gOut, bOut, preSmoothing, meanType != 0);
}

int SchaerfeFilter003::GetMaxSendCount(CBereich_Offset*, CI2Matrix*)
{
    // Four counts belong to the run itself. Green adds one, the two colour planes add two, and the
    // closing copy entry adds one if either was asked for: 4+1+2+1 = 8, 4+2+1 = 7, 4+1+1 = 6.
    if (colourSize > 0)
        return greenSize > 0 ? 8 : 7;
    return greenSize > 0 ? 6 : 4;
}

int SchaerfeFilter003::SetParameter(int* ints, double* doubles)
{
    SchaerfeFilter002::SetParameter(ints, doubles);
    if (ints != nullptr) {
        colourSize = ints[6];
        colourType = ints[9];
    }
    return 1;
}

int SchaerfeFilter003::GetParameter(int* ints, double* doubles)
{
    SchaerfeFilter002::GetParameter(ints, doubles);
    if (ints != nullptr) {
        ints[6] = colourSize;
        ints[9] = colourType;
    }
    return 1;
}

SchaerfeFilter004::~SchaerfeFilter004() = default;

// Only the size comes back, so the callers restore the sign. Table entries are unsigned, which
// keeps -1 free to mean "not damped". The table pointer is not tested here; the pixel steps answer
// 7 first when it is null.
int64_t SchaerfeFilter004::Damped(int64_t n) const
{
    const int64_t size = std::llabs(n);
    // With N = 256 a size of 255 is looked up and 256 passes undamped. The second bound guards the
    // index when the table object holds a shorter table than N asks for; index count itself must
    // be readable.
    if (size >= dampingLength || dampingLut == nullptr || size > dampingLut->count)
        return -1;
    return dampingTable[size];
}

int SchaerfeFilter004::SchaerfungPlusEntsaettigung()
{
    if (dampingTable == nullptr)
        return 7;
    return SharpenPixels([this](int d, int) {
        const int64_t damped = Damped(d);
        return damped < 0 ? d : static_cast<int>(d < 0 ? -damped : damped);
    });
}

int SchaerfeFilter004::SetParameter(int* ints, double* doubles)
{
    SchaerfeFilter003::SetParameter(ints, doubles);
    // The length has to be stored before the update, which builds the table for it. Without a
    // table object the update's 1 is ignored, so parameters and table may be set in either order.
    if (ints != nullptr)
        dampingLength = ints[10];
    UpdateDaempfungsLut();
    return 1;
}

int SchaerfeFilter004::GetParameter(int* ints, double* doubles)
{
    SchaerfeFilter003::GetParameter(ints, doubles);
    if (ints != nullptr)
        ints[10] = dampingLength;
    return 1;
}

int SchaerfeFilter004::SetDaempfungsLut(DaempfungsLut000* lut)
{
    // The object is borrowed: the destructor does not delete it, so it must outlive its use here.
    dampingLut = lut;
    UpdateDaempfungsLut();
    return 0;
}

int SchaerfeFilter004::UpdateDaempfungsLut()
{
    if (dampingLut == nullptr)
        return 1;
    dampingLut->Aktualisiere(dampingLength);
    // Fetched after the update, since a rebuild may put the table elsewhere.
    dampingTable = dampingLut->table;
    return 0;
}

SchaerfeFilter005::~SchaerfeFilter005() = default;

int SchaerfeFilter005::SchaerfungPlusEntsaettigung()
{
    if (dampingTable == nullptr || rootTable == nullptr || inverseTable == nullptr)
        return 7;
    return SharpenPixels([this](int d, int m) { return GedaempfteDifferenz(d, m); });
}

// Example with shifts of 6, d = 20, an inverse entry of 32 and a root entry of 128: n = 640 >> 6 =
// 10; if the damping table holds 4 at 10, the result is 4 * 128 >> 6 = 8.
int SchaerfeFilter005::GedaempfteDifferenz(int d, int m)
{
    const int last = roots != nullptr ? roots->count : 0;
    const int at = m < 0 ? 0 : (m > last ? last : m);
    // The product is formed in 64 bits because d times a 16-bit entry can exceed an int. The shift
    // rounds down, so with entry 32 and shift 6 a d of 1 gives 0 but a d of -1 gives -1.
    const int64_t n = (static_cast<int64_t>(d) * inverseTable[at]) >> ClampedShift(inverseShift);
    const int64_t damped = Damped(n);
    // Returning d itself rather than n scaled back spares large differences the rounding of two
    // shifts.
    if (damped < 0)
        return d;
    const int64_t size = (damped * rootTable[at]) >> ClampedShift(rootShift);
    return static_cast<int>(n < 0 ? -size : size);
}

int SchaerfeFilter005::SetParameter(int* ints, double* doubles)
{
    SchaerfeFilter004::SetParameter(ints, doubles);
    if (ints != nullptr) {
        level = ints[11];
        rootShift = ints[12];
        inverseShift = ints[13];
    }
    UpdateWurzelLuts();
    return 1;
}

int SchaerfeFilter005::GetParameter(int* ints, double* doubles)
{
    SchaerfeFilter004::GetParameter(ints, doubles);
    if (ints != nullptr) {
        ints[11] = level;
        ints[12] = rootShift;
        ints[13] = inverseShift;
    }
    return 1;
}

int SchaerfeFilter005::SetWurzelLuts(WurzelLuts000* luts)
{
    roots = luts;
    UpdateWurzelLuts();
    return 0;
}

int SchaerfeFilter005::UpdateWurzelLuts()
{
    if (roots == nullptr)
        return 1;
    // These are the same shifts GedaempfteDifferenz applies, so changing one of the fields, or
    // maxGrey, calls for another update before the next run.
    roots->Aktualisiere(level, rootShift, inverseShift, maxGrey);
    rootTable = roots->rootTable;
    inverseTable = roots->weightTable;
    return 0;
}

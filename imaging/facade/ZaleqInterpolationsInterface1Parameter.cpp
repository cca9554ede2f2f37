// The numbered parameter sets: their defaults, storing and reading them, and handing a stored
// set on to the algorithm objects it configures. No value is checked here: each algorithm checks
// its own when it runs. Every copy runs over the set's used lengths, which fit its capacity.
#include <algorithm>
#include <cstring>
#include <cstdint>
#include <initializer_list>

#include "imaging/facade/ZaleqInterpolationsInterface1.h"
#include "imaging/facade/ZaleqParameterTable.h"
#include "imaging/filters/ADProcessing001.h"
#include "imaging/filters/BPMoireFilterVarianten.h"
#include "imaging/filters/RauschfilterLM003.h"
#include "imaging/scan/CDualOutputCorrectionRR00.h"

using gravimund::FindParameterSet;
using gravimund::ParameterSetEntry;

namespace {

// Copies the whole list to consecutive positions from target on. The target's size is not known
// here, so the list must fit behind the start position; positions past its end keep their values.
// Six values put at ints + 15 fill 15 to 20, which is why the next group of set 251 starts at 21.
template <class T>
void Put(T* target, std::initializer_list<T> values)
{
    std::copy(values.begin(), values.end(), target);
}

// Each object reports its parameters into the set's arrays, in the order given.
template <class... Objects>
void GetFromEach(int* ints, double* doubles, Objects&... objects)
{
    (objects.GetParameter(ints, doubles), ...);
}

// Each object takes the set's arrays, in the order given.
template <class... Objects>
void SetOnEach(int* ints, double* doubles, Objects&... objects)
{
    (objects.SetParameter(ints, doubles), ...);
}

// A set whose used integers or doubles would come from or go to a null array is left alone.
bool ArraysFit(const ParameterSetEntry& set, const int* ints, const double* doubles)
{
    // A null array is accepted where the set uses no values of that kind, so a caller of a set
    // with integers only may pass null for the doubles.
    return (set.ints == 0 || ints != nullptr) && (set.doubles == 0 || doubles != nullptr);
}

}  // namespace

// The id must come from a table entry, as the callers here take it from FindParameterSet: the
// default branch returns set 21001 for every id without a case of its own. A new set therefore
// needs a case here as well as its table entry.
ZaleqInterpolationsInterface1::SetStorage ZaleqInterpolationsInterface1::Storage(int setId)
{
    // The set is taken by reference, so the returned pointers lead into the member itself and a
    // write through them changes the stored set.
    auto of = [](auto& set) { return SetStorage{set.ints, set.doubles, &set.changed, set.name}; };
    switch (setId) {
    case 1: return of(satz1);
    case 251: return of(satz251);
    case 501: return of(satz501);
    case 4001: return of(satz4001);
    case 7001: return of(satz7001);
    case 8001: return of(satz8001);
    case 2000: return of(satz2000);
    case 3001: return of(satz3001);
    case 5001: return of(satz5001);
    case 19001: return of(satz19001);
    case 6001: return of(satz6001);
    case 11001: return of(satz11001);
    case 12001: return of(satz12001);
    case 14001: return of(satz14001);
    case 13001: return of(satz13001);
    case 16001: return of(satz16001);
    case 17001: return of(satz17001);
    case 1999: return of(satz1999);
    case 18001: return of(satz18001);
    case 20001: return of(satz20001);
    default: return of(satz21001);
    }
}

// The objects report their own defaults in the listed order, a later one overwriting what an
// earlier one reported; the fixed values follow. Sets 17001, 19001 and 21001 start at zeros.
void ZaleqInterpolationsInterface1::FillParameterDefaults()
{
    GetFromEach(satz1.ints, satz1.doubles, blemishSuche2, blemishSuche4, clusterSuche1, *clusterSuche4, *clusterSuche5,
                nlpSuche1, *spaltenSuche1, *spaltenSuche2);

    // These reports must come before the fixed values below, which replace positions 15 to 24
    // whatever the searches put there.
    GetFromEach(satz251.ints, satz251.doubles, blinkerSuche001, blinkerSuche002, blinkerSuche003, blinkerSuche005,
                blinkerSucheA001, blinkerSucheA002, blinkerSucheB001);
    // 18-20: the four-shot search's own defaults (left at 0 its weight would mark nothing).
    Put(satz251.ints + 15, {2, 8, 8, 20, 4, 2});
    Put(satz251.ints + 21, {259, 509, 1000, 1});
    Put(satz251.doubles, {0.5, 0.5, 0.5});

    GetFromEach(satz501.ints, satz501.doubles, korrektur2, korrektur003, korrektur007, dsKorrektur004,
                clusterKorrektur3, clusterGlaettung2, rgbKorrektur000, rgbKorrektur001, rgbDSKorrektur000,
                rgbDSKorrektur003);

    // The maximum grey value is asked for only because the two getters report it; set 6001 has no
    // position for it. The dark ramp comes as a bool and is stored as 0 or 1.
    int maximumGrey = 0;
    bool darkRamp = false;
    noisefilterZaleq.GetParameter(&maximumGrey, &satz6001.doubles[0], &satz6001.ints[0], &darkRamp,
                                  &satz6001.doubles[1]);
    satz6001.ints[1] = darkRamp ? 1 : 0;
    noisefilterSusan.GetParameter(&maximumGrey, &satz6001.ints[2], &satz6001.doubles[2], &satz6001.ints[3]);
    // The denoiser and the diffusion object live only for this call and serve to read their
    // defaults. They report after the two noise filters, so they win at any position they share
    // with them.
    RauschfilterLM003D denoiser;
    ADProcessing001 diffusion;
    GetFromEach(satz6001.ints, satz6001.doubles, denoiser, diffusion);

    GetFromEach(satz4001.ints, satz4001.doubles, moireFilter006, moireFilter007);
    BPMoireFilter011 bandPass011;
    BPMoireFilter013 bandPass013;
    GetFromEach(satz7001.ints, satz7001.doubles, bandPass011, bandPass013);
    GetFromEach(satz8001.ints, satz8001.doubles, sigmaMoireFilter003, sigmaMoireFilter004);
    CDualOutputCorrectionRR00 seamCorrection;
    GetFromEach(satz16001.ints, satz16001.doubles, seamCorrection);

    Put(satz1999.ints, {16383, 0});
    Put(satz1999.doubles, {1.0, 1.0, 1.0});
    Put(satz2000.ints, {0, 0, 2000, 100, 2, 1, 100, 1, 0});
    satz2000.doubles[0] = 0.8;
    // Here the values go the other way, from the set to the objects, so that both smoothing
    // objects start with the fixed values just stored.
    SetOnEach(satz2000.ints, satz2000.doubles, farbGlaettung001, farbGlaettung002);
    satz3001.ints[0] = 1;
    // The binning object's own factor, read before the factory gives the binning factor 3.
    Put(satz5001.ints, {5, 0, 1, 1, 1, 1});
    Put(satz11001.ints, {1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 256, 256, 6, 6});
    Put(satz12001.doubles, {10.0, 10.0, 10.0, 0.5, 2.0, 0.0, 2.0, 0.5, 3.0});
    satz13001.ints[0] = 7;
    Put(satz13001.doubles, {100.0, 197.5, 42.0});
    Put(satz14001.doubles, {0.125, 0.5, 0.2989, 0.5866, 0.1145});
    // Operation codes used when a caller passes a negative code. SchaerfeFilter takes position 2,
    // here 11013, and RGBAbtastung takes position 9, here 17006, so the order of the list matters.
    Put(satz18001.ints, {2133, 6009, 11013, 7003, 14003, 12009, 259, 509, 19003, 17006, 20002, 262});
    satz20001.ints[0] = 3;
    Put(satz20001.doubles, {0.4, 0.2});

    // A null name makes SetParameterName copy the default name from the table.
    for (const int id : gravimund::NamedParameterSets())
        SetParameterName(id, nullptr);
}

int ZaleqInterpolationsInterface1::SetParameter(int id, int* ints, double* doubles)
{
    // Control ids are tried first and end the call even if their array was null. The result is 0
    // on every path, so a caller cannot tell an unknown id or a missing array from a stored set.
    if (SetControlValues(id, ints))
        return 0;
    // Both arrays are tested before the first copy, so a set is either written at all its used
    // positions or not touched.
    const ParameterSetEntry* set = FindParameterSet(id);
    if (set == nullptr || !ArraysFit(*set, ints, doubles))
        return 0;
    const SetStorage storage = Storage(set->id);
    std::copy(ints, ints + set->ints, storage.ints);
    std::copy(doubles, doubles + set->doubles, storage.doubles);
    *storage.changed = true;
    // Must follow the copies, because PassOn reads the stored set and not the caller's arrays.
    PassOn(set->id);
    return 0;
}

int ZaleqInterpolationsInterface1::GetParameter(int id, int* ints, double* doubles)
{
    if (GetControlValues(id, ints, doubles))
        return 0;
    const ParameterSetEntry* set = FindParameterSet(id);
    if (set == nullptr || !ArraysFit(*set, ints, doubles))
        return 0;
    const SetStorage storage = Storage(set->id);
    std::copy(storage.ints, storage.ints + set->ints, ints);
    std::copy(storage.doubles, storage.doubles + set->doubles, doubles);
    // For set 1 the two search switches are answered from the live flags instead of the stored
    // integers. PassOn reduces them to true or false, so a 5 stored at position 2 reads back as 1.
    if (set->id == 1) {
        ints[2] = columnSearch ? 1 : 0;
        ints[3] = clusterSearch ? 1 : 0;
    }
    return 0;
}

int ZaleqInterpolationsInterface1::GetParameterLen(int id, int* ints, int* doubles)
{
    const ParameterSetEntry* set = FindParameterSet(id);
    // Unnamed sets, control ids and unknown ids all get the general lengths, even where the table
    // entry of an unnamed set has lengths of its own. Either pointer may be null if the caller
    // wants only the other length.
    const bool named = set != nullptr && set->defaultName != nullptr;
    if (ints != nullptr)
        *ints = named ? set->ints : gravimund::kOtherIdInts;
    if (doubles != nullptr)
        *doubles = named ? set->doubles : gravimund::kOtherIdDoubles;
    return 0;
}

void ZaleqInterpolationsInterface1::PassOn(int setId)
{
    // Sets without a case have nothing to hand on at this point. Set 11001, for example, is given
    // to the sharpening filter by KantenGlaettung at each run, so a change takes effect with the
    // next call.
    switch (setId) {
    case 1:
        columnSearch = satz1.ints[2] != 0;
        clusterSearch = satz1.ints[3] != 0;
        SetOnEach(satz1.ints, satz1.doubles, blemishSuche2, blemishSuche4, clusterSuche1, *clusterSuche3, *clusterSuche4,
                  *clusterSuche5, nlpSuche1, *spaltenSuche1, *spaltenSuche2);
        break;
    case 251:
        SetOnEach(satz251.ints, satz251.doubles, blinkerSuche001, blinkerSuche002, blinkerSuche003, blinkerSuche005,
                  blinkerSucheA001, blinkerSucheA002, blinkerSucheB001);
        break;
    case 501:
        // The double-column correction of the plain chains takes the image's origin too, so
        // that a windowed image or a border strip is corrected at its own defects.
        SetOnEach(satz501.ints, satz501.doubles, korrektur2, korrektur003, korrektur007, dsKorrektur000, dsKorrektur004,
                  clusterKorrektur3, clusterGlaettung2, rgbKorrektur000, rgbKorrektur001, rgbDSKorrektur000,
                  rgbDSKorrektur003);
        break;
    case 2000:
        borderMode = satz2000.ints[8];
        sieveMoire = satz2000.ints[0] != 0;
        relativeMode = satz2000.ints[1] != 0;
        SetOnEach(satz2000.ints, satz2000.doubles, farbGlaettung001, farbGlaettung002);
        break;
    case 3001:
        hfBorderMode = satz3001.ints[0];
        break;
    // All five filters take the whole set here, whereas control id 4002 reaches four of them and
    // 4008 only moireFilter007.
    case 4001:
        SetOnEach(satz4001.ints, satz4001.doubles, moireFilter002, moireFilter003, moireFilter005, moireFilter006,
                  moireFilter007);
        break;
    case 5001:
        // The preparation settings are read from the set when the binning operations run.
        binning.SetFactor(satz5001.ints[0]);
        break;
    case 6001:
        ConfigureNoiseFilters();
        break;
    case 8001:
        SetOnEach(satz8001.ints, satz8001.doubles, sigmaMoireFilter003, sigmaMoireFilter004);
        break;
    default:
        break;
    }
}

// Control ids that write single values of a set: the set is marked changed like a set written
// whole, and handed on where its table entry says so.
bool ZaleqInterpolationsInterface1::SetControlValues(int id, int* ints)
{
    // The result says whether the id is a control id, not whether something was written: a null
    // array still gives true, which keeps SetParameter from looking the id up in the table.
    switch (id) {
    // PassOn is not run for this id, so the two mode flags are brought into line with the stored
    // integers here.
    case 1001:
        if (ints != nullptr) {
            Put(satz2000.ints, {ints[0], ints[1]});
            satz2000.changed = true;
            sieveMoire = ints[0] != 0;
            relativeMode = ints[1] != 0;
        }
        return true;
    case 1002:
        if (ints != nullptr) {
            // The callback address travels in the bytes of the integer array. With 64-bit
            // addresses it fills ints[0] and ints[1], and the interval follows at ints[2]. It is
            // copied bytewise because an int array need not be aligned for an intptr_t.
            intptr_t callback = 0;
            std::memcpy(&callback, ints, sizeof callback);
            SetProgressCallback(reinterpret_cast<AblaufUeberwachung::CountMsg>(callback));
            // SetCallbackInterval raises anything below 1 to 1, so an interval of 0 reads back as
            // 1.
            SetCallbackInterval(ints[2]);
        }
        return true;
    case 1003:
        if (ints != nullptr)
            SetCallbackInterval(ints[0]);
        return true;
    case 1005:
        if (ints != nullptr)
            SetProgressContext(ints[0]);
        return true;
    case 2001:
        if (ints != nullptr) {
            satz1999.ints[0] = ints[0];
            satz1999.changed = true;
        }
        return true;
    // These three ids can only be read. Writing them is accepted without effect, while
    // GetControlValues answers them from set 2000.
    case 2015:
    case 2027:
    case 2031:
        return true;
    case 4002:
    case 4008:
        if (ints != nullptr) {
            // The two ids share set 4001: 4002 writes integers 0 to 3 and 4008 writes 4 to 7. The
            // caller must supply four integers.
            std::copy(ints, ints + 4, satz4001.ints + (id == 4002 ? 0 : 4));
            satz4001.changed = true;
            if (id == 4008)
                SetOnEach(satz4001.ints, satz4001.doubles, moireFilter007);
            else
                SetOnEach(satz4001.ints, satz4001.doubles, moireFilter002, moireFilter003, moireFilter005, moireFilter006);
        }
        return true;
    default:
        return false;
    }
}

bool ZaleqInterpolationsInterface1::GetControlValues(int id, int* ints, double* doubles)
{
    switch (id) {
    case 1001:
        if (ints != nullptr)
            Put(ints, {satz2000.ints[0], satz2000.ints[1]});
        return true;
    case 1002:
        if (ints != nullptr) {
            // Uses the same layout as the writing side, so an array read with id 1002 can be
            // passed back unchanged to restore callback and interval.
            const auto callback = reinterpret_cast<intptr_t>(monitor.countMsg);
            std::memcpy(ints, &callback, sizeof callback);
            ints[2] = monitor.callbackInterval;
        }
        return true;
    case 1003:
        if (ints != nullptr)
            ints[0] = monitor.callbackInterval;
        return true;
    case 1005:
        if (ints != nullptr)
            ints[0] = static_cast<int>(monitor.userData2);
        return true;
    case 2001:
        if (ints != nullptr)
            ints[0] = satz1999.ints[0];
        return true;
    case 2015:
    case 2031:
        // Id 2015 reads position 2 and id 2031 position 3, which give 2000 and 100 while the
        // defaults stand.
        if (ints != nullptr)
            ints[0] = satz2000.ints[id == 2015 ? 2 : 3];
        return true;
    // The only control id answered through the doubles; the integer array is left as it was.
    case 2027:
        if (doubles != nullptr)
            doubles[0] = satz2000.doubles[0];
        return true;
    case 4002:
    case 4008:
        if (ints != nullptr)
            std::copy_n(satz4001.ints + (id == 4002 ? 0 : 4), 4, ints);
        return true;
    default:
        return false;
    }
}

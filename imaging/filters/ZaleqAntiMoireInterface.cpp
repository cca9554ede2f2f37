/*
 * Puts two sigma filters and one mask filter behind a single numbered interface. One monitor is
 * shared by all three, so the callback and interval set on it hold for whichever filter runs.
 * Parameter calls keep their values here and pass them on; filter calls go through Framed, which
 * prepares the counter, runs the correction and turns a thrown int into the return value. Because
 * the counter is shared too, filter calls on one object have to run one after another.
 */
#include "imaging/filters/ZaleqAntiMoireInterface.h"
#include "imaging/base/MonitorPointerParameters.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "imaging/base/CTimeTable.h"
#include "imaging/filters/ZaleqAntiMoireInterface1.h"

ZaleqAntiMoireInterface::~ZaleqAntiMoireInterface() = default;

ZaleqAntiMoireInterface* CreateZaleqAntiMoireInterface(int maxGrey)
{
    // The caller owns the returned object.
    return new ZaleqAntiMoireInterface1(maxGrey);
}

ZaleqAntiMoireInterface1::ZaleqAntiMoireInterface1(int newMaxGrey) : timeTable(std::make_unique<CTimeTable>())
{
    monitor.abortCode = 5;
    // Both sigma filters read into the same record, because set 8001 later configures them
    // together.
    sigma8004.GetParameter(satz8001.ints, satz8001.doubles);
    sigma8005.GetParameter(satz8001.ints, satz8001.doubles);
    sigma8004.SetAblaufUeberwachung(&monitor);
    sigma8005.SetAblaufUeberwachung(&monitor);
    mask.GetParameter(satz10001.ints, satz10001.doubles);
    mask.SetAblaufUeberwachung(&monitor);
    // The factory's value reaches the filters unchecked, unlike a later set 1999.
    maxGrey = newMaxGrey;
    sigma8004.gwMax = newMaxGrey;
    sigma8005.gwMax = newMaxGrey;
    mask.gwMax = newMaxGrey;
}

ZaleqAntiMoireInterface1::~ZaleqAntiMoireInterface1() = default;

int ZaleqAntiMoireInterface1::GetVersion(int& major, int& minor, int& build)
{
    major = 1;
    minor = 1;
    build = 14;
    return 0;
}

int ZaleqAntiMoireInterface1::GetLastError()
{
    // Stays 0; a filter call reports its outcome as its own return value.
    return 0;
}

int ZaleqAntiMoireInterface1::SetZeigerParameter(int id, void** values)
{
    if (values != nullptr)
        gravimund::SetMonitorPointers(monitor, id, values);
    return 0;
}

int ZaleqAntiMoireInterface1::GetZeigerParameter(int id, void** values)
{
    if (values != nullptr)
        gravimund::GetMonitorPointers(monitor, id, values);
    return 0;
}

int ZaleqAntiMoireInterface1::SetParameter(int id, int* ints, double*)
{
    if (ints == nullptr)
        return 0;
    switch (id) {
    case 1002: {
        // The callback's address arrives spread over the leading ints, two of them where pointers
        // have 64 bits; copying bytes avoids reading an int array as a wider type. The interval
        // sits at index 2 either way, so the caller has to supply three ints.
        intptr_t callback = 0;
        std::memcpy(&callback, ints, sizeof callback);
        monitor.SetCountMsg(reinterpret_cast<AblaufUeberwachung::CountMsg>(callback));
        monitor.callbackInterval = std::max(ints[2], 1);
        break;
    }
    case 1003:
        // An interval of 0 or less is stored as 1.
        monitor.callbackInterval = std::max(ints[0], 1);
        break;
    case 1005:
        monitor.userData2 = ints[0];
        break;
    case 1999:
        maxGrey = ints[0];
        // A value of 0 or less is remembered and handed back by GetParameter, but the filters keep
        // their former limit.
        if (maxGrey > 0) {
            sigma8004.gwMax = maxGrey;
            sigma8005.gwMax = maxGrey;
            mask.gwMax = maxGrey;
        }
        break;
    case 8001:
        // Just the two ints are replaced; the doubles stay in the record, and both sigma filters
        // receive the same values.
        std::copy_n(ints, 2, satz8001.ints);
        sigma8004.SetParameter(satz8001.ints, satz8001.doubles);
        sigma8005.SetParameter(satz8001.ints, satz8001.doubles);
        break;
    case 10001:
        std::copy_n(ints, 2, satz10001.ints);
        mask.SetParameter(satz10001.ints, satz10001.doubles);
        break;
    default:
        break;
    }
    return 0;
}

int ZaleqAntiMoireInterface1::GetParameter(int id, int* ints, double*)
{
    if (ints == nullptr)
        return 0;
    switch (id) {
    case 1002: {
        const auto callback = reinterpret_cast<intptr_t>(monitor.countMsg);
        std::memcpy(ints, &callback, sizeof callback);
        ints[2] = monitor.callbackInterval;
        break;
    }
    case 1003:
        ints[0] = monitor.callbackInterval;
        break;
    case 1005:
        ints[0] = static_cast<int>(monitor.userData2);
        break;
    case 1999:
        ints[0] = maxGrey;
        break;
    case 8001:
        std::copy_n(satz8001.ints, 2, ints);
        break;
    case 10001:
        std::copy_n(satz10001.ints, 2, ints);
        break;
    default:
        break;
    }
    return 0;
}

int ZaleqAntiMoireInterface1::GetParameterLen(int id, int* intCount, int* doubleCount)
{
    const bool filterSet = id == 8001 || id == 10001;
    if (intCount != nullptr)
        *intCount = 2;
    if (doubleCount != nullptr)
        *doubleCount = filterSet ? 0 : 3;
    return 0;
}

// maxCount is a callable so that it runs after ResetCounter and inside the try, where an int
// thrown by it is caught like one from run. The total is stored before run starts, so it is in
// place while the filter works.
template <class MaxCount, class Run>
int ZaleqAntiMoireInterface1::Framed(MaxCount maxCount, Run run)
{
    try {
        monitor.ResetCounter();
        monitor.maxCount = maxCount();
        const int result = run();
        // Reached whenever run returns, whatever its result; a thrown int skips it.
        monitor.UpdatePixelCounter(monitor.maxCount);
        return result;
    } catch (int code) {
        // Other exception types pass through to the caller.
        return code;
    }
}

// 8004 picks its own filter and every other id ends at sigma8005, so an unknown id still filters.
SigmaMoireFilter000& ZaleqAntiMoireInterface1::Sigma(int id)
{
    if (id == 8004)
        return sigma8004;
    return sigma8005;
}

int ZaleqAntiMoireInterface1::SigmaMoireFilter(int id, CI2Matrix* redIn, CI2Matrix* greenIn, CI2Matrix* blueIn,
                                               CI2Matrix* redOut, CI2Matrix* greenOut, CI2Matrix* blueOut)
{
    SigmaMoireFilter000& filter = Sigma(id);
    return Framed([&] { return filter.GetMaxSendCount(nullptr, redIn); },
                  [&] { return filter.Korrektur(redIn, greenIn, blueIn, redOut, greenOut, blueOut); });
}

int ZaleqAntiMoireInterface1::MaskMoireFilterRGB(int, int width, CI1Matrix* maskPlane, CI1Matrix* in, CI1Matrix* out)
{
    // The id is ignored, as one mask filter serves this call and the two below.
    return Framed([&] { return mask.GetMaxSendCount(nullptr, in); },
                  [&] { return mask.Korrektur(width, maskPlane, in, out); });
}

int ZaleqAntiMoireInterface1::MaskMoireFilter8(int, CI1Matrix* maskPlane, CI1Matrix* redIn, CI1Matrix* greenIn,
                                               CI1Matrix* blueIn, CI1Matrix* redOut, CI1Matrix* greenOut,
                                               CI1Matrix* blueOut)
{
    return Framed([&] { return mask.GetMaxSendCount(nullptr, redIn); },
                  [&] { return mask.Korrektur(maskPlane, redIn, greenIn, blueIn, redOut, greenOut, blueOut); });
}

int ZaleqAntiMoireInterface1::MaskMoireFilter16(int, CI1Matrix* maskPlane, CI2Matrix* redIn, CI2Matrix* greenIn,
                                                CI2Matrix* blueIn, CI2Matrix* redOut, CI2Matrix* greenOut,
                                                CI2Matrix* blueOut)
{
    // The CI2Matrix colour planes select another Korrektur overload than in MaskMoireFilter8,
    // while the mask plane stays a CI1Matrix.
    return Framed([&] { return mask.GetMaxSendCount(nullptr, redIn); },
                  [&] { return mask.Korrektur(maskPlane, redIn, greenIn, blueIn, redOut, greenOut, blueOut); });
}

CTimeTable* ZaleqAntiMoireInterface1::GetZeitTabelle(int id)
{
    switch (id) {
    case 8004: return sigma8004.GetZeitTabelle();
    case 8005: return sigma8005.GetZeitTabelle();
    case 10002: return mask.GetZeitTabelle();
    // Any other id gets the object's own table, which stays owned here and is valid only as long
    // as this object lives.
    default: return timeTable.get();
    }
}

// Progress and pointer parameters. The callbacks, the callback interval and the context value go
// to the facade's monitor and to the objects that keep monitors of their own (the current 000-line
// object and the sieve-moire filters 006 and 007); the kind-3 callback and a context set as a pointer reach the facade's
// monitor only. An int carried in a pointer is its low 32 bits.
#include <algorithm>
#include <cstdint>

#include "imaging/facade/ZaleqInterpolationsInterface1.h"
#include "imaging/base/MonitorPointerParameters.h"

namespace {

int LowInt(const void* value)
{
    return static_cast<int>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(value)));
}

}  // namespace

int ZaleqInterpolationsInterface1::SetZeigerParameter(int id, void** values)
{
    if (values == nullptr)
        return 0;
    switch (id) {
    case 1002:
        SetProgressCallback(reinterpret_cast<AblaufUeberwachung::CountMsg>(values[0]));
        break;
    case 1004:
        SetProgressContextCallback(reinterpret_cast<AblaufUeberwachung::CountMsgmC>(values[0]));
        break;
    case 1005:
        monitor.userData2 = LowInt(values[0]);
        break;
    case 1006:
        monitor.SetCountMsgmCV(reinterpret_cast<AblaufUeberwachung::CountMsgmC>(values[0]));
        monitor.userData3 = LowInt(values[1]);
        break;
    case 21001:
        std::transform(values, values + 4, satz21001.pointers, [](void* value) { return reinterpret_cast<intptr_t>(value); });
        break;
    default:
        break;
    }
    return 0;
}

int ZaleqInterpolationsInterface1::GetZeigerParameter(int id, void** values)
{
    if (values == nullptr || gravimund::GetMonitorPointers(monitor, id, values))
        return 0;
    if (id == 21001)
        std::transform(satz21001.pointers, satz21001.pointers + 4, values, [](intptr_t value) { return reinterpret_cast<void*>(value); });
    return 0;
}

void ZaleqInterpolationsInterface1::SetProgressCallback(AblaufUeberwachung::CountMsg callback)
{
    monitor.SetCountMsg(callback);
    if (object000 != nullptr)
        object000->SetCountMsg(reinterpret_cast<void*>(callback));
    moireFilter006.SetCountMsg(callback);
    moireFilter007.SetCountMsg(callback);
}

void ZaleqInterpolationsInterface1::SetProgressContextCallback(AblaufUeberwachung::CountMsgmC callback)
{
    monitor.SetCountMsgmC(callback);
    if (object000 != nullptr)
        object000->SetCountMsgmC(reinterpret_cast<void*>(callback));
    moireFilter006.SetCountMsgmC(callback);
    moireFilter007.SetCountMsgmC(callback);
}

void ZaleqInterpolationsInterface1::SetCallbackInterval(int interval)
{
    const int counts = std::max(interval, 1);
    monitor.callbackInterval = counts;
    if (object000 != nullptr)
        object000->sendStep = counts;
    moireFilter006.callbackInterval = counts;
    moireFilter007.callbackInterval = counts;
}

void ZaleqInterpolationsInterface1::SetProgressContext(int context)
{
    monitor.userData2 = context;
    if (object000 != nullptr)
        object000->callbackContext = context;
    moireFilter006.userValue = context;
    moireFilter007.userValue = context;
}

/*
 * Moves untyped pointers into and out of a run monitor by parameter id, one switch per direction,
 * both accepting the same ids.
 */
#include "imaging/base/MonitorPointerParameters.h"

namespace gravimund {

bool SetMonitorPointers(AblaufUeberwachung& monitor, int id, void* const* values)
{
    switch (id) {
    case 1002:
        // The cast checks nothing, so values[0] must hold a function of exactly this type; calling
        // it through another type is undefined.
        monitor.SetCountMsg(reinterpret_cast<AblaufUeberwachung::CountMsg>(values[0]));
        return true;
    case 1004:
        monitor.SetCountMsgmC(reinterpret_cast<AblaufUeberwachung::CountMsgmC>(values[0]));
        return true;
    case 1005:
        monitor.userData2 = reinterpret_cast<intptr_t>(values[0]);
        return true;
    case 1006:
        // Two entries are read here, so the caller's array must hold both; the other ids touch
        // only values[0].
        monitor.SetCountMsgmCV(reinterpret_cast<AblaufUeberwachung::CountMsgmC>(values[0]));
        monitor.userData3 = reinterpret_cast<intptr_t>(values[1]);
        return true;
    default:
        return false;
    }
}

bool GetMonitorPointers(const AblaufUeberwachung& monitor, int id, void** values)
{
    switch (id) {
    case 1002:
        values[0] = reinterpret_cast<void*>(monitor.countMsg);
        return true;
    case 1004:
        values[0] = reinterpret_cast<void*>(monitor.countMsgmC);
        return true;
    case 1005:
        values[0] = reinterpret_cast<void*>(monitor.userData2);
        return true;
    case 1006:
        values[0] = reinterpret_cast<void*>(monitor.countMsgmCV);
        values[1] = reinterpret_cast<void*>(monitor.userData3);
        return true;
    default:
        return false;
    }
}

}  // namespace gravimund

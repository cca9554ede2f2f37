// The current objects of the demosaicing lines: made by number from the lines' registration
// tables, wired to the facade's progress settings, its maximum grey value and set 2000.
#include <new>

#include "imaging/facade/ZaleqInterpolationsInterface1.h"
#include "imaging/facade/ZaleqLineTable.h"
#include "imaging/facade/ZaleqResults.h"

using gravimund::kAllocationFailed;
using gravimund::kNotServed;

// A different number deletes the current object first, so after a failure the line holds none.
template <class Base>
int ZaleqInterpolationsInterface1::MakeCurrent(std::unique_ptr<Base>& current, int& currentNumber,
                                               std::span<const gravimund::ZaleqLineRow<Base>> rows, int number)
{
    if (number != currentNumber || current == nullptr) {
        current.reset();
        currentNumber = -1;
        try {
            current = gravimund::MakeLineObject(rows, number);
        } catch (const std::bad_alloc&) {
            return kAllocationFailed;
        }
        if (current == nullptr)
            return kNotServed;
        currentNumber = number;
        WireNew(*current);
    }
    HandOnChangedSets(*current);
    return 0;
}

int ZaleqInterpolationsInterface1::CreateBMFarbinterpolation(int number)
{
    return MakeCurrent(object000, number000, gravimund::Line000Rows(), number);
}

int ZaleqInterpolationsInterface1::CreateBMFarbinterpolationD(int number)
{
    return MakeCurrent(objectD, numberD, gravimund::LineDRows(), number);
}

int ZaleqInterpolationsInterface1::CreateBMFarbinterpolationG(int number)
{
    return MakeCurrent(objectG, numberG, gravimund::LineGRows(), number);
}

int ZaleqInterpolationsInterface1::CreateLineObject(int code)
{
    using namespace gravimund;
    if (IsLine000(code, false))
        return CreateBMFarbinterpolation(code - kLine000Base);
    if (IsLineD(code))
        return CreateBMFarbinterpolationD(code - kLineDBase);
    if (IsLineG(code))
        return CreateBMFarbinterpolationG(code - kLineGBase);
    return kNotServed;
}

// The object reports to the monitor's callback of the kind that is active: the other kind is
// handed on first, since each setter switches the object to its own kind (or off for null).
void ZaleqInterpolationsInterface1::WireNew(BMFarbinterpolation000& object)
{
    if (monitor.callbackKind == 2) {
        object.SetCountMsg(reinterpret_cast<void*>(monitor.countMsg));
        object.SetCountMsgmC(reinterpret_cast<void*>(monitor.countMsgmC));
    } else {
        object.SetCountMsgmC(reinterpret_cast<void*>(monitor.countMsgmC));
        object.SetCountMsg(reinterpret_cast<void*>(monitor.countMsg));
    }
    object.sendStep = monitor.callbackInterval;
    object.maximum = satz1999.ints[0];
    object.SetParameter(satz2000.ints, satz2000.doubles);
}

template <class Object>
void ZaleqInterpolationsInterface1::WireMonitored(Object& object)
{
    object.SetAblaufUeberwachung(&monitor);
    object.maximum = satz1999.ints[0];
    object.SetParameter(satz2000.ints, satz2000.doubles);
}

void ZaleqInterpolationsInterface1::WireNew(BMFarbinterpolationD000& object)
{
    WireMonitored(object);
}

void ZaleqInterpolationsInterface1::WireNew(BMFarbinterpolationG000& object)
{
    WireMonitored(object);
}

template <class Object>
void ZaleqInterpolationsInterface1::HandOnChangedSets(Object& object)
{
    if (satz1999.changed)
        object.maximum = satz1999.ints[0];
    if (satz2000.changed)
        object.SetParameter(satz2000.ints, satz2000.doubles);
}

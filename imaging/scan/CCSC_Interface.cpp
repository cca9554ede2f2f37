/*
 * Sets up the facade that the step classes work through and passes progress settings and the
 * largest grey value to it. The constructor settles which raw facade to use before building the
 * piezo-scan facade over it, and the destructor undoes this in reverse.
 */
#include "imaging/scan/CCSC_Interface.h"

#include <cstdint>

#include "imaging/facade/ZaleqInterpolationsInterface.h"
#include "imaging/scan/ZaleqPiezoScanKalibrierungsInterface.h"

namespace {

constexpr int kGeneralSet = 1999;
constexpr int kSetSize = 20;

} // namespace

CCSC_Interface::CCSC_Interface(ZaleqInterpolationsInterface* raw) : raw_(raw)
{
    // A raw facade handed in is only borrowed: ownRaw_ stays empty and the destructor leaves it
    // alone.
    if (raw_ == nullptr) {
        ownRaw_.reset(CreateZaleqInterpolationsInterface(16383));
        raw_ = ownRaw_.get();
    }
    facade_.reset(CreateZaleqPiezoScanKalibrierungsInterface(raw_));
}

CCSC_Interface::~CCSC_Interface()
{
    // The facade goes first because it was made over the raw facade.
    facade_.reset();
    ownRaw_.reset();
}

int CCSC_Interface::GetVersion(int& major, int& minor, int& build)
{
    major = 1;
    minor = 14;
    build = 3;
    return 1;
}

int CCSC_Interface::GetLastError()
{
    return 1;
}

int CCSC_Interface::SetProgressFunction(void* callback, int modulus)
{
    if (!facade_)
        return -1;
    void* pointers[2] = {callback, nullptr};
    facade_->SetZeigerParameter(1002, pointers);
    facade_->SetParameter(1003, &modulus, nullptr);
    return 0;
}

int CCSC_Interface::SetProgressFunction_mC(void* callback, int modulus, unsigned long context)
{
    if (!facade_)
        return -1;
    void* pointers[2] = {callback, nullptr};
    facade_->SetZeigerParameter(1004, pointers);
    facade_->SetParameter(1003, &modulus, nullptr);
    // The cast through uintptr_t widens the unsigned value to pointer width before it travels as a
    // pointer.
    void* value[2] = {reinterpret_cast<void*>(static_cast<uintptr_t>(context)), nullptr};
    facade_->SetZeigerParameter(1005, value);
    return 0;
}

int CCSC_Interface::UpdateParameterFromInterface()
{
    if (!facade_)
        return -1;
    int ints[kSetSize] = {};
    double doubles[kSetSize] = {};
    facade_->GetParameter(kGeneralSet, ints, doubles);
    maxGrey = ints[0];
    return 1;
}

int CCSC_Interface::UpdateParameterToInterface()
{
    if (!facade_)
        return -1;
    int ints[kSetSize] = {};
    double doubles[kSetSize] = {};
    // Reading first keeps the rest of the set: with maxGrey 4095 only ints[0] is replaced.
    facade_->GetParameter(kGeneralSet, ints, doubles);
    ints[0] = maxGrey;
    facade_->SetParameter(kGeneralSet, ints, doubles);
    return 1;
}

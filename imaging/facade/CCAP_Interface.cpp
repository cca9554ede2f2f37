/*
 * Gives the step classes their link to the raw-processing facade, the general parameter set and
 * the progress callbacks. Reading and writing set 1999 goes through the two virtual Vektoren
 * methods, so a derived class that overrides them also receives the general set's arrays.
 * Ownership of the facade rests on ownsFacade_, which only the constructor sets to true.
 */
#include "imaging/facade/CCAP_Interface.h"

#include "imaging/facade/CCAP_ParameterSet.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"

namespace {

constexpr int kGeneralSet = 1999;

}  // namespace

CCAP_Interface::CCAP_Interface(ZaleqInterpolationsInterface* facade) : facade_(facade)
{
    if (facade_ == nullptr) {
        facade_ = CreateZaleqInterpolationsInterface(16383);
        ownsFacade_ = true;
    }
}

// ownsFacade_ is left out of the list and so keeps its default of false. If the original owns the
// facade, it has to outlive this copy.
CCAP_Interface::CCAP_Interface(const CCAP_Interface& other)
    : maxGrey_(other.maxGrey_), generalValue_(other.generalValue_), facade_(other.facade_)
{
}

CCAP_Interface& CCAP_Interface::operator=(const CCAP_Interface& other)
{
    if (this != &other) {
        if (ownsFacade_ && facade_ != other.facade_)
            delete facade_;
        maxGrey_ = other.maxGrey_;
        generalValue_ = other.generalValue_;
        facade_ = other.facade_;
        ownsFacade_ = false;
    }
    return *this;
}

CCAP_Interface::~CCAP_Interface()
{
    if (ownsFacade_)
        delete facade_;
}

int CCAP_Interface::GetVersion(int& major, int& minor, int& build)
{
    major = 2;
    minor = 20;
    build = 20;
    return 0;
}

int CCAP_Interface::GetLastError() { return 0; }

int CCAP_Interface::SetProgressFunction(void* callback, int interval)
{
    if (facade_ == nullptr)
        return -1;
    // The facade expects the address of the pointer, not the callback itself.
    facade_->SetZeigerParameter(1002, &callback);
    facade_->SetParameter(1003, &interval, nullptr);
    return 0;
}

int CCAP_Interface::SetProgressFunction_mC(void* callback, int interval, unsigned long context)
{
    if (facade_ == nullptr)
        return -1;
    facade_->SetZeigerParameter(1004, &callback);
    facade_->SetParameter(1003, &interval, nullptr);
    // SetParameter takes integers, so the context is narrowed to int; a value outside the int
    // range does not arrive unchanged.
    int value = static_cast<int>(context);
    facade_->SetParameter(1005, &value, nullptr);
    return 0;
}

int CCAP_Interface::UpdateParameterFromInterface()
{
    if (facade_ == nullptr)
        return -1;
    gravimund::CCAP_ParameterSet general(*facade_, kGeneralSet, 3, 4);
    UpdateParameterFromVektoren(general.IntCount(), general.DoubleCount(), general.ints.data(),
                                general.doubles.data());
    return 0;
}

int CCAP_Interface::UpdateParameterToInterface()
{
    if (facade_ == nullptr)
        return -1;
    // Reading the set first means that integer 2 and the four doubles are written back as they
    // were.
    gravimund::CCAP_ParameterSet general(*facade_, kGeneralSet, 3, 4);
    UpdateParameterToVektoren(general.IntCount(), general.DoubleCount(), general.ints.data(), general.doubles.data());
    general.Write();
    return 0;
}

// The doubles are only counted, never read. The integers are checked first, so 1 integer with 0
// doubles gives −1, not −2, and a refused call leaves both members as they were.
int CCAP_Interface::UpdateParameterFromVektoren(int intCount, int doubleCount, int* ints, double*)
{
    if (intCount < 2)
        return -1;
    if (doubleCount < 3)
        return -2;
    maxGrey_ = ints[0];
    generalValue_ = ints[1];
    return 0;
}

int CCAP_Interface::UpdateParameterToVektoren(int intCount, int doubleCount, int* ints, double*)
{
    if (intCount < 2)
        return -1;
    if (doubleCount < 3)
        return -2;
    ints[0] = maxGrey_;
    ints[1] = generalValue_;
    return 0;
}

int CCAP_Interface::GetParameterLenFromInterface(int& ints, int& doubles)
{
    if (facade_ == nullptr)
        return -1;
    facade_->GetParameterLen(kGeneralSet, &ints, &doubles);
    return 0;
}

int CCAP_Interface::GetTimeTable(CTimeTable*) { return 0; }
